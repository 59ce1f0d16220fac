#include <string>

#include "calc/dialogue.h"

namespace calc {

using console::Ending;

namespace {

constexpr const char* kHeader = "     VEL MEDIA   ALFA    BETA";
constexpr const char* kUnits = "       (m/s)";
// Each field stands under its heading: VM in columns 8-12, ALFA in 18-21, BETA in 26-29.
constexpr const char* kResultTemplate = "       ##.##     #.##    #.##  ";
constexpr const char* kQuestion = "DESEJA IMPRIMIR O RESULTADO (S/N)?";

void result_line(console::Console& con, const Profile& p) {
  con.set_template(kResultTemplate);
  con.print_number(p.VM, Ending::kContinue);
  con.print_number(p.ALFA, Ending::kContinue);
  con.print_number(p.BETA, Ending::kStatementEnd);
}

}  // namespace

void report(console::Console& con, const Profile& p) {
  con.print_text("", Ending::kStatementEnd);
  con.print_text("", Ending::kStatementEnd);
  con.print_text("", Ending::kStatementEnd);
  con.print_text(kHeader, Ending::kStatementEnd);
  con.print_text(kUnits, Ending::kStatementEnd);
  result_line(con, p);

  std::string R;
  con.read_value(kQuestion, R);
  // Only the single capital letter N declines the printed copy.
  if (R == "N") return;
  con.select_printer();
  con.print_text(kHeader, Ending::kStatementEnd);
  con.select_printer();
  con.print_text(kUnits, Ending::kStatementEnd);
  con.select_printer();
  result_line(con, p);
}

}  // namespace calc

#include "calc/report.h"

#include <string>

#include "calc/services.h"

namespace calc {

using console::Ending;

namespace {

constexpr const char* kHeader = "     VEL MEDIA   ALFA    BETA";
constexpr const char* kUnits = "       (m/s)";
// Each field stands under its heading: VM in columns 8-12, ALFA in 18-21, BETA in 26-29.
constexpr const char* kResultTemplate = "       ##.##     #.##    #.##  ";
constexpr const char* kQuestion = "DESEJA IMPRIMIR O RESULTADO (S/N)?";

void result_line(console::Console& con, const Profile& p) {
  set_template(con, kResultTemplate);
  print_number(con, p.VM, Ending::kContinue);
  print_number(con, p.ALFA, Ending::kContinue);
  print_number(con, p.BETA, Ending::kStatementEnd);
}

}  // namespace

void report(console::Console& con, const Profile& p) {
  print_text(con, "", Ending::kStatementEnd);
  print_text(con, "", Ending::kStatementEnd);
  print_text(con, "", Ending::kStatementEnd);
  print_text(con, kHeader, Ending::kStatementEnd);
  print_text(con, kUnits, Ending::kStatementEnd);
  result_line(con, p);

  std::string R;
  read_value(con, kQuestion, R);
  // Only the single capital letter N declines the printed copy.
  if (R == "N") return;
  select_printer(con);
  print_text(con, kHeader, Ending::kStatementEnd);
  select_printer(con);
  print_text(con, kUnits, Ending::kStatementEnd);
  select_printer(con);
  result_line(con, p);
}

}  // namespace calc

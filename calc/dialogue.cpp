#include "calc/dialogue.h"

#include "calc/calculation.h"
#include "calc/report.h"
#include "calc/services.h"

namespace calc {

using console::Ending;

namespace {

constexpr Ending kEnd = Ending::kStatementEnd;
constexpr Ending kMore = Ending::kContinue;

// The points' answers typed at the console: each column's request line, then each point's value
// after the line "V( 1 )=" or the like. The slot is resolved before the read, so a point beyond
// the arrays is refused before its value is asked for.
class TypedPoints final : public PointAnswers {
 public:
  explicit TypedPoints(console::Console& con) : con_(con) {}

  void begin(PointColumn which) override {
    print_text(con_,
               which == PointColumn::kVelocity
                   ? "ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)"
                   : "ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)",
               kEnd);
  }

  void take(PointColumn which, float I, Column& column) override {
    print_text(con_, which == PointColumn::kVelocity ? "V(" : "Y(", kMore);
    print_number(con_, I, kMore);
    print_text(con_, ")=", kMore);
    read_value(con_, "", column(I).single());
  }

 private:
  console::Console& con_;
};

}  // namespace

void run_program(console::Console& con, Profile& p) {
  clear_screen(con);
  print_text(con, "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES", kEnd);
  print_text(con, "DE CORIOLIS E BOUSSINESQ EM UM PERFIL DE VELOCIDADE DE UM ESCOAMENTO", kEnd);
  print_text(con, "EM UM CANAL TRAPEZOIDAL OU PARA UMA LARGURA DE FUNDO GRANDE PARA UM", kEnd);
  print_text(con, "ESCOAMENTO BIDIMENSIONAL", kEnd);
  print_text(con, "", kEnd);
  print_text(con, "", kEnd);
  print_text(con, "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE", kEnd);
  read_value(con, "N=", p.N);
  print_text(con, "ENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)", kEnd);
  read_value(con, "H=", p.H);
  print_text(con, "ENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)", kEnd);
  read_value(con, "B=", p.B);
  print_text(con, "ENTRE COM O VALOR DA INCLINACAO DO TALUDE Z (HORIZONTAL), 1V:ZH", kEnd);
  read_value(con, "Z=", p.Z);

  TypedPoints typed(con);
  calculate(p, typed);
  report(con, p);
}

int run_to_end(console::Console& con, Profile& p) {
  // Only ProgramEnding is caught, whether from the run or from the normal finish; other exceptions
  // pass to the caller.
  try {
    run_program(con, p);
    return con.finish(console::ProgramEnding{});
  } catch (const console::ProgramEnding& ending) {
    return con.finish(ending);
  }
}

}  // namespace calc

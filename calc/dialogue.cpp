#include "calc/dialogue.h"

#include "calc/report.h"
#include "calc/services.h"

namespace calc {

using console::Ending;
using console::Order;
using console::Real;

namespace {

constexpr Ending kEnd = Ending::kStatementEnd;
constexpr Ending kMore = Ending::kContinue;

// Reads one point's value into slot I of `column`, after the line "V( 1 )=" or the like. The
// slot is resolved before the read, so a point beyond the arrays is refused before its value
// is asked for.
void read_point(console::Console& con, const char* name, float I, Column& column) {
  print_text(con, name, kMore);
  print_number(con, I, kMore);
  print_text(con, ")=", kMore);
  read_value(con, "", column(I).single());
}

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

  print_text(con, "ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)", kEnd);
  float limit = p.N;
  for (p.I = 1; compare_reals(p.I, limit) != Order::kGreater; p.I = assign(Real(p.I) + 1)) {
    read_point(con, "V(", p.I, p.V);
  }

  print_text(con, "ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)", kEnd);
  limit = p.N;
  for (p.I = 1; compare_reals(p.I, limit) != Order::kGreater; p.I = assign(Real(p.I) + 1)) {
    read_point(con, "Y(", p.I, p.Y);
    point_products(p);
  }

  integrate(p);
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

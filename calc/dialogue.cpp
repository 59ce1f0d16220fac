#include "calc/dialogue.h"

#include "console/errors.h"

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
  con.print_text(name, kMore);
  con.print_number(I, kMore);
  con.print_text(")=", kMore);
  con.read_value("", column[slot(I)]);
}

}  // namespace

void run_program(console::Console& con, Profile& p) {
  con.clear_screen();
  con.print_text("PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES", kEnd);
  con.print_text("DE CORIOLIS E BOUSSINESQ EM UM PERFIL DE VELOCIDADE DE UM ESCOAMENTO", kEnd);
  con.print_text("EM UM CANAL TRAPEZOIDAL OU PARA UMA LARGURA DE FUNDO GRANDE PARA UM", kEnd);
  con.print_text("ESCOAMENTO BIDIMENSIONAL", kEnd);
  con.print_text("", kEnd);
  con.print_text("", kEnd);
  con.print_text("ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE", kEnd);
  con.read_value("N=", p.N);
  con.print_text("ENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)", kEnd);
  con.read_value("H=", p.H);
  con.print_text("ENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)", kEnd);
  con.read_value("B=", p.B);
  con.print_text("ENTRE COM O VALOR DA INCLINACAO DO TALUDE Z (HORIZONTAL), 1V:ZH", kEnd);
  con.read_value("Z=", p.Z);

  con.print_text("ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)", kEnd);
  float limit = p.N;
  for (p.I = 1; console::compare_reals(p.I, limit) != Order::kGreater;
       p.I = console::assign(Real(p.I) + Real(1))) {
    read_point(con, "V(", p.I, p.V);
  }

  con.print_text("ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)", kEnd);
  limit = p.N;
  for (p.I = 1; console::compare_reals(p.I, limit) != Order::kGreater;
       p.I = console::assign(Real(p.I) + Real(1))) {
    read_point(con, "Y(", p.I, p.Y);
    point_products(p);
  }

  integrate(p);
  report(con, p);
  console::end_program();
}

}  // namespace calc

// The number of points as the dialogue takes it, through a pipe: exact rows from the channel's
// last answer to the end of the run. The loops test the counter before their first pass and run
// while it does not exceed N, so nothing is asked below 1, a fraction asks up to its whole part,
// and point 10 is shown in list form like any other.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/report_check.h"
#include "tests/support/worked_example.h"

namespace {

using quelb_test::kQuestion;
using quelb_test::kTitle;

const std::string kVelocities = "ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)\r\n";
const std::string kHeights = "ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)\r\n";

// The title and the channel questions answered N = n, H = h, B = 2, Z = 1.
std::string channel(const std::string& n, const std::string& h) {
  return kTitle + "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE\r\nN=? " + n +
         "\r\nENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)\r\nH=? " + h +
         "\r\nENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)\r\nB=? 2\r\n"
         "ENTRE COM O VALOR DA INCLINACAO DO TALUDE Z (HORIZONTAL), 1V:ZH\r\nZ=? 1\r\n";
}

std::string result(const char* row) {
  return "\r\n\r\n\r\n     VEL MEDIA   ALFA    BETA\r\n       (m/s)\r\n" + std::string(row) +
         "\r\n" + kQuestion + "N\r\n";
}

TEST(PointCount, TheLoopsAskForEachWholePointUpToN) {
  // N = 10: V(I) = I at the heights Y(I) = I - 1 of a channel 9 deep.
  std::string ten_in = "10\r9\r2\r1\r";
  std::string ten_shown = channel("10", "9") + kVelocities;
  for (int i = 1; i <= 10; ++i) {
    ten_in += std::to_string(i) + "\r";
    ten_shown += "V( " + std::to_string(i) + " )=? " + std::to_string(i) + "\r\n";
  }
  ten_shown += kHeights;
  for (int i = 1; i <= 10; ++i) {
    ten_in += std::to_string(i - 1) + "\r";
    ten_shown += "Y( " + std::to_string(i) + " )=? " + std::to_string(i - 1) + "\r\n";
  }
  const struct Case {
    std::string input;
    std::string shown;    // the whole transcript, or all of it before the error report
    const char* message;  // the error that ends the run; none: the run ends normally
    int status;
  } cases[] = {
      // No point: the integration divides zero by zero.
      {"0\r1\r2\r1\r1\r", channel("0", "1") + kVelocities + kHeights, "Overflow", 6},
      // The results are taken from slot -1.
      {"-1\r1\r2\r1\r1\r", channel("-1", "1") + kVelocities + kHeights, "Subscript out of range",
       9},
      {"2.5\r1\r2\r1\r1\r1.5\r0\r.5\rN\r",
       channel("2.5", "1") + kVelocities + "V( 1 )=? 1\r\nV( 2 )=? 1.5\r\n" + kHeights +
           "Y( 1 )=? 0\r\nY( 2 )=? .5\r\n" + result("        0.54     6.36    2.49  "),
       nullptr, 0},
      {ten_in + "N\r", ten_shown + result("        6.76     1.33    1.12  "), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const quelb_test::Outcome run = quelb_test::run_quelb(c.input);
    if (c.message == nullptr) {
      EXPECT_EQ(run.out, c.shown);
    } else {
      EXPECT_TRUE(quelb_test::report_follows(run.out, c.shown, c.message));
      EXPECT_TRUE(run.out.starts_with(c.shown)) << run.out;
    }
    EXPECT_EQ(run.status, c.status);
  }
}

}  // namespace

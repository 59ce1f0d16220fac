#pragma once
// The worked example: the answers typed for it and what the program writes for them on a
// redirected standard output, line by line with CR LF.

#include <string>
#include <string_view>

namespace quelb_test {

// The answers to N, H, B, Z, V(1..3) and Y(1..3), in the order they are asked.
inline constexpr std::string_view kExampleAnswers[] = {"3",   "1", "2", "1",  "1",
                                                       "1.5", "2", "0", ".5", "1"};

// The answers and then `print_answer` to the print question, each ended by `end`.
inline std::string worked_example(std::string_view print_answer, std::string_view end = "\r") {
  std::string input;
  for (std::string_view a : kExampleAnswers) {
    input += a;
    input += end;
  }
  input += print_answer;
  input += end;
  return input;
}

inline const std::string kTitle =
    "PROGRAMA PARA O CALCULO DA VELOCIDADE MEDIA E DOS COEFICIENTES\r\n"
    "DE CORIOLIS E BOUSSINESQ EM UM PERFIL DE VELOCIDADE DE UM ESCOAMENTO\r\n"
    "EM UM CANAL TRAPEZOIDAL OU PARA UMA LARGURA DE FUNDO GRANDE PARA UM\r\n"
    "ESCOAMENTO BIDIMENSIONAL\r\n"
    "\r\n"
    "\r\n";

inline const std::string kChannel =
    "ENTRE COM O NUMERO DE PONTOS DO PERFIL DE VELOCIDADE\r\n"
    "N=? 3\r\n"
    "ENTRE COM A ALTURA DE AGUA NO CANAL H EM (m)\r\n"
    "H=? 1\r\n"
    "ENTRE COM O VALOR DA LARGURA DE FUNDO DO CANAL B EM (m)\r\n"
    "B=? 2\r\n"
    "ENTRE COM O VALOR DA INCLINACAO DO TALUDE Z (HORIZONTAL), 1V:ZH\r\n"
    "Z=? 1\r\n";

inline const std::string kProfile =
    "ENTRE COM OS VALORES DAS VELOCIDADES V EM (m/s)\r\n"
    "V( 1 )=? 1\r\n"
    "V( 2 )=? 1.5\r\n"
    "V( 3 )=? 2\r\n"
    "ENTRE COM OS VALORES CORRESPONDENTES DAS ALTURAS Y EM (m)\r\n"
    "Y( 1 )=? 0\r\n"
    "Y( 2 )=? .5\r\n"
    "Y( 3 )=? 1\r\n";

// The result block, as the printed copy has it.
inline const std::string kCopy =
    "     VEL MEDIA   ALFA    BETA\r\n"
    "       (m/s)\r\n"
    "        1.58     1.14    1.05  \r\n";

// Three empty lines and the result block, as the screen has them.
inline const std::string kReport = "\r\n\r\n\r\n" + kCopy;

inline const std::string kQuestion = "DESEJA IMPRIMIR O RESULTADO (S/N)?? ";

// The whole transcript of the worked example answered `print_answer`.
inline std::string worked_example_transcript(std::string_view print_answer) {
  return kTitle + kChannel + kProfile + kReport + kQuestion + std::string(print_answer) + "\r\n";
}

}  // namespace quelb_test

/*
 * Writes the sign, then chooses plain or exponent notation from the decimal exponent and sets the
 * mark among the digits, padding with zeros where the digits do not reach the point.
 */
#include "console/numbers/decimal_layout.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace console {

std::string decimal_layout(bool negative, const SignificantDigits& d, char mark) {
  std::string text = negative ? "-" : "";
  const int exponent = d.point - 1;
  if (exponent >= -5 && exponent < 9) {
    if (d.point <= 0) {
      text += '0';
      text += mark;
      // Digits 15 with point -3 get three zeros after the mark, as in 0.00015.
      text.append(static_cast<std::size_t>(-d.point), '0');
      text.append(d.digits, static_cast<std::size_t>(d.count));
    } else if (d.count <= d.point) {
      text.append(d.digits, static_cast<std::size_t>(d.count));
      text.append(static_cast<std::size_t>(d.point - d.count), '0');
    } else {
      text.append(d.digits, static_cast<std::size_t>(d.point));
      text += mark;
      text.append(d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
    }
    return text;
  }
  text += d.digits[0];
  if (d.count > 1) {
    text += mark;
    text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  char exp[16];
  // Two digits are a minimum width: exponent -6 gives E-06, while 100 gives E+100.
  std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + exp;
}

}  // namespace console

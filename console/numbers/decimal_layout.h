#pragma once
// A number's significant digits written as the program writes a shortest decimal: plain digits
// from 1E-05 to below 1E+09 ("0.00015", "1.5833334", "123456790"), else one digit, the point
// and the rest, "E", the sign and two or more exponent digits ("1.5E-06", "3.4028235E+38").

#include <string>

namespace console {

// value = 0.d1d2...dcount x 10^point, for `count` significant digits (1 to 17, the first not
// 0), the decimal point written as `mark`.
struct SignificantDigits {
  char digits[17] = {};
  int count = 0;
  int point = 0;
};

std::string decimal_layout(bool negative, const SignificantDigits& d, char mark);

}  // namespace console

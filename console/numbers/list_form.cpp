#include "console/numbers/list_form.h"

#include <cstdlib>

#include "console/numbers/decimal_digits.h"

namespace console {

std::string list_form(float value) {
  // Sign, seven digits, point, "E+dd" and the blank: 14 characters, within the small-string
  // buffer of the result.
  char text[16];
  int length = 0;
  text[length++] = value < 0 ? '-' : ' ';

  const DecimalDigits d = round_digits(decimal_digits(value), 7);
  const int n = d.count;
  const int k = d.point;  // digits before the point
  const int p = k - n;    // power of ten of the last digit
  if (n == 0) {
    text[length++] = '0';
  } else if (std::abs(p) <= 7 && k <= 7) {
    // The threshold is taken on the last digit: 0.1234567 stays plain, 0.01234567 does not.
    if (k >= n) {
      for (int i = 0; i < n; ++i)
        text[length++] = d.digits[i];
      for (int i = n; i < k; ++i)
        text[length++] = '0';
    } else if (k >= 1) {
      for (int i = 0; i < k; ++i)
        text[length++] = d.digits[i];
      text[length++] = '.';
      for (int i = k; i < n; ++i)
        text[length++] = d.digits[i];
    } else {
      text[length++] = '.';
      for (int i = k; i < 0; ++i)
        text[length++] = '0';
      for (int i = 0; i < n; ++i)
        text[length++] = d.digits[i];
    }
  } else {
    text[length++] = d.digits[0];
    if (n > 1) {
      text[length++] = '.';
      for (int i = 1; i < n; ++i)
        text[length++] = d.digits[i];
    }
    const int exponent = k - 1;
    text[length++] = 'E';
    text[length++] = exponent < 0 ? '-' : '+';
    // A single's exponent lies within -45..38, so two digits always hold it.
    const int magnitude = std::abs(exponent);
    text[length++] = static_cast<char>('0' + magnitude / 10);
    text[length++] = static_cast<char>('0' + magnitude % 10);
  }
  text[length++] = ' ';
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace console

#pragma once
// The decimal digits a single is shown from, in list form and in template fields alike: the
// exact magnitude taken to 16 significant digits, rounded half up at the 16th, with the trailing
// zeros dropped. 2/3 as a single is 0.666666686534881591796875 and gives "6666666865348816".

#include <array>

namespace console {

struct DecimalDigits {
  // The significant digits as characters, the first one not '0', the last one not '0' either;
  // count is 0 for zero.
  std::array<char, 16> digits{};
  int count = 0;
  // The power of ten of the point: the value is 0.d1d2...dn times 10 to the power `point`, so it
  // is the number of digits before the point (1 from 1 to below 10, 0 from 0.1 to below 1, -1
  // from 0.01 to below 0.1). 0 for zero. The last digit's power of ten is point - count.
  int point = 0;
};

// The digits of |value|. A non-finite value, which no stored single can be (assignment refuses
// to make one), is taken as the largest finite single.
DecimalDigits decimal_digits(float value);

// Keeps `keep` significant digits of `d`, judged by the first dropped digit alone: 5 or more
// rounds up with a carry through 9s (a carry out of the first digit gives "1" one place higher),
// less cuts; trailing zeros are dropped again. With keep 0 the result is one unit in the place
// just above the first digit when that digit is 5 or more, else zero; a negative keep gives zero.
DecimalDigits round_digits(const DecimalDigits& d, int keep);

}  // namespace console

#include "console/numbers/list_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace console {
namespace {

TEST(ListForm, SignDigitsNotationAndTrailingBlank) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, " 1 "},
      {10.0f, " 10 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},  // negative zero takes the blank
      {-2.5f, "-2.5 "},
      {0.5f, " .5 "},  // no "0" before the point
      {-0.001f, "-.001 "},
      {1.2345f, " 1.2345 "},        // 1.23450005...: the 8th digit 0 cuts
      {2.0f / 3.0f, " .6666667 "},  // 0.66666668...: the 8th digit 8 rounds up
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},  // 8 digits before the point
      {10000000.0f, " 1E+07 "},         // p = 7 but n + p = 8
      {19999998.0f, " 2E+07 "},         // 1999999|8: the carry runs through the 9s
      {0.1234567f, " .1234567 "},       // last digit in the 7th place: plain
      {0.01234567f, " 1.234567E-02 "},  // 0.0123456697...: last digit in the 8th place
      {0.0000001f, " .0000001 "},       // 1.00000001e-7: p = -7
      {0.00000015f, " 1.5E-07 "},       // p = -8
      {0.00000001f, " 1E-08 "},         // 9.9999999|39e-9 carries out of the first digit
      {-12345678.0f, "-1.234568E+07 "},
      // 0.0999999940395...: 9999999|4 cuts, and the last digit is in the 8th place.
      {std::nextafter(0.1f, 0.0f), " 9.999999E-02 "},
      {100.0f, " 100 "},
      {0.000123f, " .000123 "},
      // 3402823|466...: cut to seven digits; 2^-149 = 1401298|46...e-45.
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(list_form(c.value), c.text);
  }
}

}  // namespace
}  // namespace console

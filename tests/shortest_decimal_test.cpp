// A single written as the shortest decimal that the program's own reading takes back to it.

#include "console/numbers/shortest_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "console/arith/arithmetic.h"
#include "console/numbers/number_scan.h"

namespace console {
namespace {

TEST(ShortestDecimal, Layout) {
  const struct {
    float value;
    const char* want;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {1.5833334f, "1.5833334"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {0.00015f, "0.00015"},
      {1e-5f, "0.00001"},
      {1.5e-6f, "1.5E-06"},
      {123456790.0f, "123456790"},
      {1e9f, "1E+09"},
      {3.4028235e38f, "3.4028235E+38"},
      {1.4e-45f, "1E-45"},  // the least denormal reads back from one digit
      {16777216.0f, "16777216"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shortest_decimal(c.value), c.want) << c.want;
  EXPECT_EQ(shortest_decimal(1.5833334f, ','), "1,5833334");
  EXPECT_EQ(shortest_decimal(1.5e-6f, ','), "1,5E-06");
}

// Over random bit patterns (normal, denormal, either sign): the text reads back to the same
// single, with no more digits than the shortest a correctly rounding reading takes back.
TEST(ShortestDecimal, ReadsBackAndIsShortest) {
  std::mt19937 rng(7);
  for (int k = 0; k < 200000; ++k) {
    std::uint32_t pattern = rng();
    if (k % 4 == 0) pattern &= 0x807FFFFFu;  // a denormal
    const float value = std::bit_cast<float>(pattern);
    if (!std::isfinite(value) || value == 0) continue;
    const std::string text = shortest_decimal(value);
    const NumberScan scan = scan_number(text);
    ASSERT_EQ(scan.error, 0) << text;
    ASSERT_EQ(scan.stop, text.size()) << text;
    ASSERT_TRUE(same_single(scan.value, value)) << text;
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string shortest(buf, end.ptr);
    const auto digits = [](const std::string& s) {
      std::size_t n = 0;
      for (std::size_t i = 0; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i)
        n += s[i] >= '0' && s[i] <= '9';
      return n;
    };
    // Its significant digits: from the first digit that is not 0 to the last one.
    std::string significant = text.substr(0, text.find('E'));
    significant.erase(0, significant.find_first_of("123456789"));
    significant.erase(significant.find_last_of("123456789") + 1);
    ASSERT_LE(digits(significant), digits(shortest)) << text << " " << shortest;
  }
}

}  // namespace
}  // namespace console

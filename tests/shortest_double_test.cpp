// A double written as the shortest decimal that a correctly rounding reading takes back to it.

#include "console/numbers/shortest_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace console {
namespace {

TEST(ShortestDouble, Layout) {
  const struct {
    double value;
    const char* want;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {4.75, "4.75"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 6, "0.16666666666666666"},
      {2.0 / 3, "0.6666666666666666"},
      {0.00001, "0.00001"},
      {7.2e-5, "0.000072"},
      {1.5e-6, "1.5E-06"},
      {12.0, "12"},
      {123456789.0, "123456789"},
      {123456789012.0, "1.23456789012E+11"},
      {123456789.125, "123456789.125"},
      {1e9, "1E+09"},
      {1e23, "1E+23"},  // not 9.999999999999999E+22, though it is the double below 10^23
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014E-308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
      {2 * std::numeric_limits<double>::denorm_min(), "1E-323"},
      {20 * std::numeric_limits<double>::denorm_min(), "1E-322"},
      {0x1p-12, "0.000244140625"},  // a power of two: the interval below it is half
      {0x1p53, "9.007199254740992E+15"},
      {0x1p53 + 2, "9.007199254740994E+15"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shortest_double(c.value), c.want) << c.want;
  EXPECT_EQ(shortest_double(0.8557121673373747, ','), "0,8557121673373747");
  EXPECT_EQ(shortest_double(1.5e-6, ','), "1,5E-06");
}

// The digits and the power of ten of the first one, from either form of a decimal: "1.5E-06",
// "0.000072", "1.5e-06".
std::string significant(const std::string& text) {
  std::string digits;
  int point = 0;
  bool seen_point = false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      seen_point = true;
    } else if (digits.empty() && text[i] == '0') {
      point -= seen_point ? 1 : 0;
    } else {
      digits += text[i];
      point += seen_point ? 0 : 1;
    }
  }
  if (i < text.size()) point += std::atoi(text.c_str() + i + 1);
  while (!digits.empty() && digits.back() == '0')
    digits.pop_back();
  return (text[0] == '-' ? "-" : "") + digits + " 10^" + std::to_string(point);
}

// The same digits as the C++ library's shortest form, which is also the nearest of those as
// short, and the text reads back: over random bit patterns, each binade's first, last and middle
// significands (its first is a power of two, whose interval below is half the one above), the
// subnormals of small significands, whole numbers and decimal fractions.
TEST(ShortestDouble, TheLibrarysShortestDigits) {
  const auto check = [](double value) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string text = shortest_double(value);
    ASSERT_EQ(significant(text), significant(std::string(buf, end.ptr))) << text;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  };
  std::mt19937_64 rng(26);
  for (int k = 0; k < 1000000; ++k) {
    const double value = std::bit_cast<double>(rng());
    if (std::isfinite(value)) check(value);
  }
  for (std::uint64_t biased = 1; biased < 2047; ++biased)
    for (const std::uint64_t fraction : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2},
                                         (std::uint64_t{1} << 51), (std::uint64_t{1} << 52) - 1})
      for (const std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63})
        check(std::bit_cast<double>(sign | biased << 52 | fraction));
  for (std::uint64_t fraction = 1; fraction < 5000; ++fraction)
    check(std::bit_cast<double>(fraction));
  for (int i = 1; i < 20000; ++i) {
    check(i);
    check(i / 10.0);
    check(i * 1e-5);
    check(1.0 / i);
  }
}

}  // namespace
}  // namespace console

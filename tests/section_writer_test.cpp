// The numbers of --section's rows: the shortest decimal that reads back to each double.

#include "calc/section/section_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace calc::section {
namespace {

// How many significant digits a decimal text has.
int digits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  std::string d;
  for (const char c : mantissa)
    if (c >= '0' && c <= '9') d += c;
  const std::size_t first = d.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const std::size_t last = d.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

TEST(ShortestDouble, ReadsBackWithTheFewestDigits) {
  const struct {
    double value;
    const char* text;
  } forms[] = {
      {1.5, "1,5"},
      {0.1, "0,1"},
      {1e-05, "1e-05"},
      {12.0, "12"},
      {-0.0, "-0"},
      {1.0 / 3, "0,3333333333333333"},
      {1e22, "1e+22"},
      {123456789012.0, "123456789012"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1,7976931348623157e+308"},
  };
  for (const auto& c : forms)
    EXPECT_EQ(shortest_double(c.value, ','), c.text);

  // Random bits of every size: the text reads back, and has the digits of the shortest form.
  std::mt19937_64 rng(27);
  for (int k = 0; k < 100000; ++k) {
    const std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = shortest_double(v);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    char shortest[32];
    const auto end =
        std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
    ASSERT_EQ(digits(text), digits(std::string(shortest, end))) << text;
  }
}

}  // namespace
}  // namespace calc::section

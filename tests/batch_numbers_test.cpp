// The batch form's numbers: each single written as the shortest decimal that the program's
// own reading takes back to it, and a field read as a typed answer would be.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "calc/batch/number_text.h"
#include "console/numbers/number_scan.h"

namespace calc::batch {
namespace {

std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

TEST(NumberText, Layout) {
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
    EXPECT_EQ(number_text(c.value), c.want) << c.want;
  EXPECT_EQ(number_text(1.5833334f, ','), "1,5833334");
  EXPECT_EQ(number_text(1.5e-6f, ','), "1,5E-06");
}

// Over random bit patterns (normal, denormal, either sign): the text reads back to the same
// single, with no more digits than the shortest a correctly rounding reading takes back.
TEST(NumberText, ReadsBackAndIsShortest) {
  std::mt19937 rng(7);
  for (int k = 0; k < 200000; ++k) {
    std::uint32_t pattern = rng();
    if (k % 4 == 0) pattern &= 0x807FFFFFu;  // a denormal
    const float value = std::bit_cast<float>(pattern);
    if (!std::isfinite(value) || value == 0) continue;
    const std::string text = number_text(value);
    const console::NumberScan scan = console::scan_number(text);
    ASSERT_EQ(scan.error, 0) << text;
    ASSERT_EQ(scan.stop, text.size()) << text;
    ASSERT_EQ(bits(scan.value), bits(value)) << text;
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

TEST(FieldNumber, ReadAsATypedAnswer) {
  using F = FieldNumber::Fault;
  const struct {
    const char* field;
    char mark;
    F fault;
    float value;
  } cases[] = {
      {"1.5", '.', F::kNone, 1.5f},
      {" - 3 ", '.', F::kNone, -3.0f},
      {"1 000", '.', F::kNone, 1000.0f},
      {"1d2", '.', F::kNone, 100.0f},
      {"12%", '.', F::kNone, 12.0f},
      {"&H10", '.', F::kNone, 16.0f},
      {"-0", '.', F::kNone, 0.0f},
      {"1E-50", '.', F::kNone, 0.0f},
      {"\t2\t", '.', F::kNone, 2.0f},
      {"1,5", ',', F::kNone, 1.5f},
      {"-0,25", ',', F::kNone, -0.25f},
      {"", '.', F::kEmpty, 0},
      {"  ", '.', F::kEmpty, 0},
      {"1,5", '.', F::kNotANumber, 0},
      {"1.5", ',', F::kPointWithCommaMark, 0},
      {"1.000,5", ',', F::kPointWithCommaMark, 0},
      {"1,5,6", ',', F::kNotANumber, 0},
      {"abc", '.', F::kNotANumber, 0},
      {"3-", '.', F::kNotANumber, 0},
      {"1\r2", '.', F::kNotANumber, 0},  // the dialogue would take a CR as Enter
      {"1\n", '.', F::kNotANumber, 0},
      {"1\x1b", '.', F::kNotANumber, 0},
      {"1E39", '.', F::kReadingError, 0},
      {"1.5%", '.', F::kReadingError, 0},
  };
  for (const auto& c : cases) {
    const FieldNumber n = read_field_number(c.field, c.mark);
    EXPECT_EQ(n.fault, c.fault) << c.field;
    if (c.fault == F::kNone) {
      EXPECT_EQ(bits(n.value), bits(c.value)) << c.field;
    }
  }
  EXPECT_EQ(read_field_number("1E39", '.').error, 6);
  EXPECT_EQ(read_field_number("1.5%", '.').error, 13);
  EXPECT_EQ(read_field_number(std::string(254, ' ') + "1", '.').fault, F::kNone);
  EXPECT_EQ(read_field_number(std::string(255, ' ') + "1", '.').fault, F::kTooLong);
}

}  // namespace
}  // namespace calc::batch

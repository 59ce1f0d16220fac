/*
 * Turns the characters of a typed number into sign, digits and a power of ten or, for the based
 * form, a 32-bit magnitude. The decimal reader makes one pass with a phase that never moves back,
 * handing mantissa digits to a collector and accumulating the exponent itself. Only after the loop
 * does the collector fill in the result, and the typed exponent is then added to its power. The
 * based reader is separate and keeps no phase.
 */
#include "console/numbers/number_lexer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace console {
namespace {

bool passed_over(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Holds 10^0 to 10^18. The last multiplication leaves 10^19 in p, which still fits in 64 unsigned
// bits.
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, kSignificantDigits + 1> powers{};
  std::uint64_t p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// The exponent digits stop growing here, far beyond anything that can reach a single.
constexpr int kExponentLimit = 32767;

// Where the reader stands in the mantissa-point-fraction-exponent order. A character is taken
// only if it may come at this point or later; going back (a second point, a sign after digits)
// ends the number.
enum class Phase { kStart, kInteger, kFraction, kExponentStart, kExponentDigits };

// Gathers mantissa digits so that significand_ * 10^power_ tracks the value, cut rather than
// rounded after 18 digits. For "0.05" the zeros are not taken, power_ ends at -2 and significand_
// at 5; fill then gives 5 * 10^17 and power -19.
class DigitCollector {
 public:
  void integer_digit(int d) {
    if (d == 0 && taken_ == 0) return;
    if (taken_ < kSignificantDigits) {
      take(d);
    } else {
      // A whole digit that no longer fits is dropped, but it still makes the number ten times
      // larger.
      ++power_;
    }
  }
  void fraction_digit(int d) {
    if (d == 0 && taken_ == 0) {
      // A zero right after the point is not significant, yet it moves the first significant digit
      // one place down.
      --power_;
    } else if (taken_ < kSignificantDigits) {
      take(d);
      --power_;
    }
  }
  void fill(LexedDecimal& out) const {
    if (taken_ == 0) return;
    // Scaled up to kSignificantDigits digits, which stays below 10^18.
    const int missing = kSignificantDigits - taken_;
    out.significand = significand_ * kPowersOfTen[missing];
    out.power = power_ - missing;
  }

 private:
  void take(int d) {
    significand_ = significand_ * 10 + static_cast<std::uint64_t>(d);
    ++taken_;
  }
  std::uint64_t significand_ = 0;
  int taken_ = 0;
  std::int64_t power_ = 0;  // of the digits taken so far
};

}  // namespace

LexedDecimal lex_decimal(std::string_view line, std::size_t start) {
  LexedDecimal out;
  DigitCollector digits;
  Phase phase = Phase::kStart;
  bool exponent_negative = false;
  int exponent = 0;
  std::size_t pos = start;
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    // Blanks leave the phase alone, so end also lies beyond any blanks that follow the number.
    if (passed_over(c)) continue;
    if (phase == Phase::kStart && (c == '+' || c == '-')) {
      out.negative = c == '-';
      phase = Phase::kInteger;
    } else if (is_digit(c) && phase <= Phase::kInteger) {
      digits.integer_digit(c - '0');
      phase = Phase::kInteger;
    } else if (c == '.' && phase <= Phase::kInteger) {
      out.has_point = true;
      phase = Phase::kFraction;
    } else if (is_digit(c) && phase == Phase::kFraction) {
      digits.fraction_digit(c - '0');
    } else if (is_exponent_letter(c) && phase <= Phase::kFraction) {
      out.has_exponent = true;
      phase = Phase::kExponentStart;
    } else if (phase == Phase::kExponentStart && (c == '+' || c == '-')) {
      exponent_negative = c == '-';
      phase = Phase::kExponentDigits;
    } else if (is_digit(c) && phase >= Phase::kExponentStart) {
      // Limiting at every digit keeps the product at 327679 or less, so int cannot overflow
      // however many digits follow.
      exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
      phase = Phase::kExponentDigits;
    } else {
      break;
    }
  }
  out.end = pos;
  digits.fill(out);
  // Zero keeps power 0 whatever exponent was typed.
  if (out.significand != 0) out.power += exponent_negative ? -exponent : exponent;
  return out;
}

BasedDigits lex_based(std::string_view line, std::size_t start) {
  BasedDigits out;
  std::size_t pos = start;
  std::uint32_t base = 8;
  if (pos < line.size() && (line[pos] == 'H' || line[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < line.size() && (line[pos] == 'O' || line[pos] == 'o')) {
    ++pos;
  }
  if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
    out.negative = line[pos] == '-';
    ++pos;
  }
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    std::uint32_t d = 0;
    if (is_digit(c)) {
      d = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      break;
    }
    // In base 8 this stops at 8, 9 and the letters: "18" gives 1 with end at the 8.
    if (d >= base) break;
    out.magnitude = out.magnitude * base + d;  // unsigned: wraps to the low 32 bits
  }
  out.end = pos;
  return out;
}

}  // namespace console

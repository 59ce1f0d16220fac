#include "console/numbers/number_scan.h"

#include <cstdint>

#include "console/errors.h"
#include "console/numbers/number_convert.h"
#include "console/numbers/number_lexer.h"

namespace console {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skip_blanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && is_blank(line[pos]))
    ++pos;
  return pos;
}

// What a type letter is checked against: "%" and "&" take only whole numbers written without
// point or exponent, and only within the range of a 16-bit or 32-bit integer.
struct TypeCheck {
  bool whole = false;
  double value = 0;
};

struct TypeLetter {
  std::size_t end = 0;
  std::uint16_t error = 0;
};

// Consumes the type letter at pos, if there is one.
TypeLetter read_type_letter(std::string_view line, std::size_t pos, const TypeCheck& check) {
  if (pos >= line.size()) return {pos, 0};
  switch (line[pos]) {
    case '!':
    case '#':
      return {pos + 1, 0};
    case '%':
      if (check.whole && check.value >= -32768.0 && check.value <= 32767.0) return {pos + 1, 0};
      return {pos, kErrTypeMismatch};
    case '&':
      if (check.whole && check.value >= -2147483648.0 && check.value <= 2147483647.0) {
        return {pos + 1, 0};
      }
      return {pos, kErrTypeMismatch};
    default:
      return {pos, 0};
  }
}

NumberScan finish(std::string_view line, double value, std::size_t pos) {
  const std::optional<float> single = double_to_single(value);
  if (!single) return {0.0f, pos, kErrOverflow};
  return {*single, skip_blanks(line, pos), 0};
}

NumberScan scan_decimal(std::string_view line, std::size_t start) {
  const LexedDecimal digits = lex_decimal(line, start);
  const std::optional<double> value =
      decimal_to_double(digits.negative, digits.significand, digits.power);
  if (!value) return {0.0f, digits.end, kErrOverflow};
  // The lexer has already passed over the blanks that may stand before a type letter.
  const TypeLetter type =
      read_type_letter(line, digits.end, {!digits.has_point && !digits.has_exponent, *value});
  if (type.error != 0) return {0.0f, type.end, type.error};
  return finish(line, *value, type.end);
}

// After "&": the digits are an unsigned 32-bit number, negated by a minus sign. A non-negative
// number up to FFFF is a 16-bit integer in two's complement (FFFF is -1), anything else a 32-bit
// one; the type letter "&" asks for the 32-bit reading and refuses a positive 2^31 or more.
NumberScan scan_based(std::string_view line, std::size_t start) {
  const BasedDigits digits = lex_based(line, start);
  const std::uint32_t bits = digits.negative ? 0u - digits.magnitude : digits.magnitude;
  const std::size_t after = skip_blanks(line, digits.end);
  std::int32_t value = 0;
  if (after < line.size() && line[after] == '&') {
    if (!digits.negative && digits.magnitude >= 0x80000000u) return {0.0f, after, kErrTypeMismatch};
    value = static_cast<std::int32_t>(bits);
  } else if (!digits.negative && digits.magnitude <= 0xFFFFu) {
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  } else {
    value = static_cast<std::int32_t>(bits);
  }
  const TypeLetter type = read_type_letter(line, after, {true, static_cast<double>(value)});
  if (type.error != 0) return {0.0f, type.end, type.error};
  return finish(line, value, type.end);
}

}  // namespace

NumberScan scan_number(std::string_view line) {
  const std::size_t start = skip_blanks(line, 0);
  if (start < line.size() && line[start] == '&') return scan_based(line, start + 1);
  return scan_decimal(line, start);
}

TextScan scan_text(std::string_view line) {
  const std::size_t start = skip_blanks(line, 0);
  TextScan out;
  std::size_t pos = start;
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    out.text = line.substr(pos + 1, end - pos - 1);
    pos = close == std::string_view::npos ? end : close + 1;
  } else {
    const std::size_t comma = line.find(',', pos);
    pos = comma == std::string_view::npos ? line.size() : comma;
    std::size_t end = pos;
    while (end > start && line[end - 1] == ' ')
      --end;
    out.text = line.substr(start, end - start);
  }
  out.stop = skip_blanks(line, pos);
  return out;
}

}  // namespace console

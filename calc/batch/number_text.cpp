/*
 * Converts between singles and the text of the batch form, in both directions through the same
 * scan_number. For writing, to_chars supplies digits, layout arranges them and reads_back checks
 * the result; if the check fails, shorter to longer decimals on either side of the value are
 * tried. For reading, a field is screened, its decimal mark is turned into a point, and the whole
 * text must be used up by the scan.
 */
#include "calc/batch/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/numbers/number_scan.h"

namespace calc::batch {

namespace {

// Significant digits and the power of ten of the first one: value = 0.d1d2... x 10^point.
struct Digits {
  // At most 11 are filled, the number that the search in number_text asks for; `count` gives the
  // length, not a terminator.
  char digits[12] = {};
  int count = 0;
  int point = 0;
};

// From to_chars's scientific form "d.dddde+XX" (the sign already dropped).
Digits from_scientific(std::string_view text) {
  Digits d;
  std::size_t k = 0;
  for (; k < text.size() && text[k] != 'e'; ++k) {
    if (text[k] != '.' && d.count < 11) d.digits[d.count++] = text[k];
  }
  int exponent = 0;
  // from_chars does not accept a leading plus, so it is stepped over. "1.5e-04" gives the digits
  // 15 and exponent -4, hence point -3, as 0.15 x 10^-3.
  std::from_chars(text.data() + k + 1 + (text[k + 1] == '+'), text.data() + text.size(), exponent);
  while (d.count > 1 && d.digits[d.count - 1] == '0')
    --d.count;
  // One more than the scientific exponent, since the point stands before the first digit here and
  // after it there.
  d.point = exponent + 1;
  return d;
}

std::string layout(bool negative, const Digits& d, char mark) {
  std::string text = negative ? "-" : "";
  const int exponent = d.point - 1;
  // Three plain layouts follow. Digits 15 with point -3 give "0.00015"; 12345679 with point 9 is
  // filled up with one zero to "123456790"; 15833334 with point 1 is split into "1.5833334".
  if (exponent >= -5 && exponent < 9) {
    if (d.point <= 0) {
      text += '0';
      text += mark;
      text.append(static_cast<std::size_t>(-d.point), '0');
      text.append(d.digits, static_cast<std::size_t>(d.count));
    } else if (d.count <= d.point) {
      text.append(d.digits, static_cast<std::size_t>(d.count));
      text.append(static_cast<std::size_t>(d.point - d.count), '0');
    } else {
      text.append(d.digits, static_cast<std::size_t>(d.point));
      text += mark;
      text.append(d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
    }
    return text;
  }
  text += d.digits[0];
  if (d.count > 1) {
    text += mark;
    text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + exp;
}

bool reads_back(const std::string& text, float value) {
  // The scan must use the whole text and give the same bits, so a result one single away does not
  // pass.
  const console::NumberScan scan = console::scan_number(text);
  return scan.error == 0 && scan.stop == text.size() &&
         std::bit_cast<std::uint32_t>(scan.value) == std::bit_cast<std::uint32_t>(value);
}

// The k-digit decimals just below and just above |value|, from its exact digits.
void neighbours(const Digits& exact, int k, Digits& below, Digits& above) {
  // `k` must lie between 1 and exact.count. Cutting the digits off gives the decimal below; adding
  // one in the last place gives the one above.
  below = {};
  below.point = exact.point;
  below.count = k;
  std::memcpy(below.digits, exact.digits, static_cast<std::size_t>(k));
  above = below;
  int at = k - 1;
  while (at >= 0 && above.digits[at] == '9')
    above.digits[at--] = '0';
  // Every digit was a 9, so the carry adds a place: 9996 with point 1 and k = 3 gives 999 below
  // (9.99), and above 100 with point 2, trimmed to 1 (10).
  if (at < 0) {
    above.digits[0] = '1';
    std::memset(above.digits + 1, '0', static_cast<std::size_t>(k - 1));
    ++above.point;
  } else {
    ++above.digits[at];
  }
  for (Digits* d : {&below, &above}) {
    while (d->count > 1 && d->digits[d->count - 1] == '0')
      --d->count;
  }
}

}  // namespace

std::string number_text(float value, char decimal_mark) {
  // Zero is answered first: no reading gives a negative zero, so reads_back would refuse every
  // text for it.
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const bool negative = std::signbit(value);
  const float magnitude = std::fabs(value);
  char buf[64];
  // The shortest decimal that a correctly rounding reader takes back: the program's reading
  // rounds through a double first, which gives the same single except next to a point halfway
  // between two singles. Checked, and searched for when it does not read back.
  auto end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific).ptr;
  const Digits shortest = from_scientific({buf, static_cast<std::size_t>(end - buf)});
  std::string text = layout(negative, shortest, '.');
  if (!reads_back(text, value)) {
    // 11 exact digits decide every candidate of up to 10 digits; 9 always suffice.
    end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(magnitude),
                        std::chars_format::scientific, 10)
              .ptr;
    const Digits exact = from_scientific({buf, static_cast<std::size_t>(end - buf)});
    // Lengths are tried in rising order, so the first decimal that reads back has the fewest
    // digits. The min keeps `k` within the digits left after trailing zeros were dropped.
    for (int k = 1; k <= 10; ++k) {
      Digits below, above;
      neighbours(exact, std::min(k, exact.count), below, above);
      if (text = layout(negative, below, '.'); reads_back(text, value)) break;
      if (text = layout(negative, above, '.'); reads_back(text, value)) break;
    }
  }
  // Done last, because reads_back needs the point that scan_number reads.
  if (decimal_mark != '.') {
    for (char& c : text)
      if (c == '.') c = decimal_mark;
  }
  return text;
}

FieldNumber read_field_number(std::string_view field, char decimal_mark) {
  FieldNumber result;
  if (field.find_first_not_of(" \t") == std::string_view::npos) {
    result.fault = FieldNumber::Fault::kEmpty;
    return result;
  }
  // Must come before the copy below, as `line` holds exactly kLongestAnswer characters.
  if (field.size() > kLongestAnswer) {
    result.fault = FieldNumber::Fault::kTooLong;
    return result;
  }
  char line[kLongestAnswer];
  for (std::size_t k = 0; k < field.size(); ++k) {
    // Unsigned, so that bytes from 128 up are not negative and taken for control characters.
    const auto c = static_cast<unsigned char>(field[k]);
    if ((c < 32 && c != '\t') || c == 127) {
      result.fault = FieldNumber::Fault::kNotANumber;
      return result;
    }
    // Tested on the original character, before the mark is replaced: with a comma as mark "1,5"
    // becomes "1.5", while a typed "1.5" is refused.
    if (decimal_mark != '.' && c == '.') {
      result.fault = FieldNumber::Fault::kPointWithCommaMark;
      return result;
    }
    line[k] = c == static_cast<unsigned char>(decimal_mark) ? '.' : static_cast<char>(c);
  }
  const std::string_view answer(line, field.size());
  const console::NumberScan scan = console::scan_number(answer);
  if (scan.error != 0) {
    result.fault = FieldNumber::Fault::kReadingError;
    result.error = scan.error;
  } else if (scan.stop != answer.size()) {
    result.fault = FieldNumber::Fault::kNotANumber;
  } else {
    result.value = scan.value;
  }
  return result;
}

}  // namespace calc::batch

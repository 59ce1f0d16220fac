/*
 * Maps the zone laws to their option names and reads the options' texts back into methods and an
 * exponent. One table of names serves both directions, indexed by the enumerators' values. Each
 * parser stops at the first part it cannot take and returns the defaults with a refusal, so a
 * caller must look at the refusal before using the result.
 */
#include "calc/zones/zone_options.h"

#include <array>
#include <optional>

#include "console/numbers/number_convert.h"
#include "console/numbers/number_lexer.h"

namespace calc::zones {

namespace {

// The names stand in the order of Top and Bottom; an enumerator that is moved or added needs the
// same change here.
constexpr std::array<std::string_view, 3> kTopNames = {"power", "constant", "3-point"};
constexpr std::array<std::string_view, 2> kBottomNames = {"power", "no-slip"};

// The index of an exact match is the enumerator's value: "3-point" is at 2, which is
// Top::kThreePoint.
template <typename Method, std::size_t kCount>
std::optional<Method> named(const std::array<std::string_view, kCount>& names,
                            std::string_view text) {
  for (std::size_t i = 0; i < kCount; ++i)
    if (names[i] == text) return static_cast<Method>(i);
  return std::nullopt;
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// digits, an optional point and digits (a digit on one side at least), and an optional e or E
// with an optional sign and digits: nothing else, no blank, no sign in front.
bool plain_decimal(std::string_view text) {
  std::size_t i = 0, digits = 0;
  const auto is_digit = [&](std::size_t k) {
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
  };
  // Digits on both sides of the point share one count, so ".25" and "1." pass and "." alone does
  // not.
  for (; is_digit(i); ++i)
    ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; is_digit(i); ++i)
      ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent mark needs a digit after it: "1e" and "1e+" are refused.
    if (!is_digit(i)) return false;
    while (is_digit(i))
      ++i;
  }
  // Anything left over refuses the text: "1.5x" stops at 3 of 4 characters.
  return i == text.size();
}

}  // namespace

std::string_view top_name(Top top) {
  return kTopNames[static_cast<std::size_t>(top)];
}

std::string_view bottom_name(Bottom bottom) {
  return kBottomNames[static_cast<std::size_t>(bottom)];
}

MethodsChoice parse_methods(std::string_view text) {
  MethodsChoice choice;
  // Split at the first slash; a second one stays in the bottom's name, which then matches nothing.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    choice.refusal = "extrapolation " + quoted(text) + " is not TOP/BOTTOM";
    return choice;
  }
  const std::string_view top = text.substr(0, slash), bottom = text.substr(slash + 1);
  const std::optional<Top> t = named<Top>(kTopNames, top);
  if (!t) {
    choice.refusal = "unknown top " + quoted(top) + ", power, constant or 3-point";
    return choice;
  }
  const std::optional<Bottom> b = named<Bottom>(kBottomNames, bottom);
  if (!b) {
    choice.refusal = "unknown bottom " + quoted(bottom) + ", power or no-slip";
    return choice;
  }
  choice.methods = {*t, *b};
  return choice;
}

ExponentChoice parse_exponent(std::string_view text) {
  ExponentChoice choice;
  if (text == "fit") {
    choice.exponent.fit = true;
    return choice;
  }
  // The form is checked before the conversion, so lex_decimal is given nothing but a plain
  // decimal.
  if (!plain_decimal(text)) {
    choice.refusal = "exponent " + quoted(text) + " is not a number or fit";
    return choice;
  }
  const console::LexedDecimal digits = console::lex_decimal(text, 0);
  const std::optional<double> value =
      console::decimal_to_double(false, digits.significand, digits.power);
  // "0" and "2" are well formed and get this far; a conversion without a value gets the same
  // refusal.
  if (!value || !(*value > 0 && *value <= 1)) {
    choice.refusal = "exponent " + quoted(text) + " is not above 0 and at most 1";
    return choice;
  }
  choice.exponent.value = *value;
  return choice;
}

}  // namespace calc::zones

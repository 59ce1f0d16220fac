#pragma once
// Template formatting: an output statement given a template lays out its items in the
// template's fields and copies the literal text around them as the items arrive.
//
// The template is read one token at a time (read_template_token) and a number is laid out in a
// parsed field by a pure function (layout_number); the engine only strings these together and
// writes the results to the destination.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/destination.h"

namespace console {

// A numeric field as parsed from the template, e.g. "**$##,###.##-".
struct NumericField {
  enum class SignBehind : std::uint8_t {
    kNone,
    kMinus,  // a trailing "-": "-" for a negative value, a blank otherwise
    kPlus,   // a trailing "+": "+" or "-"
  };
  // Positions before the point: each "#" and ",", the two of "$$" or "**", the three of "**$",
  // and a leading "+".
  int before = 0;
  bool point = false;
  int decimals = 0;
  bool commas = false;
  bool sign_in_front = false;  // a leading "+": every value shows its sign in front
  SignBehind sign_behind = SignBehind::kNone;
  bool dollar = false;      // "$$" or "**$"
  bool star_fill = false;   // "**" or "**$"
  int exponent_digits = 0;  // 0 for fixed notation, 2 for "^^^^", 3 for "^^^^^"

  // Fields of this many positions (before, point and decimals) or more are refused.
  static constexpr int kMaxPositions = 24;
  int positions() const { return before + (point ? 1 : 0) + decimals; }
};

struct TemplateToken {
  enum class Kind : std::uint8_t {
    kEnd,      // the template is used up
    kLiteral,  // one character to copy
    kNumber,   // a numeric field
    kText,     // a text field
  };
  Kind kind = Kind::kEnd;
  char literal = 0;
  NumericField number;
  // Width of a text field: 1 for "!", n + 2 for "\", n blanks, "\"; 0 for "&" (the whole text).
  int text_width = 0;
  // Where the next token starts.
  std::size_t next = 0;
};

// The token that starts at `pos`. A "_" yields the character after it as a literal, and a "+"
// directly before a numeric field is part of that field. The template's last character is a
// literal unless it is "#", "!" or "&".
TemplateToken read_template_token(std::string_view tmpl, std::size_t pos);

// The text of a value in a numeric field, in a fixed buffer: with at most 24 positions in a
// field the longest text is 34 characters ("%", a second "%" of an overflowing mantissa, 24
// positions and 2 more for sign and "$", the exponent "E+0dd" and a sign behind).
class FieldText {
 public:
  static constexpr std::size_t kCapacity = 48;
  void push(char c) { data_[size_++] = c; }
  void push(int count, char c) {
    for (int i = 0; i < count; ++i)
      push(c);
  }
  std::string_view view() const { return std::string_view(data_.data(), size_); }

 private:
  std::array<char, kCapacity> data_{};
  std::size_t size_ = 0;
};

// Lays out `value` in `field`: rounded to the field's decimals; a "%" in front when the value
// needs 1 to 4 more positions than the field has; in exponent notation behind a "%" when it
// needs 5 or more. A field with exponent digits shows every value in exponent notation; zero
// there has the digits 0 and the exponent +00.
FieldText layout_number(const NumericField& field, float value);

// A text item in a text field of `width` (0 for the whole text): cut to the width or padded
// with blanks.
std::string layout_text(int width, std::string_view text);

class TemplateEngine {
 public:
  // set_template: takes a copy of the template; writes nothing.
  void set(std::string_view tmpl);
  bool active() const;
  // Fill the next field with a number or a text item, writing the literal text before it (when
  // the template starts again) and after it up to the next field. Failures end the run through
  // raise_error ("Illegal function call", "Type mismatch").
  void number_item(float value, Destination& dest);
  void text_item(std::string_view text, Destination& dest);
  // The statement end (or an error) drops the template.
  void drop();

 private:
  // Copies literal text to `dest` from the read position up to the next field, which becomes
  // the current one, or up to the template's end, which leaves none.
  void scan(Destination& dest);
  // The field for the next item: the current one, or the first one of the template started
  // again from its beginning.
  const TemplateToken& next_field(Destination& dest);

  std::string template_;
  bool active_ = false;
  std::size_t position_ = 0;
  TemplateToken field_;  // kind kEnd when there is no current field
};

}  // namespace console

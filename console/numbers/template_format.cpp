#include "console/numbers/template_format.h"

#include <cstdlib>

#include "console/errors.h"
#include "console/numbers/decimal_digits.h"

namespace console {

namespace {

bool at(std::string_view t, std::size_t i, char c) {
  return i < t.size() && t[i] == c;
}

// Whether a numeric field's own characters ("#", ".#", "$$", "**") start at i.
// A token of the kind that ends where the next one starts; the caller fills in its value.
TemplateToken token_of(TemplateToken::Kind kind, std::size_t next) {
  TemplateToken token;
  token.kind = kind;
  token.next = next;
  return token;
}

bool numeric_start(std::string_view t, std::size_t i) {
  return at(t, i, '#') || (at(t, i, '.') && at(t, i + 1, '#')) ||
         (at(t, i, '$') && at(t, i + 1, '$')) || (at(t, i, '*') && at(t, i + 1, '*'));
}

TemplateToken read_numeric_field(std::string_view t, std::size_t i) {
  NumericField f;
  if (at(t, i, '+')) {
    f.sign_in_front = true;
    ++f.before;
    ++i;
  }
  if (at(t, i, '*') && at(t, i + 1, '*')) {
    f.star_fill = true;
    f.before += 2;
    i += 2;
    if (at(t, i, '$')) {
      f.dollar = true;
      ++f.before;
      ++i;
    }
  } else if (at(t, i, '$') && at(t, i + 1, '$')) {
    f.dollar = true;
    f.before += 2;
    i += 2;
  }
  for (; at(t, i, '#') || at(t, i, ','); ++i) {
    if (t[i] == ',') f.commas = true;
    ++f.before;
  }
  if (at(t, i, '.')) {
    f.point = true;
    for (++i; at(t, i, '#'); ++i)
      ++f.decimals;
  }
  if (t.substr(i, 4) == "^^^^") {
    const bool three = at(t, i + 4, '^');
    f.exponent_digits = three ? 3 : 2;
    i += three ? 5 : 4;
  }
  if (!f.sign_in_front && (at(t, i, '-') || at(t, i, '+'))) {
    f.sign_behind =
        t[i] == '-' ? NumericField::SignBehind::kMinus : NumericField::SignBehind::kPlus;
    ++i;
  }
  TemplateToken token = token_of(TemplateToken::Kind::kNumber, i);
  token.number = f;
  return token;
}

TemplateToken text_field(int width, std::size_t next) {
  TemplateToken token = token_of(TemplateToken::Kind::kText, next);
  token.text_width = width;
  return token;
}

TemplateToken literal(char c, std::size_t next) {
  TemplateToken token = token_of(TemplateToken::Kind::kLiteral, next);
  token.literal = c;
  return token;
}

bool sign_in_front(const NumericField& f, bool negative) {
  return f.sign_behind == NumericField::SignBehind::kNone && (negative || f.sign_in_front);
}

// Positions a number takes in front of the point, with `whole` digits before it.
int positions_needed(const NumericField& f, bool negative, int whole, bool commas) {
  int needed = whole > 0 ? whole : 0;
  if (commas && whole > 0) needed += (whole - 1) / 3;
  if (sign_in_front(f, negative)) ++needed;
  if (f.dollar) ++needed;
  return needed;
}

// Writes the part of a number in front of a possible exponent: fill, sign, "$", the digits
// before the point, the point and the decimals. `whole` is how many digits of `d` stand before
// the point: E in fixed notation, the mantissa's digit count in exponent notation.
void put_number(FieldText& out, const NumericField& f, bool negative, const DecimalDigits& d,
                int whole, bool commas) {
  const int spare = f.before - positions_needed(f, negative, whole, commas);
  if (spare < 0) out.push('%');
  // A value below 1 gets its "0" before the point only when a position is free for it.
  const bool zero_before_point = spare > 0 && whole <= 0;
  if (spare > 0) out.push(spare - (zero_before_point ? 1 : 0), f.star_fill ? '*' : ' ');

  if (sign_in_front(f, negative)) out.push(negative ? '-' : '+');
  if (f.dollar) out.push('$');
  for (int i = 0; i < whole; ++i) {
    out.push(i < d.count ? d.digits[i] : '0');
    const int left = whole - 1 - i;
    if (commas && left > 0 && left % 3 == 0) out.push(',');
  }
  if (zero_before_point) out.push('0');

  if (!f.point) return;
  out.push('.');
  int places = 0;
  for (; places < f.decimals && places < -whole; ++places)
    out.push('0');
  for (int i = whole > 0 ? whole : 0; i < d.count && places < f.decimals; ++i, ++places)
    out.push(d.digits[i]);
  out.push(f.decimals - places, '0');
}

void put_sign_behind(FieldText& out, const NumericField& f, bool negative) {
  switch (f.sign_behind) {
    case NumericField::SignBehind::kNone:
      break;
    case NumericField::SignBehind::kMinus:
      out.push(negative ? '-' : ' ');
      break;
    case NumericField::SignBehind::kPlus:
      out.push(negative ? '-' : '+');
      break;
  }
}

// Exponent notation, from the value's 16-digit string (never from digits already rounded to
// the field): the mantissa keeps one position for a sign in front, and the exponent is what
// the rounded value's point lies beyond the mantissa's digits.
void put_exponent_form(FieldText& out, const NumericField& f, bool negative,
                       const DecimalDigits& digits, int exponent_digits) {
  int whole = f.before;
  if (f.sign_behind == NumericField::SignBehind::kNone) --whole;
  if (f.dollar) --whole;
  if (whole < 0) whole = 0;
  int significant = whole + f.decimals;
  if (significant == 0) {
    significant = 1;
    whole = 1;
  }
  const DecimalDigits d = round_digits(digits, significant);
  // Zero has no power of ten of its own; it is shown with the exponent 0.
  const int exponent = d.count == 0 ? 0 : d.point - whole;
  put_number(out, f, negative, d, whole, false);
  out.push('E');
  out.push(exponent < 0 ? '-' : '+');
  // |exponent| stays below 100: E lies within -44..39 for a single and the mantissa has at
  // most 23 digits before the point.
  const int magnitude = std::abs(exponent);
  if (exponent_digits == 3) out.push('0');
  out.push(static_cast<char>('0' + magnitude / 10));
  out.push(static_cast<char>('0' + magnitude % 10));
}

}  // namespace

TemplateToken read_template_token(std::string_view tmpl, std::size_t pos) {
  if (pos >= tmpl.size()) {
    TemplateToken end;
    end.next = tmpl.size();
    return end;
  }
  const char c = tmpl[pos];
  if (pos + 1 == tmpl.size()) {
    if (c == '#') return read_numeric_field(tmpl, pos);
    if (c == '!') return text_field(1, pos + 1);
    if (c == '&') return text_field(0, pos + 1);
    return literal(c, pos + 1);
  }
  switch (c) {
    case '_':
      return literal(tmpl[pos + 1], pos + 2);
    case '!':
      return text_field(1, pos + 1);
    case '&':
      return text_field(0, pos + 1);
    case '\\': {
      std::size_t end = pos + 1;
      while (at(tmpl, end, ' '))
        ++end;
      if (at(tmpl, end, '\\')) return text_field(static_cast<int>(end - pos + 1), end + 1);
      return literal(c, pos + 1);
    }
    case '+':
      if (numeric_start(tmpl, pos + 1)) return read_numeric_field(tmpl, pos);
      return literal(c, pos + 1);
    default:
      if (numeric_start(tmpl, pos)) return read_numeric_field(tmpl, pos);
      return literal(c, pos + 1);
  }
}

FieldText layout_number(const NumericField& field, float value) {
  const bool negative = value < 0;
  const DecimalDigits digits = decimal_digits(value);
  FieldText out;
  if (field.exponent_digits != 0) {
    put_exponent_form(out, field, negative, digits, field.exponent_digits);
    put_sign_behind(out, field, negative);
    return out;
  }

  const DecimalDigits d = round_digits(digits, digits.point + field.decimals);
  const int whole = d.point;
  // Up to 4 positions too many still show the digits, behind a "%"; more go to exponent
  // notation behind one.
  if (positions_needed(field, negative, whole, field.commas) - field.before >= 5) {
    out.push('%');
    put_exponent_form(out, field, negative, digits, 2);
  } else {
    put_number(out, field, negative, d, whole, field.commas);
  }
  put_sign_behind(out, field, negative);
  return out;
}

std::string layout_text(int width, std::string_view text) {
  if (width == 0) return std::string(text);
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

void TemplateEngine::set(std::string_view tmpl) {
  template_.assign(tmpl);
  active_ = true;
  position_ = 0;
  field_ = TemplateToken{};
}

bool TemplateEngine::active() const {
  return active_;
}

void TemplateEngine::drop() {
  template_.clear();
  active_ = false;
  position_ = 0;
  field_ = TemplateToken{};
}

void TemplateEngine::scan(Destination& dest) {
  for (;;) {
    const TemplateToken token = read_template_token(template_, position_);
    position_ = token.next;
    switch (token.kind) {
      case TemplateToken::Kind::kLiteral:
        dest.write_char(static_cast<std::uint8_t>(token.literal));
        break;
      case TemplateToken::Kind::kNumber:
        if (token.number.positions() > NumericField::kMaxPositions)
          raise_error(kErrIllegalFunctionCall);
        field_ = token;
        return;
      case TemplateToken::Kind::kText:
      case TemplateToken::Kind::kEnd:
        field_ = token;
        return;
    }
  }
}

const TemplateToken& TemplateEngine::next_field(Destination& dest) {
  if (field_.kind == TemplateToken::Kind::kEnd) {
    position_ = 0;
    scan(dest);
    // Also the empty template.
    if (field_.kind == TemplateToken::Kind::kEnd) raise_error(kErrIllegalFunctionCall);
  }
  return field_;
}

void TemplateEngine::number_item(float value, Destination& dest) {
  const TemplateToken& field = next_field(dest);
  if (field.kind != TemplateToken::Kind::kNumber) raise_error(kErrTypeMismatch);
  dest.write_run(layout_number(field.number, value).view());
  scan(dest);
}

void TemplateEngine::text_item(std::string_view text, Destination& dest) {
  const TemplateToken& field = next_field(dest);
  if (field.kind != TemplateToken::Kind::kText) raise_error(kErrTypeMismatch);
  dest.write_run(layout_text(field.text_width, text));
  scan(dest);
}

}  // namespace console

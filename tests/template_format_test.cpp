#include "console/numbers/template_format.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/errors.h"
#include "tests/support/doubles.h"

namespace console {
namespace {

using quelb_test::RecordingDestination;

NumericField field_of(std::string_view tmpl) {
  const TemplateToken token = read_template_token(tmpl, 0);
  EXPECT_EQ(token.kind, TemplateToken::Kind::kNumber) << tmpl;
  EXPECT_EQ(token.next, tmpl.size()) << tmpl;
  return token.number;
}

std::string laid_out(std::string_view tmpl, float value) {
  return std::string(layout_number(field_of(tmpl), value).view());
}

struct LayoutCase {
  const char* field;
  float value;
  const char* text;
};

void expect_layouts(std::initializer_list<LayoutCase> cases) {
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    EXPECT_EQ(laid_out(c.field, c.value), c.text);
  }
}

TEST(TemplateField, ParsesEveryFieldKind) {
  using Behind = NumericField::SignBehind;
  struct Case {
    const char* tmpl;
    int before;
    bool point;
    int decimals;
    bool commas;
    bool sign_in_front;
    Behind behind;
    bool dollar;
    bool star;
    int exponent;
  } cases[] = {
      {"##.##", 2, true, 2, false, false, Behind::kNone, false, false, 0},
      {".##", 0, true, 2, false, false, Behind::kNone, false, false, 0},
      {"##.", 2, true, 0, false, false, Behind::kNone, false, false, 0},
      {"#,###", 5, false, 0, true, false, Behind::kNone, false, false, 0},
      {"+##.#", 3, true, 1, false, true, Behind::kNone, false, false, 0},
      {"+.#", 1, true, 1, false, true, Behind::kNone, false, false, 0},
      {"##-", 2, false, 0, false, false, Behind::kMinus, false, false, 0},
      {"##+", 2, false, 0, false, false, Behind::kPlus, false, false, 0},
      {"$$#", 3, false, 0, false, false, Behind::kNone, true, false, 0},
      {"**#", 3, false, 0, false, false, Behind::kNone, false, true, 0},
      {"**$#.#", 4, true, 1, false, false, Behind::kNone, true, true, 0},
      {"+$$#", 4, false, 0, false, true, Behind::kNone, true, false, 0},
      {"#.##^^^^", 1, true, 2, false, false, Behind::kNone, false, false, 2},
      {"#.##^^^^^-", 1, true, 2, false, false, Behind::kMinus, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    const NumericField f = field_of(c.tmpl);
    EXPECT_EQ(f.before, c.before);
    EXPECT_EQ(f.point, c.point);
    EXPECT_EQ(f.decimals, c.decimals);
    EXPECT_EQ(f.commas, c.commas);
    EXPECT_EQ(f.sign_in_front, c.sign_in_front);
    EXPECT_EQ(f.sign_behind, c.behind);
    EXPECT_EQ(f.dollar, c.dollar);
    EXPECT_EQ(f.star_fill, c.star);
    EXPECT_EQ(f.exponent_digits, c.exponent);
  }
}

TEST(TemplateField, CharactersOutsideFieldsAreLiterals) {
  using Kind = TemplateToken::Kind;
  struct Case {
    const char* tmpl;
    Kind kind;
    char literal;
    int text_width;
    std::size_t next;
  } cases[] = {
      {"a#", Kind::kLiteral, 'a', 0, 1},
      {".a", Kind::kLiteral, '.', 0, 1},  // a point without a "#" behind it
      {"$#", Kind::kLiteral, '$', 0, 1},  // a single "$"
      {"*#", Kind::kLiteral, '*', 0, 1},  // a single "*"
      {"+a", Kind::kLiteral, '+', 0, 1},  // a "+" not before a field
      {"-#", Kind::kLiteral, '-', 0, 1},  // "-" only counts behind a field
      {",#", Kind::kLiteral, ',', 0, 1},  // a comma does not start a field
      {"^#", Kind::kLiteral, '^', 0, 1},
      {"_#", Kind::kLiteral, '#', 0, 2},  // "_" makes the next character a literal
      {"__", Kind::kLiteral, '_', 0, 2},
      {"\\ a\\", Kind::kLiteral, '\\', 0, 1},  // no closing "\" after the blanks
      {"!", Kind::kText, 0, 1, 1},
      {"&x", Kind::kText, 0, 0, 1},
      {"\\\\", Kind::kText, 0, 2, 2},
      {"\\   \\x", Kind::kText, 0, 5, 5},
      // The template's last character is a literal unless it is "#", "!" or "&".
      {"_", Kind::kLiteral, '_', 0, 1},
      {"\\", Kind::kLiteral, '\\', 0, 1},
      {"+", Kind::kLiteral, '+', 0, 1},
      {".", Kind::kLiteral, '.', 0, 1},
      {"#", Kind::kNumber, 0, 0, 1},
      {"&", Kind::kText, 0, 0, 1},
      {"", Kind::kEnd, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    const TemplateToken t = read_template_token(c.tmpl, 0);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.next, c.next);
    if (c.kind == Kind::kLiteral) {
      EXPECT_EQ(t.literal, c.literal);
    }
    if (c.kind == Kind::kText) {
      EXPECT_EQ(t.text_width, c.text_width);
    }
  }
}

// The program's two field shapes, every worked example.
TEST(TemplateLayout, ProgramFields) {
  struct Case {
    float value;
    const char* wide;    // "##.##"
    const char* narrow;  // "#.##"
  } cases[] = {
      {1.2345f, " 1.23", "1.23"},
      {1.235f, " 1.24", "1.24"},  // held as 1.2350000143
      {2.675f, " 2.67", "2.67"},  // held as 2.6749999523
      {0.125f, " 0.13", "0.13"},  // an exact half rounds up
      {0.5f, " 0.50", "0.50"},
      {0.006f, " 0.01", "0.01"},  // E + decimals = 0 and the first digit is 6
      {0.0f, " 0.00", "0.00"},
      {-0.5f, "-0.50", "-.50"},  // no free position for the "0" in "#.##"
      {-1.2345f, "-1.23", "%-1.23"},
      {9.996f, "10.00", "%10.00"},  // judged after rounding up to 10.00
      {15.8f, "15.80", "%15.80"},
      {99.996f, "%100.00", "%100.00"},
      {123.456f, "%123.46", "%123.46"},
      {100000.0f, "%100000.00", "%0.10E+06"},  // excess 4 and 5
      {123456.7f, "%123456.70", "%0.12E+06"},
      {1000000.0f, "% 1.00E+06", "%0.10E+07"},
      {12345678.0f, "% 1.23E+07", "%0.12E+08"},
      {-12345678.0f, "%-1.23E+07", "%-.12E+08"},
      // A negative value that rounds to zero keeps its sign.
      {-0.001f, "-0.00", "-.00"},
      {0.001f, " 0.00", "0.00"},
      // -9999.990234375 needs 4 + 1 positions (excess 4); -99999.9921875 needs 6 (excess 5) and
      // rounds to the 2 digits "10" from its 16-digit string, a carry to E = 6.
      {-9999.99f, "%-9999.99", "%-9999.99"},
      {-99999.99f, "%-99999.99", "%-.10E+06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(laid_out("##.##", c.value), c.wide);
    EXPECT_EQ(laid_out("#.##", c.value), c.narrow);
  }
}

TEST(TemplateLayout, CommaGroups) {
  // "##,###.##" has 6 positions before the point; each "," written takes one.
  expect_layouts({
      {"##,###.##", 1234.5f, " 1,234.50"},  // 4 digits + 1 comma, 1 free
      {"##,###.##", 123.0f, "   123.00"},   // no comma below 4 digits
      {"##,###.##", -123.0f, "  -123.00"},
      {"##,###.##", 0.5f, "     0.50"},            // 5 blanks and the "0"
      {"##,###.##", 1234567.0f, "%1,234,567.00"},  // 7 + 2 commas: excess 3
      {"#,###", 1234.0f, "1,234"},
      {"#,###", 12.0f, "   12"},
      {"#,###", -1234.0f, "%-1,234"},
  });
}

TEST(TemplateLayout, SignsInFrontAndBehind) {
  expect_layouts({
      // A leading "+" is a position of its own and shows every sign.
      {"+##.##", 1.5f, " +1.50"},
      {"+##.##", -1.5f, " -1.50"},
      {"+##.##", 0.0f, " +0.00"},  // 1 free position left for the "0"
      {"+##.##", 12.5f, "+12.50"},
      {"+##.##", 123.5f, "%+123.50"},
      {"+.##", 0.5f, "+.50"},  // no free position for a "0"
      // Behind the number the sign takes no position in front.
      {"##.##-", 1.5f, " 1.50 "},
      {"##.##-", -1.5f, " 1.50-"},
      {"##.##-", -12.5f, "12.50-"},
      {"##.##-", -0.5f, " 0.50-"},
      {"#.##-", -0.5f, "0.50-"},  // the "0" now has its position
      {"##.##+", 1.5f, " 1.50+"},
      {"##.##+", -1.5f, " 1.50-"},
      {"##-", -123.0f, "%123-"},
  });
}

TEST(TemplateLayout, DollarAndStarFill) {
  expect_layouts({
      // "$$" gives 2 positions; the "$" takes one, right before the digits.
      {"$$##.##", 1.5f, "  $1.50"},
      {"$$##.##", -1.5f, " -$1.50"},
      {"$$##.##", 123.45f, "$123.45"},  // 123.4499969|48 rounds to 123.45; no free position
      {"$$##.##", 0.25f, "  $0.25"},
      {"$$##.##", 1234.5f, "%$1234.50"},
      {"$$", 5.0f, "$5"},
      // "**" fills the free positions in front with "*".
      {"**##.##", 1.5f, "***1.50"},
      {"**##.##", -1.5f, "**-1.50"},
      {"**##.##", 0.25f, "***0.25"},  // the "0" takes one free position
      {"**", 5.0f, "*5"},
      {"**$##.##", 1.5f, "***$1.50"},
      {"**$##.##", -12.5f, "*-$12.50"},
  });
}

TEST(TemplateLayout, ExponentFields) {
  expect_layouts({
      // "##.##^^^^": one position stays for a sign, so 1 mantissa digit and 3 significant.
      {"##.##^^^^", 1234.5f, " 1.23E+03"},  // 123|4: E = 4, exponent 4 - 1
      {"##.##^^^^", -0.0625f, "-6.25E-02"},
      {"##.##^^^^", 9.996f, " 1.00E+01"},  // 999|6 carries to 1 at E = 2
      {"##.##^^^^", 0.0f, " 0.00E+00"},    // zero shows the exponent 0
      {"##.##^^^^", 12345678.0f, " 1.23E+07"},
      // "#.##^^^^": no mantissa digit before the point, 2 significant ones.
      {"#.##^^^^", 1234.5f, "0.12E+04"},
      {"#.##^^^^", -1234.5f, "-.12E+04"},
      {"#.##^^^^", 0.0f, "0.00E+00"},
      {"#.##^^^^^", 1234.5f, "0.12E+004"},
      {"#.##^^^^^", 0.000123f, "0.12E-003"},  // 1.2299999e-4: E = -3
      {"+.##^^^^", 0.5f, "+.50E+00"},
      // With the sign behind, no position is kept for it in front.
      {"##^^^^-", -1234.5f, "12E+02-"},
      {"##^^^^-", 1234.5f, "12E+02 "},
      // No position at all for the sign: the mantissa overflows by one.
      {".##^^^^", -0.5f, "%-.50E+00"},
      {".##^^^^", 0.5f, ".50E+00"},
      // No decimals and no digit before the point: one significant digit all the same.
      {"#^^^^", 5.0f, "5E+00"},
      {"#^^^^", 56.0f, "6E+01"},
  });
}

TEST(TemplateLayout, NoPointAndRoundingToWholeNumbers) {
  expect_layouts({
      {"###", 0.3f, "  0"},   // E + decimals = 0, first digit 3: zero
      {"###", 0.7f, "  1"},   // first digit 7: one unit
      {"###", 0.04f, "  0"},  // E + decimals below 0: zero
      {"###", -0.3f, " -0"},
      {"###", 999.5f, "%1000"},
      {"##.", 12.0f, "12."},
  });
}

TEST(TemplateText, CutOrPadded) {
  EXPECT_EQ(layout_text(1, "abc"), "a");
  EXPECT_EQ(layout_text(1, ""), " ");
  EXPECT_EQ(layout_text(0, "abc"), "abc");
  EXPECT_EQ(layout_text(4, "abcdef"), "abcd");
  EXPECT_EQ(layout_text(4, "ab"), "ab  ");
}

class TemplateEngineTest : public ::testing::Test {
 protected:
  std::string numbers(std::string_view tmpl, std::initializer_list<float> values) {
    engine.set(tmpl);
    for (float v : values)
      engine.number_item(v, dest);
    engine.drop();
    return dest.log;
  }
  std::uint16_t error_of(std::string_view tmpl, float value) {
    engine.set(tmpl);
    try {
      engine.number_item(value, dest);
    } catch (const ProgramEnding& e) {
      return e.error_code;
    }
    return 0;
  }
  TemplateEngine engine;
  // Literal characters as they are, each run in brackets, a line end as "\n".
  RecordingDestination dest{"\n", true};
};

constexpr std::string_view kResultTemplate = "       ##.##     #.##    #.##  ";

TEST_F(TemplateEngineTest, ResultLines) {
  struct Case {
    float vm, alfa, beta;
    const char* line;
  } cases[] = {
      {1.2345f, 1.0512f, 1.0171f, "       [ 1.23]     [1.05]    [1.02]  "},
      {0.5f, 1.0f, 1.0f, "       [ 0.50]     [1.00]    [1.00]  "},
      {-0.25f, 2.5f, 1.5f, "       [-0.25]     [2.50]    [1.50]  "},
      // The wider first value pushes the rest of the line 2 columns to the right.
      {123.456f, 1.14f, 1.05f, "       [%123.46]     [1.14]    [1.05]  "},
      // 1.583333, 1.138941, 1.047091: each rounded by its third digit.
      {1.583333f, 1.138941f, 1.047091f, "       [ 1.58]     [1.14]    [1.05]  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    dest.log.clear();
    EXPECT_EQ(numbers(kResultTemplate, {c.vm, c.alfa, c.beta}), c.line);
    EXPECT_FALSE(engine.active());
  }
}

TEST_F(TemplateEngineTest, LiteralTextAsItemsArrive) {
  struct Case {
    const char* tmpl;
    std::initializer_list<float> values;
    const char* log;
  } cases[] = {
      // More items than fields: the template starts again, its leading text included.
      {"<#>", {1, 2, 3}, "<[1]><[2]><[3]>"},
      // Fewer: the text behind the last used field up to the next field is the last written.
      {"a#b#c", {1}, "a[1]b"},
      {"a#b#c", {1, 2}, "a[1]b[2]c"},
      {"a#b#c", {1, 2, 3}, "a[1]b[2]ca[3]b"},
      // "_" writes the next character as a literal, whatever it is.
      {"_##", {5}, "#[5]"},
      {"#__x", {5}, "[5]_x"},
      // The last character: "_" and "\" are literals there, "#" is a field.
      {"#x_", {5}, "[5]x_"},
      {"#\\", {5}, "[5]\\"},
      {"x#", {5}, "x[5]"},
      {"+", {}, ""},  // nothing is written before the first item
      // A "+" before a field belongs to it; elsewhere it is a literal.
      {"a+#+", {5}, "a[+5]+"},
      {"$5 $$#", {5}, "$5 [ $5]"},  // a single "$" is a literal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    dest.log.clear();
    EXPECT_EQ(numbers(c.tmpl, c.values), c.log);
  }
}

TEST_F(TemplateEngineTest, TextItemsFillTextFields) {
  engine.set("(!)(&)(\\  \\)");
  for (std::string_view text : {"xyz", "xyz", "ab"})
    engine.text_item(text, dest);
  EXPECT_EQ(dest.log, "([x])([xyz])([ab  ])");
}

TEST_F(TemplateEngineTest, Failures) {
  struct Case {
    std::string tmpl;
    std::uint16_t code;
  } cases[] = {
      {"", kErrIllegalFunctionCall},
      {"no field", kErrIllegalFunctionCall},
      {"_#", kErrIllegalFunctionCall},
      {std::string(25, '#'), kErrIllegalFunctionCall},
      {std::string(22, '#') + ".##", kErrIllegalFunctionCall},  // 22 + 1 + 2
      {std::string(21, '#') + ".##", 0},                        // 24 positions are allowed
      {"!", kErrTypeMismatch},
      {"\\ \\", kErrTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    EXPECT_EQ(error_of(c.tmpl, 1.0f), c.code);
  }
  engine.set("##");
  try {
    engine.text_item("a", dest);
    ADD_FAILURE() << "a text item in a numeric field";
  } catch (const ProgramEnding& e) {
    EXPECT_EQ(e.error_code, kErrTypeMismatch);
  }
}

}  // namespace
}  // namespace console

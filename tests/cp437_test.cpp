#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Cp437, EveryGlyphReadsBackAsItsOwnCode) {
  // Code 0 is drawn as a blank, which reads back as the blank, 32; every other code has a glyph
  // of its own, so a typed glyph finds the code it was drawn for.
  EXPECT_EQ(cp437_to_unicode(0), U' ');
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 0xA0 || (c >= 32 && c < 127)) << "drawn as a control character";
    EXPECT_EQ(unicode_to_cp437(c), code);
  }
}

TEST(Cp437, KnownGlyphsAndUtf8Forms) {
  struct Case {
    std::uint8_t code;
    const char* utf8;
  } cases[] = {
      {'A', "A"},
      {1, "\xe2\x98\xba"},    // white smiling face U+263A
      {7, "\xe2\x80\xa2"},    // bullet U+2022, not the bell
      {127, "\xe2\x8c\x82"},  // house U+2302
      {130, "\xc3\xa9"},      // e acute U+00E9
      {179, "\xe2\x94\x82"},  // box drawing light vertical U+2502
      {225, "\xc3\x9f"},      // sharp s U+00DF
      {255, "\xc2\xa0"},      // no-break space U+00A0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    std::string out;
    append_utf8(out, cp437_to_unicode(c.code));
    EXPECT_EQ(out, c.utf8);
  }
  std::string four;
  append_utf8(four, U'\U0001F600');
  EXPECT_EQ(four, "\xf0\x9f\x98\x80");
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t c : {U'\u20AC', U'\u0100', U'\u0080', U'\u0009', U'\U0001F600'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_EQ(unicode_to_cp437(c), std::nullopt);
  }
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char s = ascii_stand_in(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(s >= 32 && s < 127);
    if (code >= 32 && code < 127) {
      EXPECT_EQ(s, code);
    }
  }
  EXPECT_EQ(ascii_stand_in(0x80), 'C');  // C cedilla loses its cedilla
  EXPECT_EQ(ascii_stand_in(0xC4), '-');  // a horizontal box line
  EXPECT_EQ(ascii_stand_in(0xB0), '#');  // a shade
}

}  // namespace
}  // namespace platform

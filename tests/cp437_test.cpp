#include "platform/charset/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/charset/cp437_charset.h"
#include "platform/keys/key_decoder.h"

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

// The character sets of non-UTF-8 locales, as nl_langinfo(CODESET) names them.
constexpr const char* kSets[] = {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "ANSI_X3.4-1968"};

// Built for another CPU, the tests run on that CPU's C library, whose conversion modules come
// in a package of their own, found through GCONV_PATH. Without them only plain ASCII and the
// Unicode forms can be opened, and the sets' own characters cannot be tested; on this
// machine's own CPU they are always there.
std::string conversions_missing() {
#ifdef QUELB_EMULATOR
  if (!Cp437Charset("ISO-8859-1").known())
    return "iconv cannot open ISO-8859-1 for the target CPU: its C library's conversion "
           "modules (Debian's libc6 of that architecture, gconv/) are not on GCONV_PATH";
#endif
  return "";
}

#define SKIP_WITHOUT_CONVERSIONS()                                           \
  if (const std::string missing = conversions_missing(); !missing.empty()) { \
    GTEST_SKIP() << missing;                                                 \
  }

TEST(Cp437Charset, AnUnknownSetIsTheStandInsAndNoTypedCharacter) {
  const Cp437Charset unknown("no such character set");
  EXPECT_FALSE(unknown.known());
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(unknown.glyph(static_cast<std::uint8_t>(code)),
              std::string(1, ascii_stand_in(static_cast<std::uint8_t>(code))));
  }
  EXPECT_EQ(unknown.glyph(130), "e");
  for (int byte = 128; byte < 256; ++byte)
    EXPECT_EQ(unknown.typed(static_cast<std::uint8_t>(byte)), std::nullopt) << byte;
}

TEST(Cp437Charset, NoGlyphEverSendsAControlByte) {
  SKIP_WITHOUT_CONVERSIONS();
  for (const char* set : kSets) {
    SCOPED_TRACE(set);
    const Cp437Charset charset(set);
    EXPECT_TRUE(charset.known());
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      const std::string_view g = charset.glyph(static_cast<std::uint8_t>(code));
      ASSERT_GE(g.size(), 1u);
      ASSERT_LE(g.size(), 4u);
      for (unsigned char b : g)
        EXPECT_TRUE(b >= 32 && (b < 127 || b >= 160)) << int(b);
      if (code >= 32 && code < 127) {
        EXPECT_EQ(g, std::string(1, static_cast<char>(code)));
      }
      // A glyph drawn with the set's own character reads back as its code when typed.
      if (g.size() == 1 && static_cast<unsigned char>(g[0]) >= 160) {
        EXPECT_EQ(charset.typed(static_cast<std::uint8_t>(g[0])), code);
      }
    }
  }
}

TEST(Cp437Charset, GlyphsAreTheSetsOwnCharactersWhereItHasThem) {
  SKIP_WITHOUT_CONVERSIONS();
  struct Case {
    const char* set;
    std::uint8_t code;
    std::string bytes;
  } cases[] = {
      {"ISO-8859-1", 130, "\xe9"},   // e acute
      {"ISO-8859-1", 248, "\xb0"},   // degree sign
      {"ISO-8859-1", 172, "\xbc"},   // one quarter
      {"ISO-8859-1", 21, "\xa7"},    // section sign, drawn at code 21
      {"ISO-8859-1", 255, "\xa0"},   // no-break space
      {"ISO-8859-1", 196, "-"},      // a box line: not in the set, the stand-in
      {"ISO-8859-1", 1, "o"},        // smiling face: the stand-in
      {"ISO-8859-15", 130, "\xe9"},  //
      {"ISO-8859-15", 172, "%"},     // one quarter gave way to the ligature oe
      {"KOI8-R", 205, "\xa0"},       // double horizontal box line
      {"KOI8-R", 186, "\xa1"},       // double vertical box line
      {"KOI8-R", 196, "-"},          // light box line: KOI8-R has it at 0x80, a C1 byte
      {"KOI8-R", 248, "o"},          // degree sign at 0x9C, a C1 byte
      {"KOI8-R", 130, "e"},          // no e acute in KOI8-R
      {"ANSI_X3.4-1968", 130, "e"},  //
      {"ANSI_X3.4-1968", 248, "o"},  //
      {"no such character set", 130, "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.code));
    EXPECT_EQ(Cp437Charset(c.set).glyph(c.code), c.bytes);
  }
  EXPECT_FALSE(Cp437Charset("no such character set").known());
}

TEST(Cp437Charset, TypedBytesBecomeCodePageCodes) {
  SKIP_WITHOUT_CONVERSIONS();
  struct Case {
    const char* set;
    std::uint8_t byte;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {"ISO-8859-1", 0xE9, 130},            // e acute
      {"ISO-8859-1", 0xBD, 171},            // one half
      {"ISO-8859-1", 0xA4, std::nullopt},   // currency sign: not in the code page
      {"ISO-8859-1", 0x80, std::nullopt},   // a C1 control
      {"ISO-8859-15", 0xE9, 130},           //
      {"ISO-8859-15", 0xBD, std::nullopt},  // oe ligature
      {"ISO-8859-15", 0xA4, std::nullopt},  // euro sign
      {"KOI8-R", 0xA0, 205},                // double box line
      {"KOI8-R", 0x80, 196},                // light box line
      {"KOI8-R", 0xC1, std::nullopt},       // Cyrillic a
      {"ANSI_X3.4-1968", 0xE9, std::nullopt},
      {"ANSI_X3.4-1968", 'A', 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.byte));
    EXPECT_EQ(Cp437Charset(c.set).typed(c.byte), c.code);
  }
}

TEST(Cp437Charset, KeyDecoderReadsTheLocalesSet) {
  SKIP_WITHOUT_CONVERSIONS();
  using console::Key;
  using console::KeyName;
  const Key unmappable = Key::special(KeyName::kUnmappable);
  struct Case {
    const char* set;
    std::string bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"KOI8-R", "\xa0", {Key::character(205)}},
      {"KOI8-R", "\xc1", {unmappable}},
      {"ISO-8859-15", "\xbd\xe9", {unmappable, Key::character(130)}},
      {"ISO-8859-1", "\xa7", {unmappable}},  // the glyph at Ctrl+U's code is refused
      {"ANSI_X3.4-1968", "\xe9x", {unmappable, Key::character('x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    KeyDecoder d(false);
    d.use_charset(Cp437Charset(c.set));
    d.feed(c.bytes);
    std::vector<Key> keys;
    while (std::optional<Key> k = d.next())
      keys.push_back(*k);
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
}  // namespace platform

#pragma once
// The code page's glyphs on a terminal whose character set is not UTF-8, and the characters
// typed on it, both ways through the locale's own character set.
//
// Made once at start, for the set named as nl_langinfo(CODESET) names it after
// setlocale(LC_CTYPE, ""): "ISO-8859-1", "ISO-8859-15", "KOI8-R", "ANSI_X3.4-1968" (plain
// ASCII), ... Each of the 256 glyphs is converted by iconv from its Unicode character to that
// set; where the set has no such character, or its bytes would include a C0 or C1 control
// byte or DEL (KOI8-R keeps box lines at 0x80-0x9F, which a terminal may take for controls),
// the glyph is the printable ASCII stand-in of ascii_stand_in(). Typed bytes from 128 up are
// converted back from the set to Unicode and on to the code page.
//
// The renderer writes glyph(code) for a cell instead of the stand-in, and the key decoder is
// given the charset with KeyDecoder::use_charset(). A UTF-8 terminal uses neither: it is sent
// UTF-8 as it is today. A set of several bytes per character (EUC-JP, GB18030, ...) gets its
// glyphs all the same, but its typed characters of more than one byte are not understood.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

class Cp437Charset {
 public:
  // A name that iconv does not know gives the stand-ins and no typed character above 127.
  explicit Cp437Charset(std::string_view charset_name);

  // The bytes that draw the glyph of a cell code: 1 to 4 bytes, none of them below 32 or in
  // 127-159. Codes 32-126 are their ASCII characters; code 0 is a blank.
  std::string_view glyph(std::uint8_t code) const {
    const Glyph& g = glyphs_[code];
    return {g.bytes.data(), g.size};
  }

  // The code page code of a typed byte from 128 up, or nothing when the set's character there
  // is not in the code page. A code below 32 or 127 is given as it is: the key decoder refuses
  // it like any glyph that stands at a control code.
  std::optional<std::uint8_t> typed(std::uint8_t byte) const {
    if (byte < 128) return byte;
    const int code = typed_[byte - 128];
    if (code < 0) return std::nullopt;
    return static_cast<std::uint8_t>(code);
  }

  // iconv knew the set.
  bool known() const { return known_; }

 private:
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
  };
  std::array<Glyph, 256> glyphs_{};
  std::array<std::int16_t, 128> typed_{};
  bool known_ = false;
};

}  // namespace platform

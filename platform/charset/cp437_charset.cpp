/*
 * Builds two lookup tables once, so that drawing a cell or taking a typed byte later needs no
 * iconv call. The constructor opens a converter in each direction; its first loop makes the bytes
 * for every cell code, its second maps bytes 128 to 255 back to cell codes. Both loops start from
 * a fallback and replace it only with a usable conversion, so the tables are complete even for a
 * set iconv does not know.
 */
#include "platform/charset/cp437_charset.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/charset/cp437.h"

namespace platform {
namespace {

// One iconv conversion descriptor, closed at the end of the scope.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input with the shift state reset before and after, or gives nothing
  // when a character has no form in the target or the input ends in the middle of one.
  std::optional<std::string> convert(std::string_view in) {
    // The descriptor serves many characters in turn, and a conversion that failed may have left a
    // shift state behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string input(in);
    char out[32];
    char* in_ptr = input.data();
    std::size_t in_left = input.size();
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    // A set with shift states may owe bytes that lead back to its initial state; they count as
    // part of the result.
    if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(out_ptr - out));
  }

 private:
  iconv_t cd_;
};

std::string utf32le(char32_t c) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((c >> (8 * i)) & 0xFF);
  return bytes;
}

// The limit of four is the room in Glyph::bytes, which the constructor fills without another
// check.
bool printable_bytes(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 4) return false;
  for (unsigned char b : bytes) {
    if (b < 32 || (b >= 127 && b < 160)) return false;
  }
  return true;
}

}  // namespace

Cp437Charset::Cp437Charset(std::string_view charset_name) {
  const std::string name(charset_name);
  Converter to_set(name, "UTF-32LE");
  Converter from_set("UTF-32LE", name);
  known_ = to_set.ok() && from_set.ok();

  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    std::string bytes(1, ascii_stand_in(c));
    if (known_ && (code < 32 || code >= 127)) {
      const std::optional<std::string> own = to_set.convert(utf32le(cp437_to_unicode(c)));
      if (own && printable_bytes(*own)) bytes = *own;
    }
    Glyph& g = glyphs_[c];
    g.size = static_cast<std::uint8_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
      g.bytes[i] = bytes[i];
  }

  for (int byte = 128; byte < 256; ++byte) {
    std::int16_t code = -1;
    if (known_) {
      const std::optional<std::string> wide =
          from_set.convert(std::string(1, static_cast<char>(byte)));
      // Four bytes are exactly one UTF-32 character. The lowest comes first, so they are joined
      // from the last down: E9 00 00 00 gives U+00E9, code 130.
      if (wide && wide->size() == 4) {
        char32_t c = 0;
        for (int i = 3; i >= 0; --i)
          c = (c << 8) | static_cast<unsigned char>((*wide)[static_cast<std::size_t>(i)]);
        if (const std::optional<std::uint8_t> cp = unicode_to_cp437(c)) code = *cp;
      }
    }
    typed_[static_cast<std::size_t>(byte - 128)] = code;
  }
}

}  // namespace platform

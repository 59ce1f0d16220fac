// Text from outside the program shown again: printable UTF-8 kept (for a reader that takes
// UTF-8), a backslash doubled, every other byte as \xhh.

#include "console/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

TEST(ShownText, EveryByteThatIsNotPrintableIsNamed) {
  const struct {
    std::string text, utf8, ascii;
  } cases[] = {
      {"a b~", "a b~", "a b~"},
      {"\\\xC3\xA9\x01", "\\\\\xC3\xA9\\x01", "\\\\\\xc3\\xa9\\x01"},
      {"\\xC3", "\\\\xC3", "\\\\xC3"},  // the four characters, not the byte
      {"\xC3", "\\xc3", "\\xc3"},       // a sequence cut short
      {std::string("\0\t\r\n\x1b\x7f", 6), "\\x00\\x09\\x0d\\x0a\\x1b\\x7f",
       "\\x00\\x09\\x0d\\x0a\\x1b\\x7f"},
      {"\xC2\x85\xC2\x9B", "\\xc2\\x85\\xc2\\x9b", "\\xc2\\x85\\xc2\\x9b"},  // C1 controls
      {"\xC3\x9B", "\xC3\x9B", "\\xc3\\x9b"},                  // U+00DB, its second byte 0x9B
      {"\xC0\xAF", "\\xc0\\xaf", "\\xc0\\xaf"},                // over-long
      {"\xED\xA0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\\xe2\\x82\\xac\\xf0\\x9f\\x98\\x80"},
      {"\x80z", "\\x80z", "\\x80z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(shown(c.text), c.utf8);
    EXPECT_EQ(shown(c.text, ShownCharset::kAscii), c.ascii);
  }
}

TEST(ShownText, AnExcerptCutsNoSequence) {
  EXPECT_EQ(shown_excerpt("abc", 3), "abc");
  EXPECT_EQ(shown_excerpt("abcd", 3), "abc...");
  EXPECT_EQ(shown_excerpt("ab\xC3\xA9", 3), "ab...");
  EXPECT_EQ(shown_excerpt("a\x01\x02", 2), "a\\x01...");
}

TEST(ShownText, TheProgramsLineHasItsNameInFront) {
  EXPECT_EQ(program_line("x: \x1b\xC3\xA9", ShownCharset::kUtf8), "quelb: x: \\x1b\xC3\xA9\n");
  EXPECT_EQ(program_line("x: \x1b\xC3\xA9", ShownCharset::kAscii), "quelb: x: \\x1b\\xc3\\xa9\n");
}

}  // namespace
}  // namespace console

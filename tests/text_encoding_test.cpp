// A file's text as UTF-8: UTF-8 passed as it is, Windows-1252 converted from its first byte
// that is not UTF-8, a file mixing the two told; input and output split anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/batch/csv/text_encoding.h"
#include "console/utf8.h"
#include "tests/support/doubles.h"

namespace calc::batch {
namespace {

struct Read {
  std::string text;
  std::vector<std::string> told;
};

Read read_all(const std::string& input, std::size_t piece, std::size_t room) {
  quelb_test::StringSource source(input, piece);
  Read r;
  Utf8Text text(source, [&](std::string_view reason) { r.told.emplace_back(reason); });
  std::vector<char> buf(room);
  while (const std::size_t n = text.read(buf.data(), buf.size()))
    r.text.append(buf.data(), n);
  return r;
}

TEST(TextEncoding, Utf8PassesAndWindows1252IsConverted) {
  const std::string switched = "not UTF-8, read as Windows-1252";
  const struct {
    std::string input, text;
    std::vector<std::string> told;
  } cases[] = {
      {"profile,V\nab,1\n", "profile,V\nab,1\n", {}},
      {"\xEF\xBB\xBFS\xc3\xa3o \xe2\x82\xac \xf0\x9f\x8c\x8a\n",
       "\xEF\xBB\xBFS\xc3\xa3o \xe2\x82\xac \xf0\x9f\x8c\x8a\n",
       {}},
      {"Ribeir\xe3o\n", "Ribeir\xc3\xa3o\n", {switched}},
      {"a\n\x80\x81\x93x\x94\x9f\xa0\xff",
       "a\n\xe2\x82\xac\xc2\x81\xe2\x80\x9cx\xe2\x80\x9d\xc5\xb8\xc2\xa0\xc3\xbf",
       {switched}},
      // Not UTF-8: a lone continuation byte, an over-long form, a surrogate, a sequence cut
      // by the end of the input.
      {"\xbf", "\xc2\xbf", {switched}},
      {"\xc0\xaf", "\xc3\x80\xc2\xaf", {switched}},
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac", {switched}},
      {"a\xc3", "a\xc3\x83", {switched}},
      // UTF-8, then bytes that are not: kept as they are.
      {"S\xc3\xa3o\nx\n\xe3\xff",
       "S\xc3\xa3o\nx\n\xe3\xff",
       {"line 3: not UTF-8, though line 1 is: the text mixes encodings, read as UTF-8 (the "
        "other bytes shown as \\xNN)"}},
      // Windows-1252, then UTF-8: read as Windows-1252 as the rest.
      {"\xe3\n\xc3\xa3",
       "\xc3\xa3\n\xc3\x83\xc2\xa3",
       {switched,
        "line 2: UTF-8, though line 1 is not: the text mixes encodings, read as Windows-1252 "
        "throughout"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    for (const std::size_t piece : {1, 2, 3, 1 << 16}) {
      for (const std::size_t room : {1, 2, 5, 4096}) {
        const Read r = read_all(c.input, piece, room);
        EXPECT_EQ(r.text, c.text) << piece << " " << room;
        EXPECT_EQ(r.told, c.told) << piece << " " << room;
      }
    }
  }
}

TEST(Utf8, Sequences) {
  std::uint32_t code = 0;
  EXPECT_EQ(console::utf8_sequence("a", code), 1u);
  EXPECT_EQ(code, 'a');
  EXPECT_EQ(console::utf8_sequence("\xc3\xa3x", code), 2u);
  EXPECT_EQ(code, 0xE3u);
  EXPECT_EQ(console::utf8_sequence("\xf4\x8f\xbf\xbf", code), 4u);
  EXPECT_EQ(code, 0x10FFFFu);
  for (const char* bad : {"", "\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xf4\x90\x80\x80", "\xc3",
                          "\xe2\x82", "\xc3x", "\xf8\x88\x80\x80\x80"})
    EXPECT_EQ(console::utf8_sequence(bad, code), 0u) << bad;
}

}  // namespace
}  // namespace calc::batch

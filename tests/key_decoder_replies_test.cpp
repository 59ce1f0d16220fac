// The terminal's answers to the start-up queries, read apart from the keys typed meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/key_decoder.h"
#include "platform/keys/terminal_replies.h"
#include "tests/support/key_decoder_cases.h"

namespace platform {
namespace {

using Kind = TerminalReply::Kind;

// One input with the two results it must leave. Replies and keys are drained and compared as
// separate lists, so a case fixes the order within each list but says nothing of how a reply and a
// key follow one another.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<TerminalReply> replies;
  std::vector<Key> keys;
};

// Gives each case a decoder of its own, so an unfinished sequence in one case cannot change the
// next.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d(true);
    d.feed(c.bytes);
    // The bytes must settle by themselves, since timeout() is not called here. An input that ends
    // in the middle of a sequence belongs in the tests that check pending() instead.
    EXPECT_FALSE(d.pending());
    // An empty list is a real expectation too: it shows that the bytes were not mistaken for an
    // answer.
    EXPECT_EQ(drain_replies(d), c.replies);
    EXPECT_EQ(drain(d), c.keys);
  }
}

// A reply carries one number. For DA1 it is the first parameter, so 64;1;2;6 and the rest give 64.
// A modifyOtherKeys reply without a level counts as 0, and a refused cursor shape as -1. A shape
// that is present counts whether the status digit before $r is 1 or 0.
TEST(KeyDecoderReplies, EachTerminalsAnswers) {
  const TerminalReply da1_vt220{Kind::kDeviceAttributes, 62};
  check({
      {"kitty: protocol flags 0, then DA1",
       "\x1b[?0u\x1b[?62;c",
       {{Kind::kKittyKeyboard, 0}, da1_vt220},
       {}},
      {"kitty flags in effect", "\x1b[?1u", {{Kind::kKittyKeyboard, 1}}, {}},
      {"xterm DA1 with a dozen attributes",
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {{Kind::kDeviceAttributes, 64}},
       {}},
      {"xterm modifyOtherKeys level", "\x1b[>4;2m", {{Kind::kModifyOtherKeys, 2}}, {}},
      {"xterm modifyOtherKeys not set", "\x1b[>4m", {{Kind::kModifyOtherKeys, 0}}, {}},
      {"xterm cursor shape", "\x1bP1$r2 q\x1b\\", {{Kind::kCursorShape, 2}}, {}},
      {"old xterm's swapped status digit", "\x1bP0$r5 q\x1b\\", {{Kind::kCursorShape, 5}}, {}},
      {"cursor shape ended by BEL", "\x1bP1$r1 q\x07", {{Kind::kCursorShape, 1}}, {}},
      {"no cursor shapes", "\x1bP0$r\x1b\\", {{Kind::kCursorShape, -1}}, {}},
      {"a status reply that is not the shape", "\x1bP1$r0m\x1b\\", {}, {}},
      {"tmux and screen DA1", "\x1b[?1;2c", {{Kind::kDeviceAttributes, 1}}, {}},
      {"Linux console DA1", "\x1b[?6c", {{Kind::kDeviceAttributes, 6}}, {}},
      {"VTE DA1", "\x1b[?65;1;9c", {{Kind::kDeviceAttributes, 65}}, {}},
      {"another resource's level is no reply of ours: an unknown sequence",
       "\x1b[>1;2m",
       {},
       {Key::special(KeyName::kOther)}},
  });
}

// Taking the replies out must close the gap between the keys around them. In the Esc cases the
// second Esc opens the reply, so the first is settled as a key at once, without a timeout.
TEST(KeyDecoderReplies, KeysTypedMeanwhileKeepTheirOrder) {
  check({
      {"keys around and between replies",
       "a\x1b[?1ub\x1bP1$r2 q\x1b\\c\x1b[?62c\rd",
       {{Kind::kKittyKeyboard, 1}, {Kind::kCursorShape, 2}, {Kind::kDeviceAttributes, 62}},
       {Key::character('a'), Key::character('b'), Key::character('c'), Key::character(13),
        Key::character('d')}},
      {"Esc typed just before a reply",
       "\x1b\x1b[?62c",
       {{Kind::kDeviceAttributes, 62}},
       {Key::character(27)}},
      {"Esc typed just before a status reply",
       "\x1b\x1bP1$r2 q\x1b\\x",
       {{Kind::kCursorShape, 2}},
       {Key::character(27), Key::character('x')}},
      {"a control byte breaks a status reply off and stays a key",
       "\x1bP1$r2\x03",
       {},
       {Key::character(3)}},
  });
}

// Strings the terminal sends unasked (a title report, a clipboard, graphics answers) are never
// keys, whatever their introducer and length.
TEST(KeyDecoderReplies, TheTerminalsStringsAreDroppedWhole) {
  // 1 << 20 is 1,048,576 printable bytes. Any that leaked out of the string would turn up as x
  // keys in the drained list.
  const std::string megabyte(1 << 20, 'x');
  // The 3 and Enter sent after a string's end prove that the decoder is reading keys again. A
  // missed terminator would swallow them.
  const std::vector<Key> typed = {Key::character('3'), Key::character(13)};
  // The BEL case splits its literal because a C++ hex escape takes all the hex digits that follow,
  // so \x07 directly before 3 would be read as one escape.
  check({
      {"DCS of ten bytes", "\x1bPxxxxxxxxxx\x1b\\3\r", {}, typed},
      {"DCS of a megabyte", "\x1bP" + megabyte + "\x1b\\3\r", {}, typed},
      {"empty DCS", "\x1bP\x1b\\3\r", {}, typed},
      {"OSC ended by BEL",
       "\x1b]11;rgb:0000/0000/0000\x07"
       "3\r",
       {},
       typed},
      {"OSC ended by ST", "\x1b]52;c;cXVlbGI=\x1b\\3\r", {}, typed},
      {"APC", "\x1b_Gi=1;OK\x1b\\3\r", {}, typed},
      {"PM", "\x1b^private\x1b\\3\r", {}, typed},
      {"SOS", "\x1bXstart of string\x1b\\3\r", {}, typed},
      {"a status reply of another request", "\x1bP1$r0m\x1b\\3\r", {}, typed},
      {"a tab report's slashes and the line controls it may hold",
       "\x1bP2$u9/17\r\n\t\x1b\\3\r",
       {},
       typed},
      {"Esc typed just before a string", "\x1b\x1b]0;t\x07", {}, {Key::character(27)}},
      {"a string broken off by a key's sequence",
       "\x1bPabc\x1b[A",
       {},
       {Key::special(KeyName::kUp)}},
      {"a string broken off by Ctrl+C", "\x1b]0;abc\x03", {}, {Key::character(3)}},
  });
}

// The introducer alone before a pause was typed (Alt with it); a string that stops coming is
// dropped at the pause, and what follows is keys again.
TEST(KeyDecoderReplies, AnIntroducerAloneIsAltAndAStringCutShortIsDropped) {
  for (const char intro : {'P', ']', '_', '^', 'X'}) {
    SCOPED_TRACE(intro);
    // One decoder goes through both halves, so the pause in the first must leave nothing behind
    // that changes the second.
    KeyDecoder d(true);
    d.feed(std::string("\x1b") + intro);
    EXPECT_TRUE(d.pending());
    EXPECT_TRUE(d.holds_reply_start());
    // Alt with the same character sends these two bytes as well, so a reply is possible here but
    // not yet certain.
    EXPECT_FALSE(d.holds_certain_reply());
    d.timeout();
    EXPECT_EQ(drain(d), (std::vector<Key>{Key::character(static_cast<std::uint8_t>(intro), kAlt)}));
    // The unfinished string holds a 3 and a CR of its own. The single 3 and Enter expected below
    // must come from the later feed, which shows that these were dropped.
    d.feed(std::string("\x1b") + intro + "never ended 3\r");
    EXPECT_TRUE(d.holds_certain_reply());
    d.give_up_reply();
    d.feed("3\r");
    EXPECT_EQ(drain(d), (std::vector<Key>{Key::character('3'), Key::character(13)}));
  }
  // With two Escs the introducer pairs with the second, and the first stays a plain Esc key.
  KeyDecoder d(true);
  d.feed("\x1b\x1bP");
  d.timeout();
  EXPECT_EQ(drain(d), (std::vector<Key>{Key::character(27), Key::character('P', kAlt)}));
}

TEST(KeyDecoderReplies, QueriesEndWithTheirTerminators) {
  // Every query is a complete sequence a terminal that does not know it skips as a whole.
  for (std::string_view q :
       {kDeviceAttributesQuery, kKittyKeyboardQuery, kModifyOtherKeysQuery, kKittyKeyboardPush,
        kKittyKeyboardPop, kModifyOtherKeysOn, kModifyOtherKeysReset}) {
    SCOPED_TRACE(testing::PrintToString(std::string(q)));
    // ASSERT leaves the test before back() could be called on an empty view. Three bytes are the
    // least a sequence can have: Esc, the bracket and a final byte.
    ASSERT_GE(q.size(), 3u);
    EXPECT_EQ(q.substr(0, 2), "\x1b[");
    // 0x40 to 0x7E is the range of bytes that end a control sequence.
    EXPECT_TRUE(q.back() >= 0x40 && q.back() <= 0x7E);
  }
  // This query is a control string, not a bracket sequence, so it ends with ST and is checked
  // apart from the loop.
  EXPECT_EQ(kCursorShapeQuery.substr(kCursorShapeQuery.size() - 2), "\x1b\\");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// While an answer is due, what may begin one waits for its rest; one that stops coming is
// dropped, never typed, but a lone Esc is still the Esc key.
TEST(KeyDecoderReplies, AnAnswerThatStopsComingIsDroppedNotTyped) {
  struct HeldCase {
    std::string_view held;
    // False means that the bytes can still become a key but not an answer, as with the start of a
    // modified cursor key.
    bool reply_start;
    bool certain;                    // past the point where a key could stand
    std::vector<console::Key> keys;  // after give_up_reply()
  } held_cases[] = {
      {"\x1b", true, false, {console::Key::character(27)}},
      {"\x1b[", true, false, {}},
      {"\x1b[?62;2", true, true, {}},
      {"\x1b[>4;", true, true, {}},
      {"\x1bP", true, false, {}},
      {"\x1bP1", true, true, {}},
      {"\x1b]0;t", true, true, {}},
      {"\x1bP1$r2 ", true, true, {}},
      {"\x1b[1;5", false, false, {}},
  };
  for (const HeldCase& c : held_cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.held)));
    KeyDecoder d(true);
    d.feed(c.held);
    EXPECT_EQ(d.holds_reply_start(), c.reply_start);
    EXPECT_EQ(d.holds_certain_reply(), c.certain);
    // giving up applies to reply starts alone, so the keys of such a row are not compared.
    if (!c.reply_start) continue;
    // This differs from timeout(): a held Esc P is dropped here, while the pause in the test above
    // turns the same bytes into Alt+P.
    d.give_up_reply();
    EXPECT_FALSE(d.pending());
    std::vector<console::Key> got;
    while (std::optional<console::Key> k = d.next())
      got.push_back(*k);
    EXPECT_EQ(got, c.keys);
  }
}

}  // namespace
}  // namespace platform

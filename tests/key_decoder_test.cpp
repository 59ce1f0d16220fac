/*
 * Feeds byte strings to a KeyDecoder and compares the full list of keys drained from it with an
 * expected list. The table tests go through check and decode, which build a new decoder for each
 * row, so bytes held from one row cannot affect the next. The tests of held input, random input
 * and the typed break drive a decoder directly, because they look at it between calls. Order
 * matters throughout: an unfinished sequence stays held until more bytes or a timeout settle it,
 * so draining too early would miss its key.
 */
#include "platform/keys/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/key_decoder_cases.h"

namespace platform {
namespace {

// Expected for input that is malformed, cut off or not a known key. A well-formed character
// without a usable code is kUnmappable instead, and the tables keep the two apart.
constexpr Key kOther = Key::special(KeyName::kOther);

// Without then_timeout, an unfinished sequence at the end gives no key, so a passing row also
// shows that its bytes were enough by themselves.
std::vector<Key> decode(std::string_view bytes, bool then_timeout = false, bool utf8 = true) {
  KeyDecoder d(utf8);
  d.feed(bytes);
  // This has to come between feed and drain: it turns held bytes into keys, such as a lone Esc
  // into code 27.
  if (then_timeout) d.timeout();
  return drain(d);
}

struct Case {
  const char* what;
  // A std::string rather than a char pointer, so that a row can hold a NUL byte; converting a
  // pointer would stop at it.
  std::string bytes;
  std::vector<Key> keys;
};

// Rows are decoded as UTF-8, since the third argument of decode keeps its default; the Latin-1
// test calls decode itself. EXPECT_EQ lets the remaining rows run after a failure.
void check(const std::vector<Case>& cases, bool then_timeout = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bytes, then_timeout), c.keys);
  }
}

// To read a modifier, take 1 off the parameter and split the bits: in "\x1b[1;6H" 6 - 1 = 5 = 1 +
// 4, so Shift and Ctrl. Keys sent by code come in two orders, 27;modifier;code~ and code;modifier
// u. They must give the key that the program knows, so 97 with Ctrl becomes code 1, not 'a' with a
// Ctrl flag.
TEST(KeyDecoder, XtermAndVteSequencesWithModifiers) {
  // The modifier parameter is 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8).
  check({
      {"Up", "\x1b[A", {Key::special(KeyName::kUp)}},
      {"Down", "\x1b[B", {Key::special(KeyName::kDown)}},
      {"Ctrl+Left", "\x1b[1;5D", {Key::special(KeyName::kLeft, kCtrl)}},
      {"Shift+Right", "\x1b[1;2C", {Key::special(KeyName::kRight, kShift)}},
      {"Alt+Up", "\x1b[1;3A", {Key::special(KeyName::kUp, kAlt)}},
      {"Meta counts as Alt", "\x1b[1;9B", {Key::special(KeyName::kDown, kAlt)}},
      {"Ctrl+Shift+Home", "\x1b[1;6H", {Key::special(KeyName::kHome, kCtrl | kShift)}},
      {"End", "\x1b[F", {Key::special(KeyName::kEnd)}},
      {"Ctrl+End", "\x1b[1;5F", {Key::special(KeyName::kEnd, kCtrl)}},
      {"Insert", "\x1b[2~", {Key::special(KeyName::kInsert)}},
      {"Ctrl+Delete", "\x1b[3;5~", {Key::special(KeyName::kDelete, kCtrl)}},
      {"Ctrl+Page Up", "\x1b[5;5~", {Key::special(KeyName::kPageUp, kCtrl)}},
      {"Page Down", "\x1b[6~", {Key::special(KeyName::kPageDown)}},
      {"F1 by SS3", "\x1bOP", {Key::special(KeyName::kF1)}},
      {"Shift+F1", "\x1b[1;2P", {Key::special(KeyName::kF1, kShift)}},
      {"Alt+F4", "\x1b[1;3S", {Key::special(KeyName::kF4, kAlt)}},
      {"F5", "\x1b[15~", {Key::special(KeyName::kF5)}},
      {"F6", "\x1b[17~", {Key::special(KeyName::kF6)}},
      {"F10", "\x1b[21~", {Key::special(KeyName::kF10)}},
      {"F11", "\x1b[23~", {Key::special(KeyName::kF11)}},
      {"Ctrl+F12", "\x1b[24;5~", {Key::special(KeyName::kF12, kCtrl)}},
      {"Shift+Tab", "\x1b[Z", {Key::special(KeyName::kTab, kShift)}},
      {"Ctrl+Enter by code", "\x1b[27;5;13~", {Key::special(KeyName::kEnter, kCtrl)}},
      {"Ctrl+Enter, CSI u", "\x1b[13;5u", {Key::special(KeyName::kEnter, kCtrl)}},
      {"Shift+Tab by code", "\x1b[27;2;9~", {Key::special(KeyName::kTab, kShift)}},
      {"Ctrl+Backspace by code", "\x1b[127;5u", {Key::character(127)}},
      {"Ctrl+A by code", "\x1b[97;5u", {Key::character(1)}},
      {"Ctrl+2 by code", "\x1b[50;5u", {Key::special(KeyName::kCtrl2)}},
      {"Alt+a by code", "\x1b[97;3u", {Key::character('a', kAlt)}},
  });
}

// The old SS3 forms put the modifier straight after the O: in "\x1bO5C" 5 - 1 = 4 is Ctrl. rxvt
// puts it in the final byte instead: ^ is Ctrl, $ is Shift, @ is both, and a lower-case arrow
// letter is Shift after [ but Ctrl after O. Some shifted function keys have numbers of their own,
// such as 25 for Shift+F3.
TEST(KeyDecoder, Ss3TmuxScreenRxvtAndLinuxConsoleForms) {
  // In the Linux console rows the second [ must not end the sequence, though it lies in the range
  // of CSI final bytes; the letter after it picks the key.
  check({
      {"SS3 Up (application cursor keys)", "\x1bOA", {Key::special(KeyName::kUp)}},
      {"SS3 Left", "\x1bOD", {Key::special(KeyName::kLeft)}},
      {"SS3 Home", "\x1bOH", {Key::special(KeyName::kHome)}},
      {"SS3 End", "\x1bOF", {Key::special(KeyName::kEnd)}},
      {"SS3 F4", "\x1bOS", {Key::special(KeyName::kF4)}},
      {"old SS3 Ctrl+Right", "\x1bO5C", {Key::special(KeyName::kRight, kCtrl)}},
      {"old SS3 Shift+F1", "\x1bO2P", {Key::special(KeyName::kF1, kShift)}},
      {"keypad Enter", "\x1bOM", {Key::character(13)}},
      {"keypad 7", "\x1bOw", {Key::character('7')}},
      {"tmux/screen Home", "\x1b[1~", {Key::special(KeyName::kHome)}},
      {"tmux/screen End", "\x1b[4~", {Key::special(KeyName::kEnd)}},
      {"rxvt Home", "\x1b[7~", {Key::special(KeyName::kHome)}},
      {"rxvt End", "\x1b[8~", {Key::special(KeyName::kEnd)}},
      {"rxvt Ctrl+Home", "\x1b[7^", {Key::special(KeyName::kHome, kCtrl)}},
      {"rxvt Shift+End", "\x1b[8$", {Key::special(KeyName::kEnd, kShift)}},
      {"rxvt Ctrl+Shift+Delete", "\x1b[3@", {Key::special(KeyName::kDelete, kCtrl | kShift)}},
      {"rxvt Shift+Up", "\x1b[a", {Key::special(KeyName::kUp, kShift)}},
      {"rxvt Ctrl+Left", "\x1bOd", {Key::special(KeyName::kLeft, kCtrl)}},
      {"rxvt F1", "\x1b[11~", {Key::special(KeyName::kF1)}},
      {"rxvt Ctrl+F1", "\x1b[11^", {Key::special(KeyName::kF1, kCtrl)}},
      {"rxvt Shift+F3", "\x1b[25~", {Key::special(KeyName::kF3, kShift)}},
      {"rxvt Shift+F5", "\x1b[28~", {Key::special(KeyName::kF5, kShift)}},
      {"rxvt Shift+F10", "\x1b[34~", {Key::special(KeyName::kF10, kShift)}},
      {"rxvt Shift+F12", "\x1b[24$", {Key::special(KeyName::kF12, kShift)}},
      {"rxvt Alt+Up: Esc before the sequence", "\x1b\x1b[A", {Key::special(KeyName::kUp, kAlt)}},
      {"Linux console F1", "\x1b[[A", {Key::special(KeyName::kF1)}},
      {"Linux console F5", "\x1b[[E", {Key::special(KeyName::kF5)}},
  });
}

// Esc as a prefix adds Alt to the whole character that follows, not to its first byte:
// "\x1b\xc3\xa9" is one key, code 130 with Alt. After two Esc bytes the next byte decides: x
// leaves a separate Esc before Alt+x, while [A makes the single key Alt+Up.
TEST(KeyDecoder, ControlKeysAltAndTextAfterASequence) {
  // The Alt+1 literal is split in two because a hex escape takes in every hex digit after it, so
  // "\x1b1" would be read as one number.
  check({
      {"Ctrl+C", "\x03", {Key::character(3)}},
      {"Ctrl+S and Ctrl+Q", "\x13\x11", {Key::character(19), Key::character(17)}},
      {"Ctrl+Z and Ctrl+\\", "\x1a\x1c", {Key::character(26), Key::character(28)}},
      {"Enter", "\r", {Key::character(13)}},
      {"Ctrl+J", "\n", {Key::character(10)}},
      {"Tab", "\t", {Key::character(9)}},
      {"NUL is Ctrl+2", std::string(1, '\0'), {Key::special(KeyName::kCtrl2)}},
      {"Alt+x", "\x1bx", {Key::character('x', kAlt)}},
      {"Alt+1",
       "\x1b"
       "1",
       {Key::character('1', kAlt)}},
      {"Alt+Backspace", "\x1b\x7f", {Key::character(8, kAlt)}},
      {"Alt+e-acute", "\x1b\xc3\xa9", {Key::character(130, kAlt)}},
      {"Esc then Alt+x: two Esc presses typed ahead",
       "\x1b\x1bx",
       {Key::character(27), Key::character('x', kAlt)}},
      {"text after a sequence",
       "\x1b[Dab",
       {Key::special(KeyName::kLeft), Key::character('a'), Key::character('b')}},
  });
}

TEST(KeyDecoder, BothBackspaceBytesAreBackspace) {
  // 127 is what most terminals send for Backspace; 8 is Ctrl+H or a terminal whose Backspace
  // sends it. Both erase the character before the cursor.
  for (const char* bytes : {"\x7f", "\x08"}) {
    // Traced as a number, since neither byte is printable.
    SCOPED_TRACE(int(bytes[0]));
    EXPECT_EQ(decode(bytes), std::vector<Key>{Key::character(8)});
  }
}

// A bad sequence must not swallow the byte that breaks it: after \xc3 the '(' still comes out as
// itself. The number of keys depends on where the error shows. \xc0 can never begin a character,
// so it and the \x80 after it are refused separately, while \xe0 is a valid lead and its overlong
// form is refused as one key.
TEST(KeyDecoder, Utf8CharactersBecomeCodePageCodes) {
  const Key unmappable = Key::special(KeyName::kUnmappable);
  check({
      {"e acute is 130", "\xc3\xa9", {Key::character(130)}},
      {"full block is 219", "\xe2\x96\x88", {Key::character(219)}},
      // Glyphs the code page draws at the control codes would act as Ctrl keys: refused.
      {"white smiling face stands at 1", "\xe2\x98\xba", {unmappable}},
      {"section sign stands at 21 (Ctrl+U)", "\xc2\xa7", {unmappable}},
      {"house stands at 127", "\xe2\x8c\x82", {unmappable}},
      {"Greek beta shares 225 with sharp s", "\xce\xb2", {Key::character(225)}},
      {"euro sign is not in the code page", "\xe2\x82\xac", {unmappable}},
      {"four-byte emoji", "\xf0\x9f\x98\x80", {unmappable}},
      {"truncated by an ASCII byte", "\xc3(", {kOther, Key::character('(')}},
      {"stray continuation byte", "\x80", {kOther}},
      {"byte never used in UTF-8", "\xff", {kOther}},
      {"overlong two-byte lead", "\xc0\x80", {kOther, kOther}},
      {"overlong three-byte form", "\xe0\x80\x80", {kOther}},
      {"surrogate", "\xed\xa0\x80", {kOther}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {kOther}},
  });
}

// These calls pass no timeout, so a high byte must be complete at once; in UTF-8 mode \xe9 would
// be a lead byte waiting for two more.
TEST(KeyDecoder, WithoutUtf8HighBytesAreLatin1) {
  // ISO 8859-1 0xE9 is e acute, code 130; 0xA4 is the currency sign, which the code page lacks.
  EXPECT_EQ(decode("\xe9", false, false), std::vector<Key>{Key::character(130)});
  EXPECT_EQ(decode("\xa4", false, false), std::vector<Key>{Key::special(KeyName::kUnmappable)});
}

// Held bytes that could be key presses come out as such: "\x1b[" is Alt+[. Once a parameter or a
// second [ has followed, that reading is gone and the whole remainder becomes one kOther.
TEST(KeyDecoder, TimeoutCompletesWhatIsHeld) {
  check(
      {
          {"lone Esc", "\x1b", {Key::character(27)}},
          {"two Esc", "\x1b\x1b", {Key::character(27), Key::character(27)}},
          {"Alt+[", "\x1b[", {Key::character('[', kAlt)}},
          {"Alt+O", "\x1bO", {Key::character('O', kAlt)}},
          {"Esc then Alt+[", "\x1b\x1b[", {Key::character(27), Key::character('[', kAlt)}},
          {"truncated CSI", "\x1b[1;5", {kOther}},
          {"truncated SS3", "\x1bO5", {kOther}},
          {"truncated Linux console F-key", "\x1b[[", {kOther}},
          {"truncated UTF-8", "\xe2\x96", {kOther}},
          {"nothing held", "a", {Key::character('a')}},
      },
      true);
}

TEST(KeyDecoder, PendingOnlyWhileASequenceMayGoOn) {
  // One decoder serves the whole test, with a sequence split over three feeds as slow input might
  // deliver it. Each drain empties the queue, so later expectations see just the new keys.
  KeyDecoder d(true);
  d.feed("\x1b");
  EXPECT_TRUE(d.pending());
  EXPECT_FALSE(d.has_key());
  d.feed("[1;5");
  EXPECT_TRUE(d.pending());
  d.feed("A");
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(drain(d), std::vector<Key>{Key::special(KeyName::kUp, kCtrl)});
  // A timeout between two complete keys changes nothing.
  d.feed("x");
  d.timeout();
  EXPECT_EQ(drain(d), std::vector<Key>{Key::character('x')});
  d.feed("\x1b[");
  // Clearing must drop the held "\x1b[" as well; otherwise the A fed next would complete it as Up.
  d.clear();
  EXPECT_FALSE(d.pending());
  d.feed("A");
  EXPECT_EQ(drain(d), std::vector<Key>{Key::character('A')});
}

// A refused sequence is consumed up to its end and gives a single kOther, so the 40 digits do not
// appear as typed text. A control byte that interrupts one is decoded afresh, which keeps the
// Ctrl+C after "\x1b[12". Three parameters are valid, as in 27;5;13~, but four are refused.
TEST(KeyDecoder, UnknownAndMalformedSequencesAreOtherKeys) {
  check({
      {"unknown final", "\x1b[1;5X", {kOther}},
      {"unknown number", "\x1b[99~", {kOther}},
      {"mouse report", "\x1b[<0;1;1M", {kOther}},
      {"too many parameters", "\x1b[1;2;3;4A", {kOther}},
      {"interrupted by Esc", "\x1b[1;5\x1b[A", {kOther, Key::special(KeyName::kUp)}},
      {"interrupted by Ctrl+C", "\x1b[12\x03", {kOther, Key::character(3)}},
      {"over-long parameters", "\x1b[" + std::string(40, '1') + "~", {kOther}},
      {"keypad 5 (begin)", "\x1b[E", {kOther}},
      {"Linux console: not an F-key", "\x1b[[Z", {kOther}},
      // A long number must not wrap round to a key's code (57414 is keypad Enter).
      {"a character beyond the code page", "\x1b[574140u", {Key::special(KeyName::kUnmappable)}},
      {"code of twenty digits", "\x1b[57414000000000000000u", {kOther}},
      {"unknown private marker", "\x1b[=5u", {kOther}},
  });
}

// Whatever the bytes, each one ends up in some key once a timeout has passed, and no key is
// made from nothing: a swallowed byte would lose a keystroke. (The introducers of the terminal's
// strings, P, ], _, ^ and X, are left out: what follows one after Esc is dropped by design.)
TEST(KeyDecoder, RandomBytesAlwaysComeOutAsKeys) {
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 rng(20261222);
  // Mostly bytes that begin, continue or end sequences, so that short random strings often form or
  // break one.
  const std::string alphabet = "\x1b[O;0123456789~$@ABCDFHQRSZabcdu\x7f\x08\r\xc3\xa9\xe2\x80\xff";
  for (int round = 0; round < 2000; ++round) {
    // Even rounds decode UTF-8, odd rounds Latin-1.
    KeyDecoder d(round % 2 == 0);
    // From 1 to 12 bytes; an empty string would rightly give no key and fail the lower bound
    // below.
    const int length = 1 + static_cast<int>(rng() % 12);
    std::string bytes;
    for (int i = 0; i < length; ++i)
      bytes += alphabet[rng() % alphabet.size()];
    d.feed(bytes);
    d.timeout();
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_FALSE(d.pending());
    // The count is stored because draining removes the keys, and both bounds need it.
    const std::size_t keys = drain(d).size();
    EXPECT_GE(keys, 1u);
    EXPECT_LE(keys, bytes.size());
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The break (here Ctrl+C) is taken out of the decoded keys for a wait outside a read; Alt+C's
// Ctrl form is no break, and the other keys keep their order.
TEST(KeyDecoder, TakingTheBreakLeavesTheOtherKeys) {
  KeyDecoder d(true);
  // Decodes to five keys: x, Alt with code 3, y, code 3, z. The first take removes the plain code
  // 3, and the second must find nothing although the Alt one is still queued.
  d.feed("x\x1b\x03y\x03z");
  EXPECT_TRUE(d.take_typed_break());
  EXPECT_FALSE(d.take_typed_break());
  std::vector<Key> rest;
  while (const std::optional<Key> k = d.next())
    rest.push_back(*k);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(rest, (std::vector<Key>{Key::character('x'), Key::character(3, console::kAlt),
                                    Key::character('y'), Key::character('z')}));
}

}  // namespace
}  // namespace platform

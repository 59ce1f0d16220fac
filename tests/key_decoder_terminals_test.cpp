// What each terminal family sends for the keys of the line editor's table, in each keypad mode
// and key protocol, and the key the decoder makes of it. The keys are those the table means:
// Enter accepts (the character 13), Ctrl+Enter and Ctrl+J do nothing, Ctrl+Backspace is the
// character 127, keypad Enter is Enter. Where a terminal sends the same bytes for two keys
// (CR for Enter and Ctrl+Enter without a protocol), the row says what those bytes become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/key_decoder.h"
#include "tests/support/key_decoder_cases.h"

namespace platform {
namespace {

// The test turns a mode into decoder settings. The three modes after kNormal switch the
// application keypad on, and the last two also choose the key forms. The order matters to the
// failure text alone, which prints the mode as a number from 0 to 3.
enum class Mode {
  kNormal,           // keypad and cursor keys as the terminal starts
  kApplication,      // after smkx: application cursor keys and keypad
  kKitty,            // the kitty keyboard protocol's disambiguate mode, keypad in application mode
  kModifyOtherKeys,  // xterm's modifyOtherKeys level 2, keypad in application mode
};

// One key press as a terminal sends it. The terminal and key names serve the failure text and the
// decoder is not told them, so two rows with the same bytes and the same settings must expect the
// same keys, whichever terminals they name.
struct Row {
  const char* terminal;
  Mode mode;
  const char* key;
  std::string bytes;
  // Usually one key, but the list may be empty, as for a key release, or longer, where typed
  // characters follow a sequence to show that it ended at the right byte.
  std::vector<Key> keys;
  // Comes last with a default so that most rows can leave it out. It makes LF decode as character
  // 13 instead of 10, which also turns a real Ctrl+J into Enter. The kitty rows do without it:
  // there Ctrl+J arrives as a code of its own, so a bare LF is already Enter.
  bool line_feed_is_enter = false;  // the program knows keypad Enter sends LF (alacritty)
};

// Plain Enter is a character, while Shift or Ctrl makes it the special key kEnter. Alt+Enter is
// still the character, with kAlt added.
const Key kEnter = Key::character(13);
// Unequal to kEnter on purpose, so a row fails if the decoder drops the modifier and a Ctrl+Enter
// would accept the line.
const Key kCtrlEnter = Key::special(KeyName::kEnter, kCtrl);
// Reached from a bare LF, from 27;5;106~ and from 106;5u. The code 106 is the letter j, and j with
// Ctrl is character 10.
const Key kCtrlJ = Key::character(10);
// The decoded value is 8 although most terminals send 0x7F for the key. Both bytes come out as
// this one, so Ctrl+H cannot be told from Backspace.
const Key kBackspace = Key::character(8);
// 127 is the decoded key, not the byte received: a raw 0x7F is plain Backspace. It comes from
// sequences that name the modifier, such as 127;5u, and also from 27;5;8~, where xterm reports the
// key as BS.
const Key kCtrlBackspace = Key::character(127);
// Expected from the code 27, from Ctrl+[ and from an Esc that stands directly before a mouse
// report.
const Key kEsc = Key::character(27);
// Shift+Tab is a special key while plain Tab is character 9. The usual form is the sequence ending
// in Z, but the Linux console sends Esc and a tab, which must not come out as Alt+Tab.
const Key kShiftTab = Key::special(KeyName::kTab, kShift);

// Shortens the table's rows; without a second argument the key has no modifier.
Key special(KeyName n, std::uint8_t m = console::kNoMod) {
  return Key::special(n, m);
}

// The table is built on the first call, which comes from a test body. By then the key constants
// above, which it copies, have been initialised.
const std::vector<Row>& rows() {
  using enum Mode;
  // The modifier parameter is 1 plus a bit sum: Shift 1, Alt 2, Ctrl 4, Num Lock 128. So 5 is
  // Ctrl, 7 is Ctrl+Alt, and 133 is 1 + 4 + 128, Ctrl with Num Lock, which must decode like plain
  // Ctrl. In xterm's long form the 27 is fixed, then come the modifier and the character code.
  // Keypad characters after Esc O lie 0x40 above their meaning: u is 0x75 and gives 0x35, the
  // digit 5, and M gives 0x0D, Enter.
  static const std::vector<Row> kRows = {
      // xterm
      {"xterm", kNormal, "Enter", "\r", {kEnter}},
      {"xterm", kNormal, "Ctrl+Enter (same bytes as Enter)", "\r", {kEnter}},
      {"xterm", kNormal, "keypad Enter", "\r", {kEnter}},
      {"xterm", kNormal, "Backspace", "\x7f", {kBackspace}},
      {"xterm", kNormal, "Ctrl+Backspace (same bytes as Ctrl+H)", "\x08", {kBackspace}},
      {"xterm", kNormal, "Home", "\x1b[H", {special(KeyName::kHome)}},
      {"xterm", kNormal, "Ctrl+End", "\x1b[1;5F", {special(KeyName::kEnd, kCtrl)}},
      {"xterm", kNormal, "Ctrl+Right", "\x1b[1;5C", {special(KeyName::kRight, kCtrl)}},
      {"xterm", kNormal, "Shift+Tab", "\x1b[Z", {kShiftTab}},
      {"xterm",
       kNormal,
       "Alt+a",
       "\x1b"
       "a",
       {Key::character('a', kAlt)}},
      // After the entry's smkx: cursor keys as SS3, the keypad's own forms (NumLock on, where
      // xterm's numLock resource does not send the digits themselves; NumLock off, the editing
      // keys), modified keys unchanged.
      {"xterm", kApplication, "Up", "\x1bOA", {special(KeyName::kUp)}},
      {"xterm", kApplication, "Down", "\x1bOB", {special(KeyName::kDown)}},
      {"xterm", kApplication, "Right", "\x1bOC", {special(KeyName::kRight)}},
      {"xterm", kApplication, "Left", "\x1bOD", {special(KeyName::kLeft)}},
      {"xterm", kApplication, "Home", "\x1bOH", {special(KeyName::kHome)}},
      {"xterm", kApplication, "End", "\x1bOF", {special(KeyName::kEnd)}},
      {"xterm", kApplication, "Ctrl+Left", "\x1b[1;5D", {special(KeyName::kLeft, kCtrl)}},
      {"xterm", kApplication, "Ctrl+End", "\x1b[1;5F", {special(KeyName::kEnd, kCtrl)}},
      {"xterm", kApplication, "Insert", "\x1b[2~", {special(KeyName::kInsert)}},
      {"xterm", kApplication, "Delete", "\x1b[3~", {special(KeyName::kDelete)}},
      {"xterm", kApplication, "F1", "\x1bOP", {special(KeyName::kF1)}},
      {"xterm", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      {"xterm", kApplication, "keypad 5", "\x1bOu", {Key::character('5')}},
      {"xterm",
       kApplication,
       "keypad 0 9 * + - . /",
       "\x1bOp\x1bOy\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo",
       {Key::character('0'), Key::character('9'), Key::character('*'), Key::character('+'),
        Key::character('-'), Key::character('.'), Key::character('/')}},
      {"xterm", kApplication, "keypad Home, NumLock off", "\x1bOH", {special(KeyName::kHome)}},
      {"xterm", kApplication, "keypad Delete, NumLock off", "\x1b[3~", {special(KeyName::kDelete)}},
      {"xterm", kApplication, "keypad Up, NumLock off", "\x1bOA", {special(KeyName::kUp)}},
      {"xterm", kApplication, "keypad 5, NumLock off", "\x1bOE", {special(KeyName::kOther)}},
      {"xterm", kApplication, "Shift+keypad Enter", "\x1bO2M", {special(KeyName::kEnter, kShift)}},
      {"xterm", kApplication, "Ctrl+keypad Enter", "\x1bO5M", {kCtrlEnter}},
      {"xterm", kModifyOtherKeys, "Ctrl+Enter", "\x1b[27;5;13~", {kCtrlEnter}},
      {"xterm",
       kModifyOtherKeys,
       "Shift+Enter",
       "\x1b[27;2;13~",
       {special(KeyName::kEnter, kShift)}},
      {"xterm", kModifyOtherKeys, "Ctrl+J", "\x1b[27;5;106~", {kCtrlJ}},
      {"xterm", kNormal, "Ctrl+J", "\n", {kCtrlJ}},
      {"xterm", kModifyOtherKeys, "Ctrl+Backspace (DEL)", "\x1b[27;5;127~", {kCtrlBackspace}},
      {"xterm", kModifyOtherKeys, "Ctrl+Backspace (BS)", "\x1b[27;5;8~", {kCtrlBackspace}},
      {"xterm", kModifyOtherKeys, "Ctrl+H", "\x1b[27;5;104~", {kBackspace}},
      {"xterm", kModifyOtherKeys, "Ctrl+C", "\x1b[27;5;99~", {Key::character(3)}},
      {"xterm", kModifyOtherKeys, "Ctrl+T", "\x1b[27;5;116~", {Key::character(20)}},
      {"xterm", kModifyOtherKeys, "Ctrl+Shift+E", "\x1b[27;6;69~", {Key::character(5)}},
      {"xterm", kModifyOtherKeys, "Ctrl+Tab", "\x1b[27;5;9~", {Key::character(9, kCtrl)}},
      {"xterm", kModifyOtherKeys, "Alt+a", "\x1b[27;3;97~", {Key::character('a', kAlt)}},
      {"xterm", kModifyOtherKeys, "Ctrl+6 is Ctrl+^", "\x1b[27;5;54~", {Key::character(30)}},
      {"xterm",
       kModifyOtherKeys,
       "Ctrl+3 sends nothing",
       "\x1b[27;5;51~",
       {special(KeyName::kOther)}},
      {"xterm", kModifyOtherKeys, "formatOtherKeys: Ctrl+Enter", "\x1b[13;5u", {kCtrlEnter}},
      {"xterm", kModifyOtherKeys, "keypad Enter", "\x1bOM", {kEnter}},
      // VTE
      {"VTE", kNormal, "Ctrl+Enter (same bytes as Enter)", "\r", {kEnter}},
      {"VTE", kNormal, "keypad Enter", "\r", {kEnter}},
      {"VTE", kNormal, "End", "\x1b[F", {special(KeyName::kEnd)}},
      {"VTE", kNormal, "Ctrl+Delete", "\x1b[3;5~", {special(KeyName::kDelete, kCtrl)}},
      {"VTE", kApplication, "Home", "\x1bOH", {special(KeyName::kHome)}},
      {"VTE", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      {"VTE", kApplication, "Shift+End", "\x1b[1;2F", {special(KeyName::kEnd, kShift)}},
      // konsole
      {"konsole", kNormal, "Home", "\x1b[H", {special(KeyName::kHome)}},
      {"konsole", kNormal, "Ctrl+Left", "\x1b[1;5D", {special(KeyName::kLeft, kCtrl)}},
      {"konsole", kApplication, "End", "\x1bOF", {special(KeyName::kEnd)}},
      {"konsole", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      {"konsole", kApplication, "F1", "\x1bOP", {special(KeyName::kF1)}},
      // st: the editing keys borrow editing functions' sequences outside application mode
      {"st", kNormal, "Insert", "\x1b[4h", {special(KeyName::kInsert)}},
      {"st", kNormal, "Shift+Insert", "\x1b[4l", {special(KeyName::kInsert, kShift)}},
      {"st", kNormal, "Ctrl+Insert", "\x1b[L", {special(KeyName::kInsert, kCtrl)}},
      {"st", kNormal, "Delete", "\x1b[P", {special(KeyName::kDelete)}},
      {"st", kNormal, "Shift+Delete", "\x1b[2K", {special(KeyName::kDelete, kShift)}},
      {"st",
       kNormal,
       "Ctrl+Delete, then typing",
       "\x1b[Mab",
       {special(KeyName::kDelete, kCtrl), Key::character('a'), Key::character('b')}},
      {"st", kNormal, "Ctrl+End", "\x1b[J", {special(KeyName::kEnd, kCtrl)}},
      {"st", kNormal, "Shift+End", "\x1b[K", {special(KeyName::kEnd, kShift)}},
      {"st", kNormal, "Shift+Home", "\x1b[2J", {special(KeyName::kHome, kShift)}},
      {"st", kNormal, "Home", "\x1b[H", {special(KeyName::kHome)}},
      {"st", kNormal, "End", "\x1b[4~", {special(KeyName::kEnd)}},
      {"st", kNormal, "Alt+Enter", "\x1b\r", {Key::character(13, kAlt)}},
      {"st", kNormal, "Shift+F1", "\x1b[1;2P", {special(KeyName::kF1, kShift)}},
      {"st", kApplication, "Insert", "\x1b[2~", {special(KeyName::kInsert)}},
      {"st", kApplication, "Delete", "\x1b[3~", {special(KeyName::kDelete)}},
      {"st", kApplication, "Ctrl+Delete", "\x1b[3;5~", {special(KeyName::kDelete, kCtrl)}},
      {"st", kApplication, "Ctrl+End", "\x1b[1;5F", {special(KeyName::kEnd, kCtrl)}},
      {"st", kApplication, "Home", "\x1b[1~", {special(KeyName::kHome)}},
      {"st", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      // kitty, disambiguate mode
      {"kitty", kKitty, "F1 (CSI P, st's Delete elsewhere)", "\x1b[P", {special(KeyName::kF1)}},
      {"kitty", kKitty, "Esc", "\x1b[27u", {kEsc}},
      {"kitty", kKitty, "Enter keeps its byte", "\r", {kEnter}},
      {"kitty", kKitty, "Backspace keeps its byte", "\x7f", {kBackspace}},
      {"kitty", kKitty, "Tab keeps its byte", "\t", {Key::character(9)}},
      {"kitty", kKitty, "Ctrl+Enter", "\x1b[13;5u", {kCtrlEnter}},
      {"kitty", kKitty, "Shift+Enter", "\x1b[13;2u", {special(KeyName::kEnter, kShift)}},
      {"kitty", kKitty, "Ctrl+J", "\x1b[106;5u", {kCtrlJ}},
      {"kitty", kKitty, "Ctrl+M", "\x1b[109;5u", {kEnter}},
      {"kitty", kKitty, "Ctrl+Backspace", "\x1b[127;5u", {kCtrlBackspace}},
      {"kitty", kKitty, "Ctrl+H", "\x1b[104;5u", {kBackspace}},
      {"kitty", kKitty, "Ctrl+I", "\x1b[105;5u", {Key::character(9)}},
      {"kitty", kKitty, "Ctrl+C", "\x1b[99;5u", {Key::character(3)}},
      {"kitty", kKitty, "Ctrl+C with Num Lock", "\x1b[99;133u", {Key::character(3)}},
      {"kitty", kKitty, "Ctrl+T", "\x1b[116;5u", {Key::character(20)}},
      {"kitty", kKitty, "Ctrl+U", "\x1b[117;5u", {Key::character(21)}},
      {"kitty", kKitty, "Ctrl+E", "\x1b[101;5u", {Key::character(5)}},
      {"kitty", kKitty, "Ctrl+R", "\x1b[114;5u", {Key::character(18)}},
      {"kitty", kKitty, "Ctrl+G", "\x1b[103;5u", {Key::character(7)}},
      {"kitty", kKitty, "Ctrl+Z", "\x1b[122;5u", {Key::character(26)}},
      {"kitty", kKitty, "Ctrl+[", "\x1b[91;5u", {kEsc}},
      {"kitty", kKitty, "Ctrl+]", "\x1b[93;5u", {Key::character(29)}},
      {"kitty", kKitty, "Ctrl+\\", "\x1b[92;5u", {Key::character(28)}},
      {"kitty", kKitty, "Ctrl+Shift+6 is Ctrl+^", "\x1b[54;6u", {Key::character(30)}},
      {"kitty", kKitty, "Ctrl+Shift+- is Ctrl+_", "\x1b[45;6u", {Key::character(31)}},
      {"kitty", kKitty, "Ctrl+2", "\x1b[50;5u", {special(KeyName::kCtrl2)}},
      {"kitty", kKitty, "Ctrl+Space", "\x1b[32;5u", {special(KeyName::kCtrl2)}},
      {"kitty", kKitty, "Ctrl+Alt+a", "\x1b[97;7u", {Key::character(1, kAlt)}},
      {"kitty", kKitty, "Alt+a", "\x1b[97;3u", {Key::character('a', kAlt)}},
      {"kitty", kKitty, "Alt+Shift+a", "\x1b[97;4u", {Key::character('a', kAlt)}},
      {"kitty", kKitty, "Shift+Tab", "\x1b[Z", {kShiftTab}},
      {"kitty", kKitty, "keypad Enter", "\x1b[57414u", {kEnter}},
      {"kitty", kKitty, "Shift+keypad Enter", "\x1b[57414;2u", {special(KeyName::kEnter, kShift)}},
      {"kitty", kKitty, "Ctrl+keypad Enter", "\x1b[57414;5u", {kCtrlEnter}},
      {"kitty", kKitty, "keypad 0", "\x1b[57399u", {Key::character('0')}},
      {"kitty", kKitty, "keypad 9", "\x1b[57408u", {Key::character('9')}},
      {"kitty", kKitty, "keypad .", "\x1b[57409u", {Key::character('.')}},
      {"kitty", kKitty, "keypad +", "\x1b[57413u", {Key::character('+')}},
      {"kitty", kKitty, "keypad ,", "\x1b[57416u", {Key::character(',')}},
      {"kitty", kKitty, "keypad Left", "\x1b[57417u", {special(KeyName::kLeft)}},
      {"kitty", kKitty, "keypad Home", "\x1b[57423u", {special(KeyName::kHome)}},
      {"kitty", kKitty, "Ctrl+keypad End", "\x1b[57424;5u", {special(KeyName::kEnd, kCtrl)}},
      {"kitty", kKitty, "keypad Delete", "\x1b[57426u", {special(KeyName::kDelete)}},
      {"kitty", kKitty, "keypad Begin", "\x1b[57427u", {special(KeyName::kOther)}},
      {"kitty", kKitty, "keypad Begin, tilde form", "\x1b[57427~", {special(KeyName::kOther)}},
      {"kitty", kKitty, "Caps Lock (private use)", "\x1b[57358u", {special(KeyName::kOther)}},
      {"kitty",
       kKitty,
       "Ctrl+Print Screen",
       "\x1b[57361;5u",
       {special(KeyName::kPrintScreen, kCtrl)}},
      {"kitty", kKitty, "Ctrl+Pause is Ctrl+Break", "\x1b[57362;5u", {special(KeyName::kBreak)}},
      {"kitty", kKitty, "F3", "\x1b[13~", {special(KeyName::kF3)}},
      {"kitty", kKitty, "Home", "\x1b[H", {special(KeyName::kHome)}},
      {"kitty", kKitty, "Ctrl+End", "\x1b[1;5F", {special(KeyName::kEnd, kCtrl)}},
      {"kitty", kKitty, "a key release carries no key", "\x1b[99;5:3u", {}},
      {"kitty", kKitty, "a repeat is a key", "\x1b[99;5:2u", {Key::character(3)}},
      // alacritty: keypad Enter sends LF in every keypad mode
      {"alacritty", kNormal, "keypad Enter taken as Ctrl+J", "\n", {kCtrlJ}},
      {"alacritty", kNormal, "keypad Enter, LF known as Enter", "\n", {kEnter}, true},
      {"alacritty", kApplication, "keypad Enter, LF known as Enter", "\n", {kEnter}, true},
      {"alacritty", kApplication, "Ctrl+J, LF known as Enter", "\n", {kEnter}, true},
      {"alacritty", kNormal, "Home", "\x1b[H", {special(KeyName::kHome)}},
      {"alacritty", kApplication, "Home", "\x1bOH", {special(KeyName::kHome)}},
      {"alacritty", kKitty, "keypad Enter as LF", "\n", {kEnter}},
      {"alacritty", kKitty, "keypad Enter by code", "\x1b[57414u", {kEnter}},
      {"alacritty", kKitty, "Ctrl+Enter", "\x1b[13;5u", {kCtrlEnter}},
      {"alacritty", kKitty, "Ctrl+J", "\x1b[106;5u", {kCtrlJ}},
      {"alacritty", kKitty, "Esc", "\x1b[27u", {kEsc}},
      // urxvt
      {"urxvt", kNormal, "Home", "\x1b[7~", {special(KeyName::kHome)}},
      {"urxvt", kNormal, "Ctrl+End", "\x1b[8^", {special(KeyName::kEnd, kCtrl)}},
      {"urxvt", kNormal, "Shift+End", "\x1b[8$", {special(KeyName::kEnd, kShift)}},
      {"urxvt", kNormal, "Ctrl+Left", "\x1bOd", {special(KeyName::kLeft, kCtrl)}},
      {"urxvt", kNormal, "Shift+Up", "\x1b[a", {special(KeyName::kUp, kShift)}},
      {"urxvt", kNormal, "Alt+Up", "\x1b\x1b[A", {special(KeyName::kUp, kAlt)}},
      {"urxvt", kNormal, "F1", "\x1b[11~", {special(KeyName::kF1)}},
      {"urxvt", kNormal, "Shift+F3", "\x1b[25~", {special(KeyName::kF3, kShift)}},
      {"urxvt", kNormal, "Ctrl+Enter (same bytes as Enter)", "\r", {kEnter}},
      {"urxvt", kApplication, "Up", "\x1bOA", {special(KeyName::kUp)}},
      {"urxvt", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      // tmux and GNU screen
      {"tmux", kNormal, "Home", "\x1b[1~", {special(KeyName::kHome)}},
      {"tmux", kNormal, "End", "\x1b[4~", {special(KeyName::kEnd)}},
      {"tmux", kNormal, "Up", "\x1b[A", {special(KeyName::kUp)}},
      {"tmux", kNormal, "keypad Enter", "\r", {kEnter}},
      {"tmux", kApplication, "Up", "\x1bOA", {special(KeyName::kUp)}},
      {"tmux", kApplication, "Ctrl+Left", "\x1b[1;5D", {special(KeyName::kLeft, kCtrl)}},
      {"tmux", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      {"tmux", kApplication, "F12", "\x1b[24~", {special(KeyName::kF12)}},
      {"screen", kNormal, "Home", "\x1b[1~", {special(KeyName::kHome)}},
      {"screen", kNormal, "Shift+Tab", "\x1b[Z", {kShiftTab}},
      {"screen", kApplication, "Down", "\x1bOB", {special(KeyName::kDown)}},
      {"screen", kApplication, "F1", "\x1bOP", {special(KeyName::kF1)}},
      {"screen", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      // Linux console
      {"Linux console", kNormal, "Shift+Tab", "\x1b\t", {kShiftTab}},
      {"Linux console", kNormal, "F1", "\x1b[[A", {special(KeyName::kF1)}},
      {"Linux console", kNormal, "F5", "\x1b[[E", {special(KeyName::kF5)}},
      {"Linux console", kNormal, "F6", "\x1b[17~", {special(KeyName::kF6)}},
      {"Linux console", kNormal, "Home", "\x1b[1~", {special(KeyName::kHome)}},
      {"Linux console", kNormal, "End", "\x1b[4~", {special(KeyName::kEnd)}},
      {"Linux console", kNormal, "Alt+x", "\x1bx", {Key::character('x', kAlt)}},
      {"Linux console", kApplication, "Up", "\x1bOA", {special(KeyName::kUp)}},
      {"Linux console", kApplication, "keypad Enter", "\x1bOM", {kEnter}},
      {"Linux console",
       kApplication,
       "X10 mouse report swallowed, then typing",
       "\x1b[M !!a",
       {Key::character('a')}},
  };
  // Some bytes stand in the table with different keys, and the mode decides between them. CSI P is
  // st's Delete in normal mode but F1 under the kitty protocol, and CSI M is st's Ctrl+Delete in
  // normal mode but starts a mouse report in application mode. A new row that reuses known bytes
  // has to be checked against the rows of its own mode.
  return kRows;
}

// Runs the whole table and goes on after a failing row, since the checks are EXPECTs and not
// ASSERTs.
TEST(KeyDecoderTerminals, EachFamilyInEachModeGivesTheTablesKeys) {
  for (const Row& r : rows()) {
    // Several rows share a terminal and a key name and differ in mode alone, so the mode's number
    // is part of the label. A failing Ctrl+J under the kitty protocol reads "kitty 2: Ctrl+J".
    SCOPED_TRACE(std::string(r.terminal) + " " + std::to_string(static_cast<int>(r.mode)) + ": " +
                 r.key);
    // A new decoder for each row keeps the settings and any held bytes of one row out of the next.
    KeyDecoder d(true);
    // The kitty and modifyOtherKeys rows count as application keypad too, so they are decoded with
    // both settings in force, as the modes are defined above.
    d.set_application_keypad(r.mode != Mode::kNormal);
    // The forms must be set before the bytes are fed, because the same sequence can name different
    // keys. Rows in the two plain modes leave the decoder at its initial forms.
    if (r.mode == Mode::kKitty) d.set_key_forms(KeyDecoder::KeyForms::kKittyProtocol);
    if (r.mode == Mode::kModifyOtherKeys) d.set_key_forms(KeyDecoder::KeyForms::kModifyOtherKeys);
    d.set_line_feed_is_enter(r.line_feed_is_enter);
    // The whole sequence arrives in one call, so the table does not cover sequences split between
    // reads.
    d.feed(r.bytes);
    // Each row has to settle without a pause. That is why the table has no bare Esc, which could
    // still be the start of a longer sequence; the Esc rows use the code 27 instead.
    EXPECT_FALSE(d.pending());
    // The comparison covers the number of keys and their order, so a sequence that ends too early,
    // leaving its last bytes as typed characters, fails here.
    EXPECT_EQ(drain(d), r.keys);
    // Some keys look much like terminal answers: 13;5u is Ctrl+Enter, while the same form with a
    // question mark after the bracket reports the keyboard flags. No row may leave a reply behind.
    EXPECT_FALSE(d.has_reply());
  }
}

// After CSI M come the button, the column and the row, each sent with 32 added. A space and two
// exclamation marks are 32, 33 and 33, so button 0 at column 1, row 1. In the far case 0xFF and
// 0xA0 are 255 and 160, so column 223 and row 128.
TEST(KeyDecoderTerminals, X10MouseReportsOnlyInApplicationKeypadMode) {
  // Three bytes of 32 or more, coordinates above 95 included; a control byte breaks the report
  // off and is a key of its own.
  struct Case {
    const char* what;
    // The far case holds bytes above 0x7F. They must be counted one by one as coordinates and not
    // come out as typed characters.
    std::string bytes;
    // What is left once the reports are taken out. The letter typed after a report shows that
    // exactly three bytes were consumed: with two, a coordinate would appear as a key, and with
    // four, the letter would be lost.
    std::vector<Key> keys;
  } cases[] = {
      {"button press at 1,1", "\x1b[M !!x", {Key::character('x')}},
      {"far coordinates", "\x1b[M#\xff\xa0y", {Key::character('y')}},
      {"two reports in a row", "\x1b[M !!\x1b[M#!!", {}},
      {"Esc before a report was the Esc key", "\x1b\x1b[M !!", {kEsc}},
      {"broken by Enter", "\x1b[M !\r", {special(KeyName::kOther), kEnter}},
  };
  // The last case stops one byte short. The Enter is not taken as the row: the broken report
  // becomes kOther and the Enter follows as a key of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d(true);
    // Needed before the feed, or CSI M would be complete as Ctrl+Delete and the coordinates would
    // be typed text.
    d.set_application_keypad(true);
    d.feed(c.bytes);
    EXPECT_EQ(drain(d), c.keys);
  }
  // A report cut short leaves nothing once the pause has passed.
  KeyDecoder d(true);
  // This decoder is kept for the rest of the test, first with the application keypad and then
  // without it.
  d.set_application_keypad(true);
  // Button and column have come but the row has not, so the decoder must wait.
  d.feed("\x1b[M !");
  EXPECT_TRUE(d.pending());
  // A pause and a control byte end a report differently: the pause drops it without a trace, while
  // the Enter in the case above leaves kOther in its place.
  d.timeout();
  EXPECT_FALSE(d.pending());
  // An empty list also shows that the space and the exclamation mark already received are not
  // handed out as typed characters.
  EXPECT_EQ(drain(d), std::vector<Key>{});
  // Back in normal keypad mode the same bytes are st's Ctrl+Delete and three typed keys.
  d.set_application_keypad(false);
  // The same decoder now reads the bytes by the new mode, so the change applies to the next
  // sequence and nothing of the dropped report remains.
  d.feed("\x1b[M !!");
  // Six bytes give four keys: the first three are one sequence, and each of the others is a
  // character.
  EXPECT_EQ(drain(d), (std::vector<Key>{special(KeyName::kDelete, kCtrl), Key::character(' '),
                                        Key::character('!'), Key::character('!')}));
}

}  // namespace
}  // namespace platform

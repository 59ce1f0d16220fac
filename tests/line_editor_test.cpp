#include "console/screen/line_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "tests/support/doubles.h"
#include "tests/support/screen_text.h"

namespace console {
namespace {

// A key script: plain characters are typed as themselves; <...> names a key (<Left>, <C-End>,
// <S-Tab>, <A-x>, <F5>, <^A> for a control code, <#233> for any code); | is a pause, where the
// user waits for the screen before typing the rest.
std::vector<std::vector<Key>> parse_script(std::string_view script) {
  static const std::map<std::string_view, KeyName> kNames = {
      {"Up", KeyName::kUp},
      {"Down", KeyName::kDown},
      {"Left", KeyName::kLeft},
      {"Right", KeyName::kRight},
      {"Home", KeyName::kHome},
      {"End", KeyName::kEnd},
      {"PgUp", KeyName::kPageUp},
      {"PgDn", KeyName::kPageDown},
      {"Ins", KeyName::kInsert},
      {"Del", KeyName::kDelete},
      {"F1", KeyName::kF1},
      {"F5", KeyName::kF5},
      {"F6", KeyName::kF6},
      {"F12", KeyName::kF12},
      {"PrtSc", KeyName::kPrintScreen},
      {"Ctrl2", KeyName::kCtrl2},
      {"Break", KeyName::kBreak},
      {"Unmappable", KeyName::kUnmappable},
      {"Other", KeyName::kOther},
  };
  static const std::map<std::string_view, std::uint8_t> kCodes = {
      {"Enter", 13}, {"Esc", 27}, {"BS", 8}, {"Tab", 9}};

  std::vector<std::vector<Key>> batches(1);
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '|') {
      batches.emplace_back();
      continue;
    }
    if (c != '<') {
      batches.back().push_back(Key::character(static_cast<std::uint8_t>(c)));
      continue;
    }
    const std::size_t close = script.find('>', i + 2);
    std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    std::uint8_t mods = kNoMod;
    for (;;) {
      if (name.starts_with("C-")) {
        mods |= kCtrl;
      } else if (name.starts_with("S-")) {
        mods |= kShift;
      } else if (name.starts_with("A-")) {
        mods |= kAlt;
      } else {
        break;
      }
      name.remove_prefix(2);
    }
    Key key;
    if (name.size() == 1) {
      key = Key::character(static_cast<std::uint8_t>(name[0]), mods);
    } else if (name[0] == '^') {
      key = Key::character(static_cast<std::uint8_t>(name[1] - '@'));
    } else if (name[0] == '#') {
      key = Key::character(static_cast<std::uint8_t>(std::stoi(std::string(name.substr(1)))));
    } else if (name == "Enter" && mods != kNoMod) {
      key = Key::special(KeyName::kEnter, mods);
    } else if (name == "Tab" && mods != kNoMod) {
      key = Key::special(KeyName::kTab, mods);
    } else if (kCodes.contains(name)) {
      key = Key::character(kCodes.at(name));
    } else {
      key = Key::special(kNames.at(name), mods);
    }
    batches.back().push_back(key);
  }
  return batches;
}

using quelb_test::padded;
using quelb_test::RecordingDisplay;

struct Rig {
  Rig() { screen.take_damage(); }

  // Keys before the first pause are already waiting when edit_line starts.
  void type(std::string_view script) {
    std::vector<std::vector<Key>> batches = parse_script(script);
    for (const Key& k : batches[0])
      keyboard.push(k);
    for (std::size_t i = 1; i < batches.size(); ++i)
      display.type_later(std::move(batches[i]));
  }

  int beeps() const { return display.beeps + screen.damage().beeps; }
  int scrolls() const { return display.scrolls + screen.damage().scrolls; }
  const RecordingDisplay::Shot& last_shot() const { return display.shots.back(); }

  // Runs an edit that is expected to end the program and returns the code it ends with.
  std::uint16_t edit_until_end() {
    try {
      editor.edit_line();
    } catch (const ProgramEnding& e) {
      return e.error_code;
    }
    ADD_FAILURE() << "edit_line returned";
    return 0;
  }

  Screen screen;
  quelb_test::ScriptedKeyboard keyboard;
  RecordingDisplay display{keyboard};
  LineEditor editor{screen, keyboard, display};
};

CursorShape shape_for(bool insert) {
  return insert ? CursorShape::kHalfBlock : CursorShape::kUnderline;
}

// Each script is typed ahead in one go; the editor then refreshes once (showing the cursor index
// and mode) and Enter ends the edit. The line starts at row 1, column 1, so index C is column C+1.
TEST(LineEditorKeys, EditTheLineAsTheKeyTableSays) {
  struct Case {
    const char* keys;
    std::string_view line;
    std::size_t cursor;
    bool insert;
  } cases[] = {
      // Character keys, including the Ctrl letters that are not editing keys and Ctrl+Backspace.
      {"abc", "abc", 3, false},
      {"<^A><^D><^O><^P><^Q><^S><^V><^W><^X><^Y><^Z><#127>",
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x7f", 12, false},
      {"<#32><#233><#255>", " \xe9\xff", 3, false},
      // Overwrite replaces from C on and may lengthen the line; insert moves the rest right.
      {"abcd<Left><Left>XYZ", "abXYZ", 5, false},
      {"abc<Home><Ins>XY", "XYabc", 2, true},
      {"abc<Home><^R>X<^R>Y", "XYbc", 2, false},
      // Backspace: the character before C; at C = 0 the one under it; never leaves insert mode.
      {"abc<BS>", "ab", 2, false},
      {"abc<Left><^H>", "ac", 1, false},
      {"abc<Home><BS>", "bc", 0, false},
      {"<BS>", "", 0, false},
      {"abc<Ins><BS>", "ab", 2, true},
      // Delete: the character under C; nothing at the end.
      {"abc<Left><Left><Del>", "ac", 1, false},
      {"abc<Del>", "abc", 3, false},
      {"abc<Home><Ins><Del>", "bc", 0, true},
      // Tab: 8 - (C mod 8) blanks, placed like typed characters.
      {"abcde<Tab>", "abcde   ", 8, false},
      {"abcdefgh<^I>", "abcdefgh        ", 16, false},
      {"<Tab>", "        ", 8, false},
      {"abcdefghij<Home><Right><Tab>", "a       ij", 8, false},  // C = 1: 7 blanks over b-h
      {"ab<Home><Ins><Tab>", "        ab", 8, true},
      // Esc, Ctrl+U: erase the line; Ctrl+End, Ctrl+E: erase from C. All end insert mode.
      {"abc<Left><Esc>", "", 0, false},
      {"abc<Ins><^U>", "", 0, false},
      {"abcdef<Left><Left><Left><C-End>", "abc", 3, false},
      {"abcdef<Left><Left><Ins><^E>", "abcd", 4, false},
      // Left, Ctrl+]: nothing at C = 0; Right, Ctrl+\: appends a blank at the end.
      {"abc<Left>", "abc", 2, false},
      {"abc<^]><^]>", "abc", 1, false},
      {"<Left>", "", 0, false},
      {"abc<Ins><Left>", "abc", 2, false},
      {"abc<Home><Right>", "abc", 1, false},
      {"abc<Home><^\\>", "abc", 1, false},
      {"ab<Right>", "ab ", 3, false},
      {"abc<Home><Ins><Right>", "abc", 1, false},
      // Home, Ctrl+K; End, Ctrl+N.
      {"abc<Home>", "abc", 0, false},
      {"abc<^K>", "abc", 0, false},
      {"abc<Ins><Home>", "abc", 0, false},
      {"abc<Home><End>", "abc", 3, false},
      {"abc<Home><Ins><^N>", "abc", 3, false},
      // Ctrl+Left, Ctrl+B: back over non-word characters, then to the start of that word.
      // In "ab  cd  " the words start at 0 and 4.
      {"ab  cd  <C-Left>", "ab  cd  ", 4, false},
      {"ab  cd  <C-Left><^B>", "ab  cd  ", 0, false},
      {"ab  cd  <C-Left><^B><C-Left>", "ab  cd  ", 0, false},
      {"abcd<Left><C-Left>", "abcd", 0, false},       // from inside a word to its start
      {"a.b<^B>", "a.b", 2, false},                   // the point is not a word character
      {"  x<Home><Right><C-Left>", "  x", 0, false},  // no word before: the start
      {"abc<Ins><C-Left>", "abc", 0, false},
      // Ctrl+Right, Ctrl+F: over the rest of the word and what follows, to the next word.
      // In "ab, cd" the words start at 0 and 4.
      {"ab, cd<Home><C-Right>", "ab, cd", 4, false},
      {"ab, cd<Home><Right><C-Right>", "ab, cd", 4, false},
      {"ab, cd<Home><C-Right><^F>", "ab, cd", 6, false},  // no next word: the end
      {"ab  <Home><C-Right>", "ab  ", 4, false},
      {"abc<Home><Ins><^F>", "abc", 3, false},
      // Insert, Ctrl+R; Ctrl+T leaves line and mode alone.
      {"<Ins>", "", 0, true},
      {"<Ins><Ins>", "", 0, false},
      {"ab<Ins><^T>c", "abc", 3, true},
      // Ctrl+J and Ctrl+Enter do nothing but end insert mode; F1-F12 do nothing at all.
      {"ab<^J>c", "abc", 3, false},
      {"ab<Home><Ins><^J>", "ab", 0, false},
      {"ab<Home><Ins><C-Enter>", "ab", 0, false},
      {"ab<Ins><F1><F12>", "ab", 2, true},
      // Shift leaves the cursor and editing keys as they are.
      {"abc<Ins><S-Left>", "abc", 2, false},
      {"abc<S-Home><S-Del>", "bc", 0, false},
      {"ab cd<C-S-Left>", "ab cd", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Rig rig;
    rig.type(std::string(c.keys) + "|<Enter>");
    EXPECT_EQ(rig.editor.edit_line(), c.line);
    ASSERT_EQ(rig.display.shots.size(), 1u);
    EXPECT_EQ(rig.last_shot().row, 1);
    EXPECT_EQ(rig.last_shot().col, static_cast<int>(c.cursor) + 1);
    EXPECT_EQ(rig.last_shot().shape, shape_for(c.insert));
    EXPECT_EQ(rig.beeps(), 0);
    // Control codes stand in the cells as themselves; the renderer draws their glyphs.
    EXPECT_EQ(rig.screen.row_text(1), padded(c.line));
  }
}

// Refused keys beep once, the other special keys are ignored silently; neither changes the
// line, the cursor or the mode.
TEST(LineEditorKeys, RefusedAndIgnoredKeysChangeNothing) {
  struct Case {
    const char* key;
    int beeps;
  } cases[] = {
      {"<Up>", 1},     {"<Down>", 1},       {"<PgUp>", 1},  {"<PgDn>", 1},  {"<C-Home>", 1},
      {"<C-PgUp>", 1}, {"<C-PgDn>", 1},     {"<S-Tab>", 1}, {"<A-x>", 1},   {"<A-Q>", 1},
      {"<A-5>", 1},    {"<S-F1>", 1},       {"<C-F6>", 1},  {"<A-F12>", 1}, {"<C-PrtSc>", 1},
      {"<Ctrl2>", 1},  {"<^@>", 1},         {"<^G>", 1},    {"<^L>", 1},    {"<^^>", 1},
      {"<^_>", 1},     {"<Unmappable>", 1}, {"<Other>", 0}, {"<A-.>", 0},   {"<C-Up>", 0},
      {"<A-Left>", 0}, {"<C-Del>", 0},      {"<PrtSc>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Rig rig;
    rig.type(std::string("abc<Left><Ins>") + c.key + "|<Enter>");
    EXPECT_EQ(rig.editor.edit_line(), "abc");
    EXPECT_EQ(rig.beeps(), c.beeps);
    EXPECT_EQ(rig.last_shot().col, 3);
    EXPECT_EQ(rig.last_shot().shape, CursorShape::kHalfBlock);
  }
}

TEST(LineEditorAccept, ReturnsTheWholeLineWithTheCursorAtItsEnd) {
  Rig rig;
  rig.type("abc<Home><Enter>");
  EXPECT_EQ(rig.editor.edit_line(), "abc");
  EXPECT_EQ(rig.screen.cursor_row(), 1);
  EXPECT_EQ(rig.screen.cursor_col(), 4);
  EXPECT_EQ(rig.screen.cursor_shape(), CursorShape::kHidden);
  EXPECT_TRUE(rig.display.shots.empty());  // every key was already waiting
}

TEST(LineEditorAccept, KeysTypedAheadServeTheNextReadWhichStartsEmptyInOverwrite) {
  Rig rig;
  rig.type("ab<Ins><Enter>cd|<Enter>");
  EXPECT_EQ(rig.editor.edit_line(), "ab");
  EXPECT_EQ(rig.keyboard.size(), 2u);
  EXPECT_EQ(rig.editor.edit_line(), "cd");
  ASSERT_EQ(rig.display.shots.size(), 1u);
  EXPECT_EQ(rig.last_shot().shape, CursorShape::kUnderline);
  EXPECT_EQ(rig.screen.row_text(1),
            padded("abcd"));  // the second line starts where the first ended
}

TEST(LineEditorAccept, BreakKeysEndTheRunWithTheCursorAtTheEndOfTheLine) {
  // "ab", Left, then "c" over the "b": the waiting "c" is placed before the break is acted on.
  for (const char* keys : {"ab<Left>c<Home><^C>", "ab<Left>c<Home><Break>"}) {
    SCOPED_TRACE(keys);
    Rig rig;
    rig.type(keys);
    EXPECT_EQ(rig.edit_until_end(), kMsgBreak);
    EXPECT_EQ(rig.screen.row_text(1), padded("ac"));
    EXPECT_EQ(rig.screen.cursor_col(), 3);
  }
}

TEST(LineEditorAccept, EndOfInputIsErrorSixtyTwoWithTheCursorAtTheEnd) {
  Rig rig;
  rig.type("abc<Home>");
  EXPECT_EQ(rig.edit_until_end(), kErrInputPastEnd);
  EXPECT_EQ(rig.screen.cursor_col(), 4);
  EXPECT_EQ(rig.display.shots.size(), 1u);  // the key was awaited before the input ran out
}

TEST(LineEditorScreen, CursorShapeFollowsTheModeAtEachWaitAndOnlyThen) {
  Rig rig;
  rig.type("ab|<Ins>|c|<^R>|<Enter>");
  EXPECT_EQ(rig.editor.edit_line(), "abc");
  ASSERT_EQ(rig.display.shots.size(), 4u);
  const CursorShape shapes[] = {CursorShape::kUnderline, CursorShape::kHalfBlock,
                                CursorShape::kHalfBlock, CursorShape::kUnderline};
  const int cols[] = {3, 3, 4, 4};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rig.display.shots[i].shape, shapes[i]);
    EXPECT_EQ(rig.display.shots[i].col, cols[i]);
  }
  EXPECT_EQ(rig.screen.cursor_shape(), CursorShape::kHidden);
}

TEST(LineEditorLimit, LinesHoldAtMost255CharactersAndAnOverlongGroupIsRefusedWhole) {
  struct Case {
    std::size_t typed;  // 'x's typed first, then a pause
    const char* keys;
    std::size_t length;
    int beeps;
  } cases[] = {
      {254, "a", 255, 0},
      {255, "a", 255, 1},
      {250, "abcdef", 250, 1},  // one group of 6 would make 256
      {250, "abcde", 255, 0},
      {250, "<Tab>", 250, 1},  // 250 mod 8 = 2: 6 blanks
      {248, "<Tab>", 248, 1},  // 8 blanks
      {247, "<Tab>", 248, 0},  // 1 blank
      {254, "<Right>", 255, 0},
      {255, "<Right>", 255, 1},
      {255, "<Home>abcdefghijklmnop", 255, 0},  // overwriting keeps the length
      {255, "<Home><Ins>a", 255, 1},
      {250, "<Home><Ins>abcde", 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.typed) + " then " + c.keys);
    Rig rig;
    rig.type(std::string(c.typed, 'x') + "|" + c.keys + "|<Enter>");
    const std::string line = rig.editor.edit_line();
    EXPECT_EQ(line.size(), c.length);
    EXPECT_EQ(rig.beeps(), c.beeps);
    if (c.beeps != 0) {
      EXPECT_EQ(line, std::string(c.typed, 'x'));
    }
  }
}

TEST(LineEditorLimit, RefusedCharacterLeavesTheScreenAsItWas) {
  // 255 characters from column 1: rows 1-3 full, row 4 columns 1-15; the cursor after them.
  Rig rig;
  rig.type(std::string(255, 'x') + "|y|<Enter>");
  EXPECT_EQ(rig.editor.edit_line(), std::string(255, 'x'));
  ASSERT_EQ(rig.display.shots.size(), 2u);
  EXPECT_EQ(rig.display.shots[1].row, 4);
  EXPECT_EQ(rig.display.shots[1].col, 16);
  EXPECT_EQ(rig.screen.row_text(3), std::string(80, 'x'));
  EXPECT_EQ(rig.screen.row_text(4), padded(std::string(15, 'x')));
  EXPECT_EQ(rig.beeps(), 1);
}

TEST(LineEditorGroups, SeventeenWaitingCharactersArePlacedAsSixteenAndOne) {
  // The limit shows the grouping: a group of 16 on a line of 240 is refused whole, the 17th
  // character alone fits. On a line of 239 the 16 fit and the 17th is refused.
  struct Case {
    std::size_t typed;
    std::string line;
  } cases[] = {
      {240, std::string(240, 'x') + "a"},
      {239, std::string(239, 'x') + std::string(16, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Rig rig;
    rig.type(std::string(c.typed, 'x') + "|" + std::string(17, 'a') + "|<Enter>");
    EXPECT_EQ(rig.editor.edit_line(), c.line);
    EXPECT_EQ(rig.beeps(), 1);
    EXPECT_EQ(rig.display.shots.size(), 2u);  // one per pause, none between waiting keys
  }
}

TEST(LineEditorScreen, LongLineContinuesOnTheNextRowAndShrinkingBlanksTheRest) {
  Rig rig;
  rig.screen.set_cursor(1, 65);
  for (char c : std::string_view("PROMPT"))
    rig.screen.put_char(static_cast<std::uint8_t>(c));
  rig.type("abcdefghijklmnopqrst|<Home><Del><Del><Del>|<End>|<Home><Ins>12|<Enter>");
  const std::string before(64, ' ');
  EXPECT_EQ(rig.editor.edit_line(), "12defghijklmnopqrst");

  // Columns 71-80 hold 10 characters, the rest goes to row 2.
  ASSERT_EQ(rig.display.shots.size(), 4u);
  EXPECT_EQ(rig.display.shots[0].row, 2);
  EXPECT_EQ(rig.display.shots[0].col, 11);
  EXPECT_EQ(rig.display.shots[1].row, 1);  // Home steps back across the row boundary
  EXPECT_EQ(rig.display.shots[1].col, 71);
  EXPECT_EQ(rig.display.shots[2].row, 2);  // 17 characters: 10 on row 1, 7 on row 2
  EXPECT_EQ(rig.display.shots[2].col, 8);
  EXPECT_EQ(rig.display.shots[3].row, 1);
  EXPECT_EQ(rig.display.shots[3].col, 73);
  EXPECT_EQ(rig.screen.row_text(1), before + "PROMPT12defghijk");
  EXPECT_EQ(rig.screen.row_text(2), padded("lmnopqrst"));
  EXPECT_EQ(rig.screen.cursor_row(), 2);
  EXPECT_EQ(rig.screen.cursor_col(), 10);
}

TEST(LineEditorScreen, ShrinkingAcrossTheRowBoundaryBlanksTheLeftovers) {
  Rig rig;
  rig.screen.set_cursor(1, 71);
  rig.type("abcdefghijklmno|<Home><Right><Right><C-End>|<Enter>");
  EXPECT_EQ(rig.editor.edit_line(), "ab");
  EXPECT_EQ(rig.screen.row_text(1), padded(std::string(70, ' ') + "ab"));
  EXPECT_EQ(rig.screen.row_text(2), padded(""));
  EXPECT_EQ(rig.display.shots[1].row, 1);
  EXPECT_EQ(rig.display.shots[1].col, 73);
}

TEST(LineEditorScreen, LineOnTheLastOutputRowScrollsOnceAndIsEditedWhereItMoved) {
  Rig rig;
  rig.screen.set_cursor(24, 65);
  for (char c : std::string_view("PROMPT"))
    rig.screen.put_char(static_cast<std::uint8_t>(c));
  rig.type("abcdefghijklmno|<Home>|<Esc>|abcdefghijk|<BS>|<Enter>");
  EXPECT_EQ(rig.editor.edit_line(), "abcdefghij");
  const std::string before(64, ' ');
  ASSERT_EQ(rig.display.shots.size(), 5u);
  // The 11th character wraps from row 24 and scrolls: the prompt row is now row 23.
  EXPECT_EQ(rig.display.shots[0].row, 24);
  EXPECT_EQ(rig.display.shots[0].col, 6);
  EXPECT_EQ(rig.display.shots[1].row, 23);
  EXPECT_EQ(rig.display.shots[1].col, 71);
  // Esc blanks both rows' parts of the line; retyping 11 characters wraps onto row 24 again
  // without another scroll; Backspace blanks row 24, column 1 and leaves the cursor there.
  EXPECT_EQ(rig.display.shots[2].row, 23);
  EXPECT_EQ(rig.display.shots[2].col, 71);
  EXPECT_EQ(rig.display.shots[4].row, 24);
  EXPECT_EQ(rig.display.shots[4].col, 1);
  EXPECT_EQ(rig.screen.row_text(23), before + "PROMPTabcdefghij");
  EXPECT_EQ(rig.screen.row_text(24), padded(""));
  EXPECT_EQ(rig.scrolls(), 1);
}

TEST(LineEditorScreen, CtrlTShowsAndHidesTheFunctionKeyRowAcrossReads) {
  Rig rig;
  rig.type("ab<^T>|<Enter><^T>|<Enter>");
  EXPECT_EQ(rig.editor.edit_line(), "ab");
  // Fields of 8 columns: numbers 1-9 at columns 1, 9, ..., 65, and "10" at columns 73-74.
  EXPECT_EQ(rig.screen.row_text(25),
            "1       2       3       4       5       6       7       8       9       10      ");
  EXPECT_EQ(rig.display.shots[0].row, 1);
  EXPECT_EQ(rig.display.shots[0].col, 3);

  EXPECT_EQ(rig.editor.edit_line(), "");
  EXPECT_EQ(rig.screen.row_text(25), padded(""));
  EXPECT_EQ(rig.screen.row_text(1), padded("ab"));
  EXPECT_EQ(rig.display.shots[1].col, 3);
}

}  // namespace
}  // namespace console

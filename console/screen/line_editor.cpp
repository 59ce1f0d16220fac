/*
 * Reads one line from the keyboard and draws it on the screen grid while it is edited. Each key is
 * mapped to an Action, which changes line_ and cursor_ and then redraws or moves the screen
 * cursor. screen_index_ is the line index where the screen cursor stands and drawn_length_ the
 * number of characters drawn, so all movement is relative to where the line began. Typed
 * characters are collected in a group, which is placed before any other action runs.
 */
#include "console/screen/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "console/errors.h"

namespace console {

namespace {

enum class Action : std::uint8_t {
  kType,  // the key's character goes into the line
  kAccept,
  kBackspace,
  kDelete,
  kTab,
  kEraseLine,
  kEraseToEnd,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kWordLeft,
  kWordRight,
  kToggleInsert,
  kToggleFunctionKeys,
  kBreak,
  kIdle,    // does nothing, but ends insert mode like the cursor keys
  kIgnore,  // does nothing at all
  kBeep,
};

// What the character codes 0-31 do; the Ctrl+letter combinations that are not editing keys
// are typed into the line as their code.
constexpr std::array<Action, 32> kControlActions = {
    Action::kBeep,                // 0 Ctrl+2
    Action::kType,                // 1 Ctrl+A
    Action::kWordLeft,            // 2 Ctrl+B
    Action::kBreak,               // 3 Ctrl+C
    Action::kType,                // 4 Ctrl+D
    Action::kEraseToEnd,          // 5 Ctrl+E
    Action::kWordRight,           // 6 Ctrl+F
    Action::kBeep,                // 7 Ctrl+G
    Action::kBackspace,           // 8 Backspace, Ctrl+H
    Action::kTab,                 // 9 Tab, Ctrl+I
    Action::kIdle,                // 10 Ctrl+J
    Action::kHome,                // 11 Ctrl+K
    Action::kBeep,                // 12 Ctrl+L
    Action::kAccept,              // 13 Enter, Ctrl+M
    Action::kEnd,                 // 14 Ctrl+N
    Action::kType,                // 15 Ctrl+O
    Action::kType,                // 16 Ctrl+P
    Action::kType,                // 17 Ctrl+Q
    Action::kToggleInsert,        // 18 Ctrl+R
    Action::kType,                // 19 Ctrl+S
    Action::kToggleFunctionKeys,  // 20 Ctrl+T
    Action::kEraseLine,           // 21 Ctrl+U
    Action::kType,                // 22 Ctrl+V
    Action::kType,                // 23 Ctrl+W
    Action::kType,                // 24 Ctrl+X
    Action::kType,                // 25 Ctrl+Y
    Action::kType,                // 26 Ctrl+Z
    Action::kEraseLine,           // 27 Esc
    Action::kRight,               // 28 Ctrl+Backslash
    Action::kLeft,                // 29 Ctrl+]
    Action::kBeep,                // 30 Ctrl+^
    Action::kBeep,                // 31 Ctrl+_
};

// Sets what a word is for the word moves. Only ASCII counts, so codes from 128 up are separators
// like blanks and punctuation.
bool is_letter_or_digit(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The order of the tests matters: function keys are settled before Shift is dropped, so Shift+F1
// beeps while F1 is ignored. Combinations that no branch names, such as Alt+Left, end at the last
// line and are ignored.
Action special_action(KeyName name, std::uint8_t mods) {
  if (name >= KeyName::kF1 && name <= KeyName::kF12) {
    return mods == kNoMod ? Action::kIgnore : Action::kBeep;
  }
  // Shift does not change the cursor and editing keys (Shift+Left is Left, Ctrl+Shift+Left is
  // Ctrl+Left, Shift+Enter is Enter); Shift+Tab is a key of its own.
  if (name != KeyName::kTab) mods &= static_cast<std::uint8_t>(~kShift);
  if (name == KeyName::kEnter && mods == kNoMod) return Action::kAccept;
  switch (name) {
    case KeyName::kBreak:
      return Action::kBreak;
    case KeyName::kCtrl2:
    case KeyName::kUnmappable:
      return Action::kBeep;
    default:
      break;
  }
  if (mods == kNoMod) {
    switch (name) {
      case KeyName::kUp:
      case KeyName::kDown:
      case KeyName::kPageUp:
      case KeyName::kPageDown:
        return Action::kBeep;
      case KeyName::kLeft:
        return Action::kLeft;
      case KeyName::kRight:
        return Action::kRight;
      case KeyName::kHome:
        return Action::kHome;
      case KeyName::kEnd:
        return Action::kEnd;
      case KeyName::kInsert:
        return Action::kToggleInsert;
      case KeyName::kDelete:
        return Action::kDelete;
      default:
        return Action::kIgnore;
    }
  }
  if (mods == kCtrl) {
    switch (name) {
      case KeyName::kLeft:
        return Action::kWordLeft;
      case KeyName::kRight:
        return Action::kWordRight;
      case KeyName::kEnd:
        return Action::kEraseToEnd;
      case KeyName::kEnter:
        return Action::kIdle;
      case KeyName::kHome:
      case KeyName::kPageUp:
      case KeyName::kPageDown:
      case KeyName::kPrintScreen:
        return Action::kBeep;
      default:
        return Action::kIgnore;
    }
  }
  if (mods == kShift && name == KeyName::kTab) return Action::kBeep;
  return Action::kIgnore;
}

Action action_for(const Key& key) {
  if (key.name != KeyName::kChar) return special_action(key.name, key.mods);
  // Shift and Ctrl are already part of the character code; only Alt makes another key of it.
  if ((key.mods & kAlt) != 0) return is_letter_or_digit(key.code) ? Action::kBeep : Action::kIgnore;
  if (key.code < kControlActions.size()) return kControlActions[key.code];
  return Action::kType;
}

// Tells which actions end insert mode; typing, Tab, Backspace and Delete keep it. kToggleInsert
// must stay out of the list: insert_ is cleared before the action runs, so the toggle could then
// only switch it on.
bool switches_insert_off(Action action) {
  switch (action) {
    case Action::kAccept:
    case Action::kEraseLine:
    case Action::kEraseToEnd:
    case Action::kLeft:
    case Action::kRight:
    case Action::kHome:
    case Action::kEnd:
    case Action::kWordLeft:
    case Action::kWordRight:
    case Action::kBreak:
    case Action::kIdle:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Index 0 of the line is the cell where the screen cursor stands on entry. On accept, break and
// end of input the screen cursor is first stepped to the line's end, so that later output does not
// start inside the text.
std::string LineEditor::edit_line() {
  line_.clear();
  cursor_ = 0;
  insert_ = false;
  screen_index_ = 0;
  drawn_length_ = 0;
  screen_.set_cursor_shape(CursorShape::kHidden);

  std::string group;
  for (;;) {
    const std::optional<Key> key = await_key();
    const Action action = key ? action_for(*key) : Action::kIgnore;
    if (key && action == Action::kType) {
      group.push_back(static_cast<char>(key->code));
      // A full group, or no further key waiting, places the characters. Fast input is thus redrawn
      // once per group, which matters in insert mode where the whole tail is rewritten.
      if (group.size() == kGroupSize || !keyboard_.key_waiting()) {
        place(group);
        group.clear();
      }
      continue;
    }
    // The held characters must be in the line first, since the action works on line_ and cursor_.
    if (!group.empty()) {
      place(group);
      group.clear();
    }
    if (!key) {
      step_screen_to(line_.size());
      raise_error(kErrInputPastEnd);
    }
    if (switches_insert_off(action)) insert_ = false;

    switch (action) {
      case Action::kAccept:
        step_screen_to(line_.size());
        return std::exchange(line_, std::string());
      case Action::kBreak:
        step_screen_to(line_.size());
        break_program();
      case Action::kBackspace:
        if (line_.empty()) break;
        // At index 0 the cursor stays and the first character goes, as with Delete. cursor_ can be
        // changed directly because redraw brings the screen along.
        if (cursor_ > 0) --cursor_;
        delete_at(cursor_);
        break;
      case Action::kDelete:
        if (cursor_ < line_.size()) delete_at(cursor_);
        break;
      case Action::kTab:
        // Blanks up to the next multiple of 8, counted from the line's start and not from the
        // screen column: 3 at index 5, 8 at index 8. Outside insert mode they overwrite what
        // stands there.
        place(std::string(8 - cursor_ % 8, ' '));
        break;
      case Action::kEraseLine:
        // Must come before the truncation, because redraw finishes by stepping to cursor_, which
        // may not lie beyond the emptied line.
        cursor_ = 0;
        truncate_at(0);
        break;
      case Action::kEraseToEnd:
        truncate_at(cursor_);
        break;
      case Action::kLeft:
        if (cursor_ > 0) move_cursor(cursor_ - 1);
        break;
      case Action::kRight:
        if (cursor_ < line_.size()) {
          move_cursor(cursor_ + 1);
        } else {
          place(" ");
        }
        break;
      case Action::kHome:
        move_cursor(0);
        break;
      case Action::kEnd:
        move_cursor(line_.size());
        break;
      case Action::kWordLeft: {
        std::size_t i = cursor_;
        // Separators are skipped first, then the word. In "ab, cd" with the cursor at 4, i goes to
        // 2 and then to 0.
        while (i > 0 && !is_letter_or_digit(line_[i - 1]))
          --i;
        while (i > 0 && is_letter_or_digit(line_[i - 1]))
          --i;
        move_cursor(i);
        break;
      }
      case Action::kWordRight: {
        std::size_t i = cursor_;
        while (i < line_.size() && is_letter_or_digit(line_[i]))
          ++i;
        while (i < line_.size() && !is_letter_or_digit(line_[i]))
          ++i;
        move_cursor(i);
        break;
      }
      case Action::kToggleInsert:
        insert_ = !insert_;
        break;
      case Action::kToggleFunctionKeys:
        toggle_function_keys();
        break;
      case Action::kBeep:
        screen_.beep();
        break;
      case Action::kType:
      case Action::kIdle:
      case Action::kIgnore:
        break;
    }
  }
}

// The display is refreshed only when no key is waiting, so changes made by queued keys are shown
// together. The cursor is hidden again after the read, before the line is redrawn.
std::optional<Key> LineEditor::await_key() {
  if (!keyboard_.key_waiting()) {
    screen_.set_cursor_shape(insert_ ? CursorShape::kHalfBlock : CursorShape::kUnderline);
    display_.refresh(screen_);
  }
  std::optional<Key> key = keyboard_.read_key();
  screen_.set_cursor_shape(CursorShape::kHidden);
  return key;
}

// Puts the characters at cursor_ and moves it behind them. A result longer than kMaxLength is
// refused as a whole, leaving line and cursor as they were. Overwriting may run past the end: 3
// characters at index 4 of a 5-character line replace one, append two and give length 7.
void LineEditor::place(std::string_view chars) {
  const std::size_t length =
      insert_ ? line_.size() + chars.size() : std::max(line_.size(), cursor_ + chars.size());
  if (length > kMaxLength) {
    screen_.beep();
    return;
  }
  const std::size_t from = cursor_;
  if (insert_) {
    line_.insert(cursor_, chars);
  } else {
    line_.replace(cursor_, chars.size(), chars);
  }
  cursor_ += chars.size();
  redraw(from);
}

void LineEditor::delete_at(std::size_t index) {
  line_.erase(index, 1);
  redraw(index);
}

// The index must not exceed the line's size, or resize would append null characters; the callers
// pass 0 or cursor_.
void LineEditor::truncate_at(std::size_t index) {
  line_.resize(index);
  redraw(index);
}

void LineEditor::move_cursor(std::size_t index) {
  cursor_ = index;
  step_screen_to(index);
}

void LineEditor::redraw(std::size_t from) {
  // Everything before `from` is unchanged, so reaching it by writing forward is harmless.
  step_screen_to(from);
  for (std::size_t i = from; i < line_.size(); ++i)
    screen_.put_char(static_cast<std::uint8_t>(line_[i]));
  // Blanks out what is left of a longer earlier drawing: with 10 characters drawn and 7 remaining,
  // three blanks are written.
  for (std::size_t i = line_.size(); i < drawn_length_; ++i)
    screen_.put_char(' ');
  // The screen cursor now stands behind the last cell written, which may be a blank beyond the
  // line's end; the last step brings it back to cursor_.
  screen_index_ = std::max(line_.size(), drawn_length_);
  drawn_length_ = line_.size();
  step_screen_to(cursor_);
}

// A forward step takes its characters from line_, so the index must not exceed the line's size.
void LineEditor::step_screen_to(std::size_t index) {
  for (; screen_index_ > index; --screen_index_)
    screen_.step_back();
  // The grid records only cells whose contents change, so writing the characters that already
  // stand there moves the cursor forward (wrapping as the text does) at no cost to the terminal.
  for (; screen_index_ < index; ++screen_index_)
    screen_.put_char(static_cast<std::uint8_t>(line_[screen_index_]));
}

// Rewrites the whole bottom row either way, with blanks when the keys are switched off.
// screen_index_ is not adjusted, so this relies on put_cell leaving the cursor where it is.
void LineEditor::toggle_function_keys() {
  function_keys_shown_ = !function_keys_shown_;
  std::array<std::uint8_t, Screen::kCols> row;
  row.fill(' ');
  if (function_keys_shown_) {
    // Ten fields of 8 columns: the key number, then its (empty) label and a blank.
    constexpr int kFieldWidth = 8;
    for (int key = 1; key <= 10; ++key) {
      const int at = (key - 1) * kFieldWidth;
      // Key 3 puts its digit at index 16; key 10 needs two cells, "1" at 72 and "0" at 73.
      if (key >= 10) row[at] = static_cast<std::uint8_t>('0' + key / 10);
      row[at + (key >= 10 ? 1 : 0)] = static_cast<std::uint8_t>('0' + key % 10);
    }
  }
  for (int col = 1; col <= Screen::kCols; ++col)
    screen_.put_cell(Screen::kRows, col, row[col - 1]);
}

}  // namespace console

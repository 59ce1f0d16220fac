// The program's own logic drawn by the real renderer, its bytes replayed through libvterm at
// every refresh: what libvterm shows is the program's grid, row for row, with its cursor, on
// terminals of the program's size and larger. The keys are decoded from the bytes xterm sends,
// by the program's own decoder, and typed one at a time after each refresh.

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "calc/dialogue.h"
#include "calc/integration.h"
#include "console/byte_sink.h"
#include "console/console.h"
#include "console/errors.h"
#include "console/screen/screen.h"
#include "platform/charset/cp437.h"
#include "platform/keys/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "tests/support/doubles.h"
#include "tests/support/screen_text.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/worked_example.h"

namespace {

using console::Screen;
using quelb_test::VtermCursor;
using quelb_test::VtermScreen;

// Draws with the renderer, replays the bytes through libvterm and compares it with the grid
// after every refresh. The first difference is kept, with both screens.
class VtermCheckedDisplay : public console::Display {
 public:
  explicit VtermCheckedDisplay(platform::TerminalSize size)
      : size_(size), renderer_(sink_, platform::RenderOptions{}, size), vt_(size.rows, size.cols) {}

  void refresh(Screen& screen) override {
    renderer_.refresh(screen);
    vt_.feed(sink_.text);
    sink_.text.clear();
    ++refreshes;
    if (difference.empty()) difference = compare(screen);
  }

  int refreshes = 0;
  std::string difference;

 private:
  std::string compare(const Screen& screen) const {
    std::ostringstream why;
    const int rows = std::min(size_.rows, Screen::kRows);
    const int cols = std::min(size_.cols, Screen::kCols);
    for (int r = 1; r <= size_.rows; ++r) {
      std::string want;
      if (r <= rows) {
        const std::string codes = screen.row_text(r);
        for (int c = 0; c < cols; ++c)
          platform::append_utf8(want,
                                platform::cp437_to_unicode(static_cast<std::uint8_t>(codes[c])));
      }
      want.append(static_cast<std::size_t>(size_.cols - (r <= rows ? cols : 0)), ' ');
      if (vt_.row(r) != want) why << "row " << r << ": grid [" << want << "]\n";
    }
    const VtermCursor c = vt_.cursor();
    const bool visible = screen.cursor_shape() != console::CursorShape::kHidden;
    if (c.visible != visible) why << "cursor visible: grid " << visible << "\n";
    if (visible) {
      const int row = std::min(screen.cursor_row(), size_.rows);
      const int col = std::min({screen.cursor_col(), Screen::kCols, size_.cols});
      if (c.row != row || c.col != col)
        why << "cursor: grid at row " << row << " column " << col << "\n";
      // A block in insert mode (no terminal draws a half block), an underline in overwrite mode.
      const VtermCursor::Shape shape = screen.cursor_shape() == console::CursorShape::kUnderline
                                           ? VtermCursor::Shape::kUnderline
                                           : VtermCursor::Shape::kBlock;
      if (c.shape != shape) why << "cursor shape differs\n";
    }
    if (why.str().empty()) return "";
    return "after refresh " + std::to_string(refreshes) + ":\n" + why.str() + vt_.dump();
  }

  platform::TerminalSize size_;
  quelb_test::StringSink sink_;
  platform::Renderer renderer_;
  VtermScreen vt_;
};

// The keys xterm sends for `typed`, each string a burst of bytes followed by a pause (which ends
// a lone Esc).
std::vector<console::Key> decoded(std::initializer_list<std::string_view> typed) {
  platform::KeyDecoder decoder(true);
  std::vector<console::Key> keys;
  for (std::string_view burst : typed) {
    decoder.feed(burst);
    decoder.timeout();
    while (std::optional<console::Key> k = decoder.next())
      keys.push_back(*k);
  }
  return keys;
}

struct DialogueRun {
  int status = -1;
  int refreshes = 0;
  std::string difference;
  std::string printed;
};

DialogueRun run_dialogue(platform::TerminalSize size, const std::vector<console::Key>& keys) {
  quelb_test::KeyByKeyKeyboard keyboard;
  for (const console::Key& k : keys)
    keyboard.push(k);
  VtermCheckedDisplay display(size);
  quelb_test::StringSink out;
  quelb_test::MemoryPrinter printer;
  console::Console con(console::Devices{.keyboard = keyboard,
                                        .display = display,
                                        .std_out = out,
                                        .printer = printer,
                                        .final_pause_ms = 0});
  calc::Profile profile;
  DialogueRun run;
  run.status = calc::run_to_end(con, profile);
  run.refreshes = display.refreshes;
  run.difference = display.difference;
  run.printed = printer.bytes;
  return run;
}

// xterm's keys with the keypad in its normal mode.
constexpr std::string_view kEsc = "\x1b", kHome = "\x1b[H", kEnd = "\x1b[F", kInsert = "\x1b[2~",
                           kDelete = "\x1b[3~", kLeft = "\x1b[D", kCtrlLeft = "\x1b[1;5D",
                           kCtrlRight = "\x1b[1;5C", kCtrlEnd = "\x1b[1;5F", kCtrlT = "\x14";

TEST(VtermScreenModel, LibvtermShowsTheGridAtEveryRefreshOfEachDialogue) {
  struct Scenario {
    const char* what;
    std::vector<console::Key> keys;
    int status;
    std::string printed;
  } scenarios[] = {
      {"the worked example", decoded({quelb_test::worked_example("N")}), 0, ""},
      {"the worked example printed", decoded({quelb_test::worked_example("S")}), 0,
       quelb_test::kCopy},
      {"answers with edits and the function-key row",
       decoded(
           {"34\x7f\r", "x1",     kHome,        kDelete, "\r",    "9",    kEsc,   "2\r1\t\r1\r15",
            kLeft,      kInsert,  ".\r2\r0\r5", kHome,   kInsert, ".",    kEnd,   "\r1 x",
            kCtrlLeft,  kCtrlEnd, kCtrlRight,   "\r",    kCtrlT,  kCtrlT, kCtrlT, "N\r"}),
       0, ""},
      {"an error report and its key", decoded({"1\r1\r2\r1\r1\r0\r", "y"}), 6, ""},
      {"refused answers", decoded({"3,\r1E39\r40000%\r3\r1\r2\r1\r1\r1.5\r2\r0\r.5\r1\rN\r"}), 0,
       ""},
      {"the break key in an answer", decoded({"12\x03"}), 130, ""},
  };
  for (const platform::TerminalSize size :
       {platform::TerminalSize{25, 80}, platform::TerminalSize{30, 100}}) {
    for (const Scenario& s : scenarios) {
      SCOPED_TRACE(testing::Message() << s.what << " on " << size.cols << "x" << size.rows);
      const DialogueRun run = run_dialogue(size, s.keys);
      EXPECT_EQ(run.difference, "");
      EXPECT_GE(run.refreshes, static_cast<int>(s.keys.size()));  // one before each key
      EXPECT_EQ(run.status, s.status);
      EXPECT_EQ(run.printed, s.printed);
    }
  }
}

// The grid drawn directly: every code's glyph, then the output area scrolled by line ends at its
// foot, with refreshes after some of them so that several scrolls reach the terminal at once.
TEST(VtermScreenModel, EveryGlyphAndTheScrollsOfTheOutputArea) {
  VtermCheckedDisplay display(platform::TerminalSize{25, 80});
  Screen screen;
  screen.clear();
  for (int code = 0; code < 256; ++code)
    screen.put_cell(1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code));
  screen.put_cell(25, 80, 0xDB);
  screen.set_cursor_shape(console::CursorShape::kUnderline);
  display.refresh(screen);
  screen.set_cursor(24, 1);
  for (int k = 0; k < 30; ++k) {
    quelb_test::put_text(screen, "line " + std::to_string(k));
    screen.line_end();
    if (k % 3 == 0) display.refresh(screen);
  }
  display.refresh(screen);
  EXPECT_EQ(display.difference, "");
}

}  // namespace

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/byte_sink.h"
#include "console/screen/screen.h"
#include "platform/charset/cp437.h"
#include "platform/charset/cp437_charset.h"
#include "platform/terminal/renderer.h"
#include "tests/support/doubles.h"
#include "tests/support/virtual_terminal.h"

namespace platform {
namespace {

using namespace testing_terminal;

using console::CursorShape;
using console::Screen;

// The modes and the erase of the first refresh, on a terminal of 25 rows or more.
constexpr std::string_view kFirstRefresh = "\x1b[?25l\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J";

class RendererTest : public testing::Test {
 protected:
  quelb_test::StringSink log;
  Screen screen;
  Renderer renderer{log, RenderOptions{}, TerminalSize{}};

  std::string refresh() {
    renderer.refresh(screen);
    EXPECT_LE(log.writes, 1u) << "a refresh is one write";
    return log.take();
  }
};

TEST_F(RendererTest, FirstRefreshSetsTheModesAndErasesTheScreen) {
  // A blank grid with its cursor hidden: the cursor is hidden (its state is not known yet),
  // autowrap off, rows 1-24 scroll, and the erase leaves nothing more to draw.
  EXPECT_EQ(refresh(), kFirstRefresh);
  EXPECT_EQ(refresh(), "");  // nothing changed: nothing written
}

TEST_F(RendererTest, AppendingAtTheCursorIsTheCharacterAlone) {
  refresh();
  screen.put_char('A');
  EXPECT_EQ(refresh(), "A");  // the erase left the cursor at 1,1, where the A goes
  screen.set_cursor_shape(CursorShape::kUnderline);
  EXPECT_EQ(refresh(), "\x1b[3 q\x1b[?25h");  // the cursor already stands after the A
  screen.put_char('B');
  EXPECT_EQ(refresh(), "B");  // shown, same shape, and the B moves it where it belongs
}

TEST_F(RendererTest, OnlyChangedCellsAreWrittenWithTheShortestMove) {
  refresh();
  screen.set_cursor(3, 1);
  put_text(screen, "HELLO WORLD");
  EXPECT_EQ(refresh(), "\n\nHELLO WORLD");  // two LFs from 1,1 are shorter than ESC[3H
  screen.put_cell(3, 1, 'J');
  EXPECT_EQ(refresh(), "\rJ");  // from 3,12 to column 1 of the same row: CR
  screen.put_cell(20, 40, 'Z');
  // From 3,2: ESC[20;40H is 8 bytes; a relative move is ESC[17B plus ESC[38C or ESC[40G, 10.
  EXPECT_EQ(refresh(), "\x1b[20;40HZ");
}

TEST_F(RendererTest, ShortGapsAreRewrittenLongOnesSkipped) {
  refresh();
  put_text(screen, "ABCDEFGHIJ");
  refresh();
  screen.put_cell(1, 1, 'a');
  screen.put_cell(1, 3, 'c');
  screen.put_cell(1, 9, 'i');
  // CR to column 1; the unchanged B costs 1 byte against 3 for ESC[C; the five cells D-H cost 5
  // against 4 for ESC[5C.
  EXPECT_EQ(refresh(), "\raBc\x1b[5Ci");
}

TEST_F(RendererTest, ABlankEndOfRowIsErasedWhenThatIsShorter) {
  refresh();
  put_text(screen, "N=? abcdefghij");
  refresh();
  // The answer erased, the cursor at 1,15: ESC[5G (shorter than ESC[10D) and ten blanks cost
  // 14 bytes, ESC[5G and ESC[K 7. The prompt's own blank at column 4 is left alone.
  for (int col = 5; col <= 14; ++col)
    screen.put_cell(1, col, ' ');
  screen.set_cursor(1, 5);
  EXPECT_EQ(refresh(), "\x1b[5G\x1b[K");
  // One shown cell in a blank end: its blank after a BS is 2 bytes, BS and ESC[K 4. The cursor
  // is hidden, so it stays after the blank.
  put_text(screen, "ab");
  refresh();
  screen.put_cell(1, 6, ' ');
  screen.set_cursor(1, 6);
  EXPECT_EQ(refresh(), "\b ");
}

TEST_F(RendererTest, AScrollIsTheTerminalsOwnLineFeed) {
  refresh();
  screen.set_cursor(24, 1);
  screen.put_char('a');
  EXPECT_EQ(refresh(), "\x1b[24Ha");  // ESC[24H ties with ESC[23B and needs no column
  screen.line_end();
  screen.put_char('b');
  // LF at the bottom of the region moves the a to row 23 and leaves row 25 alone; the b is
  // then written after a CR. Nothing is repainted.
  EXPECT_EQ(refresh(), "\n\rb");

  VirtualTerminal vt(25, 80);
  Screen fresh;
  Renderer r(log, RenderOptions{}, TerminalSize{});
  fresh.put_cell(25, 1, 'F');
  for (int i = 0; i < 30; ++i) {
    put_text(fresh, "line " + std::to_string(i));
    fresh.line_end();
  }
  r.refresh(fresh);
  vt.feed(log.take());
  for (int i = 0; i < 3; ++i)
    fresh.line_end();
  r.refresh(fresh);
  // The F on row 25 was drawn last, so the cursor first goes up to the region's bottom row.
  const std::string out = log.take();
  EXPECT_EQ(out, "\x1b[A\n\n\n");
  vt.feed(out);
  expect_shows(vt, fresh, TerminalSize{});
}

TEST_F(RendererTest, NoCellReachesTheTerminalAsAControlByte) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    quelb_test::StringSink sink;
    Screen s;
    Renderer r(sink, RenderOptions{utf8, {}}, TerminalSize{});
    for (int code = 0; code < 256; ++code)
      s.put_cell(1 + code / 64, 1 + code % 64, static_cast<std::uint8_t>(code));
    r.refresh(s);
    const std::string out = sink.take();
    VirtualTerminal vt(25, 80);
    vt.feed(out);
    expect_shows(vt, s, TerminalSize{}, utf8);
    EXPECT_EQ(vt.bells, 0);  // code 7 is a dot, not the bell
    if (!utf8) {
      for (unsigned char b : out.substr(kFirstRefresh.size()))
        EXPECT_LT(b, 128) << "non-ASCII byte";
    }
  }
}

TEST_F(RendererTest, CodePageGlyphsGoOutAsUtf8OrAsciiStandIns) {
  // 130 is e acute (U+00E9), 219 the full block (U+2588), 1 the white smiling face (U+263A).
  refresh();
  screen.put_cell(1, 1, 130);
  screen.put_cell(1, 2, 219);
  screen.put_cell(1, 3, 1);
  EXPECT_EQ(refresh(), "\xc3\xa9\xe2\x96\x88\xe2\x98\xba");

  Renderer ascii(log, RenderOptions{false, {}}, TerminalSize{});
  ascii.refresh(screen);
  // The accent dropped, a block as #, the face as o.
  EXPECT_EQ(log.take(), std::string(kFirstRefresh) + "e#o");

  // An ISO-8859-1 terminal has e acute as its byte 0xE9; a block and a face it has not.
  const Cp437Charset latin1("ISO-8859-1");
  Renderer own_set(log, RenderOptions{false, {}}, TerminalSize{});
  own_set.use_charset(&latin1);
  own_set.refresh(screen);
  EXPECT_EQ(log.take(), std::string(kFirstRefresh) + "\xe9#o");
}

TEST_F(RendererTest, CursorShapeAndVisibilityAreSentOnlyWhenTheyChange) {
  refresh();
  struct Step {
    CursorShape shape;
    std::string_view bytes;
  } steps[] = {
      {CursorShape::kUnderline, "\x1b[3 q\x1b[?25h"},
      {CursorShape::kHalfBlock, "\x1b[1 q"},
      {CursorShape::kHalfBlock, ""},
      {CursorShape::kHidden, "\x1b[?25l"},
      {CursorShape::kHalfBlock, "\x1b[?25h"},  // the terminal still has the block shape
      {CursorShape::kUnderline, "\x1b[3 q"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.shape));
    screen.set_cursor_shape(s.shape);
    EXPECT_EQ(refresh(), s.bytes);
  }

  Screen linux_screen;
  RenderOptions console_options;
  console_options.caps.underline_cursor = "\x1b[?2c";
  console_options.caps.block_cursor = "\x1b[?4c";
  Renderer linux_console(log, console_options, TerminalSize{});
  linux_screen.set_cursor_shape(CursorShape::kHalfBlock);
  linux_console.refresh(linux_screen);
  EXPECT_TRUE(log.take().ends_with("\x1b[?4c\x1b[?25h"));  // the console's lower half block
}

TEST_F(RendererTest, BeepsAreTheBell) {
  refresh();
  screen.beep();
  EXPECT_EQ(refresh(), "\a");
}

TEST_F(RendererTest, AResizeRedrawsEverythingAtTheNextRefresh) {
  refresh();
  screen.set_cursor(2, 1);
  put_text(screen, "kept");
  screen.set_cursor_shape(CursorShape::kUnderline);
  refresh();
  const TerminalSize bigger{30, 100};
  renderer.resize(bigger);
  // The terminal may have lost or moved anything: a new one that knows nothing of the old.
  VirtualTerminal vt(bigger.rows, bigger.cols);
  vt.shape = 3;  // but a resize keeps the cursor's shape, so it is not sent again
  const std::string out = refresh();
  EXPECT_TRUE(out.starts_with("\x1b[m\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J")) << out;
  vt.feed(out);
  expect_shows(vt, screen, bigger);

  // repaint() does the same from the grid of the last refresh, with no grid at hand.
  VirtualTerminal again(bigger.rows, bigger.cols);
  again.shape = 3;
  renderer.resize(bigger);
  renderer.repaint();
  ASSERT_EQ(log.writes, 1u);
  again.feed(log.take());
  expect_shows(again, screen, bigger);
}

TEST_F(RendererTest, RestoreSequenceHandsTheTerminalBackWithTheCursorInPlace) {
  EXPECT_EQ(renderer.restore_sequence(), "");  // nothing drawn, nothing to undo
  refresh();
  screen.set_cursor(3, 5);
  refresh();
  // Region and autowrap reset (the region reset homes the cursor, so the move comes last),
  // the terminal's own cursor shape, visible.
  EXPECT_EQ(renderer.restore_sequence(), "\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[3;5H");
  // The shape the terminal reported at start goes back instead, where there was one.
  renderer.set_reset_cursor_shape(2);
  renderer.set_reset_cursor_shape(-1);
  EXPECT_EQ(renderer.restore_sequence(), "\x1b[r\x1b[?7h\x1b[2 q\x1b[?25h\x1b[3;5H");
}

// Random grids on terminals of several sizes: after every refresh the terminal shows what the
// grid holds through its window, as far as it reaches; with the built-in strings, and with
// those of a terminal that has no column move, erase, clear or home, and moves one step at a
// time only.
TEST(Renderer, KeepsTerminalsOfAnySizeInStepWithTheGrid) {
  const TerminalSize sizes[] = {{25, 80}, {24, 80}, {30, 100}, {10, 40},
                                {1, 10},  {2, 81},  {20, 80},  {3, 20}};
  RenderOptions plain;
  for (std::string* s :
       {&plain.caps.column_address, &plain.caps.clear_to_eol, &plain.caps.clear_screen,
        &plain.caps.cursor_home, &plain.caps.cursor_up_n, &plain.caps.cursor_down_n,
        &plain.caps.cursor_right_n, &plain.caps.cursor_left_n})
    s->clear();
  for (const RenderOptions& options : {RenderOptions{}, plain})
    for (const TerminalSize size : sizes) {
      SCOPED_TRACE(testing::Message() << size.rows << "x" << size.cols
                                      << (options.caps.clear_screen.empty() ? " plain" : ""));
      std::mt19937 rng(static_cast<unsigned>(size.rows * 1000 + size.cols));
      quelb_test::StringSink log;
      Screen screen;
      Renderer renderer(log, options, size);
      VirtualTerminal vt(size.rows, size.cols);
      Window window;
      for (int step = 0; step < 400; ++step) {
        switch (rng() % 10) {
          case 0:
            screen.line_end();
            break;
          case 1:
            screen.put_cell(1 + rng() % 25, 1 + rng() % 80, static_cast<std::uint8_t>(rng()));
            break;
          case 2:
            screen.set_cursor(1 + rng() % 24, 1 + rng() % 81);
            break;
          case 3:
            screen.set_cursor_shape(static_cast<CursorShape>(rng() % 3));
            break;
          case 4:
            if (rng() % 20 == 0) {
              screen.clear();
            } else if (rng() % 4 == 0) {
              for (int col = 1; col <= Screen::kCols; ++col)  // the function-key row off
                screen.put_cell(Screen::kRows, col, ' ');
            }
            break;
          default:
            for (int n = static_cast<int>(rng() % 30); n > 0; --n)
              screen.put_char(static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 'a' + rng() % 26));
        }
        if (rng() % 3 == 0) {
          renderer.refresh(screen);
          ASSERT_LE(log.writes, 1u);
          const std::string out = log.take();
          vt.feed(out);
          window.follow(screen, size);
          ASSERT_NO_FATAL_FAILURE(expect_shows(vt, screen, size, true, window))
              << "step " << step << " " << testing::PrintToString(out);
        }
      }
    }
}

}  // namespace
}  // namespace platform

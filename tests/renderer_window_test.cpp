// A terminal shorter than the grid: the window that follows the cursor.
#include <gtest/gtest.h>

#include <string>

#include "console/screen/screen.h"
#include "platform/terminal/renderer.h"
#include "tests/support/doubles.h"
#include "tests/support/virtual_terminal.h"

namespace platform {
namespace {

using namespace testing_terminal;

// A renderer on a terminal model of one size, checked after every refresh.
class ShortTerminal {
 public:
  explicit ShortTerminal(TerminalSize size) : size_(size), renderer_(log_, {}, size), vt_(size) {}

  // Refreshes, checks the terminal against the grid through the window, and gives the bytes.
  std::string refresh() {
    renderer_.refresh(screen);
    const std::string out = log_.take();
    vt_.feed(out);
    window.follow(screen, size_);
    expect_shows(vt_, screen, size_, true, window);
    return out;
  }
  void resize(TerminalSize size) {
    size_ = size;
    renderer_.resize(size);
    // A terminal keeps its cursor's visibility and shape when it changes size.
    VirtualTerminal resized(size);
    resized.visible = vt_.visible;
    resized.shape = vt_.shape;
    vt_ = resized;
    window = Window{};
  }
  void lines(int from, int to) {
    for (int i = from; i <= to; ++i) {
      put_text(screen, "line " + std::to_string(i));
      screen.line_end();
    }
  }
  std::string region() const { return vt_.region(); }

  Screen screen;
  Window window;

 private:
  TerminalSize size_;
  quelb_test::StringSink log_;
  Renderer renderer_;
  VirtualTerminal vt_;
};

TEST(RendererWindow, MovesDownWithTheCursorByScrollingTheTerminal) {
  ShortTerminal t({20, 80});
  t.refresh();
  t.lines(1, 19);  // the cursor on row 20, the last one shown
  t.refresh();
  EXPECT_EQ(t.window.top, 1);
  EXPECT_EQ(t.region(), "1-20");
  t.lines(20, 20);
  // The window moves down one row: a line feed at the region's bottom, then the new line.
  const std::string out = t.refresh();
  EXPECT_EQ(t.window.top, 2);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_LT(out.size(), 20u) << testing::PrintToString(out);
  // Keys typed on the last row are their glyphs alone.
  t.screen.put_char('x');
  t.refresh();
  t.screen.put_char('y');
  EXPECT_EQ(t.refresh(), "y");
}

TEST(RendererWindow, AfterTheOutputAreaScrollsItEndsAtTheCursorsRow) {
  ShortTerminal t({20, 80});
  t.refresh();
  t.lines(1, 30);
  t.refresh();
  EXPECT_EQ(t.window.top, 5);  // rows 5-24
  t.lines(31, 31);
  const std::string out = t.refresh();
  EXPECT_EQ(t.window.top, 5);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_NE(out.find('\n'), std::string::npos) << "a scroll is the terminal's line feed";
  // clear_screen puts the cursor on row 1: the window goes back to the top.
  t.screen.clear();
  t.screen.put_char('a');
  t.refresh();
  EXPECT_EQ(t.window.top, 1);
}

TEST(RendererWindow, TheFunctionKeyRowTakesTheLastRow) {
  ShortTerminal t({24, 80});
  t.refresh();
  t.lines(1, 10);
  t.refresh();
  EXPECT_EQ(t.region(), "1-24");
  for (int col = 1; col <= 80; col += 8)
    t.screen.put_cell(25, col, '1');
  t.refresh();  // rows 1-23, then row 25
  EXPECT_EQ(t.region(), "1-23");
  t.lines(11, 30);
  t.refresh();  // rows 2-24 above it
  EXPECT_EQ(t.window.top, 2);
  for (int col = 1; col <= 80; ++col)
    t.screen.put_cell(25, col, ' ');
  t.refresh();  // rows 1-24 again
  EXPECT_EQ(t.region(), "1-24");
  EXPECT_EQ(t.window.top, 1);
}

TEST(RendererWindow, AResizeRecomputesIt) {
  ShortTerminal t({25, 80});
  t.refresh();
  t.lines(1, 21);  // the cursor on row 22
  t.refresh();
  t.resize({10, 80});
  t.refresh();
  EXPECT_EQ(t.window.top, 13);  // rows 13-22
  t.resize({30, 60});
  t.refresh();
  EXPECT_EQ(t.window.top, 1);
}

}  // namespace
}  // namespace platform

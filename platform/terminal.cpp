#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/stdio.h"

namespace platform {

using console::Cell;
using console::CursorShape;
using console::Screen;

// ---- Choices from the environment -------------------------------------------------------------

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* chosen = nullptr;
  for (const char* v : {lc_all, lc_ctype, lang}) {
    if (v != nullptr && *v != '\0') {
      chosen = v;
      break;
    }
  }
  if (chosen == nullptr) return false;
  std::string lower(chosen);
  for (char& c : lower)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

RenderOptions options_from_environment() {
  RenderOptions o;
  o.utf8 = locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term).starts_with("linux")) {
    o.cursor_style = CursorStyle::kLinuxConsole;
  }
  return o;
}

// ---- Rendering --------------------------------------------------------------------------------

namespace {

// More bells in one refresh would only ring as one.
constexpr int kMaxBells = 4;

std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string cursor_position(int row, int col) {
  if (row == 1 && col == 1) return "\x1b[H";
  if (col == 1) return "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string_view shape_sequence(CursorStyle style, std::optional<CursorShape> shape) {
  const bool linux_console = style == CursorStyle::kLinuxConsole;
  if (!shape) return linux_console ? "\x1b[?0c" : "\x1b[0 q";
  if (*shape == CursorShape::kHalfBlock) return linux_console ? "\x1b[?4c" : "\x1b[1 q";
  return linux_console ? "\x1b[?2c" : "\x1b[3 q";
}

}  // namespace

Renderer::Renderer(console::ByteSink& out, RenderOptions options, TerminalSize size)
    : out_(out), options_(options) {
  resize(size);
}

void Renderer::resize(TerminalSize size) {
  // Some terminals (a fresh pseudo-terminal) report no size at all.
  if (size.rows <= 0 || size.cols <= 0) size = TerminalSize{};
  size_ = size;
  full_ = true;
  row_ = col_ = 0;
}

int Renderer::visible_rows() const {
  return std::min(size_.rows, Screen::kRows);
}
int Renderer::visible_cols() const {
  return std::min(size_.cols, Screen::kCols);
}
int Renderer::region_bottom() const {
  const int bottom = std::min(size_.rows, Screen::kOutputRows);
  return bottom >= 2 ? bottom : 0;
}

void Renderer::refresh(Screen& screen) {
  const Screen::Damage damage = screen.take_damage();
  const std::string out = draw(screen, damage.scrolls, damage.beeps);
  last_ = screen;
  if (!out.empty()) out_.write(out);
}

void Renderer::repaint() {
  full_ = true;
  const std::string out = draw(last_, 0, 0);
  out_.write(out);
}

std::string Renderer::draw(const Screen& screen, int scrolls, int beeps) {
  std::string out;
  // The changed cells are found by comparing with what the terminal shows, not from the damage
  // bits: on a terminal of fewer than 24 rows a scroll brings grid rows into view that were
  // never drawn, and a full repaint has to draw what did not change.
  if (screen.cursor_shape() == CursorShape::kHidden && cursor_visible_ != false) {
    out += "\x1b[?25l";
    cursor_visible_ = false;
  }
  if (full_) {
    out += "\x1b[m\x1b[?7l";
    if (region_bottom() != 0) out += "\x1b[1;" + std::to_string(region_bottom()) + "r";
    out += "\x1b[H\x1b[2J";
    shown_.fill(Cell{});
    row_ = col_ = 1;
    full_ = false;
    drawn_ = true;
  } else if (scrolls > 0) {
    scroll(out, scrolls);
  }
  for (int row = 1; row <= visible_rows(); ++row) {
    const int tail = blank_tail(screen, row);
    draw_cells(out, screen, row, 1, tail - 1);
    if (tail > visible_cols()) continue;
    // The row ends in blanks where the terminal still shows something: erasing to the end of
    // the line may be shorter than writing the blanks.
    const std::string erase = move(row, tail) + "\x1b[K";
    std::string cells;
    draw_cells(cells, screen, row, tail, visible_cols());
    if (erase.size() < cells.size()) {
      // Writing the cells has already marked them as shown; only the cursor differs.
      for (int col = tail; col <= visible_cols(); ++col)
        shown(row, col) = Cell{};
      row_ = row;
      col_ = tail;
      out += erase;
    } else {
      out += cells;
    }
  }
  out.append(std::min(beeps, kMaxBells), '\a');
  if (screen.cursor_shape() != CursorShape::kHidden) show_cursor(out, screen);
  return out;
}

void Renderer::draw_cells(std::string& out, const Screen& screen, int row, int from, int to) {
  for (int col = from; col <= to; ++col) {
    const Cell& cell = screen.cell(row, col);
    if (cell == shown(row, col)) continue;
    // Between the cursor and this cell all cells are unchanged: rewriting them may be
    // shorter than moving over them.
    std::string step = move(row, col);
    if (row_ == row && col_ != 0 && col_ < col) {
      std::string again;
      for (int c = col_; c < col && again.size() <= step.size(); ++c)
        append_glyph(again, shown(row, c).code);
      if (again.size() <= step.size()) step = again;
    }
    out += step;
    write_cell(out, row, col, cell);
  }
}

int Renderer::blank_tail(const Screen& screen, int row) {
  int tail = visible_cols() + 1;
  while (tail > 1 && screen.cell(row, tail - 1) == Cell{})
    --tail;
  // Blanks the terminal already shows at the start of the tail are left alone.
  while (tail <= visible_cols() && shown(row, tail) == Cell{})
    ++tail;
  return tail;
}

void Renderer::scroll(std::string& out, int scrolls) {
  const int bottom = region_bottom();
  if (bottom == 0) return;  // no region: the changed rows are simply rewritten
  const int n = std::min(scrolls, bottom);
  const int at_col = col_ != 0 ? col_ : 1;
  out += move(bottom, at_col);
  out.append(n, '\n');
  row_ = bottom;
  col_ = at_col;
  for (int row = 1; row <= bottom; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col)
      shown(row, col) = row + n <= bottom ? shown(row + n, col) : Cell{};
  }
}

void Renderer::write_cell(std::string& out, int row, int col, Cell cell) {
  append_glyph(out, cell.code);
  shown(row, col) = cell;
  row_ = row;
  // At the terminal's last column the cursor stays put or waits to wrap, depending on the
  // terminal: its column is no longer known.
  col_ = col < size_.cols ? col + 1 : 0;
}

void Renderer::append_glyph(std::string& out, std::uint8_t code) const {
  if (options_.utf8) {
    append_utf8(out, cp437_to_unicode(code));
  } else {
    out += ascii_stand_in(code);
  }
}

void Renderer::show_cursor(std::string& out, const Screen& screen) {
  // A full line's cursor (column 81) stands on column 80.
  const int row = std::min(screen.cursor_row(), visible_rows());
  const int col = std::min({screen.cursor_col(), Screen::kCols, size_.cols});
  out += move(row, col);
  row_ = row;
  col_ = col;
  if (cursor_shape_ != screen.cursor_shape()) {
    cursor_shape_ = screen.cursor_shape();
    out += shape_sequence(options_.cursor_style, cursor_shape_);
  }
  if (cursor_visible_ != true) {
    out += "\x1b[?25h";
    cursor_visible_ = true;
  }
}

std::string Renderer::move(int row, int col) const {
  if (row == row_ && col == col_) return "";
  std::string best = cursor_position(row, col);
  if (row_ == 0) return best;

  std::string vertical[3];
  int vertical_count = 0;
  if (row == row_) {
    vertical[vertical_count++] = "";
  } else if (row > row_) {
    // Inside the scroll region a line feed scrolls at its bottom row and ESC[B stops there, so
    // row 25 below it is reached by position only.
    if (row <= region_bottom()) {
      vertical[vertical_count++] = std::string(row - row_, '\n');
      vertical[vertical_count++] = csi(row - row_, 'B');
    }
  } else {
    vertical[vertical_count++] = csi(row_ - row, 'A');
  }

  std::string horizontal[6];
  int horizontal_count = 0;
  if (col == col_) horizontal[horizontal_count++] = "";
  if (col == 1) horizontal[horizontal_count++] = "\r";
  if (col_ != 0 && col < col_) {
    horizontal[horizontal_count++] = std::string(col_ - col, '\b');
    horizontal[horizontal_count++] = csi(col_ - col, 'D');
  }
  if (col_ != 0 && col > col_) horizontal[horizontal_count++] = csi(col - col_, 'C');
  if (col > 1) {
    horizontal[horizontal_count++] = csi(col, 'G');
    horizontal[horizontal_count++] = "\r" + csi(col - 1, 'C');
  }

  for (int v = 0; v < vertical_count; ++v) {
    for (int h = 0; h < horizontal_count; ++h) {
      if (horizontal[h].size() + vertical[v].size() < best.size())
        best = horizontal[h] + vertical[v];
    }
  }
  return best;
}

std::string Renderer::restore_sequence() const {
  if (!drawn_) return "";
  std::string out = "\x1b[r\x1b[?7h";
  out += shape_sequence(options_.cursor_style, std::nullopt);
  out += "\x1b[?25h";
  const int row = std::clamp(last_.cursor_row(), 1, std::min(size_.rows, Screen::kRows));
  const int col = std::clamp(last_.cursor_col(), 1, std::min(size_.cols, Screen::kCols));
  out += cursor_position(row, col);
  return out;
}

// ---- Emergency restore ------------------------------------------------------------------------

namespace {

// What a signal handler needs to hand the terminal back, kept up to date outside the handler.
// The restore bytes are double-buffered: a new string is written into the buffer not in use
// and then published, so a handler never sees a half-written one.
struct Emergency {
  static constexpr std::size_t kCapacity = 96;
  std::atomic<bool> armed{false};
  int out_fd = -1;
  int modes_count = 0;
  int mode_fd[2] = {-1, -1};
  termios modes[2]{};
  char bytes[2][kCapacity]{};
  std::size_t length[2] = {0, 0};
  std::atomic<int> current{0};
};

Emergency emergency;

void publish_restore_bytes(std::string_view bytes) {
  const int next = 1 - emergency.current.load();
  const std::size_t n = std::min(bytes.size(), Emergency::kCapacity);
  std::memcpy(emergency.bytes[next], bytes.data(), n);
  emergency.length[next] = n;
  emergency.current.store(next);
}

}  // namespace

void emergency_restore() noexcept {
  if (!emergency.armed.exchange(false)) return;
  const int i = emergency.current.load();
  const char* p = emergency.bytes[i];
  std::size_t left = emergency.length[i];
  while (left > 0) {
    const ssize_t n = write(emergency.out_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  for (int k = 0; k < emergency.modes_count; ++k)
    tcsetattr(emergency.mode_fd[k], TCSANOW, &emergency.modes[k]);
}

// ---- The terminal -----------------------------------------------------------------------------

namespace {

// How long a lone Esc waits for the rest of a sequence. Terminals send a key's sequence in one
// go, so a gap this long means the Esc key itself.
constexpr int kEscTimeoutMs = 50;

TerminalSize query_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return TerminalSize{ws.ws_row, ws.ws_col};
  }
  return TerminalSize{};
}

bool same_device(int a, int b) {
  struct stat sa {
  }, sb{};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

// The keyboard's modes: every key reaches the program as it is typed, and nothing else.
void make_raw(termios& t) {
  // Ctrl+S and Ctrl+Q are keys, not flow control; CR stays 13 so that Enter and Ctrl+J differ;
  // all eight bits arrive (UTF-8); a break condition or a parity error is no signal or mark.
  t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK | PARMRK);
  // No echo: the editor shows everything itself. No line buffering: one key at a time. No
  // signal keys: Ctrl+C, Ctrl+Z and Ctrl+\ are keys. IEXTEN off: Ctrl+V and Ctrl+O too.
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Eight-bit characters.
  t.c_cflag = (t.c_cflag & ~CSIZE) | CS8;
  // A read returns as soon as one byte is there; waits with a limit go through poll().
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// The screen's modes: bytes go out as they are, so LF is a pure line feed (the scroll) with no
// CR added.
void make_plain_output(termios& t) {
  t.c_oflag &= ~OPOST;
}

}  // namespace

// The two faces of the terminal that the services see.
class TerminalDisplay : public console::Display {
 public:
  explicit TerminalDisplay(Terminal::Impl& t) : t_(t) {}
  void refresh(console::Screen& screen) override;

 private:
  Terminal::Impl& t_;
};

class TerminalKeyboard : public console::Keyboard {
 public:
  explicit TerminalKeyboard(Terminal::Impl& t) : t_(t) {}
  std::optional<console::Key> read_key() override;
  bool key_waiting() override;
  void discard_waiting() override;

 private:
  Terminal::Impl& t_;
};

struct Terminal::Impl {
  Impl(int in, int out, RenderOptions options);
  void refresh(console::Screen& screen);
  void on_resize();
  std::optional<console::Key> read_key();
  bool key_waiting();
  void discard_waiting();
  void restore();
  void publish() { publish_restore_bytes(renderer.restore_sequence()); }

  int in_fd;
  int out_fd;
  FdSink sink;
  Renderer renderer;
  KeyDecoder decoder;
  TerminalDisplay display{*this};
  TerminalKeyboard keyboard{*this};
  bool restored = false;
  // The modes found at open, with the descriptor of each device they belong to.
  int modes_count = 0;
  int mode_fd[2] = {-1, -1};
  termios modes[2]{};
};

void TerminalDisplay::refresh(console::Screen& screen) {
  t_.refresh(screen);
}
std::optional<console::Key> TerminalKeyboard::read_key() {
  return t_.read_key();
}
bool TerminalKeyboard::key_waiting() {
  return t_.key_waiting();
}
void TerminalKeyboard::discard_waiting() {
  t_.discard_waiting();
}

Terminal::Impl::Impl(int in, int out, RenderOptions options)
    : in_fd(in),
      out_fd(out),
      sink(out),
      renderer(sink, options, query_size(out)),
      decoder(options.utf8) {}

void Terminal::Impl::refresh(console::Screen& screen) {
  if (take_resize()) renderer.resize(query_size(out_fd));
  renderer.refresh(screen);
  publish();
}

void Terminal::Impl::on_resize() {
  if (!take_resize()) return;
  renderer.resize(query_size(out_fd));
  renderer.repaint();
  publish();
}

std::optional<console::Key> Terminal::Impl::read_key() {
  for (;;) {
    if (std::optional<console::Key> k = decoder.next()) return k;
    pollfd fds[2] = {{in_fd, POLLIN, 0}, {resize_wakeup_fd(), POLLIN, 0}};
    const int count = fds[1].fd >= 0 ? 2 : 1;
    const int n = poll(fds, count, decoder.pending() ? kEscTimeoutMs : -1);
    if (n < 0) {
      if (errno != EINTR) return std::nullopt;
      on_resize();
      continue;
    }
    if (n == 0) {
      decoder.timeout();
      continue;
    }
    if (count == 2 && (fds[1].revents & POLLIN)) on_resize();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char buffer[256];
      const ssize_t got = ::read(in_fd, buffer, sizeof buffer);
      if (got > 0) {
        decoder.feed(
            std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got)));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        return std::nullopt;  // the terminal hung up
      }
    }
  }
}

bool Terminal::Impl::key_waiting() {
  // A held partial sequence becomes a key within the Esc timeout at the latest.
  if (decoder.has_key() || decoder.pending()) return true;
  pollfd p{in_fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void Terminal::Impl::discard_waiting() {
  decoder.clear();
  for (;;) {
    pollfd p{in_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    unsigned char buffer[256];
    if (::read(in_fd, buffer, sizeof buffer) <= 0) return;
  }
}

void Terminal::Impl::restore() {
  if (restored) return;
  restored = true;
  emergency.armed.store(false);
  sink.write(renderer.restore_sequence());
  // TCSADRAIN: keys typed but not read stay for whoever reads next.
  for (int k = 0; k < modes_count; ++k)
    tcsetattr(mode_fd[k], TCSADRAIN, &modes[k]);
}

std::unique_ptr<Terminal> Terminal::open(int in_fd, int out_fd) {
  if (out_fd < 0 || isatty(out_fd) != 1) return nullptr;
  termios out_modes{};
  if (tcgetattr(out_fd, &out_modes) != 0) return nullptr;
  const bool keys_here = in_fd >= 0;
  termios in_modes{};
  const bool in_tty = keys_here && isatty(in_fd) == 1 && tcgetattr(in_fd, &in_modes) == 0;
  const bool shared = in_tty && same_device(in_fd, out_fd);

  auto impl = std::make_unique<Impl>(in_fd, out_fd, options_from_environment());
  impl->mode_fd[0] = out_fd;
  impl->modes[0] = out_modes;
  impl->modes_count = 1;
  if (in_tty && !shared) {
    impl->mode_fd[1] = in_fd;
    impl->modes[1] = in_modes;
    impl->modes_count = 2;
  }

  install_signal_handlers();
  emergency.out_fd = out_fd;
  emergency.modes_count = impl->modes_count;
  for (int k = 0; k < impl->modes_count; ++k) {
    emergency.mode_fd[k] = impl->mode_fd[k];
    emergency.modes[k] = impl->modes[k];
  }
  impl->publish();
  emergency.armed.store(true);

  termios screen_modes = out_modes;
  make_plain_output(screen_modes);
  if (shared) {
    make_raw(screen_modes);
  } else {
    // Keys come from elsewhere: whatever is typed here must not echo into the picture.
    screen_modes.c_lflag &= ~(ECHO | ECHONL);
    if (in_tty) {
      termios key_modes = in_modes;
      make_raw(key_modes);
      tcsetattr(in_fd, TCSADRAIN, &key_modes);
    }
  }
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are used, not dropped.
  tcsetattr(out_fd, TCSADRAIN, &screen_modes);
  return std::unique_ptr<Terminal>(new Terminal(std::move(impl)));
}

Terminal::Terminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Terminal::~Terminal() {
  restore();
}

console::Display& Terminal::display() {
  return impl_->display;
}

console::Keyboard& Terminal::keyboard() {
  return impl_->keyboard;
}

void Terminal::restore() {
  impl_->restore();
}

}  // namespace platform

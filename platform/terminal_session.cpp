#include "platform/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/renderer.h"
#include "platform/signals.h"
#include "platform/stdio.h"
#include "platform/terminal_options.h"
#include "platform/terminal_restore.h"

namespace platform {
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
  explicit TerminalDisplay(TerminalSession::Impl& t) : t_(t) {}
  void refresh(console::Screen& screen) override;

 private:
  TerminalSession::Impl& t_;
};

class TerminalKeyboard : public console::Keyboard {
 public:
  explicit TerminalKeyboard(TerminalSession::Impl& t) : t_(t) {}
  std::optional<console::Key> read_key() override;
  bool key_waiting() override;
  void discard_waiting() override;

 private:
  TerminalSession::Impl& t_;
};

struct TerminalSession::Impl {
  Impl(int in, int out, RenderOptions options);
  void refresh(console::Screen& screen);
  void on_resize();
  std::optional<console::Key> read_key();
  bool key_waiting();
  void discard_waiting();
  void take_modes();
  void restore();
  void publish() {
    publish_restore_bytes((keypad_set ? keypad_off : "") + renderer.restore_sequence());
  }

  int in_fd;
  int out_fd;
  FdSink sink;
  Renderer renderer;
  KeyDecoder decoder;
  TerminalDisplay display{*this};
  TerminalKeyboard keyboard{*this};
  // The modes as found: the screen's, then the keys' own when they come from another terminal.
  FoundModes found[2];
  int found_count = 1;
  // Keys and screen are one device, so its modes serve both.
  bool shared = false;
  // This session has handed the terminal back (a later session may hold the record again).
  bool restored = false;
  // Keypad transmit mode: sent with the modes when the keys are this terminal's; its undoing
  // then leads the restore bytes.
  std::string keypad_on;
  std::string keypad_off;
  bool keypad_set = false;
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

TerminalSession::Impl::Impl(int in, int out, RenderOptions options)
    : in_fd(in),
      out_fd(out),
      sink(out),
      renderer(sink, options, query_size(out)),
      decoder(options.utf8),
      keypad_on(options.caps.keypad_on),
      keypad_off(options.caps.keypad_off) {}

void TerminalSession::Impl::refresh(console::Screen& screen) {
  if (take_resize()) renderer.resize(query_size(out_fd));
  renderer.refresh(screen);
  publish();
}

void TerminalSession::Impl::on_resize() {
  if (!take_resize()) return;
  renderer.resize(query_size(out_fd));
  renderer.repaint();
  publish();
}

std::optional<console::Key> TerminalSession::Impl::read_key() {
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

bool TerminalSession::Impl::key_waiting() {
  // A held partial sequence becomes a key within the Esc timeout at the latest.
  if (decoder.has_key() || decoder.pending()) return true;
  pollfd p{in_fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void TerminalSession::Impl::discard_waiting() {
  decoder.clear();
  for (;;) {
    pollfd p{in_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    unsigned char buffer[256];
    if (::read(in_fd, buffer, sizeof buffer) <= 0) return;
  }
}

void TerminalSession::Impl::take_modes() {
  termios screen_modes = found[0].modes;
  make_plain_output(screen_modes);
  if (shared) {
    make_raw(screen_modes);
  } else {
    // Keys come from elsewhere: whatever is typed here must not echo into the picture.
    screen_modes.c_lflag &= ~(ECHO | ECHONL);
    if (found_count == 2) {
      termios key_modes = found[1].modes;
      make_raw(key_modes);
      tcsetattr(in_fd, TCSADRAIN, &key_modes);
    }
  }
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are used, not dropped.
  tcsetattr(out_fd, TCSADRAIN, &screen_modes);
  if (shared && !keypad_on.empty()) {
    keypad_set = true;
    publish();
    sink.write(keypad_on);
  }
}

void TerminalSession::Impl::restore() {
  if (restored) return;
  restored = true;
  restore_terminal();
}

std::unique_ptr<TerminalSession> TerminalSession::open(int in_fd, int out_fd) {
  if (out_fd < 0 || isatty(out_fd) != 1) return nullptr;
  termios out_modes{};
  if (tcgetattr(out_fd, &out_modes) != 0) return nullptr;
  const bool keys_here = in_fd >= 0;
  termios in_modes{};
  const bool in_tty = keys_here && isatty(in_fd) == 1 && tcgetattr(in_fd, &in_modes) == 0;
  const bool shared = in_tty && same_device(in_fd, out_fd);

  auto impl = std::make_unique<Impl>(in_fd, out_fd, options_from_environment());
  impl->found[0] = {out_fd, out_modes};
  impl->found[1] = {in_fd, in_modes};
  impl->found_count = in_tty && !shared ? 2 : 1;
  impl->shared = shared;
  install_signal_handlers();
  keep_terminal_record(out_fd, impl->found, impl->found_count);
  impl->take_modes();
  return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(impl)));
}

TerminalSession::TerminalSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalSession::~TerminalSession() {
  restore();
}

console::Display& TerminalSession::display() {
  return impl_->display;
}

console::Keyboard& TerminalSession::keyboard() {
  return impl_->keyboard;
}

void TerminalSession::restore() {
  impl_->restore();
}

}  // namespace platform

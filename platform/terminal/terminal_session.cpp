#include "platform/terminal/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "platform/keys/key_decoder.h"
#include "platform/signals.h"
#include "platform/stdio.h"
#include "platform/terminal/cp437_charset.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_options.h"
#include "platform/terminal/terminal_queries.h"
#include "platform/terminal/terminal_restore.h"

namespace platform {
namespace {

// How long a lone Esc waits for the rest of a sequence. Terminals send a key's sequence in one
// go, so a gap this long means the Esc key itself.
constexpr int kEscTimeoutMs = 50;
// How long the end waits at most for the terminal's answers to the queries of the start.
constexpr int kReplyLimitMs = 1000;

TerminalSize query_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return TerminalSize{ws.ws_row, ws.ws_col};
  }
  return TerminalSize{};
}

bool term_starts_with(std::string_view family) {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term).starts_with(family);
}

// The Linux console has neither key form, and takes some of the queries for other requests.
bool linux_console() {
  return term_starts_with("linux");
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
  bool take_typed_break() override;

 private:
  TerminalSession::Impl& t_;
};

struct TerminalSession::Impl {
  Impl(int in, int out, RenderOptions options);
  void refresh(console::Screen& screen);
  // Acts on the signals noted since the last look: a continue after a stop takes the terminal
  // again and repaints it; a resize repaints at once when `repaint` is set, else at the next
  // refresh.
  void note_signals(bool repaint);
  void resume();
  std::optional<console::Key> read_key();
  bool key_waiting();
  void discard_waiting();
  // Whether a break key has been typed, without waiting: what has arrived is decoded, and a
  // break among the keys is taken, the others stay.
  bool take_typed_break();
  // Reads what has arrived into the decoder; false when the terminal hung up.
  bool read_input();
  // Acts on the terminal's replies to the queries of the start.
  void take_replies();
  // Waits for the answers to the queries that have not come yet, before the end.
  void settle_replies();
  void take_modes();
  void restore();
  // What hands the terminal back, made now, outside any signal handler: the keypad's transmit
  // mode and the key form undone, then the renderer's modes.
  void publish() {
    std::string bytes = keypad_set ? keypad_off : "";
    bytes += queries.undo();
    bytes += renderer.restore_sequence();
    publish_restore_bytes(bytes);
  }

  int in_fd;
  int out_fd;
  FdSink sink;
  Renderer renderer;
  KeyDecoder decoder;
  TerminalQueries queries{false};
  // The code page in the locale's own character set, for a terminal that is not UTF-8.
  std::unique_ptr<Cp437Charset> charset;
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
bool TerminalKeyboard::take_typed_break() {
  return t_.take_typed_break();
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
  note_signals(false);
  renderer.refresh(screen);
  publish();
}

void TerminalSession::Impl::note_signals(bool repaint) {
  if (take_continued()) resume();
  if (!take_resize()) return;
  renderer.resize(query_size(out_fd));
  if (!repaint) return;
  renderer.repaint();
  publish();
}

void TerminalSession::Impl::resume() {
  if (restored) return;
  // The stop handed the terminal back as at an end (or a SIGSTOP left it as it was): its modes
  // are set again and everything is drawn anew, the cursor's shape included. The answer being
  // typed lives in the grid and the editor, so it is drawn as it stood.
  SuspendBlocker no_stop_here;
  take_modes();
  sink.write(queries.enable());
  rearm_terminal_record();
  renderer.forget_cursor();
  renderer.repaint();
  publish();
}

std::optional<console::Key> TerminalSession::Impl::read_key() {
  for (;;) {
    note_signals(true);
    if (std::optional<console::Key> k = decoder.next()) return k;
    pollfd fds[2] = {{in_fd, POLLIN, 0}, {wakeup_fd(), POLLIN, 0}};
    const int count = fds[1].fd >= 0 ? 2 : 1;
    const int n = poll(fds, count, decoder.pending() ? kEscTimeoutMs : -1);
    if (n < 0) {
      if (errno != EINTR) return std::nullopt;
      continue;
    }
    if (n == 0) {
      decoder.timeout();
      continue;
    }
    // The flags are looked at at the top of the loop, after this.
    if (count == 2 && (fds[1].revents & POLLIN)) drain_wakeup();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !read_input()) return std::nullopt;
  }
}

bool TerminalSession::Impl::read_input() {
  unsigned char buffer[256];
  const ssize_t got = ::read(in_fd, buffer, sizeof buffer);
  if (got > 0) {
    // A reply is acted on where it stands among the keys: those after it may be in the key
    // form that it turns on.
    for (ssize_t i = 0; i < got; ++i) {
      decoder.feed(buffer[i]);
      if (decoder.has_reply()) take_replies();
    }
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

void TerminalSession::Impl::take_replies() {
  while (std::optional<TerminalReply> reply = decoder.next_reply()) {
    const std::string on = queries.on_reply(*reply);
    if (!on.empty()) {
      sink.write(on);
      decoder.set_key_forms(queries.forms());
    }
    renderer.set_reset_cursor_shape(queries.cursor_shape());
    publish();
  }
}

bool TerminalSession::Impl::key_waiting() {
  // A held partial sequence becomes a key within the Esc timeout at the latest. What has
  // arrived is decoded first: a terminal's reply is no key.
  for (;;) {
    if (decoder.has_key() || decoder.pending()) return true;
    pollfd p{in_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !read_input()) return false;
  }
}

void TerminalSession::Impl::discard_waiting() {
  // Decoded, not dropped unseen: a reply among the keys still counts.
  for (;;) {
    pollfd p{in_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !read_input()) break;
  }
  decoder.clear();
}

bool TerminalSession::Impl::take_typed_break() {
  for (;;) {
    pollfd p{in_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || !read_input()) break;
  }
  return decoder.take_typed_break();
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
    decoder.set_application_keypad(true);
    publish();
    sink.write(keypad_on);
  }
}

void TerminalSession::Impl::settle_replies() {
  // A run that ends at once (an output fault, an error at the first step) must not leave the
  // terminal's answers to the shell that reads next. Every terminal answers the device
  // attributes request at once; the limit is for one that does not.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyLimitMs);
  while (queries.awaiting()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{in_fd, POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !read_input()) return;
  }
}

void TerminalSession::Impl::restore() {
  if (restored) return;
  restored = true;
  settle_replies();
  restore_terminal();
}

std::unique_ptr<TerminalSession> TerminalSession::open(int in_fd, int out_fd) {
  return open(in_fd, out_fd, options_from_environment());
}

std::unique_ptr<TerminalSession> TerminalSession::open(int in_fd, int out_fd,
                                                       const RenderOptions& options) {
  if (out_fd < 0 || isatty(out_fd) != 1) return nullptr;
  termios out_modes{};
  if (tcgetattr(out_fd, &out_modes) != 0) return nullptr;
  const bool keys_here = in_fd >= 0;
  termios in_modes{};
  const bool in_tty = keys_here && isatty(in_fd) == 1 && tcgetattr(in_fd, &in_modes) == 0;
  const bool shared = in_tty && same_device(in_fd, out_fd);

  auto impl = std::make_unique<Impl>(in_fd, out_fd, options);
  if (!options.utf8) {
    // The locale's character set as the C library names it; made once, for this terminal.
    setlocale(LC_CTYPE, "");
    impl->charset = std::make_unique<Cp437Charset>(nl_langinfo(CODESET));
    impl->renderer.use_charset(impl->charset.get());
    impl->decoder.use_charset(*impl->charset);
  }
  // The terminal is asked for its key forms only where its replies come back to this
  // program: keys and screen are one device.
  impl->queries = TerminalQueries(shared && !linux_console(), options.caps.asks_cursor_shape);
  // Its keypad Enter sends LF in every keypad mode: without a key form, LF accepts as well.
  impl->decoder.set_line_feed_is_enter(term_starts_with("alacritty"));
  impl->found[0] = {out_fd, out_modes};
  impl->found[1] = {in_fd, in_modes};
  impl->found_count = in_tty && !shared ? 2 : 1;
  impl->shared = shared;
  install_terminal_signal_handlers();
  SuspendBlocker no_stop_here;
  keep_terminal_record(out_fd, impl->found, impl->found_count);
  impl->take_modes();
  impl->sink.write(impl->queries.queries());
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

/*
 * Takes over a terminal, draws on it and gives it back. open() checks the descriptors, builds the
 * Impl and then, with signals held back, keeps the record, takes the modes and sends the queries.
 * Later refreshes and replies rebuild the restore bytes through publish(), so that a signal
 * handler finds in the record what it has to undo. restore() ends the session once, whether the
 * program or the destructor calls it first.
 */
#include "platform/terminal/terminal_session.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/charset/cp437_charset.h"
#include "platform/signals.h"
#include "platform/terminal/terminal_queries.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_session_parts.h"
#include "platform/terminfo/terminal_options.h"

namespace platform {
namespace {

// Two descriptors match when both are character devices with the same st_rdev, even if opened
// separately; a failed fstat() counts as different, and then open() does not ask the terminal
// anything.
bool same_device(int a, int b) {
  struct stat sa {
  }, sb{};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

}  // namespace

void TerminalDisplay::refresh(console::Screen& screen) {
  t_.refresh(screen);
}

TerminalSession::Impl::Impl(int in, int out, const RenderOptions& options, TerminalModes taken)
    : in_fd(in),
      out_fd(out),
      sink(out),
      renderer(sink, options, terminal_size(out)),
      modes(std::move(taken)),
      input(in, options.utf8, *this) {}

void TerminalSession::Impl::take_modes() {
  SignalBlocker no_signal_here;
  const std::string_view keypad_on = modes.take();
  if (keypad_on.empty()) return;
  input.decoder().set_application_keypad(true);
  publish();
  sink.write(keypad_on);
}

void TerminalSession::Impl::refresh(console::Screen& screen) {
  // Passing false leaves a noted resize to the drawing below; with true the screen would be
  // repainted here and then refreshed again.
  note_signals(false);
  if (renderer.drawn()) {
    renderer.refresh(screen);
    publish();
    return;
  }
  // The first drawing sets the renderer's modes (autowrap, the scroll region).
  SignalBlocker no_signal_here;
  // Until publish() has run, the record lacks the undoing of the modes this drawing sets, so a
  // signal let in between the two would leave them on.
  renderer.refresh(screen);
  publish();
}

void TerminalSession::Impl::reply_taken(std::string_view switch_on) {
  renderer.set_reset_cursor_shape(input.queries().cursor_shape());
  // The key form's undoing is in the record before the form is turned on.
  publish();
  sink.write(switch_on);
  publish_replies_due(in_fd, input.queries().answers_due());
}

void TerminalSession::Impl::answers_given_up() {
  publish_replies_due(in_fd, 0);
}

void TerminalSession::Impl::publish() {
  std::string bytes(modes.keypad_undo());
  bytes += input.queries().undo();
  bytes += renderer.restore_sequence();
  publish_restore_bytes(bytes);
}

void TerminalSession::Impl::restore() {
  if (restored) return;
  restored = true;
  // restore_terminal() reads no input and keeps what is unread, so replies still due are settled
  // first; restored is already true, so a continue noted from here on makes resume() return
  // without taking the terminal again.
  input.settle_replies();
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

  auto impl =
      std::make_unique<Impl>(in_fd, out_fd, options,
                             TerminalModes(out_fd, out_modes, in_fd, in_tty, in_modes, shared,
                                           options.caps.keypad_on, options.caps.keypad_off));
  if (!options.utf8) {
    // Made once, for this terminal.
    impl->charset = std::make_unique<Cp437Charset>(options.charset);
    impl->renderer.use_charset(impl->charset.get());
    impl->input.decoder().use_charset(*impl->charset);
  }
  // The terminal is asked for its key forms only where its replies come back to this
  // program: keys and screen are one device.
  impl->input.ask(
      TerminalQueries(shared && options.caps.answers_queries, options.caps.asks_cursor_shape));
  impl->input.decoder().set_line_feed_is_enter(options.caps.line_feed_is_enter);
  install_terminal_signal_handlers();
  SignalBlocker no_signal_here;
  impl->modes.keep_record();
  impl->take_modes();
  const TerminalQueries& queries = impl->input.queries();
  // Two answers are due, three with the cursor shape, none when the terminal is not asked. Signals
  // stay held until the return, so a handler meets the modes, this count and the queries all in
  // place.
  publish_replies_due(in_fd, queries.answers_due());
  impl->sink.write(queries.queries());
  impl->input.queries_sent();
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

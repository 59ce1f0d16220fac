#include "platform/terminal/line_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/charset/cp437.h"
#include "platform/signals.h"
#include "platform/terminal/terminal_restore.h"

namespace platform {
namespace {

// The modes a line at a time needs: the line discipline collects, echoes and edits the line,
// Enter ends it as a line feed, Ctrl+C and Ctrl+Z are signals, and an echoed line end returns
// to column 1. A typed control key is echoed as ^ and a letter, so that an arrow key's escape
// sequence is not sent back as one. Everything else stays as found.
termios line_modes(termios t) {
  t.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ISIG;
  t.c_iflag |= ICRNL;
  t.c_iflag &= ~(INLCR | IGNCR);
  t.c_oflag |= OPOST | ONLCR;
  return t;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

std::unique_ptr<LineTerminal> LineTerminal::open(int fd) {
  termios found{};
  if (fd < 0 || isatty(fd) != 1 || tcgetattr(fd, &found) != 0) return nullptr;
  install_terminal_signal_handlers();
  std::unique_ptr<LineTerminal> t(new LineTerminal(fd, found));
  SignalBlocker no_signal_here;
  const FoundModes record{fd, found};
  keep_terminal_record(fd, &record, 1);
  t->take_modes();
  set_break_on_interrupt(true);
  return t;
}

LineTerminal::LineTerminal(int fd, const termios& found) : fd_(fd), found_(found) {}

LineTerminal::~LineTerminal() {
  restore();
}

void LineTerminal::take_modes() {
  const termios wanted = line_modes(found_);
  if (!same_modes(wanted, found_)) set_modes(wanted);
}

void LineTerminal::set_modes(const termios& modes) {
  SignalBlocker no_signal_here;
  tcsetattr(fd_, TCSADRAIN, &modes);
}

void LineTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  set_break_on_interrupt(false);
  restore_terminal();
}

void LineTerminal::note_signals() {
  if (take_continued() && !restored_) {
    SignalBlocker no_signal_here;
    rearm_terminal_record();
    take_modes();
  }
  if (take_break()) break_held_ = true;
}

std::optional<console::Key> LineTerminal::read_key() {
  for (;;) {
    note_signals();
    if (break_held_) {
      // The line discipline has dropped the line typed so far; so is what is held of it.
      break_held_ = false;
      held_.clear();
      next_ = 0;
      return console::Key::character(3);
    }
    while (next_ < held_.size()) {
      if (std::optional<console::Key> k =
              line_ends_.take(static_cast<std::uint8_t>(held_[next_++])))
        return k;
    }
    if (ended_) return std::nullopt;
    if (!wait_for_input()) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      held_.assign(buffer, static_cast<std::size_t>(got));
      next_ = 0;
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;  // Ctrl+D on an empty line, or the terminal hung up
    }
  }
}

bool LineTerminal::wait_for_input() {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeup_fd(), POLLIN, 0}};
  const int count = fds[1].fd >= 0 ? 2 : 1;
  if (poll(fds, count, -1) < 0) {
    if (errno != EINTR) ended_ = true;
    return false;
  }
  if (count == 2 && (fds[1].revents & POLLIN)) drain_wakeup();
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool LineTerminal::take_typed_break() {
  note_signals();
  return std::exchange(break_held_, false);
}

std::optional<console::Key> LineTerminal::read_any_key() {
  termios one_key = line_modes(found_);
  one_key.c_lflag &= ~(ICANON | ECHO);
  one_key.c_cc[VMIN] = 1;
  one_key.c_cc[VTIME] = 0;
  std::optional<console::Key> key;
  while (!ended_) {
    // A continue takes the line modes again: the one-key modes follow each look.
    note_signals();
    if (break_held_) {
      break_held_ = false;
      key = console::Key::character(3);
      break;
    }
    set_modes(one_key);
    if (!wait_for_input()) continue;
    // A key's sequence arrives in one go and is taken whole, so none of it is left over.
    unsigned char buffer[64];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      key = console::Key::character(buffer[0]);
      break;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) ended_ = true;
  }
  if (!restored_) set_modes(line_modes(found_));
  return key;
}

bool LineTerminal::key_waiting() {
  note_signals();
  if (break_held_ || next_ < held_.size()) return true;
  // In canonical mode the terminal is readable only once a whole line has been typed.
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void LineTerminal::discard_waiting() {
  note_signals();
  break_held_ = false;
  held_.clear();
  next_ = 0;
  tcflush(fd_, TCIFLUSH);
}

void TerminalTextSink::write(std::string_view bytes) {
  if (bytes.empty()) return;
  std::string out;
  out.reserve(bytes.size() + 1);
  if (cr_held_ && bytes.front() != '\n') out += '\r';
  cr_held_ = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      if (i + 1 == bytes.size()) {
        cr_held_ = true;
      } else if (bytes[i + 1] != '\n') {
        out += '\r';
      }
    } else if ((c >= 32 && c < 127) || c == '\n') {
      out += static_cast<char>(c);
    } else if (utf8_) {
      append_utf8(out, cp437_to_unicode(c));
    } else {
      out += ascii_stand_in(c);
    }
  }
  out_.write(out);
}

void TerminalTextSink::flush() {
  if (!cr_held_) return;
  cr_held_ = false;
  out_.write("\r");
}

}  // namespace platform

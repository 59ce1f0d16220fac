// Keypad transmit mode on a pseudo-terminal whose type has it: on with the modes, off first
// among the bytes that hand the terminal back.
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/screen/screen.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminfo/terminal_capabilities.h"

namespace platform {
namespace {

std::string drain(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) return all;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return all;
    all.append(buffer, static_cast<std::size_t>(n));
  }
}

TEST(TerminalKeypad, OnWhileRunningAndOffAtTheEnd) {
  if (!capabilities_for("vt100").has_entry) GTEST_SKIP() << "no terminfo entry for vt100";
  int master = -1;
  int slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) GTEST_SKIP() << "no pseudo-terminal";
  const char* old = std::getenv("TERM");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("TERM", "vt100", 1);

  std::unique_ptr<TerminalSession> t = TerminalSession::open(slave, slave);
  ASSERT_NE(t, nullptr);
  // Nothing else before the first refresh but the key form queries, which the terminal
  // answers with its device attributes alone (no cursor shape query: vt100 has no shapes).
  EXPECT_EQ(drain(master), "\x1b[?1h\x1b=\x1b[?u\x1b[c\x1b[?4m\x1b[c");
  ASSERT_EQ(write(master, "\x1b[?1;2c\x1b[?1;2c", 14), 14);
  console::Screen screen;
  screen.put_char('Q');
  t->display().refresh(screen);
  t->restore();
  const std::string out = drain(master);
  // vt100 has no visibility or shapes, and no column move: the entry's own strings.
  EXPECT_TRUE(out.starts_with("\x1b[m\x0f\x1b[?7l\x1b[1;24r\x1b[H\x1b[JQ")) << out;
  EXPECT_TRUE(out.ends_with("Q\x1b[?1l\x1b>\x1b[r\x1b[?7h\x1b[1;2H")) << out;

  // Keys and screen on different devices: the keypad is left alone.
  t.reset();
  int other_master = -1;
  int other_slave = -1;
  ASSERT_EQ(openpty(&other_master, &other_slave, nullptr, nullptr, &ws), 0);
  t = TerminalSession::open(other_slave, slave);
  ASSERT_NE(t, nullptr);
  t->restore();
  EXPECT_EQ(drain(master), "");
  t.reset();

  if (saved) {
    setenv("TERM", saved->c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  for (int fd : {master, slave, other_master, other_slave})
    close(fd);
}

}  // namespace
}  // namespace platform

// A printer device that stops taking bytes, with the program on a terminal: Ctrl+C while the run
// waits for the device ends it with *Break* and 130, and the terminal is handed back as it was
// found. On a terminal that is drawn on Ctrl+C is a byte among the keys; on one written a line
// at a time it comes as SIGINT.

#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "tests/support/pty_program.h"
#include "tests/support/stalled_fifo.h"
#include "tests/support/worked_example.h"

namespace {

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(PrinterWait, CtrlCEndsTheWaitForAStalledDevice) {
  for (const char* term : {"xterm-256color", "dumb"}) {
    SCOPED_TRACE(term);
    quelb_test::StalledFifo fifo;
    if (!fifo.ready()) GTEST_SKIP() << "no one-page FIFO here";
    quelb_test::PtyOptions options;
    options.env["TERM"] = term;
    options.env["QUELB_PRINTER"] = fifo.path();
    // Far beyond any wait of the test: only the break can end the run in time.
    options.env["QUELB_PRINTER_TIMEOUT"] = "600";
    quelb_test::PtyProgram run(options);
    ASSERT_TRUE(run.started());
    const auto shows = [&](const char* text) {
      return run.screen().dump().find(text) != std::string::npos;
    };
    // Typed once the terminal is in the program's modes; the last answer once it is asked for,
    // since a terminal written a line at a time echoes what is typed ahead where it comes.
    ASSERT_TRUE(run.wait_until("the first prompt", [&] { return shows("N=?"); }));
    const std::string answers = quelb_test::worked_example("S");
    run.type(answers.substr(0, answers.size() - 2));
    ASSERT_TRUE(run.wait_until("the print question", [&] {
      return shows("DESEJA IMPRIMIR O RESULTADO (S/N)??") && run.input_queued() == 0;
    }));
    run.type("S\r");
    // The answer is shown before the printer is opened.
    ASSERT_TRUE(run.wait_until("the answer to the print question", [&] {
      return shows("DESEJA IMPRIMIR O RESULTADO (S/N)?? S") && run.input_queued() == 0;
    }));
    run.run_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(shows("*Break*"));
    run.type("\x03");
    ASSERT_TRUE(run.wait_until("*Break* and the final key wait", [&] {
      return shows("*Break*") && shows("Hit any key to return to system");
    }));
    ASSERT_TRUE(run.wait_key_wait());
    run.type("y");
    EXPECT_EQ(run.wait_exit(), 130);
    EXPECT_TRUE(same_modes(run.modes(), run.found_modes()));
    EXPECT_EQ(run.input_queued(), 0);
    // Nothing of the copy was taken.
    EXPECT_EQ(fifo.drain().find_first_not_of('#'), std::string::npos);
  }
}

}  // namespace

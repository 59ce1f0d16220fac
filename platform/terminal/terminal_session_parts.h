#pragma once
// The pieces of a terminal session (terminal_session.h), for the files that make it up:
// terminal_session.cpp opens it, draws and hands it back; terminal_suspend.cpp follows the
// signals noted while it runs (a continue after a stop, a resize); the modes are
// terminal_modes.h's, the keys and the replies terminal_input.h's.

#include <memory>
#include <string_view>

#include "console/screen/display.h"
#include "console/screen/keyboard.h"
#include "platform/charset/cp437_charset.h"
#include "platform/stdio.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_session.h"

namespace platform {

// The terminal's size as the system has it; none when it does not say.
TerminalSize terminal_size(int fd);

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
  explicit TerminalKeyboard(TerminalInput& input) : input_(input) {}
  std::optional<console::Key> read_key() override { return input_.read_key(); }
  bool key_waiting() override { return input_.key_waiting(); }
  void discard_waiting() override { input_.discard_waiting(); }
  bool take_typed_break() override { return input_.take_typed_break(); }

 private:
  TerminalInput& input_;
};

struct TerminalSession::Impl final : TerminalInput::Events {
  Impl(int in, int out, const RenderOptions& options, TerminalModes taken);

  // Takes the modes with the signals that end or stop the run held back: the record holds
  // their undoing before the keypad's transmit mode is sent.
  void take_modes();
  void refresh(console::Screen& screen);
  // A continue after a stop takes the terminal again and repaints it; a resize repaints at
  // once when `repaint` is set, else at the next refresh. In terminal_suspend.cpp.
  void note_signals(bool repaint);
  void note_signals() override { note_signals(true); }
  void resume();
  void reply_taken(std::string_view switch_on) override;
  void answers_given_up() override;
  void restore();
  // What hands the terminal back, made now, outside any signal handler: the keypad's transmit
  // mode and the key form undone, then the renderer's modes.
  void publish();

  int in_fd;
  int out_fd;
  FdSink sink;
  Renderer renderer;
  TerminalModes modes;
  TerminalInput input;
  // The code page in the locale's own character set, for a terminal that is not UTF-8.
  std::unique_ptr<Cp437Charset> charset;
  TerminalDisplay display{*this};
  TerminalKeyboard keyboard{input};
  // This session has handed the terminal back (a later session may hold the record again).
  bool restored = false;
};

}  // namespace platform

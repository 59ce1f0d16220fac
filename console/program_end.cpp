/*
 * Turns the way a run ended into output, exit steps and a process exit status. The ending is
 * reported first, then the printer is closed, a final key may be awaited, standard output is
 * flushed and the display refreshed. An ending thrown by these steps goes through the same path
 * again.
 */
#include "console/program_end.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace console {

void DirectOutput::write(std::string_view bytes) {
  if (redirected_) {
    out_.write(bytes);
  } else {
    for (unsigned char c : bytes)
      screen_.put_char(c);
  }
}

void DirectOutput::line_end() {
  if (redirected_) out_.write("\r\n");
  screen_.line_end();
}

int ProgramEnd::finish(const ProgramEnding& ending) {
  const std::uint16_t code = ending.error_code;
  report(ending);
  try {
    exit_sequence(code);
  } catch (const ProgramEnding& late) {
    // Closing the printer channel can fail: a spooler takes the copy only then. That error is
    // reported like any other, and the exit steps run again with the channel already closed.
    return finish(late);
  }
  if (code == 0) return 0;
  if (code == kMsgBreak) return 130;
  // Only the low byte is kept, so the group in the high byte is lost: 0x0139 would give 57.
  return code & 0xFF;
}

void ProgramEnd::report(const ProgramEnding& ending) {
  const std::uint16_t code = ending.error_code;
  if (code == 0) return;
  if (code == kMsgBreak) {
    devices_.keyboard.discard_waiting();
    out_.write(message_catalogue(kMsgBreak));
    return;
  }
  statement_.abandon();
  out_.line_end();
  out_.write(message_catalogue(code));
  if ((code >> 8) != kGroupStartupFault) {
    // Four hex digits, a colon, four hex digits and the terminating null fill the ten bytes
    // exactly.
    char place[10];
    std::snprintf(place, sizeof place, "%04X:%04X", ending.place.segment, ending.place.offset);
    out_.write(message_catalogue(kMsgIn));
    out_.write(message_catalogue(kMsgModule));
    out_.write("QUELB   ");
    out_.write(message_catalogue(kMsgAtAddress));
    out_.write(place);
  }
  out_.line_end();
}

void ProgramEnd::exit_sequence(std::uint16_t error_code) {
  // Comes before the key wait, so that a failure here skips the remaining steps and the repeated
  // finish does them once.
  printer_.close();
  if (error_code != 0 && (error_code >> 8) != kGroupStartupFault && !devices_.stdin_redirected &&
      (!devices_.stdout_redirected || devices_.answers_echoed)) {
    final_key_wait();
  }
  devices_.std_out.flush();
  devices_.display.refresh(screen_);
}

void ProgramEnd::final_key_wait() {
  out_.line_end();
  out_.write(message_catalogue(kMsgHitAnyKey));
  devices_.display.refresh(screen_);
  std::this_thread::sleep_for(std::chrono::milliseconds(devices_.final_pause_ms));
  // Keys typed up to the end of the pause are dropped, so they cannot end the wait below.
  devices_.keyboard.discard_waiting();
  screen_.set_cursor_shape(CursorShape::kUnderline);
  devices_.display.refresh(screen_);
  devices_.keyboard.read_any_key();
  screen_.set_cursor_shape(CursorShape::kHidden);
  out_.line_end();
}

}  // namespace console

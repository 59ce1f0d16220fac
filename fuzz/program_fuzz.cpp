// The whole program on a redirected standard input: every run ends normally, with the break
// key, or with a numbered error; a bounded input always ends, at worst with error 62.

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/dialogue.h"
#include "calc/integration.h"
#include "console/byte_sink.h"
#include "console/console.h"
#include "console/display.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "console/printer.h"
#include "console/screen.h"
#include "fuzz/fuzz_check.h"

namespace {

class FakePrinter : public console::PrinterDevice {
 public:
  std::uint16_t open() override { return 0; }
  std::uint16_t write_byte(std::uint8_t) override { return 0; }
  void close() override {}
};

// The keys a redirected standard input gives: each byte the key of that code, a line feed
// taken as Enter unless it directly follows a carriage return, where it is dropped.
void push_stream(console::ScriptedKeyboard& keys, const std::uint8_t* data, std::size_t size) {
  bool after_cr = false;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    const bool dropped = b == 10 && after_cr;
    after_cr = b == 13;
    if (dropped) continue;
    keys.push(console::Key::character(b == 10 ? 13 : b));
  }
}

bool numbered_error(std::uint16_t code) {
  return code >= 1 && code <= 255 &&
         console::message_catalogue(code) != console::message_catalogue(console::kMsgUnprintable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console::ScriptedKeyboard keys;
  push_stream(keys, data, size);
  console::NullDisplay display;
  console::StringSink out;
  FakePrinter printer;
  console::Console con(console::Devices{keys, display, out, printer, true, true, 0});
  calc::Profile profile;

  int status = -1;
  try {
    calc::run_program(con, profile);
  } catch (const console::ProgramEnding& ending) {
    FUZZ_CHECK(ending.error_code == 0 || ending.error_code == console::kMsgBreak ||
               numbered_error(ending.error_code));
    status = con.finish(ending);
  }
  FUZZ_CHECK(status >= 0 && status <= 255);
  const console::Screen& screen = con.screen();
  FUZZ_CHECK(screen.cursor_row() >= 1 && screen.cursor_row() <= console::Screen::kOutputRows);
  FUZZ_CHECK(screen.cursor_col() >= 1 && screen.cursor_col() <= console::Screen::kFullLine);
  return 0;
}

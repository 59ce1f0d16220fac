// The whole program on a redirected standard input: every run ends normally, with the break
// key, or with a numbered error; a bounded input always ends, at worst with error 62.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/dialogue.h"
#include "calc/integration.h"
#include "console/byte_sink.h"
#include "console/console.h"
#include "console/errors.h"
#include "console/printer.h"
#include "console/screen/display.h"
#include "console/screen/screen.h"
#include "fuzz/fuzz_check.h"
#include "platform/keys/stream_keyboard.h"
#include "tests/support/doubles.h"

namespace {

// The input as the program would have it on a redirected standard input: a file read by the
// same keyboard that reads the real one. One file serves every input, emptied for each.
int input_file(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("input", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

bool numbered_error(std::uint16_t code) {
  return code >= 1 && code <= 255 &&
         console::message_catalogue(code) != console::message_catalogue(console::kMsgUnprintable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = input_file(data, size);
  platform::StreamKeyboard keys(fd);
  console::NullDisplay display;
  quelb_test::StringSink out;
  quelb_test::MemoryPrinter printer;
  console::Console con(console::Devices{.keyboard = keys,
                                        .display = display,
                                        .std_out = out,
                                        .printer = printer,
                                        .stdin_redirected = true,
                                        .stdout_redirected = true,
                                        .final_pause_ms = 0});
  calc::Profile profile;

  const int status = calc::run_to_end(con, profile);
  // A normal end, the break key, or a numbered error of the catalogue.
  FUZZ_CHECK(status == 0 || status == 130 || numbered_error(static_cast<std::uint16_t>(status)));
  const console::Screen& screen = con.screen();
  FUZZ_CHECK(screen.cursor_row() >= 1 && screen.cursor_row() <= console::Screen::kOutputRows);
  FUZZ_CHECK(screen.cursor_col() >= 1 && screen.cursor_col() <= console::Screen::kFullLine);
  return 0;
}

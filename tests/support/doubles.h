#pragma once
// The devices that stand in for the real ones in tests, one for each interface: a printer in
// memory, a destination that records what an output statement sends it, a display that records
// each refresh, a keyboard typed on key by key, and bytes written to or read from a string.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/byte_sink.h"
#include "console/byte_source.h"
#include "console/destination.h"
#include "console/printer.h"
#include "console/screen/display.h"
#include "console/screen/key.h"
#include "console/screen/keyboard.h"
#include "console/screen/screen.h"

namespace quelb_test {

// A keyboard fed from a fixed list of keys. The input ends when the list runs out.
class ScriptedKeyboard : public console::Keyboard {
 public:
  ScriptedKeyboard() = default;
  void push(console::Key k) { keys_.push_back(k); }
  void push_text(std::string_view text) {
    for (unsigned char c : text)
      keys_.push_back(console::Key::character(c));
  }
  std::optional<console::Key> read_key() override {
    if (keys_.empty()) return std::nullopt;
    console::Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool key_waiting() override { return !keys_.empty(); }
  void discard_waiting() override { keys_.clear(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<console::Key> keys_;
};

// Bytes written kept in a string, and the number of writes that brought them (a renderer's
// refresh is one write).
class StringSink : public console::ByteSink {
 public:
  void write(std::string_view bytes) override {
    text.append(bytes);
    ++writes;
  }
  // What was written since the last take.
  std::string take() {
    writes = 0;
    return std::exchange(text, {});
  }
  std::string text;
  std::size_t writes = 0;
};

// A string read as a source, in pieces of at most `piece` bytes (to split the input as a pipe
// or a slow file would).
class StringSource : public console::ByteSource {
 public:
  explicit StringSource(std::string_view text, std::size_t piece = 1 << 16)
      : text_(text), piece_(piece) {}
  std::size_t read(char* buf, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, text_.size()});
    std::memcpy(buf, text_.data(), n);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
  std::size_t piece_;
};

// An in-memory printer: keeps the bytes it accepted and counts the calls, and can refuse to
// open, fail at the k-th write (1-based) or refuse the finished copy with a given system error
// number.
class MemoryPrinter : public console::PrinterDevice {
 public:
  int open() override {
    ++opens;
    return open_error;
  }
  int write_byte(std::uint8_t byte) override {
    ++writes;
    if (writes == fail_at) return fail_error;
    bytes.push_back(static_cast<char>(byte));
    return 0;
  }
  int finish() override {
    ++finishes;
    return finish_error;
  }
  void close() override { ++closes; }
  console::PrinterKind kind() const override { return printer_kind; }

  std::string bytes;
  int opens = 0;
  int writes = 0;
  int finishes = 0;
  int closes = 0;
  int open_error = 0;
  int fail_at = 0;
  int fail_error = 0;
  int finish_error = 0;
  console::PrinterKind printer_kind = console::PrinterKind::kDevice;
};

// Records what reaches the destination in `log`: characters as they are, a line end as
// `line_end`, and, with `bracket_runs`, each run of characters in brackets. The whole log counts
// as the current line, 80 characters wide.
class RecordingDestination : public console::Destination {
 public:
  RecordingDestination(std::string_view line_end, bool bracket_runs)
      : line_end_(line_end), bracket_runs_(bracket_runs) {}
  int columns_used() const override { return static_cast<int>(log.size()); }
  int line_width() const override { return 80; }
  void write_char(std::uint8_t c) override { log.push_back(static_cast<char>(c)); }
  void write_run(std::string_view run) override {
    if (bracket_runs_) {
      log += '[';
      log.append(run);
      log += ']';
    } else {
      Destination::write_run(run);
    }
  }
  void write_line_end() override { log += line_end_; }
  std::string log;

 private:
  std::string line_end_;
  bool bracket_runs_;
};

// Stands for the terminal. The user is taken to look at each refresh before typing on, so the
// keys after a pause in the script reach the keyboard only when the screen has been refreshed.
class RecordingDisplay : public console::Display {
 public:
  struct Shot {
    console::CursorShape shape;
    int row;
    int col;
  };

  explicit RecordingDisplay(ScriptedKeyboard& keyboard) : keyboard_(keyboard) {}

  void refresh(console::Screen& screen) override {
    shots.push_back({screen.cursor_shape(), screen.cursor_row(), screen.cursor_col()});
    const console::Screen::Damage damage = screen.take_damage();
    beeps += damage.beeps;
    scrolls += damage.scrolls;
    if (batches_.empty()) return;
    for (const console::Key& k : batches_.front())
      keyboard_.push(k);
    batches_.pop_front();
  }

  void type_later(std::vector<console::Key> batch) { batches_.push_back(std::move(batch)); }

  std::vector<Shot> shots;
  int beeps = 0;
  int scrolls = 0;

 private:
  ScriptedKeyboard& keyboard_;
  std::deque<std::vector<console::Key>> batches_;
};

// Keys typed one at a time, each once the screen has been drawn: no key is ever waiting.
class KeyByKeyKeyboard : public ScriptedKeyboard {
 public:
  bool key_waiting() override { return false; }
};

}  // namespace quelb_test

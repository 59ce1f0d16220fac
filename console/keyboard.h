#pragma once
// The keyboard as the services see it: a queue of keys that can be polled, read and emptied.

#include <deque>
#include <optional>
#include <string_view>

#include "console/key.h"

namespace console {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next key. An empty result means the input has ended for good (only a
  // redirected standard input ends).
  virtual std::optional<Key> read_key() = 0;
  // Whether a key is already waiting, without waiting for one.
  virtual bool key_waiting() = 0;
  // Drops every key that is already waiting.
  virtual void discard_waiting() = 0;
};

// A keyboard fed from a fixed list of keys, for tests. The input ends when the list runs out.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  void push(Key k) { keys_.push_back(k); }
  void push_text(std::string_view text) {
    for (unsigned char c : text)
      keys_.push_back(Key::character(c));
  }
  std::optional<Key> read_key() override {
    if (keys_.empty()) return std::nullopt;
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool key_waiting() override { return !keys_.empty(); }
  void discard_waiting() override { keys_.clear(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace console

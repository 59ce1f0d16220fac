#pragma once
// The keyboard as the services see it: a queue of keys that can be polled, read and emptied.

#include <optional>

#include "console/screen/key.h"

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
  // Waits for one key of any kind, the final key wait's: read_key() where keys come one at a
  // time; a keyboard read a line at a time takes one key for it, not a line.
  virtual std::optional<Key> read_any_key() { return read_key(); }
  // Whether the break key is among the keys already typed, for a wait outside a read (the
  // printer's): it is taken from the queue, the other keys stay. A keyboard that cannot look
  // ahead says no.
  virtual bool take_typed_break() { return false; }
};

}  // namespace console

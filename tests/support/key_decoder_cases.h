#pragma once
// Shared by the key decoder tests: keys printed readably, and a decoder run over a byte string.

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

#include "console/screen/key.h"
#include "platform/keys/key_decoder.h"

namespace console {
inline void PrintTo(const Key& k, std::ostream* os) {
  *os << "{name " << static_cast<int>(k.name) << ", code " << static_cast<int>(k.code) << ", mods "
      << static_cast<int>(k.mods) << "}";
}
}  // namespace console

namespace platform {

// The key names every decoder table is written in.
using console::kAlt;
using console::kCtrl;
using console::Key;
using console::KeyName;
using console::kShift;

inline std::vector<console::Key> drain(KeyDecoder& d) {
  std::vector<console::Key> keys;
  while (std::optional<console::Key> k = d.next())
    keys.push_back(*k);
  return keys;
}

inline std::vector<TerminalReply> drain_replies(KeyDecoder& d) {
  std::vector<TerminalReply> replies;
  while (std::optional<TerminalReply> r = d.next_reply())
    replies.push_back(*r);
  return replies;
}

}  // namespace platform

/*
 * Turns the parameter text of a key sequence into numbers in one pass, and a modifier number into
 * key modifier bits.
 */
#include "platform/keys/key_params.h"

#include "console/screen/key.h"

namespace platform {

Params parse_params(std::string_view text) {
  Params p;
  if (text.empty()) return p;
  if (text.front() >= '<' && text.front() <= '?') {
    p.marker = text.front();
    text.remove_prefix(1);
    // A marker alone leaves count at 0, as empty text does.
    if (text.empty()) return p;
  }
  p.count = 1;
  int sub = 0;  // index of the ':'-separated number within the field
  for (char c : text) {
    if (c == ';') {
      ++p.count;
      sub = 0;
    } else if (c == ':') {
      ++sub;
    } else if (c >= '0' && c <= '9') {
      int* v = nullptr;
      if (p.count <= 3 && sub == 0) v = &p.value[p.count - 1];
      if (p.count == 2 && sub == 1) v = &p.event;
      // From 999999 on, one more digit sets kParamTooLarge, which then stays, so a long run of
      // digits cannot overflow.
      if (v) *v = *v >= kParamTooLarge / 10 ? kParamTooLarge : *v * 10 + (c - '0');
    } else {
      p.valid = false;  // a marker in the middle, or an intermediate byte
    }
  }
  return p;
}

std::uint8_t modifiers(int param) {
  // Absent (0) and 1 both mean no modifier; 6 gives bits 5, Shift and Ctrl.
  if (param < 2) return console::kNoMod;
  const int bits = param - 1;
  std::uint8_t m = console::kNoMod;
  if (bits & 1) m |= console::kShift;
  if (bits & (2 | 8)) m |= console::kAlt;
  if (bits & 4) m |= console::kCtrl;
  return m;
}

}  // namespace platform

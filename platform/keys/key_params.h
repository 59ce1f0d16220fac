#pragma once
// The parameters of a CSI or SS3 sequence as numbers, and the modifier parameter that xterm,
// the kitty keyboard protocol and modifyOtherKeys share.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// A parameter larger than any key code or reply value: the sequence names no key.
constexpr int kParamTooLarge = 9'999'999;

struct Params {
  // A private marker (< = > ?) before the first parameter, or 0.
  char marker = 0;
  // The first number of each ';'-separated field; an empty field is 0. Up to three are kept.
  std::array<int, 3> value{};
  // The second ':'-separated number of the second field (the kitty protocol's event type:
  // 1 press, 2 repeat, 3 release), 0 when absent.
  int event = 0;
  int count = 0;  // fields, including those beyond the third
  bool valid = true;
};

// Parses the bytes between the introducer and the final byte. Intermediate bytes, a marker
// after the start and ':' sub-fields of the first and third field beyond the first number are
// kept as invalid or dropped as the kitty protocol allows (alternate key codes, text).
Params parse_params(std::string_view text);

// The modifier parameter: 1 plus a bit set of Shift 1, Alt 2, Ctrl 4, Meta or Super 8 (taken
// as Alt); the kitty protocol's Hyper, Meta, Caps Lock and Num Lock bits change no key.
std::uint8_t modifiers(int param);

}  // namespace platform

#pragma once
// The keys of CSI, SS3 and Linux console sequences by their final byte and parameters: the
// fixed tables of the terminal families. Keys that a sequence reports by character code
// (CSI u, CSI 27;m;c~) are in key_codes.h.
//
//   xterm, VTE, konsole, alacritty, kitty, tmux, screen:
//       CSI A-D / H / F, CSI 1;m A-D / H / F / P-S, CSI n~ and CSI n;m~ (m: see modifiers()),
//       CSI Z (Shift+Tab), SS3 A-D / H / F / P-S, SS3 m A-D / P-S, SS3 M and SS3 j-y (keypad)
//   rxvt:    CSI n$ (Shift), CSI n^ (Ctrl), CSI n@ (Ctrl+Shift), CSI a-d (Shift+arrow),
//            SS3 a-d (Ctrl+arrow), CSI 25~-34~ (Shift+F3-F10)
//   st, keypad not in application mode: CSI 4h Insert, CSI 4l Shift+Insert, CSI L Ctrl+Insert,
//            CSI P Delete, CSI 2K Shift+Delete, CSI M Ctrl+Delete, CSI J Ctrl+End,
//            CSI K Shift+End, CSI 2J Shift+Home
//   Linux console: CSI [A-E (F1-F5), CSI 1~-6~

#include <cstdint>
#include <optional>

#include "console/screen/key.h"
#include "platform/keys/key_params.h"

namespace platform {

// The key of CSI <params> <final> for a final other than u, or nothing when no family sends
// it. CSI 27;m;c~ is left to key_by_code().
std::optional<console::Key> csi_key(std::uint8_t final, const Params& p);

// The key of SS3 <params> <final>, or nothing.
std::optional<console::Key> ss3_key(std::uint8_t final, const Params& p);

// The key of the Linux console's CSI [ <final>, or nothing.
std::optional<console::Key> linux_function_key(std::uint8_t final);

}  // namespace platform

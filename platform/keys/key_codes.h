#pragma once
// Keys that the terminal reports by character code with a modifier parameter: the kitty
// keyboard protocol (CSI code;mods u, with keypad and other functional keys at private-use
// code points) and xterm's modifyOtherKeys (CSI 27;mods;code ~, or CSI code;mods u with
// formatOtherKeys). They act as the same keys do without the protocol, except where the
// protocol tells apart what the plain bytes cannot:
//   Ctrl+Enter      CSI 13;5u / CSI 27;5;13~    Ctrl+Enter (does nothing), not Enter
//   Ctrl+J          CSI 106;5u / CSI 27;5;106~  the character 10 (does nothing)
//   Ctrl+Backspace  CSI 127;5u / CSI 27;5;127~  the character 127, not Backspace
//   keypad Enter    CSI 57414u                  Enter
//   Esc, Ctrl+C, Ctrl+T, Ctrl+letter            their control characters (27, 3, 20, ...)

#include <cstdint>

#include "console/screen/key.h"

namespace platform {

// The key of a typed Unicode character: its code page code, or kUnmappable when the code page
// lacks it or draws it at a control code (typed, it must not act as Ctrl+U or Enter).
console::Key typed_key(char32_t c);

// The key of a control byte 0-31 or 127 as the terminal sends it.
console::Key control_key(std::uint8_t b);

// The key reported as `code` with the modifiers `mods` (console::KeyMod bits).
console::Key key_by_code(int code, std::uint8_t mods);

}  // namespace platform

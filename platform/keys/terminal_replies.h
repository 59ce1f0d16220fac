#pragma once
// What the program asks the terminal at start, and the terminal's answers as the key decoder
// hands them over, apart from the keys (KeyDecoder::next_reply()).
//
// Every query is followed by kDeviceAttributesQuery: every terminal answers it, and answers in
// the order asked, so its reply (kDeviceAttributes) says that no other reply is still coming
// and no start-up waits on a time-out. Keys typed while the replies are on their way stay in
// the key queue in the order typed.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keys/key_params.h"

namespace platform {

// Primary device attributes (DA1). Reply: CSI ? class ; attributes... c.
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// The kitty keyboard protocol's current flags. Reply: CSI ? flags u, only from a terminal
// that speaks the protocol.
constexpr std::string_view kKittyKeyboardQuery = "\x1b[?u";
// Push disambiguate mode (flag 1) onto the terminal's stack of key modes, and pop it again.
// In it Esc, Ctrl+letter, Alt+key, the keypad and modified Enter, Tab and Backspace arrive as
// CSI u forms; unmodified Enter, Tab and Backspace keep their bytes.
constexpr std::string_view kKittyKeyboardPush = "\x1b[>1u";
constexpr std::string_view kKittyKeyboardPop = "\x1b[<u";
// xterm's modifyOtherKeys level (XTQMODKEYS). Reply: CSI > 4 ; level m. Not for the Linux
// console, which takes CSI ? n m as a change of the way it draws the mouse pointer.
constexpr std::string_view kModifyOtherKeysQuery = "\x1b[?4m";
// Level 2: every key with a modifier arrives as CSI 27;mods;code ~. The reset form without a
// level goes back to the terminal's configured level.
constexpr std::string_view kModifyOtherKeysOn = "\x1b[>4;2m";
constexpr std::string_view kModifyOtherKeysReset = "\x1b[>4m";
// The cursor shape in effect (DECRQSS for DECSCUSR). Reply: DCS 1 $ r shape SP q ST, or
// DCS 0 $ r ST from a terminal that has no shapes (some send 0 and 1 the other way round).
// Only for a terminal with cursor shapes: the Linux console knows no DCS and would show
// the text of the request.
constexpr std::string_view kCursorShapeQuery = "\x1bP$q q\x1b\\";

struct TerminalReply {
  enum class Kind : std::uint8_t {
    kDeviceAttributes,  // value: the terminal's class (1, 6, 62, 64, 65, ...)
    kKittyKeyboard,     // value: the protocol flags in effect
    kModifyOtherKeys,   // value: the modifyOtherKeys level (0 when the reply gives none)
    kCursorShape,       // value: the DECSCUSR shape 0-6, or -1 when the terminal has none
  };
  Kind kind;
  int value;
  friend constexpr bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

// The reply in CSI <params> <final> with a private marker in the parameters, or nothing when
// it is none of the replies above.
std::optional<TerminalReply> csi_reply(std::uint8_t final, const Params& p);

// The reply in the body of DCS <digit> $ r <body> ST (the body without the digit, $ and r),
// given that digit.
std::optional<TerminalReply> cursor_shape_reply(char status, std::string_view body);

}  // namespace platform

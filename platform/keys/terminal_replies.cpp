/*
 * Recognises the terminal's answers by marker, final byte and parameters, or by the text of a
 * cursor shape report, and gives nothing for any other sequence.
 */
#include "platform/keys/terminal_replies.h"

namespace platform {

std::optional<TerminalReply> csi_reply(std::uint8_t final, const Params& p) {
  using Kind = TerminalReply::Kind;
  if (!p.valid) return std::nullopt;
  if (p.marker == '?' && final == 'c' && p.count >= 1) {
    return TerminalReply{Kind::kDeviceAttributes, p.value[0]};
  }
  if (p.marker == '?' && final == 'u' && p.count <= 1) {
    return TerminalReply{Kind::kKittyKeyboard, p.value[0]};
  }
  if (p.marker == '>' && final == 'm' && p.count >= 1 && p.count <= 2 && p.value[0] == 4) {
    // A reply without a level has value[1] still at 0.
    return TerminalReply{Kind::kModifyOtherKeys, p.value[1]};
  }
  return std::nullopt;
}

std::optional<TerminalReply> cursor_shape_reply(char status, std::string_view body) {
  using Kind = TerminalReply::Kind;
  if (body.empty()) {
    // Nothing but the status: the request is not known, whichever digit says so.
    return TerminalReply{Kind::kCursorShape, -1};
  }
  if (status != '0' && status != '1') return std::nullopt;
  // Three characters are the least: one digit before the space and q.
  if (body.size() < 3 || body.substr(body.size() - 2) != " q") return std::nullopt;
  int shape = 0;
  for (char c : body.substr(0, body.size() - 2)) {
    // The bound is tested before each digit is added, so shape never passes 1009 and cannot
    // overflow.
    if (c < '0' || c > '9' || shape > 100) return std::nullopt;
    shape = shape * 10 + (c - '0');
  }
  return TerminalReply{Kind::kCursorShape, shape <= 6 ? shape : -1};
}

}  // namespace platform

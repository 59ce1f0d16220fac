/*
 * Asks the terminal which key forms it knows and turns its answers into the bytes that switch one
 * on and later undo it. A device attributes request follows each query, so the count of those
 * answers shows which query a reply belongs to and when silence means no.
 */
#include "platform/terminal/terminal_queries.h"

namespace platform {

using Forms = KeyDecoder::KeyForms;

std::string TerminalQueries::queries() const {
  if (!ask_) return "";
  std::string out;
  out += kKittyKeyboardQuery;
  out += kDeviceAttributesQuery;
  out += kModifyOtherKeysQuery;
  out += kDeviceAttributesQuery;
  if (ask_shape_) {
    out += kCursorShapeQuery;
    out += kDeviceAttributesQuery;
  }
  return out;
}

std::string TerminalQueries::on_reply(const TerminalReply& reply) {
  // Once given up, a late reply can no longer change the key form.
  if (!ask_ || given_up_) return "";
  switch (reply.kind) {
    case TerminalReply::Kind::kKittyKeyboard:
      kitty_answered_ = kitty_answered_ || attributes_answered_ == 0;
      return "";
    case TerminalReply::Kind::kModifyOtherKeys:
      modify_other_keys_answered_ = modify_other_keys_answered_ || attributes_answered_ == 1;
      return "";
    case TerminalReply::Kind::kCursorShape:
      // The shape query goes out third, so its reply counts only after two attributes answers.
      if (ask_shape_ && attributes_answered_ == 2 && reply.value >= 0 && reply.value <= 6)
        cursor_shape_ = reply.value;
      return "";
    case TerminalReply::Kind::kDeviceAttributes:
      ++attributes_answered_;
      break;
  }
  // The third attributes answer is still counted, but must not send the switch-on bytes again.
  if (decided_) return "";
  // The first answer closes the kitty query, the second the modifyOtherKeys one.
  if (kitty_answered_) {
    forms_ = Forms::kKittyProtocol;
  } else if (attributes_answered_ >= 2 && modify_other_keys_answered_) {
    forms_ = Forms::kModifyOtherKeys;
  } else if (attributes_answered_ < 2) {
    return "";
  }
  // Two attributes answers with neither form reported also settle it, leaving forms_ unchanged.
  decided_ = true;
  return std::string(enable());
}

std::string_view TerminalQueries::enable() const {
  switch (forms_) {
    case Forms::kKittyProtocol:
      return kKittyKeyboardPush;
    case Forms::kModifyOtherKeys:
      return kModifyOtherKeysOn;
    case Forms::kLegacy:
      break;
  }
  return "";
}

std::string_view TerminalQueries::undo() const {
  switch (forms_) {
    case Forms::kKittyProtocol:
      return kKittyKeyboardPop;
    case Forms::kModifyOtherKeys:
      return kModifyOtherKeysReset;
    case Forms::kLegacy:
      break;
  }
  return "";
}

}  // namespace platform

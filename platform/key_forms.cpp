/*
 * Settles by question and answer which key forms to turn on in the terminal. The text from
 * queries() goes out first, on_reply() then gathers the replies one by one, and the call that
 * decides returns the sequence to send. Later replies change nothing, and undo() picks its
 * sequence by the same forms_.
 */
#include "platform/key_forms.h"

namespace platform {

using Forms = KeyDecoder::KeyForms;

std::string KeyFormsNegotiation::queries() const {
  if (!ask_) return "";
  std::string out;
  // Order matters: a terminal that ignores an unknown query still answers the device attributes
  // query after it, so silence shows without a timer.
  out += kKittyKeyboardQuery;
  out += kDeviceAttributesQuery;
  out += kModifyOtherKeysQuery;
  out += kDeviceAttributesQuery;
  return out;
}

std::string KeyFormsNegotiation::on_reply(const TerminalReply& reply) {
  if (!ask_ || decided_) return "";
  switch (reply.kind) {
    case TerminalReply::Kind::kKittyKeyboard:
      kitty_answered_ = true;
      return "";
    case TerminalReply::Kind::kModifyOtherKeys:
      modify_other_keys_answered_ = true;
      return "";
    case TerminalReply::Kind::kCursorShape:
      return "";
    case TerminalReply::Kind::kDeviceAttributes:
      ++attributes_answered_;
      break;
  }
  // The first answer closes the kitty query, the second the modifyOtherKeys one.
  if (kitty_answered_) {
    forms_ = Forms::kKittyProtocol;
  } else if (attributes_answered_ >= 2 && modify_other_keys_answered_) {
    forms_ = Forms::kModifyOtherKeys;
  } else if (attributes_answered_ < 2) {
    // One attributes reply and no kitty answer: the modifyOtherKeys answer may still follow.
    return "";
  }
  // Two attributes replies with neither answer also end here, with forms_ unchanged.
  decided_ = true;
  return std::string(enable());
}

std::string_view KeyFormsNegotiation::enable() const {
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

std::string_view KeyFormsNegotiation::undo() const {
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

#pragma once
// How the terminal is drawn on: its character set and what it can do, as the environment
// decides them (terminal_options.h) and the renderer takes them (platform/terminal/renderer.h).

#include <string>

#include "platform/terminfo/terminal_capabilities.h"

namespace platform {

struct RenderOptions {
  bool utf8 = true;
  TerminalCapabilities caps;
  // The locale's character set as the C library names it, where it is not UTF-8
  // (platform/charset/cp437_charset.h); the terminal session draws and reads in it.
  std::string charset = "";
};

}  // namespace platform

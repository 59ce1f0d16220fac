#include "platform/terminfo/terminfo_strings.h"

#include <cctype>
#include <string_view>

namespace platform {

std::string strip_padding(std::string_view cap) {
  std::string out;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      // $< digits, a point, * and / > is a delay; anything else is text.
      std::size_t j = i + 2;
      while (j < cap.size() && (std::isdigit(static_cast<unsigned char>(cap[j])) || cap[j] == '.' ||
                                cap[j] == '*' || cap[j] == '/'))
        ++j;
      if (j < cap.size() && cap[j] == '>' && j > i + 2) {
        i = j;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

bool plausible_sequence(std::string_view s) {
  constexpr std::size_t kLongest = 64;
  if (s.size() > kLongest) return false;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    const bool control =
        b == 0x1b || b == '\a' || b == '\b' || b == '\n' || b == '\r' || b == 0x0e || b == 0x0f;
    if (!control && (b < 0x20 || b > 0x7e)) return false;
  }
  return true;
}

bool takes_numbers_only(std::string_view cap) {
  // Every % is looked at as the start of a sequence, whatever comes before it: a string is
  // refused wherever any reading of it could find a string conversion.
  constexpr std::string_view kFlagsAndWidth = ":-+# .0123456789";
  for (std::size_t i = cap.find('%'); i != std::string_view::npos; i = cap.find('%', i + 1)) {
    std::size_t j = i + 1;
    while (j < cap.size() && kFlagsAndWidth.find(cap[j]) != std::string_view::npos)
      ++j;
    if (j < cap.size() && (cap[j] == 's' || cap[j] == 'l')) return false;
  }
  return true;
}

namespace {

// The built-in set's strings: each parameter pushed by %p1 or %p2 is printed by the %d that
// follows it, after %i has made both count from 1.
std::string built_in(std::string_view cap, int p1, int p2) {
  int params[2] = {p1, p2};
  int pushed = 0;
  std::string out;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] != '%') {
      out += cap[i];
      continue;
    }
    if (++i == cap.size()) break;
    if (cap[i] == '%') {
      out += '%';
    } else if (cap[i] == 'i') {
      ++params[0];
      ++params[1];
    } else if (cap[i] == 'p' && i + 1 < cap.size() && (cap[i + 1] == '1' || cap[i + 1] == '2')) {
      pushed = params[cap[++i] - '1'];
    } else if (cap[i] == 'd') {
      out += std::to_string(pushed);
    } else {
      break;
    }
  }
  return out;
}

}  // namespace

std::string expand_capability(const TerminfoLibrary* library, std::string_view cap, int p1,
                              int p2) {
  if (library == nullptr) return built_in(cap, p1, p2);
  if (!takes_numbers_only(cap)) return "";
  // tiparm() reads as many parameters as the string names, up to nine: all nine are given.
  const std::string text(cap);
  const char* out = library->tiparm(text.c_str(), p1, p2, 0, 0, 0, 0, 0, 0, 0);
  if (out == nullptr || !plausible_sequence(out)) return "";
  return out;
}

}  // namespace platform

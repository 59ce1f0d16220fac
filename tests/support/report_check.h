#pragma once
// The error report as a run writes it: a line end, the message with the module and the place,
// and a line end.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

namespace quelb_test {

// A regular expression for the report line of `message`, at any place.
inline std::string report_line_pattern(std::string_view message) {
  return std::string(message) + " in module QUELB    at address [0-9A-F]{4}:[0-9A-F]{4}";
}

// The same with the line end before it and the one after it.
inline std::string report_pattern(std::string_view message) {
  return "\r\n" + report_line_pattern(message) + "\r\n";
}

// `out` holds `shown`, and after the last of it the report of `message` and nothing else.
inline testing::AssertionResult report_follows(const std::string& out, const std::string& shown,
                                               std::string_view message) {
  const std::size_t at = out.rfind(shown);
  if (at == std::string::npos)
    return testing::AssertionFailure() << "[" << shown << "] is not in:\n" << out;
  if (!std::regex_match(out.substr(at + shown.size()), std::regex(report_pattern(message))))
    return testing::AssertionFailure()
           << "no report of " << message << " after [" << shown << "] in:\n"
           << out;
  return testing::AssertionSuccess();
}

}  // namespace quelb_test

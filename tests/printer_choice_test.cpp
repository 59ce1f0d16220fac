// The printer's settings from the environment: the wait limit, under its name or its earlier
// one, and the line that says a limit was ignored.

#include "platform/printer/printer_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using std::chrono::seconds;

// The text must be digits alone, with no sign, space, point or unit, and its value from 1 to 3600.
// Leading zeros are accepted, so "0010" is 10 s, and a number of twenty digits is refused, not
// wrapped into the range.
TEST(WaitLimit, OnlyWholeSecondsFromOneToAnHour) {
  const struct {
    const char* text;
    // Empty where the text is refused; comparing optionals checks both the refusal and the value.
    std::optional<seconds> limit;
  } cases[] = {
      {"1", seconds(1)},       {"10", seconds(10)},
      {"3600", seconds(3600)}, {"0010", seconds(10)},
      {"0", std::nullopt},     {"3601", std::nullopt},
      {"0.5", std::nullopt},   {"1e-9", std::nullopt},
      {"1.0", std::nullopt},   {"", std::nullopt},
      {" 5", std::nullopt},    {"5 ", std::nullopt},
      {"-5", std::nullopt},    {"+5", std::nullopt},
      {"0x10", std::nullopt},  {"99999999999999999999", std::nullopt},
      {"10s", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::wait_limit_from(c.text), c.limit);
  }
}

// A set name decides alone, even when its value is bad: "0.5" with "4" under the earlier name
// gives the default of 10 s, not 4.
TEST(WaitLimit, FromTheEnvironment) {
  const struct {
    const char* printer_timeout;  // QUELB_PRINTER_TIMEOUT, null for unset
    const char* cups_timeout;     // QUELB_CUPS_TIMEOUT, null for unset
    seconds limit;
    // Empty when the value read was accepted or neither name is set. A bad earlier name goes
    // unreported when the other is set, as in "3" with "0.5".
    std::string ignored;
  } cases[] = {
      {nullptr, nullptr, seconds(10), ""},
      {"3", nullptr, seconds(3), ""},
      // The earlier name is read where the name is unset, and only then.
      {nullptr, "4", seconds(4), ""},
      {"3", "4", seconds(3), ""},
      {"3", "0.5", seconds(3), ""},
      {"0.5", "4", seconds(10),
       "QUELB_PRINTER_TIMEOUT=0.5 ignored: not a whole number of seconds from 1 to 3600; the "
       "limit is 10 s"},
      {nullptr, "1e-9", seconds(10),
       "QUELB_CUPS_TIMEOUT=1e-9 ignored: not a whole number of seconds from 1 to 3600; the "
       "limit is 10 s"},
      {"", nullptr, seconds(10),
       "QUELB_PRINTER_TIMEOUT= ignored: not a whole number of seconds from 1 to 3600; the limit "
       "is 10 s"},
      // A long value is shown cut short.
      {"12345678901234567890123456789012345678901234567890", nullptr, seconds(10),
       "QUELB_PRINTER_TIMEOUT=1234567890123456789012345678901234567890... ignored: not a whole "
       "number of seconds from 1 to 3600; the limit is 10 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.printer_timeout ? c.printer_timeout : "(unset)") << " "
                                    << (c.cups_timeout ? c.cups_timeout : "(unset)"));
    // Both names are written for every case, so no value carries over from the one before.
    for (const auto& [name, value] : {std::pair("QUELB_PRINTER_TIMEOUT", c.printer_timeout),
                                      std::pair("QUELB_CUPS_TIMEOUT", c.cups_timeout)}) {
      if (value != nullptr) {
        // The 1 makes setenv replace a value already there.
        setenv(name, value, 1);
      } else {
        // Unset is not the same as empty: an empty value is read and reported as ignored.
        unsetenv(name);
      }
    }
    const platform::PrinterSettings settings = platform::printer_settings_from_environment();
    EXPECT_EQ(settings.wait_limit, c.limit);
    EXPECT_EQ(settings.ignored, c.ignored);
  }
  // The environment belongs to the whole process, and the last case leaves a value set that later
  // tests would read.
  unsetenv("QUELB_PRINTER_TIMEOUT");
  unsetenv("QUELB_CUPS_TIMEOUT");
}

}  // namespace

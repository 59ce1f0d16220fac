/*
 * Checks the lookup of message texts and the two ways out of raise_error: through the hook, when
 * the raising thread has one, or as a ProgramEnding that carries the code. The hooks here throw a
 * local Refused type, so the exception that arrives tells which way was taken. They capture
 * nothing and report through static variables.
 */
#include "console/errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace console {
namespace {

TEST(MessageCatalogue, LooksUpExactCodesAndBareErrorNumbers) {
  struct Case {
    std::uint16_t code;
    std::string_view text;
  } cases[] = {
      {0x1006, "Overflow"},
      {6, "Overflow"},  // a bare error number is looked up in group 0x10
      {11, "Division by zero"},
      {9, "Subscript out of range"},
      {62, "Input past end of file"},
      {61, "Disk full"},
      {0x8000, "Redo from start"},
      {0x8008, " in "},  // report fragments keep their blanks
      {0x800C, " at address "},
      {0x800D, "*Break*"},
      {0x9802, "Out of memory"},
      {0x1001, "Unprintable error"},  // no entry
      {200, "Unprintable error"},
      {0x8001, "Unprintable error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(message_catalogue(c.code), c.text);
  }
}

TEST(RaiseError, GoesToTheHookWhileOneIsInstalled) {
  static std::uint16_t seen = 0;
  struct Refused {};
  input_error_hook = [](std::uint16_t code) {
    seen = code;
    throw Refused{};
  };
  EXPECT_THROW(raise_error(kErrTypeMismatch), Refused);
  // Cleared before the second raise; with the hook still in place that raise would throw Refused,
  // which the handler below does not catch.
  input_error_hook = nullptr;
  EXPECT_EQ(seen, kErrTypeMismatch);
  try {
    raise_error(kErrOverflow);
  } catch (const ProgramEnding& e) {
    EXPECT_EQ(e.error_code, kErrOverflow);
  }
}

// A hook is its own thread's: an error raised on another thread ends that thread's run.
TEST(RaiseError, NeverReachesAHookThatAnotherThreadInstalled) {
  static std::atomic<int> hooked = 0;
  struct Refused {};
  const InputErrorHookInstalled installed([](std::uint16_t) {
    ++hooked;
    throw Refused{};
  });
  std::uint16_t ended = 0;
  // Both exception types are caught inside the thread, because one leaving its function would end
  // the whole test program.
  std::thread other([&] {
    try {
      raise_error(kErrOverflow);
    } catch (const ProgramEnding& e) {
      ended = e.error_code;
    } catch (const Refused&) {
    }
  });
  other.join();
  EXPECT_EQ(ended, kErrOverflow);
  EXPECT_EQ(hooked, 0);
  EXPECT_THROW(raise_error(kErrTypeMismatch), Refused);
  EXPECT_EQ(hooked, 1);
}

}  // namespace
}  // namespace console

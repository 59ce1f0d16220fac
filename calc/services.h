#pragma once
// Every service as the program's logic calls it. Each is a Service (console/service_call.h): a
// call notes its own place in the logic's code, so an error raised inside the service is
// reported there. The logic names the services only through these.

#include <string>
#include <string_view>

#include "console/arith/arithmetic.h"
#include "console/console.h"
#include "console/service_call.h"

namespace calc {

using console::Console;
using console::Service;

inline constexpr Service<&Console::clear_screen> clear_screen{};
inline constexpr Service<&Console::print_text> print_text{};
inline constexpr Service<&Console::print_number> print_number{};
inline constexpr Service<&Console::set_template> set_template{};
inline constexpr Service<&Console::select_printer> select_printer{};
inline constexpr console::Services<
    Service<static_cast<void (Console::*)(std::string_view, float&)>(&Console::read_value)>,
    Service<static_cast<void (Console::*)(std::string_view, std::string&)>(&Console::read_value)>>
    read_value{};

inline constexpr Service<&console::assign> assign{};
inline constexpr Service<&console::divide> divide{};
inline constexpr Service<&console::compare_reals> compare_reals{};
inline constexpr Service<&console::power> power{};

}  // namespace calc

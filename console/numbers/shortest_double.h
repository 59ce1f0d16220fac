#pragma once
// A double written as the shortest decimal that reads back to it, for other programs to read.

#include <string>

namespace console {

// The shortest decimal that a correctly rounding reading (strtod, any spreadsheet's) takes back
// to exactly `value`, the nearest to it of those as short, with `decimal_mark` as its point;
// laid out as the program writes a single (console/numbers/decimal_layout.h):
// "0.8571428571428571", "1.5", "7.2E-05", "1E+300". A negative zero is "-0". `value` is finite.
// The digits are found in integer arithmetic by the Schubfach method (Giulietti, "The Schubfach way
// to render doubles", 2020): no call of the C library's conversions.
std::string shortest_double(double value, char decimal_mark = '.');

}  // namespace console

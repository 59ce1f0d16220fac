#pragma once
// A single written as the shortest decimal that the program's own number reading turns back
// into the same single.

#include <string>

namespace console {

// The shortest decimal that scan_number reads back to exactly `value`, with `decimal_mark` as
// its point: plain digits from 1E-05 to below 1E+09 ("0.00015", "1.5833334", "123456790"), else
// one digit, the point and the rest, "E", the sign and two or more exponent digits
// ("1.5E-06", "3.4028235E+38"; the least denormal is "1E-45"). A negative zero, which no reading
// gives, is "-0". `value` is finite.
std::string shortest_decimal(float value, char decimal_mark = '.');

}  // namespace console

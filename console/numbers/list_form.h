#pragma once
// The list form of a single: the text a number takes in an output statement without a template.
// A sign position ("-" or a blank), up to seven significant digits in plain or exponent notation,
// and one trailing blank: 1 gives " 1 ", -0.001 gives "-.001 ", 12345678 gives " 1.234568E+07 ".

#include <string>

namespace console {

std::string list_form(float value);

}  // namespace console

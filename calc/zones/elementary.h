#pragma once
// exp and log of doubles, in the program's own code. The unmeasured zones' power laws need
// them; the C library's maths library is not linked, so a run loads the C library alone. Each
// is within two units in the last place of the exact value over its whole range.

namespace calc::zones {

// e^x: +inf above the double range (x > 709.78), 0 below it (x < -745.13), NaN for NaN.
double exp_of(double x);

// The natural logarithm: -inf for 0, NaN below 0 and for NaN, +inf for +inf.
double log_of(double x);

// y^p for y > 0, as e^(p log y); `log_y` is log_of(y), taken once for many powers.
inline double power_of_log(double log_y, double p) {
  return exp_of(p * log_y);
}

}  // namespace calc::zones

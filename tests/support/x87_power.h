#pragma once
// The x87 unit's own instructions for the steps of power (fyl2x, frndint, f2xm1, fscale), run
// under the default control word (64-bit significand, round to nearest, all exceptions masked):
// the oracle that console::power is checked against on x86-64.
#if defined(__x86_64__)

#include <cmath>

namespace console::x87 {

struct PowerSteps {
  long double t;        // y * log2|x|, one instruction
  long double two_f_1;  // 2^|f| - 1
  long double result;
};

inline PowerSteps power(long double x, long double y) {
  PowerSteps s{};
  const long double magnitude = std::fabs(x);
  asm("fyl2x" : "=t"(s.t) : "0"(magnitude), "u"(y) : "st(1)");
  long double n;
  asm("frndint" : "=t"(n) : "0"(s.t));
  const long double f = s.t - n;
  asm("f2xm1" : "=t"(s.two_f_1) : "0"(std::fabs(f)));
  long double p = 1 + s.two_f_1;
  if (f < 0) p = 1 / p;
  if (n != 0) asm("fscale" : "=t"(p) : "0"(p), "u"(n));
  const bool odd = x < 0 && std::fmod(std::fabs(y), 2.0L) == 1;
  s.result = odd ? -p : p;
  return s;
}

}  // namespace console::x87

#endif

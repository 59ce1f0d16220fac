#!/usr/bin/env python3
"""Prints the stored powers of ten of console/numbers/number_convert.cpp, kSmallPowers and
kBlockPowers, as they stand there: 10^0 .. 10^15 exactly, and 10^(16k) for k = -22 .. 19 as
extended reals (sign and biased exponent, 64-bit significand with its leading bit), the exact
value rounded to nearest even at 64 bits in integer arithmetic
(python3 console/numbers/powers_of_ten.py)."""

from fractions import Fraction

LOWEST_BLOCK, BLOCKS = -22, 42
BIAS = 16383


def extended(value):
    """(biased exponent, significand) of a positive rational, rounded to nearest even."""
    e = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** e > value:
        e -= 1
    if Fraction(2) ** (e + 1) <= value:
        e += 1
    scaled = value / Fraction(2) ** (e - 63)  # in [2^63, 2^64)
    n, rest = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * rest
    if twice > scaled.denominator or (twice == scaled.denominator and n % 2):
        n += 1
    if n == 2**64:
        n //= 2
        e += 1
    return e + BIAS, n


def main():
    lines = ["constexpr std::array<std::uint64_t, 16> kSmallPowers = {"]
    lines += [f"    {10**r}ull," for r in range(16)]
    lines += ["};", f"constexpr int kLowestBlock = {LOWEST_BLOCK};",
              f"constexpr std::array<Real, {BLOCKS}> kBlockPowers = {{"]
    for k in range(LOWEST_BLOCK, LOWEST_BLOCK + BLOCKS):
        exponent, significand = extended(Fraction(10) ** (16 * k))
        lines.append(f"    Real::from_bits(0x{exponent:04x}, 0x{significand:016x}u),  // 1e{16 * k}")
    lines.append("};")
    print("\n".join(lines))


main()

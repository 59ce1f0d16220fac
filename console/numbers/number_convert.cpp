#include "console/numbers/number_convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "console/arith/real.h"

namespace console {
namespace {

constexpr std::int64_t kLowestPower = -346;
constexpr std::int64_t kHighestPower = 314;

// Any power p in -346..314 is 16k + r with r in 0..15, and the significand is multiplied by
// 10^r and then by 10^(16k): two stored powers, two roundings at most. 10^0..10^15 are exact
// (5^15 < 2^64). The 10^(16k), k = -22..19, are the exact decimal powers rounded to nearest
// even at 64 bits, made with exact integer arithmetic (powers_of_ten.py beside this file prints
// both tables); only 10^0 and 10^16 of them are exact.
// Multiplying by 10^(16k) for negative k, rather than dividing, keeps the method one of
// products only.
constexpr std::array<std::uint64_t, 16> kSmallPowers = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
};
constexpr int kLowestBlock = -22;
constexpr std::array<Real, 42> kBlockPowers = {
    Real::from_bits(0x3b6d, 0xcd42a11346f34f7du),  // 1e-352
    Real::from_bits(0x3ba2, 0xe3e27a444d8d98b8u),  // 1e-336
    Real::from_bits(0x3bd7, 0xfd00b897478238d1u),  // 1e-320
    Real::from_bits(0x3c0d, 0x8c71dcd9ba0b4926u),  // 1e-304
    Real::from_bits(0x3c42, 0x9becce62836ac577u),  // 1e-288
    Real::from_bits(0x3c77, 0xad1c8eab5ee43b67u),  // 1e-272
    Real::from_bits(0x3cac, 0xc0314325637a193au),  // 1e-256
    Real::from_bits(0x3ce1, 0xd5605fcdcf32e1d7u),  // 1e-240
    Real::from_bits(0x3d16, 0xece53cec4a314ebeu),  // 1e-224
    Real::from_bits(0x3d4c, 0x8380dea93da4bc60u),  // 1e-208
    Real::from_bits(0x3d81, 0x91ff83775423cc06u),  // 1e-192
    Real::from_bits(0x3db6, 0xa21727db38cb0030u),  // 1e-176
    Real::from_bits(0x3deb, 0xb3f4e093db73a093u),  // 1e-160
    Real::from_bits(0x3e20, 0xc7caba6e7c5382c9u),  // 1e-144
    Real::from_bits(0x3e55, 0xddd0467c64bce4a1u),  // 1e-128
    Real::from_bits(0x3e8a, 0xf64335bcf065d37du),  // 1e-112
    Real::from_bits(0x3ec0, 0x88b402f7fd75539bu),  // 1e-96
    Real::from_bits(0x3ef5, 0x97c560ba6b0919a6u),  // 1e-80
    Real::from_bits(0x3f2a, 0xa87fea27a539e9a5u),  // 1e-64
    Real::from_bits(0x3f5f, 0xbb127c53b17ec159u),  // 1e-48
    Real::from_bits(0x3f94, 0xcfb11ead453994bau),  // 1e-32
    Real::from_bits(0x3fc9, 0xe69594bec44de15bu),  // 1e-16
    Real::from_bits(0x3fff, 0x8000000000000000u),  // 1e0
    Real::from_bits(0x4034, 0x8e1bc9bf04000000u),  // 1e16
    Real::from_bits(0x4069, 0x9dc5ada82b70b59eu),  // 1e32
    Real::from_bits(0x409e, 0xaf298d050e4395d7u),  // 1e48
    Real::from_bits(0x40d3, 0xc2781f49ffcfa6d5u),  // 1e64
    Real::from_bits(0x4108, 0xd7e77a8f87daf7fcu),  // 1e80
    Real::from_bits(0x413d, 0xefb3ab16c59b14a3u),  // 1e96
    Real::from_bits(0x4173, 0x850fadc09923329eu),  // 1e112
    Real::from_bits(0x41a8, 0x93ba47c980e98ce0u),  // 1e128
    Real::from_bits(0x41dd, 0xa402b9c5a8d3a6e7u),  // 1e144
    Real::from_bits(0x4212, 0xb616a12b7fe617aau),  // 1e160
    Real::from_bits(0x4247, 0xca28a291859bbf93u),  // 1e176
    Real::from_bits(0x427c, 0xe070f78d3927556bu),  // 1e192
    Real::from_bits(0x42b1, 0xf92e0c3537826146u),  // 1e208
    Real::from_bits(0x42e7, 0x8a5296ffe33cc930u),  // 1e224
    Real::from_bits(0x431c, 0x9991a6f3d6bf1766u),  // 1e240
    Real::from_bits(0x4351, 0xaa7eebfb9df9de8eu),  // 1e256
    Real::from_bits(0x4386, 0xbd49d14aa79dbc82u),  // 1e272
    Real::from_bits(0x43bb, 0xd226fc195c6a2f8cu),  // 1e288
    Real::from_bits(0x43f0, 0xe950df20247c83fdu),  // 1e304
};
static_assert(kLowestBlock * 16 <= kLowestPower &&
              (kLowestBlock + static_cast<int>(kBlockPowers.size()) - 1) * 16 + 15 >=
                  kHighestPower);

// A double at or beyond this rounds to 2^128 as a single: it is the point halfway between the
// largest finite single, 2^128 - 2^104, and 2^128, and the tie goes to 2^128 (the even one).
constexpr double kSingleOverflow = 0x1.ffffffp127;

// A normal extended real as its significand, leading bit set, and the power of two of that bit.
struct Normal {
  std::uint64_t significand;
  int exponent;
};

// a * b rounded once to 64 bits, to nearest with ties to even: the bits Real's product gives
// for two normal operands whose product stays in its range, as every one here does.
Normal times(Normal a, Normal b) {
  unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
  int exponent = a.exponent + b.exponent;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  auto kept = static_cast<std::uint64_t>(product >> 64);
  const auto rest = static_cast<std::uint64_t>(product);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  kept += static_cast<std::uint64_t>((rest > kHalf) | ((rest == kHalf) & ((kept & 1) != 0)));
  if (kept == 0) {  // rounded up to 2^64
    kept = kHalf;
    ++exponent;
  }
  return {kept, exponent};
}

Normal normal(std::uint64_t whole) {
  const int shift = std::countl_zero(whole);
  return {whole << shift, 63 - shift};
}

}  // namespace

std::optional<double> decimal_to_double(bool negative, std::uint64_t significand,
                                        std::int64_t power) {
  if (significand == 0) return 0.0;
  const int p = static_cast<int>(std::clamp(power, kLowestPower, kHighestPower));
  const int block = p >= 0 ? p / 16 : -((15 - p) / 16);
  const int rest = p - 16 * block;
  const Real& scale = kBlockPowers[static_cast<std::size_t>(block - kLowestBlock)];
  const Normal x =
      times(times(normal(significand), normal(kSmallPowers[static_cast<std::size_t>(rest)])),
            {scale.significand(), scale.biased_exponent() - Real::kBias});
  double d = 0;
  if (x.exponent >= -1022 && x.exponent < 1023) {
    // A normal double, rounded to 53 bits to nearest even; a carry past them is the next power
    // of two, which the exponent field takes as it is.
    constexpr int kDrop = 11;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDrop - 1);
    std::uint64_t kept = x.significand >> kDrop;
    const std::uint64_t rest_bits = x.significand & ((std::uint64_t{1} << kDrop) - 1);
    kept += static_cast<std::uint64_t>((rest_bits > kHalf) |
                                       ((rest_bits == kHalf) & ((kept & 1) != 0)));
    d = std::bit_cast<double>((static_cast<std::uint64_t>(x.exponent + 1022) << 52) + kept);
  } else {
    // Near the top of the range, or a denormal.
    const Real wide =
        Real::from_bits(static_cast<std::uint16_t>(x.exponent + Real::kBias), x.significand);
    if (wide >= Real(std::numeric_limits<double>::max())) return std::nullopt;
    d = static_cast<double>(wide);
  }
  return negative ? -d : d;
}

std::optional<float> double_to_single(double value) {
  // Checked before narrowing, so that no overflow is ever raised by the hardware.
  if (std::fabs(value) >= kSingleOverflow) return std::nullopt;
  const float f = static_cast<float>(value);
  return f == 0.0f ? 0.0f : f;
}

}  // namespace console

#pragma once
// A model of the unmeasured zones and of the mid-section rule, written apart from the
// program's code in long double: powers by powl, each zone's integral by its closed form in y
// (a power law) or by three-point Gauss-Legendre quadrature (a line's powers, exact for them),
// the fit by a fine grid and golden-section search on the residual sum taken point by point.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/zones/method_spread.h"
#include "calc/zones/zone_options.h"

namespace zones_model {

using LD = long double;

// How many random profiles or sections are held against the model: thousands where long double
// is the x87 format; fewer where it is a quadruple computed in software (64-bit ARM), which
// under an emulator takes a hundred times as long.
inline constexpr int kRandomCases = LDBL_MANT_DIG == 64 ? 2000 : 200;
using calc::zones::Bottom;
using calc::zones::Methods;
using calc::zones::Top;

struct Point {
  LD Y, V;
};

struct Profile {
  std::vector<Point> points;  // rising heights, checked by the caller
  LD H = 1, B = 1, Z = 0;
  LD width(LD y) const { return B + 2 * Z * y; }
};

// a = sum V y^m / sum y^(2m) over the points with 0 < Y <= most.
inline LD power_coefficient(const Profile& p, LD m, LD most) {
  LD vt = 0, tt = 0;
  for (const Point& q : p.points) {
    if (!(q.Y > 0) || q.Y > most) continue;
    const LD t = powl(q.Y, m);
    vt += q.V * t;
    tt += t * t;
  }
  return vt / tt;
}

inline LD residual(const Profile& p, LD m) {
  std::vector<LD> t;
  LD vt = 0, tt = 0;
  for (const Point& q : p.points) {
    t.push_back(q.Y > 0 ? powl(q.Y, m) : 0);
    vt += q.V * t.back();
    tt += t.back() * t.back();
  }
  const LD a = vt / tt;
  LD r = 0;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (p.points[i].Y > 0) r += (p.points[i].V - a * t[i]) * (p.points[i].V - a * t[i]);
  return r;
}

// The least residual sum over [0.01, 1]: the best of 100 grid points, then golden-section
// search between its neighbours. 1/6 for fewer than three points above the bed.
inline LD fitted_exponent(const Profile& p) {
  int above = 0;
  for (const Point& q : p.points)
    above += q.Y > 0;
  if (above < 3) return 1.0L / 6;
  constexpr int kSteps = 100;
  const auto grid = [](int j) { return 0.01L + 0.99L * j / kSteps; };
  int best = 0;
  LD best_r = residual(p, grid(0));
  for (int j = 1; j <= kSteps; ++j) {
    const LD r = residual(p, grid(j));
    if (r < best_r) best = j, best_r = r;
  }
  LD lo = grid(best > 0 ? best - 1 : 0), hi = grid(best < kSteps ? best + 1 : kSteps);
  const LD g = (3 - sqrtl(5)) / 2;
  LD x1 = lo + g * (hi - lo), x2 = hi - g * (hi - lo);
  LD r1 = residual(p, x1), r2 = residual(p, x2);
  while (hi - lo > 1e-13L) {
    if (r1 <= r2) {
      hi = x2, x2 = x1, r2 = r1;
      x1 = lo + g * (hi - lo), r1 = residual(p, x1);
    } else {
      lo = x1, x1 = x2, r1 = r2;
      x2 = hi - g * (hi - lo), r2 = residual(p, x2);
    }
  }
  return (lo + hi) / 2;
}

// The integral of f(y) over [lo, hi] for f a polynomial of degree 5 at most.
template <typename F>
LD gauss3(F f, LD lo, LD hi) {
  const LD mid = (lo + hi) / 2, half = (hi - lo) / 2, node = sqrtl(0.6L);
  return half * (5 * f(mid - half * node) + 8 * f(mid) + 5 * f(mid + half * node)) / 9;
}

// I1, I2, I3 over the whole depth for the methods and exponent m.
inline std::array<LD, 3> integrals(const Profile& p, Methods methods, LD m) {
  std::array<LD, 3> I{};
  const auto& pts = p.points;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (int k = 1; k <= 3; ++k)
      I[k - 1] +=
          (powl(pts[i].V, k) * p.width(pts[i].Y) + powl(pts[i + 1].V, k) * p.width(pts[i + 1].Y)) /
          2 * (pts[i + 1].Y - pts[i].Y);
  // a^k times the integral of y^(km) (B + 2 Z y) from lo to hi.
  const auto power_zone = [&](LD a, int k, LD lo, LD hi) {
    const LD e = k * m;
    const LD part1 = p.B * (powl(hi, e + 1) - powl(lo, e + 1)) / (e + 1);
    const LD part2 = 2 * p.Z * (powl(hi, e + 2) - powl(lo, e + 2)) / (e + 2);
    return powl(a, k) * (part1 + part2);
  };
  const LD Y1 = pts.front().Y, YN = pts.back().Y;
  const LD a = power_coefficient(p, m, p.H);
  if (Y1 > 0) {
    LD ab = a;
    if (methods.bottom == Bottom::kNoSlip) {
      bool low = false;
      for (const Point& q : pts)
        low = low || (q.Y > 0 && 5 * q.Y <= p.H);
      ab = low ? power_coefficient(p, m, p.H / 5) : pts.front().V / powl(Y1, m);
    }
    for (int k = 1; k <= 3; ++k)
      I[k - 1] += power_zone(ab, k, 0, Y1);
  }
  if (YN < p.H) {
    if (methods.top == Top::kPower) {
      for (int k = 1; k <= 3; ++k)
        I[k - 1] += power_zone(a, k, YN, p.H);
    } else {
      LD c = pts.back().V, d = 0;
      if (methods.top == Top::kThreePoint && n >= 4) {
        LD sy = 0, sv = 0, syy = 0, syv = 0;
        for (std::size_t i = n - 3; i < n; ++i) {
          sy += pts[i].Y;
          sv += pts[i].V;
          syy += pts[i].Y * pts[i].Y;
          syv += pts[i].Y * pts[i].V;
        }
        d = (3 * syv - sy * sv) / (3 * syy - sy * sy);
        c = (sv - d * sy) / 3 + d * YN;  // the line's value at YN: v = c + d (y - YN)
      }
      for (int k = 1; k <= 3; ++k)
        I[k - 1] += gauss3([&](LD y) { return powl(c + d * (y - YN), k) * p.width(y); }, YN, p.H);
    }
  }
  return I;
}

struct Coefficients {
  LD VM, ALFA, BETA, Q;
};

inline Coefficients coefficients(const Profile& p, const std::array<LD, 3>& I) {
  const LD A = (p.B + p.Z * p.H) * p.H;
  const LD VM = I[0] / A;
  return {VM, I[2] / (VM * VM * VM * A), I[1] / (VM * VM * A), I[0]};
}

// (largest - smallest) / (2 sqrt 3).
inline LD spread(const std::vector<LD>& values) {
  LD lo = values[0], hi = values[0];
  for (const LD v : values)
    lo = fminl(lo, v), hi = fmaxl(hi, v);
  return (hi - lo) / (2 * sqrtl(3));
}

// The program's `got` within 1e-12 of the model's |want|, or of `scale` where given.
inline ::testing::AssertionResult agrees(const char* what, double got, LD want, LD scale = 0) {
  const LD limit = 1e-12L * (scale > 0 ? scale : fabsl(want));
  if (fabsl(static_cast<LD>(got) - want) <= limit) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << ": " << got << " against " << static_cast<double>(want) << ", relative "
         << static_cast<double>(fabsl(static_cast<LD>(got) - want) / fabsl(want));
}

// A spread, a difference of close results, within 1e-12 of the largest of them.
inline ::testing::AssertionResult spread_agrees(const char* what, double got,
                                                const std::vector<LD>& values) {
  LD most = 0;
  for (const LD v : values)
    most = fmaxl(most, fabsl(v));
  return agrees(what, got, spread(values), most);
}

}  // namespace zones_model

#pragma once
// A gauging's section as the tests model it: random sections of rows, and the mid-section rule
// over the verticals of tests/support/zones_model.h, in long double, with the program's result
// held against it (relative differences within 1e-12).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "calc/section/section.h"
#include "calc/zones/zone_profile.h"
#include "tests/support/zones_model.h"

namespace section_model {

using calc::section::kCombinations;
using calc::section::Row;
using calc::section::SectionOptions;
using calc::section::SectionResult;
using calc::zones::Bottom;
using calc::zones::Methods;
using calc::zones::Top;
using zones_model::LD;

struct RandomSection {
  std::vector<Row> rows;
  SectionOptions options;
};

// How a random section's points are given: each vertical either way, or all of them as
// heights from the bed (Y) or as depths below the surface (D), as one file's header has it.
enum class Levels { kMixed, kHeights, kDepths };

// 2 to 30 verticals running either way, water's edges at the ends now and then, 1 to 6
// points each near a power law; every value a single, a D such that Y = d - D is exact.
inline RandomSection random_section(std::mt19937_64& rng, Levels levels = Levels::kMixed) {
  std::uniform_real_distribution<double> unit(0, 1);
  RandomSection s;
  const Methods methods[] = {{Top::kPower, Bottom::kPower},
                             {Top::kConstant, Bottom::kNoSlip},
                             {Top::kThreePoint, Bottom::kNoSlip},
                             {Top::kThreePoint, Bottom::kPower}};
  s.options.methods = methods[static_cast<std::size_t>(unit(rng) * 4)];
  const double e = unit(rng);
  s.options.exponent =
      e < 0.3 ? calc::zones::Exponent{true} : calc::zones::Exponent{false, e < 0.6 ? 1.0 / 6 : e};
  const int n = 2 + static_cast<int>(unit(rng) * 29);
  const double direction = unit(rng) < 0.5 ? 1 : -1;
  float x = static_cast<float>(unit(rng) * 100 - 50);
  long line = 2;
  for (int i = 0; i < n; ++i) {
    x = static_cast<float>(x + direction * (0.1 + 3 * unit(rng)));
    const bool edge = n > 2 && (i == 0 || i == n - 1) && unit(rng) < 0.5;
    const float d = edge ? 0.0f : static_cast<float>(0.1 + 5 * unit(rng));
    const bool mixed_from_surface = unit(rng) < 0.5;
    const bool from_surface =
        levels == Levels::kMixed ? mixed_from_surface : levels == Levels::kDepths;
    if (edge) {
      s.rows.push_back({line++, x, 0, 0, from_surface, false, 0});
      continue;
    }
    const int points = 1 + static_cast<int>(unit(rng) * 6);
    std::vector<float> ys;
    while (ys.size() < static_cast<std::size_t>(points)) {
      const auto y = static_cast<float>(d * (0.02 + 0.98 * unit(rng)));
      if (std::find(ys.begin(), ys.end(), y) == ys.end()) ys.push_back(y);
    }
    std::sort(ys.begin(), ys.end());
    if (from_surface) std::reverse(ys.begin(), ys.end());
    const double scale = 0.1 + 2 * unit(rng), m = 0.1 + 0.4 * unit(rng);
    for (const float y : ys) {
      const double v = scale * std::pow(y / d, m) * (1 + 0.1 * (unit(rng) - 0.5));
      // D as a single, so that Y = d - D is exact in double.
      const float level = from_surface ? static_cast<float>(d - y) : y;
      s.rows.push_back({line++, x, d, level, from_surface, true, static_cast<float>(v)});
    }
  }
  return s;
}

// The model's q1..q3 of one vertical under each combination (the chosen one first), the fitted
// exponent taken from the program's fit, which zones_test holds against the model's.
inline std::vector<std::array<LD, 3>> model_vertical(const std::vector<Row>& rows,
                                                     const SectionOptions& options) {
  std::vector<std::array<LD, 3>> q(kCombinations);
  const double d = rows.front().depth;
  if (d == 0) return q;
  zones_model::Profile model;
  model.H = d;
  std::vector<calc::zones::Point> points;
  for (const Row& row : rows) {
    const double Y = row.from_surface ? d - row.level : row.level;
    model.points.push_back({Y, row.V});
    points.push_back({Y, row.V});
  }
  if (model.points.front().Y > model.points.back().Y) {
    std::reverse(model.points.begin(), model.points.end());
    std::reverse(points.begin(), points.end());
  }
  calc::zones::ZoneProfile profile(points, {d, 1, 0});
  const double fitted = profile.fitted_exponent();
  const bool one = points.size() == 1;
  q[0] = zones_model::integrals(model, one ? Methods{} : options.methods,
                                options.exponent.fit ? fitted : options.exponent.value);
  for (std::size_t c = 0; c < calc::zones::kSpreadCombinations.size(); ++c) {
    const calc::zones::Combination& combination = calc::zones::kSpreadCombinations[c];
    q[c + 1] = zones_model::integrals(model, one ? Methods{} : combination.methods,
                                      combination.fitted ? fitted : calc::zones::kDefaultExponent);
  }
  return q;
}

// The program's result for the rows of one section (a vertical a run of one station) against
// the model's.
inline ::testing::AssertionResult agrees(const SectionResult& r, const std::vector<Row>& rows,
                                         const SectionOptions& options) {
  using zones_model::agrees;
  if (!r.fault.empty()) return ::testing::AssertionFailure() << "fault: " << r.fault;
  std::vector<double> x, d;
  std::vector<std::vector<std::array<LD, 3>>> q;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j < rows.size() && rows[j].station == rows[i].station)
      ++j;
    const std::vector<Row> vertical(rows.begin() + static_cast<long>(i),
                                    rows.begin() + static_cast<long>(j));
    x.push_back(vertical.front().station);
    d.push_back(vertical.front().depth);
    q.push_back(model_vertical(vertical, options));
    i = j;
  }
  const std::size_t n = x.size();
  if (r.verticals != n)
    return ::testing::AssertionFailure() << r.verticals << " verticals, not " << n;
  std::vector<LD> w(n);
  for (std::size_t i = 0; i < n; ++i)
    w[i] = fabsl(static_cast<LD>(x[std::min(i + 1, n - 1)]) - x[i > 0 ? i - 1 : 0]) / 2;
  LD A = 0;
  for (std::size_t i = 0; i < n; ++i)
    A += w[i] * d[i];
  const auto section = [&](std::size_t c) {
    LD Q = 0, S2 = 0, S3 = 0;
    for (std::size_t i = 0; i < n; ++i) {
      Q += w[i] * q[i][c][0];
      S2 += w[i] * q[i][c][1];
      S3 += w[i] * q[i][c][2];
    }
    const LD V = Q / A;
    return std::array<LD, 4>{Q, V, S3 / (V * V * V * A), S2 / (V * V * A)};
  };
  const std::array<LD, 4> want = section(0);
  LD across = 0, share = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (d[i] > 0) across += w[i] * d[i] * powl(q[i][0][0] / d[i], 3);
    share = fmaxl(share, w[i] * q[i][0][0] / want[0]);
  }
  std::vector<LD> Q, ALFA, BETA;
  for (std::size_t c = 1; c < kCombinations; ++c) {
    const std::array<LD, 4> one = section(c);
    Q.push_back(one[0]);
    ALFA.push_back(one[2]);
    BETA.push_back(one[3]);
  }
  if (!r.spread) return ::testing::AssertionFailure() << "no spread";
  for (const ::testing::AssertionResult& check : {
           agrees("area", r.area, A),
           agrees("width", r.width, fabsl(static_cast<LD>(x.back()) - x.front())),
           agrees("Q", r.Q, want[0]),
           agrees("V", r.V, want[1]),
           agrees("ALFA", r.ALFA, want[2]),
           agrees("BETA", r.BETA, want[3]),
           agrees("ALFA_across", r.ALFA_across, across / (powl(want[1], 3) * A)),
           agrees("max_panel_share", r.max_panel_share, share),
           zones_model::spread_agrees("u_Q", r.spread->u_Q, Q),
           zones_model::spread_agrees("u_ALFA", r.spread->u_ALFA, ALFA),
           zones_model::spread_agrees("u_BETA", r.spread->u_BETA, BETA),
       })
    if (!check) return check;
  return ::testing::AssertionSuccess();
}

}  // namespace section_model

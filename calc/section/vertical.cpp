/*
 * Checks the rows of one vertical and integrates its velocities over the depth. Rows are first
 * checked singly, then turned into points with heights above the bed, put in rising order and
 * checked as a sequence before ZoneProfile gets them. One profile serves the chosen methods and
 * the spread's combinations, each filling its own row of sum.q. The first fault found ends the
 * work.
 */
#include "calc/section/vertical.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/zones/zone_profile.h"

namespace calc::section {

namespace {

using zones::Methods;

// The first fault of a row, as its cause; empty when it has none.
std::string row_cause(const Row& row, double depth) {
  const bool finite = std::isfinite(row.station) && std::isfinite(row.depth) &&
                      std::isfinite(row.level) && (!row.has_velocity || std::isfinite(row.V));
  // This test comes first because a NaN makes every < and > below false and would pass the range
  // checks.
  if (!finite) return "a value is not a finite number";
  if (row.depth < 0) return "the depth is below zero";
  if (row.depth != depth) return "the depth changes inside the vertical";
  if (depth == 0) {
    if (row.has_velocity && row.V != 0) return "a velocity at a water's edge (depth 0)";
    return "";
  }
  if (!row.has_velocity) return "no velocity at a vertical of depth above zero";
  if (row.from_surface) {
    if (row.level < 0) return "D is below zero";
    if (row.level > depth) return "D is greater than the depth";
  } else {
    if (row.level < 0) return "Y is below zero";
    if (row.level > depth) return "Y is greater than the depth";
  }
  return "";
}

}  // namespace

VerticalSum integrate_vertical(std::span<const Row> rows, const SectionOptions& options) {
  VerticalSum sum;
  sum.line = rows.front().line;
  sum.station = rows.front().station;
  sum.depth = rows.front().depth;
  const auto fail = [&](long line, std::string cause) {
    sum.fault = {line, std::move(cause)};
    return sum;
  };
  for (const Row& row : rows)
    if (std::string cause = row_cause(row, sum.depth); !cause.empty())
      return fail(row.line, std::move(cause));
  // Here q keeps its zeros, and no profile is built on a depth of 0.
  if (sum.depth == 0) return sum;  // a water's edge

  std::vector<zones::Point> points;
  std::vector<long> lines;
  points.reserve(rows.size());
  for (const Row& row : rows) {
    const double Y = row.from_surface ? row.depth - row.level : row.level;
    points.push_back({Y, row.V});
    lines.push_back(row.line);
    sum.largest_speed = std::max(sum.largest_speed, std::fabs(row.V));
    // Strictly below half: at depth 2, Y = 0.8 gives 1.6 < 2 and sets it, while Y = 1 does not.
    sum.deep_point = sum.deep_point || 2 * Y < sum.depth;
  }
  sum.points = points.size();
  // Heights in either direction, taken from the bed up.
  if (points.size() > 1 && points[1].Y < points[0].Y) {
    // The first pair alone decides the direction, and the loop below catches a mixed order. The
    // lines turn with the points, so that each fault still names its own input line.
    std::reverse(points.begin(), points.end());
    std::reverse(lines.begin(), lines.end());
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].Y == points[i - 1].Y) return fail(lines[i], "two points at one height");
    if (points[i].Y < points[i - 1].Y)
      return fail(lines[i], "the points are not in order of height");
  }

  zones::ZoneProfile profile(points, {sum.depth, 1, 0});
  // A point number above 0 counts from 1 in bed-up order, hence lines[point - 1]; otherwise the
  // vertical's first line is named.
  if (const zones::Failure& failure = profile.failure())
    return fail(failure.point > 0 ? lines[failure.point - 1] : sum.line,
                zones::failure_text({failure.reason, 0}));  // the line names the point
  const bool one_point = points.size() == 1;
  const double fitted = profile.fitted_exponent();
  const auto integrate = [&](std::size_t c, Methods methods, double m) {
    const zones::ZoneIntegrals integrals = profile.integrals(profile.laws(methods, m));
    for (std::size_t k = 0; k < 3; ++k)
      sum.q[c][k] = integrals.whole(static_cast<int>(k + 1));
  };
  integrate(0, one_point ? Methods{} : options.methods,
            options.exponent.fit ? fitted : options.exponent.value);
  // Slot 0 holds the chosen methods, so combination i goes to i + 1. The exponent in the options
  // plays no part here: each combination takes the fitted or the default one.
  for (std::size_t i = 0; i < zones::kSpreadCombinations.size(); ++i) {
    const zones::Combination& combination = zones::kSpreadCombinations[i];
    integrate(i + 1, one_point ? Methods{} : combination.methods,
              combination.fitted ? fitted : zones::kDefaultExponent);
  }
  // Finite rows can still overflow: a V of 1e200 has a cube beyond the range of a double.
  for (const auto& q : sum.q)
    for (const double v : q)
      if (!std::isfinite(v)) return fail(sum.line, "a result is too large to compute");
  sum.notes = profile.notes();
  return sum;
}

}  // namespace calc::section

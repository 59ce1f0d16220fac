#pragma once
// One vertical of a current-meter gauging: the rows measured at one station, checked and
// integrated over the vertical's whole depth with the unmeasured zones on a unit width
// (calc/zones/): q1, q2 and q3, the integrals of v, v^2 and v^3 from the bed to the surface,
// under the chosen methods and under each of the six combinations of the spread.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "calc/zones/method_spread.h"
#include "calc/zones/zone_notes.h"
#include "calc/zones/zone_options.h"

namespace calc::section {

// One row of the input: a point of a vertical, as the reader took it from its line.
struct Row {
  long line = 0;       // the input line, named in faults and notes
  double station = 0;  // distance across the section, any origin
  double depth = 0;    // the water depth at the station
  double level = 0;    // the point's height Y above the bed, or its depth D below the surface
  bool from_surface = false;  // level is D (Y = depth - D)
  bool has_velocity = true;   // false for a row whose V is empty: only at a water's edge
  double V = 0;
};

struct SectionOptions {
  zones::Methods methods;  // power/power unless chosen
  zones::Exponent exponent;
};

// A row that cannot be taken, or a vertical that cannot be computed: "FILE line L: CAUSE"
// (`file` the file's name and a blank when a run reads several, else empty), or the cause alone
// when no line is named (line 0).
struct RowFault {
  long line = 0;
  std::string cause;  // empty: no fault
  explicit operator bool() const { return !cause.empty(); }
  std::string text(std::string_view file = {}) const {
    return line > 0 ? std::string(file) + "line " + std::to_string(line) + ": " + cause : cause;
  }
};

// The chosen methods' integrals, then those of kSpreadCombinations in their order.
inline constexpr std::size_t kCombinations = 1 + zones::kSpreadCombinations.size();

struct VerticalSum {
  long line = 0;  // the vertical's first row
  double station = 0, depth = 0;
  std::size_t points = 0;
  std::array<std::array<double, 3>, kCombinations> q{};  // q[c] = {q1, q2, q3}
  double largest_speed = 0;                              // the largest |V| of its points
  bool deep_point = false;  // a point below half the depth (Y < depth / 2)
  zones::Notes notes = 0;   // the zones' notes of its integration
  RowFault fault;
};

// The rows of one vertical (one station, at least one row), in order of height either way
// (from the bed up or from the surface down). Checked row by row: each value finite, the depth
// not below zero and the same on every row, D not above the depth nor below zero, Y within
// 0..depth, the heights strictly rising or falling, a velocity on every row of a vertical of
// depth above zero and none but 0 at a water's edge (depth 0, where q is zero). A vertical of
// one point takes the power law through it (power/power) under every combination.
VerticalSum integrate_vertical(std::span<const Row> rows, const SectionOptions& options);

}  // namespace calc::section

#pragma once
// A whole gauging at once: the verticals of one cross-section turned into its discharge, mean
// velocity, ALFA and BETA by the mid-section rule. Each vertical i at station x(i) with depth
// d(i) is integrated over its depth (calc/section/vertical.h) into q1(i), q2(i), q3(i), then
//
//   w(i) = |x(i+1) - x(i-1)| / 2, the end verticals half their neighbour's distance
//   A = sum w d,  Q = sum w q1,  V = Q / A
//   ALFA = sum w q3 / (V^3 A),  BETA = sum w q2 / (V^2 A)
//   ALFA_across = sum w d u^3 / (V^3 A), u(i) = q1(i) / d(i) the vertical's mean velocity
//   max_panel_share = the largest w q1 / Q
//   u_Q, u_ALFA, u_BETA = (largest - smallest) / (2 sqrt 3) of Q, ALFA, BETA under each of the
//   six combinations of calc/zones/method_spread.h, applied to every vertical together
//
// The reader feeds the section's rows in input order, a row at a time: a run of rows with one
// station is a vertical, integrated when the run ends, so only one vertical's rows are held.
// One builder a section:
//
//   section::SectionBuilder builder({methods, exponent});
//   for each row of the section: builder.add_row({line, station, depth, Y or D, is_D, has_V, V});
//   const section::SectionResult r = builder.finish();
//   r.fault.empty() ? the row of results : the status "error: " + r.fault

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calc/section/vertical.h"

namespace calc::section {

struct SectionSpread {
  double u_Q = 0, u_ALFA = 0, u_BETA = 0;
};

struct SectionResult {
  // Empty: computed. Else "FILE line L: CAUSE" (the status column's reason; the cause alone for
  // a section with no row), and nothing below but the counts holds a result.
  std::string fault;
  std::size_t verticals = 0;  // every vertical, water's edges included
  std::size_t points = 0;     // every row with a velocity at a vertical of depth above zero
  double width = 0;           // |x(last) - x(first)|
  double area = 0, Q = 0, V = 0, ALFA = 0, BETA = 0, ALFA_across = 0, max_panel_share = 0;
  // Absent when a combination of the spread has no result (said in the notes).
  std::optional<SectionSpread> spread;
  // Plain words joined by "; ", empty for none: fewer than 10 verticals, a panel over 10 % of
  // Q, verticals with no point below half the depth, verticals of negative discharge, and the
  // zones' notes of the verticals, each with how many verticals and the first one's line.
  std::string notes;
};

class SectionBuilder {
 public:
  // The most rows one vertical may have: its points are held until it ends.
  static constexpr std::size_t kMostRows = 10000;

  // `file` names the file in the places of faults and notes: its name and a blank when the run
  // reads several files, else empty.
  explicit SectionBuilder(SectionOptions options, std::string file = {})
      : options_(options), file_(std::move(file)) {}

  // The next row of the section. After a fault the rest of the section's rows are passed over.
  // The stations of the verticals run one way (rising or falling); a station seen before
  // out of its run is a fault, as is any other step back, and a vertical of more than
  // kMostRows rows.
  void add_row(const Row& row);
  // A row the reader could not take: the rows before it are checked first (the vertical being
  // read is ended), then `fault` is the section's unless an earlier one is.
  void fail(RowFault fault);
  // Whether the section has a fault already: its further rows are passed over.
  bool failed() const { return static_cast<bool>(fault_); }

  // The section's result, after its last row. The builder is then spent.
  SectionResult finish();

 private:
  void end_vertical();

  SectionOptions options_;
  std::string file_;
  std::vector<Row> rows_;  // the vertical being read
  std::vector<VerticalSum> verticals_;
  RowFault fault_;
};

}  // namespace calc::section

/*
 * Turns the rows of a cross-section into its discharge, coefficients and notes. add_row gathers a
 * run of rows with one station, end_vertical integrates the run and checks its station against the
 * earlier ones, and finish closes the last run and weights the verticals by their widths. The
 * first fault is kept in fault_, and from then on rows are passed over and no result is computed.
 * Combination 0 gives the results reported, the others only the spread.
 */
#include "calc/section/section.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/zones/method_spread.h"

namespace calc::section {

namespace {

// Below this share of the largest measured speed the section's mean velocity is taken as zero.
constexpr double kLeastMeanShare = 1e-9;
// This limit and the next also stand written out in the texts of the notes in finish, so the texts
// must change with them.
constexpr std::size_t kFewestVerticals = 10;
constexpr double kLargestPanelShare = 0.1;

// How many verticals a note is about, and the first one's line.
struct Tally {
  std::size_t verticals = 0;
  long first_line = 0;
  void count(long line) {
    // The old count is compared, so only the first vertical counted sets the line.
    if (verticals++ == 0) first_line = line;
  }
  std::string said(std::string_view what, std::string_view file) const {
    return std::string(what) + " (" + std::to_string(verticals) +
           (verticals == 1 ? " vertical, at " : " verticals, the first at ") + std::string(file) +
           "line " + std::to_string(first_line) + ")";
  }
};

void add_note(std::string& notes, const std::string& note) {
  if (!notes.empty()) notes += "; ";
  notes += note;
}

// The sums of one combination over the section.
struct Sums {
  double Q = 0, S2 = 0, S3 = 0;
};

}  // namespace

void SectionBuilder::add_row(const Row& row) {
  if (fault_) return;
  if (!rows_.empty() && row.station != rows_.front().station) end_vertical();
  // Asked again because ending the vertical may just have found a fault.
  if (fault_) return;
  if (rows_.size() == kMostRows) {
    fault_ = {row.line, "more than " + std::to_string(kMostRows) + " rows at one station"};
    // end_vertical does not look at fault_, so no rows may be left beside a fault: finish would
    // integrate them and could put another fault in place of this one.
    rows_.clear();
    return;
  }
  rows_.push_back(row);
}

void SectionBuilder::fail(RowFault fault) {
  if (fault_) return;
  end_vertical();
  if (!fault_) fault_ = std::move(fault);
}

void SectionBuilder::end_vertical() {
  if (rows_.empty()) return;
  VerticalSum sum = integrate_vertical(rows_, options_);
  rows_.clear();
  if (sum.fault) {
    fault_ = std::move(sum.fault);
    return;
  }
  // The stations so far run one way: a repeat is found by halving.
  const std::size_t n = verticals_.size();
  // The first two verticals set the direction; with fewer, either comparison finds the place.
  const bool falling = n >= 2 && verticals_[1].station < verticals_[0].station;
  const auto earlier = std::lower_bound(verticals_.begin(), verticals_.end(), sum.station,
                                        [falling](const VerticalSum& v, double x) {
                                          return falling ? v.station > x : v.station < x;
                                        });
  // Tested before the order so that a repeat gets the more exact message: after 0, 5, 10 a second
  // 5 is reported with the line of the first, not merely as out of order.
  if (earlier != verticals_.end() && earlier->station == sum.station) {
    fault_ = {sum.line,
              "station repeated out of its run, first at line " + std::to_string(earlier->line)};
    return;
  }
  // The second vertical may lie on either side of the first; from the third on, each must continue
  // that way. After 0 and 5, a 3 is a fault.
  if (n >= 2) {
    const bool rising = verticals_[1].station > verticals_[0].station;
    if ((sum.station > verticals_[n - 1].station) != rising) {
      fault_ = {sum.line, "station out of order"};
      return;
    }
  }
  verticals_.push_back(std::move(sum));
}

SectionResult SectionBuilder::finish() {
  SectionResult result;
  // No further row comes to end the last run, so it is ended here, before the counts are taken and
  // the fault is looked at.
  end_vertical();
  result.verticals = verticals_.size();
  for (const VerticalSum& v : verticals_)
    result.points += v.points;
  if (!fault_ && verticals_.empty()) fault_ = {0, "the section has no vertical"};
  if (!fault_ && verticals_.size() == 1) fault_ = {verticals_[0].line, "a section of one vertical"};
  if (fault_) {
    result.fault = fault_.text(file_);
    return result;
  }

  const std::size_t n = verticals_.size();
  std::vector<double> w(n);
  for (std::size_t i = 0; i < n; ++i) {
    // An end vertical stands in for its missing neighbour. Stations 0, 2 and 6 get the widths 1, 3
    // and 2, which add up to the whole width 6.
    const double before = verticals_[i > 0 ? i - 1 : i].station;
    const double after = verticals_[i + 1 < n ? i + 1 : i].station;
    w[i] = std::fabs(after - before) / 2;
  }
  double largest_speed = 0;
  std::array<Sums, kCombinations> sums{};
  for (std::size_t i = 0; i < n; ++i) {
    const VerticalSum& v = verticals_[i];
    result.area += w[i] * v.depth;
    largest_speed = std::max(largest_speed, v.largest_speed);
    for (std::size_t c = 0; c < kCombinations; ++c) {
      sums[c].Q += w[i] * v.q[c][0];
      sums[c].S2 += w[i] * v.q[c][1];
      sums[c].S3 += w[i] * v.q[c][2];
    }
  }
  result.width = std::fabs(verticals_.back().station - verticals_.front().station);
  const double A = result.area;
  // Written as a negation so that an area that is not a number is refused too.
  if (!(A > 0)) {
    result.fault = RowFault{verticals_[0].line, "the section holds no water"}.text(file_);
    return result;
  }
  // ALFA and BETA of one combination, or false when its mean velocity is zero or a result is
  // not finite.
  const auto coefficients = [&](const Sums& s, double& V, double& ALFA, double& BETA) {
    V = s.Q / A;
    // The negated comparison also catches a threshold that is not a number. V == 0 is asked
    // separately because with all speeds zero the threshold is zero as well, and a zero V would
    // pass it and be divided by.
    if (!std::isfinite(V) || !(std::fabs(V) >= kLeastMeanShare * largest_speed) || V == 0)
      return false;
    ALFA = s.S3 / (V * V * V * A);
    BETA = s.S2 / (V * V * A);
    return std::isfinite(ALFA) && std::isfinite(BETA) && std::isfinite(s.Q);
  };
  if (!coefficients(sums[0], result.V, result.ALFA, result.BETA)) {
    // A fresh result carries only the counts and the fault, so the area, width and V already
    // filled in do not reach the caller.
    SectionResult failed;
    failed.verticals = result.verticals;
    failed.points = result.points;
    failed.fault =
        RowFault{verticals_[0].line, std::isfinite(result.V) ? "the discharge is zero"
                                                             : "a result is too large to compute"}
            .text(file_);
    return failed;
  }
  result.Q = sums[0].Q;

  double across = 0;
  Tally large_panel, shallow, negative;
  for (std::size_t i = 0; i < n; ++i) {
    const VerticalSum& v = verticals_[i];
    // A vertical at a water's edge has no depth to divide by and adds nothing to the sum.
    if (v.depth > 0) {
      const double u = v.q[0][0] / v.depth;
      across += w[i] * v.depth * u * u * u;
      if (!v.deep_point) shallow.count(v.line);
      if (v.q[0][0] < 0) negative.count(v.line);
    }
    // The share is signed: a vertical flowing against the section's total gets a negative one and
    // is not counted as large. A width of 2 with q1 of 1.5 in a Q of 20 gives 0.15, which is
    // noted.
    const double share = w[i] * v.q[0][0] / result.Q;
    if (share > result.max_panel_share) result.max_panel_share = share;
    if (share > kLargestPanelShare) large_panel.count(v.line);
  }
  result.ALFA_across = across / (result.V * result.V * result.V * A);

  std::array<double, zones::kSpreadCombinations.size()> Q{}, ALFA{}, BETA{};
  bool spread_known = true;
  for (std::size_t c = 1; c < kCombinations; ++c) {
    double V = 0;
    // After the first combination without a result the others are no longer computed; their ALFA
    // and BETA stay 0 and are not used, as the spread is then left absent.
    spread_known = spread_known && coefficients(sums[c], V, ALFA[c - 1], BETA[c - 1]);
    Q[c - 1] = sums[c].Q;
  }
  if (spread_known)
    result.spread =
        SectionSpread{zones::rectangular_uncertainty(Q), zones::rectangular_uncertainty(ALFA),
                      zones::rectangular_uncertainty(BETA)};

  if (n < kFewestVerticals) add_note(result.notes, "fewer than 10 verticals");
  if (large_panel.verticals > 0)
    add_note(result.notes, large_panel.said("a panel carries more than 10 % of Q", file_));
  if (shallow.verticals > 0)
    add_note(result.notes, shallow.said("no point below half the depth", file_));
  if (negative.verticals > 0) add_note(result.notes, negative.said("negative discharge", file_));
  for (int k = 0; k < zones::kNoteCount; ++k) {
    // Each note is one bit, 1, 2, 4 and so on, so a vertical with several is counted under each of
    // them.
    const auto note = static_cast<zones::Note>(1 << k);
    Tally tally;
    for (const VerticalSum& v : verticals_)
      if (zones::has(v.notes, note)) tally.count(v.line);
    if (tally.verticals > 0) add_note(result.notes, tally.said(zones::note_text(note), file_));
  }
  if (!spread_known)
    add_note(result.notes, std::string(zones::note_text(zones::Note::kSpreadUnknown)));
  return result;
}

}  // namespace calc::section

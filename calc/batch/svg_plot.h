#pragma once
// The picture of --plot: the computed profiles in the dimensionless form, V/VM across against
// Y/H up, one line with a marker at each point per profile, axes with ticks and labels, and a
// legend naming each profile with its ALFA and BETA. The first kDrawn computed profiles are
// drawn; a note in the picture counts the others. Plain SVG 1.1.

#include <cstddef>
#include <string>
#include <vector>

#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"

namespace calc::batch {

class SvgPlot {
 public:
  static constexpr std::size_t kDrawn = 12;

  // A profile that was computed (result.error is 0); only the first kDrawn are kept.
  void add(const ProfileInput& in, const ProfileResult& result);
  std::string picture() const;

 private:
  struct Line {
    std::string legend;
    std::vector<double> x, y;  // V/VM and Y/H
  };
  std::vector<Line> lines_;
  std::size_t not_drawn_ = 0;
};

}  // namespace calc::batch

#include "calc/batch/svg_plot.h"

namespace calc::batch {

void SvgPlot::add(const ProfileInput& in, const ProfileResult& result) {
  if (input_.profiles.size() == kDrawn) {
    ++input_.left_out.not_drawn;
    return;
  }
  plot::DrawnProfile p{in.name, in.H, {}, result.VM, result.ALFA, result.BETA};
  for (std::size_t k = 1; k <= in.rows && k <= kMostPoints; ++k)
    p.points.push_back({in.points(k).Y, in.points(k).V});
  input_.profiles.push_back(std::move(p));
}

}  // namespace calc::batch

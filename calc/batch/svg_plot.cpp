#include "calc/batch/svg_plot.h"

#include <limits>

#include "console/numbers/shortest_double.h"

namespace calc::batch {

namespace {

// The stretches each zone's curve is drawn in.
constexpr std::size_t kZoneSteps = 24;

// "top power, bottom no-slip, exponent 1/6", "..., exponent fitted to each profile".
std::string method_text(const FullDepthChoice& choice) {
  std::string text = "top " + std::string(zones::top_name(choice.methods.top)) + ", bottom " +
                     std::string(zones::bottom_name(choice.methods.bottom)) + ", exponent ";
  if (choice.exponent.fit) return text + "fitted to each profile";
  if (choice.exponent.value == zones::kDefaultExponent) return text + "1/6";
  return text + console::shortest_double(choice.exponent.value);
}

// The law's velocities at heights from `from` to `to`, closer together towards `from`.
std::vector<plot::ProfilePoint> sampled(const zones::ZoneLaws& law, double from, double to) {
  std::vector<plot::ProfilePoint> points;
  for (const double y : plot::sample_heights(from, to, kZoneSteps))
    points.push_back({y, law.velocity(y)});
  return points;
}

}  // namespace

SvgPlot::SvgPlot(std::optional<FullDepthChoice> full_depth) : full_depth_(full_depth.has_value()) {
  if (full_depth) full_input_.method = method_text(*full_depth);
}

void SvgPlot::add_failed(std::string_view name) {
  (full_depth_ ? full_input_.left_out : input_.left_out).count_failed(name);
}

void SvgPlot::add(const ProfileInput& in, const ProfileResult& result) {
  if (full_depth_ && (!result.full || result.full->failure)) {
    add_failed(in.name);
    return;
  }
  const std::size_t drawn = full_depth_ ? full_input_.profiles.size() : input_.profiles.size();
  if (drawn == kDrawn) {
    ++(full_depth_ ? full_input_.left_out : input_.left_out).not_drawn;
    return;
  }
  std::vector<plot::ProfilePoint> points;
  for (std::size_t k = 1; k <= in.rows && k <= kMostPoints; ++k)
    points.push_back({in.points(k).Y, in.points(k).V});
  if (!full_depth_) {
    input_.profiles.push_back(
        {in.name, in.H, std::move(points), result.VM, result.ALFA, result.BETA});
    return;
  }
  const zones::Extrapolation& x = *result.full;
  plot::FullDepthProfile p{in.name, in.H,      std::move(points), {},
                           {},      x.full.VM, x.full.ALFA,       x.full.BETA};
  // Each zone's own law over the whole of it, its end at the measured point included: the
  // bottom's as though no height were above its zone, the top's as though none were below.
  zones::ZoneLaws bottom = x.laws, top = x.laws;
  bottom.lowest = std::numeric_limits<double>::infinity();
  top.lowest = 0;
  if (x.laws.lowest > 0) p.bottom = sampled(bottom, 0, x.laws.lowest);
  if (x.laws.highest < in.H) p.top = sampled(top, x.laws.highest, in.H);
  full_input_.profiles.push_back(std::move(p));
}

std::string SvgPlot::picture() const {
  return full_depth_ ? plot::full_depth_picture(full_input_) : plot::profile_picture(input_);
}

}  // namespace calc::batch

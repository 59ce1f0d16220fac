/*
 * Fills a ProfilesPicture for the whole depth and hands it to draw_profiles: the reference line
 * first, then each profile as three curves (bottom zone, measured points, top zone), then the key.
 */
#include "calc/plot/full_depth_picture.h"

#include "calc/plot/profiles_chart.h"

namespace calc::plot {

namespace {

// Heights of the reference line.
constexpr std::size_t kReferenceSteps = 48;
constexpr const char* kKeyColour = "#000000";

}  // namespace

std::vector<double> sample_heights(double from, double to, std::size_t count) {
  std::vector<double> heights;
  for (std::size_t k = 0; k <= count; ++k) {
    const double share = static_cast<double>(k) / static_cast<double>(count);
    // With a count of 4 from 0 to 1 the heights are 0, 0.0625, 0.25, 0.5625 and 1. The last is
    // `to` itself, free of rounding.
    heights.push_back(k == count ? to : from + (to - from) * share * share);
  }
  return heights;
}

double sixth_root(double t) {
  double lo = 0, hi = 1;
  // The root stays between lo and hi, and 64 halvings are more than a double's 53 bits can tell
  // apart. For t = 0 the result is about 3E-20, not exactly 0.
  for (int k = 0; k < 64; ++k) {
    const double mid = (lo + hi) / 2, cube = mid * mid * mid;
    (cube * cube < t ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

std::string full_depth_picture(const FullDepthPictureInput& input) {
  ProfilesPicture picture;
  picture.width = 1040;
  picture.title = "Velocity profiles over the whole depth, V/VM_full against Y/H";
  picture.subtitle = xml_text(input.method);
  picture.x_name = "V/VM_full";
  // 7/6 is the reference line's greatest value, reached at the surface.
  picture.always_x = {0, 7.0 / 6};
  for (const double t : sample_heights(0, 1, kReferenceSteps))
    picture.reference.push_back({7.0 / 6 * sixth_root(t), t});

  for (const FullDepthProfile& p : input.profiles) {
    // All three curves are scaled by the same VM_full and H, so they share one pair of units; the
    // flag is true for the two extrapolated zones.
    picture.profiles.push_back({p.name,
                                "VM_full " + three_decimals(p.VM_full) + "  ALFA_full " +
                                    three_decimals(p.ALFA_full) + "  BETA_full " +
                                    three_decimals(p.BETA_full),
                                {{dimensionless(p.bottom, p.VM_full, p.H), true},
                                 {dimensionless(p.points, p.VM_full, p.H), false},
                                 {dimensionless(p.top, p.VM_full, p.H), true}}});
  }
  picture.key = {
      {{kKeyColour, 1.5, false, true, "key"}, "measured points"},
      {{kKeyColour, 1.5, true, false, "key"}, "extrapolated to the bed and to the surface"},
      {{"#808080", 1, false, false, "key"}, "1/6 power law in a rectangle, (7/6) (Y/H)^(1/6)"},
  };
  picture.left_out = input.left_out;
  return draw_profiles(picture);
}

}  // namespace calc::plot

/*
 * Builds the picture of the measured profiles alone: each becomes one curve, scaled by its own VM
 * and H, with its results as legend text, and draw_profiles does the rest.
 */
#include "calc/plot/profile_picture.h"

namespace calc::plot {

std::string profile_picture(const ProfilePictureInput& input) {
  ProfilesPicture picture;
  picture.title = "Velocity profiles, V/VM against Y/H";
  picture.x_name = "V/VM";
  for (const DrawnProfile& p : input.profiles) {
    picture.profiles.push_back({p.name,
                                "VM " + three_decimals(p.VM) + "  ALFA " + three_decimals(p.ALFA) +
                                    "  BETA " + three_decimals(p.BETA),
                                {{dimensionless(p.points, p.VM, p.H), false}}});
  }
  picture.left_out = input.left_out;
  return draw_profiles(picture);
}

}  // namespace calc::plot

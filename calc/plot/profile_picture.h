#pragma once
// The picture of --plot: the computed profiles as V/VM across against Y/H up, one line with a
// marker at each point per profile, over a grid; the legend gives each profile's VM, ALFA and
// BETA to three decimals; notes name the profiles that were not computed and count those past
// the first kDrawn. The axes are fitted to the bulk of the profiles drawn: an extreme one (a
// mean velocity near zero makes V/VM large) is cut at the frame, each point beyond it marked on
// the edge, and a note says how far it reaches. Plain SVG 1.1.
//
// Past kDrawn profiles the first kDrawn are drawn and the rest counted, rather than a small
// picture for each: the dimensionless form is there to lay profiles over one another and see
// how they differ, which twelve colours still allow; and the picture then holds at most kDrawn
// profiles however long the input is.

#include <string>
#include <vector>

#include "calc/plot/legend.h"
#include "calc/plot/profiles_chart.h"

namespace calc::plot {

// A computed profile as the picture takes it (ProfilePoint: calc/plot/profiles_chart.h).
struct DrawnProfile {
  std::string name;                  // as read from the file: shown escaped
  double H = 0;                      // the water depth, Y/H's H
  std::vector<ProfilePoint> points;  // drawn in the order of their heights
  double VM = 0, ALFA = 0, BETA = 0;
};

struct ProfilePictureInput {
  // The first kDrawn are drawn, the rest counted: a caller keeps no more than kDrawn.
  std::vector<DrawnProfile> profiles;
  LeftOut left_out;  // the profiles not computed, and others not drawn
};

std::string profile_picture(const ProfilePictureInput& input);

}  // namespace calc::plot

#pragma once
// The picture of a measured cross-section: drawn to scale, stations across and depths down
// from the water surface, the bed as a line through the verticals' depths and the water below
// the surface shaded; each vertical as a thin line from the surface to the bed, its points as
// markers coloured by velocity, with the colour scale as a bar beside it; the section's Q, V,
// ALFA and BETA in the title, and notes under the frame. Where a narrow, shallow section would be a
// sliver, its depths are drawn at a round multiple of the stations' scale, and the picture says so.
// Plain SVG 1.1, one section a picture.

#include <string>
#include <vector>

namespace calc::plot {

// A point of a vertical: the height above the bed and the velocity there.
struct SectionPoint {
  double Y = 0, V = 0;
};

struct SectionVertical {
  double station = 0;                // the distance across, from any origin
  double depth = 0;                  // the water depth there; 0 at a water's edge
  std::vector<SectionPoint> points;  // drawn at the depth depth - Y below the surface
};

struct SectionPictureInput {
  std::string name;  // as read from the file (shown escaped); empty for a file of one section
  std::vector<SectionVertical> verticals;  // in their order across (either way)
  double Q = 0, V = 0, ALFA = 0, BETA = 0;
  // Lines under the frame, the program's own text: what the picture leaves out.
  std::vector<std::string> notes;
};

std::string section_picture(const SectionPictureInput& input);

// The scale of a section of `across` by `down` units in a frame of at most `width` by
// `height` pixels (all four above 0): `pixels` a unit across, and the depths drawn at
// `exaggeration` times that, 1, 2 or 5 times a power of ten, the largest with which the
// section's depth still fits; a section too deep for the frame at one scale is drawn at one
// scale, narrower than the frame.
struct SectionScale {
  double pixels = 1;
  double exaggeration = 1;
};
SectionScale section_scale(double across, double down, double width, double height);

}  // namespace calc::plot

/*
 * Collects the points of one section at a time, for a picture asked for after the sections have
 * been read. The calls start, add and end fill input_; an end with a fault empties it, while a
 * good one settles it, and later sections are only counted.
 */
#include "calc/section/section_drawing.h"

#include <limits>

namespace calc::section {

void SectionDrawing::start(std::string_view name) {
  // Counted even once a section is held, so that the note can give the total.
  ++sections_;
  if (drawn_) return;
  input_ = {};
  input_.name = name;
  keeping_ = true;
}

void SectionDrawing::add(const Row& row) {
  if (!keeping_) return;
  if (input_.verticals.empty() || input_.verticals.back().station != row.station)
    input_.verticals.push_back({row.station, row.depth, {}});
  if (row.has_velocity && row.depth > 0) {
    // Heights are kept from the bed up: depth 2 and D 0.5 give Y 1.5.
    const double Y = row.from_surface ? row.depth - row.level : row.level;
    input_.verticals.back().points.push_back({Y, row.V});
  }
}

void SectionDrawing::end(const SectionResult& result) {
  if (!keeping_) return;
  keeping_ = false;
  if (!result.fault.empty()) {
    input_ = {};
    return;
  }
  drawn_ = true;
  // The count so far is this section's own place: if two fail and the third is computed, this
  // becomes 3 and stays so.
  drawn_index_ = sections_;
  input_.Q = result.Q;
  input_.V = result.V;
  input_.ALFA = result.ALFA;
  input_.BETA = result.BETA;
}

std::string SectionDrawing::picture() const {
  plot::SectionPictureInput in;
  if (drawn_) in = input_;
  const std::string of = std::to_string(sections_) + " sections";
  if (!drawn_) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    in.Q = in.V = in.ALFA = in.BETA = none;
    in.notes.push_back(sections_ > 1 ? "None of the " + of + " was computed."
                                     : "The section was not computed.");
  } else if (drawn_index_ == 1 && sections_ > 1) {
    in.notes.push_back("The first of " + of + "; the rows of results give every one.");
  } else if (drawn_index_ > 1) {
    in.notes.push_back("Section " + std::to_string(drawn_index_) + " of " + of +
                       ", the first computed; the rows of results give every one.");
  }
  return plot::section_picture(in);
}

}  // namespace calc::section

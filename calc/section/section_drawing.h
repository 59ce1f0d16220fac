#pragma once
// The section that --plot draws with --section: the first section computed. Its verticals'
// points are kept while each section is read, until one has been computed; then that one's
// picture waits for the end of the run, which the note under its frame counts the sections of.

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/plot/section_picture.h"
#include "calc/section/section.h"

namespace calc::section {

class SectionDrawing {
 public:
  // A section begins, named as read.
  void start(std::string_view name);
  // A row of it that its builder took.
  void add(const Row& row);
  // The section's rows have a fault: none of them is drawn.
  void drop() { keeping_ = false; }
  // The section has ended with this result.
  void end(const SectionResult& result);

  // The picture: the first section computed, or an empty frame that says none was.
  std::string picture() const;

 private:
  plot::SectionPictureInput input_;
  bool keeping_ = false;
  bool drawn_ = false;
  std::size_t sections_ = 0;     // the sections read so far
  std::size_t drawn_index_ = 0;  // the one drawn among them, from 1
};

}  // namespace calc::section

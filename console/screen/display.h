#pragma once
// A physical screen that shows the grid: the terminal in the program, nothing at all when the
// program has no terminal, a recorder in tests.

#include "console/screen/screen.h"

namespace console {

class Display {
 public:
  virtual ~Display() = default;
  // Brings the physical screen up to date with the grid: its changed cells, scrolls, beeps,
  // cursor position and shape. Takes the grid's damage record.
  virtual void refresh(Screen& screen) = 0;
};

// No physical screen: the grid is all there is.
class NullDisplay : public Display {
 public:
  void refresh(Screen& screen) override { screen.take_damage(); }
};

}  // namespace console

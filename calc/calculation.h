#pragma once
// The calculation over the answers: the N velocities, then the N heights, each followed by its
// point's products, then the integration. The dialogue takes the points' answers from the
// keyboard and the batch form from a file's rows; both go through these loops, so that both
// store the same singles and end with the same error.

#include "calc/integration.h"

namespace calc {

// The two columns of a point's answers.
enum class PointColumn { kVelocity, kHeight };

// Where the points' answers come from.
class PointAnswers {
 public:
  // Before the first point of a column.
  virtual void begin(PointColumn which) = 0;
  // Stores point I's answer in column(I). The taker resolves the slot, so that what it shows
  // first (the dialogue's prompt) comes before a point beyond the column is refused.
  virtual void take(PointColumn which, float I, Column& column) = 0;

 protected:
  ~PointAnswers() = default;
};

// N, H, B and Z stored: the points taken from `answers`, then VM, ALFA and BETA.
void calculate(Profile& p, PointAnswers& answers);

}  // namespace calc

#pragma once
// A column of the calculation: 21 singles, slots 0 to 20, zero at the start of the run.
//
// The calculation subscripts a column as the program does, V(I) with a real subscript: the slot
// is resolved at the access (to_index, then error 9 "Subscript out of range" for a slot outside
// the column, both reported at the place of the access), and a value read is widened to a
// working real. A value is stored as a single, the result of an assignment. Slots by number,
// V[3], are plain array access, for filling and inspecting a profile.

#include <array>
#include <concepts>
#include <cstddef>

#include "console/arith/arithmetic.h"
#include "console/errors.h"
#include "console/service_call.h"

namespace calc {

// Slots 0-20; slot 0 is never used, points are numbered from 1.
inline constexpr int kSlots = 21;

// The slot that a subscript names: to_index, then error 9 "Subscript out of range" for a slot
// outside 0 to 20. As a Service, both are reported at the place of its call.
inline int slot_of(console::Real subscript) {
  const int index = console::to_index(subscript);
  if (index < 0 || index >= kSlots) console::raise_error(console::kErrSubscriptOutOfRange);
  return index;
}
inline constexpr console::Service<&slot_of> slot{};

// One slot of a column, named by a real subscript. A template over the working type so that
// the working type's own operators apply to a cell as they apply to the value it reads as.
template <typename Working>
class BasicCell {
 public:
  explicit BasicCell(float& single) : single_(single) {}
  operator Working() const { return Working(single_); }
  // Only a single is stored: an extended value must go through assign first.
  template <std::same_as<float> Single>
  BasicCell& operator=(Single value) {
    single_ = value;
    return *this;
  }
  float& single() const { return single_; }

 private:
  float& single_;
};

class Column {
 public:
  using Cell = BasicCell<console::Real>;

  // Inline: the calculation subscripts a column at nearly every step.
  Cell operator()(console::Real subscript, console::CallPlace at = console::CallPlace::here()) {
    return Cell(slots_[static_cast<std::size_t>(slot(subscript, at))]);
  }

  template <std::integral T>
  float& operator[](T number) {
    return slots_[static_cast<std::size_t>(number)];
  }
  template <std::integral T>
  const float& operator[](T number) const {
    return slots_[static_cast<std::size_t>(number)];
  }

 private:
  std::array<float, kSlots> slots_{};
};

}  // namespace calc

/*
 * Resolves a real subscript to a slot of a column, raising an error for one outside 0 to 20 before
 * storage is touched.
 */
#include "calc/column.h"

#include "console/errors.h"

namespace calc {

int slot_of(console::Real subscript) {
  const int index = console::to_index(subscript);
  if (index < 0 || index >= kSlots) console::raise_error(console::kErrSubscriptOutOfRange);
  return index;
}

Column::Cell Column::operator()(console::Real subscript, console::CallPlace at) {
  return Cell(slots_[static_cast<std::size_t>(slot(subscript, at))]);
}

}  // namespace calc

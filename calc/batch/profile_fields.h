#pragma once
// A profile's fields, as the reader hands them over, read as numbers: each as a typed answer
// would be (calc/batch/csv/field_number.h), H, B and Z the same on every row, the first field that
// cannot be taken the profile's fault.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/batch/csv/field_number.h"
#include "calc/batch/csv/field_reasons.h"
#include "calc/batch/profile_reader.h"

namespace calc::batch {

// The field `text` of column k read as a number. H, B and Z repeat on every row of a profile:
// for them the number last read and its field's text are kept, and a field's text as in the
// row before gives the number it gave there.
class NumberMemory {
 public:
  FieldNumber read(NamedColumn k, std::string_view text, char decimal_mark) {
    if (k != kH && k != kB && k != kZ) return read_field_number(text, decimal_mark);
    return last_[k].read(text, decimal_mark);
  }

 private:
  std::array<RepeatedField, kColumns> last_{};
};

// Reads row `row` (from 0) of the profile, whose fields are `fields`, into `in`: its point held
// (past the held ones, not), H, B and Z kept from the first row and compared on the others. The
// first field that cannot be taken sets the fault unless `in` has one; the first row's H, B and
// Z are kept whatever else is at fault (ProfileInput::H_read), the other rows are passed over
// once `in` has a fault.
void read_row(const ProfileText& profile, const RowText& fields, std::size_t row, ProfileInput& in,
              NumberMemory& memory);

// The whole profile read: the reader's fault first, then its held rows, then the fault the
// reader found past them.
ProfileInput read_profile(const ProfileText& profile);

}  // namespace calc::batch

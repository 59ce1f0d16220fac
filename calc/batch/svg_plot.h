#pragma once
// The picture of --plot (calc/plot/profile_picture.h): the first kDrawn computed profiles as
// V/VM against Y/H, and notes on the rest and on those not computed.

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/plot/profile_picture.h"

namespace calc::batch {

class SvgPlot {
 public:
  static constexpr std::size_t kDrawn = plot::kDrawn;

  // A profile that was computed (result.error is 0); only the first kDrawn are kept.
  void add(const ProfileInput& in, const ProfileResult& result);
  // A profile that was not computed, by its name alone.
  void add_failed(std::string_view name) { input_.left_out.count_failed(name); }
  std::string picture() const { return plot::profile_picture(input_); }

 private:
  plot::ProfilePictureInput input_;
};

}  // namespace calc::batch

#pragma once
// The picture of --plot: the first kDrawn computed profiles as V/VM against Y/H
// (calc/plot/profile_picture.h), or with --extrapolate as V/VM_full against Y/H over the whole
// depth, the zones drawn from their laws (calc/plot/full_depth_picture.h); and notes on the rest
// and on those not computed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/batch/full_depth.h"
#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"
#include "calc/plot/full_depth_picture.h"
#include "calc/plot/profile_picture.h"

namespace calc::batch {

class SvgPlot {
 public:
  static constexpr std::size_t kDrawn = plot::kDrawn;

  // With `full_depth`, the picture over the whole depth.
  explicit SvgPlot(std::optional<FullDepthChoice> full_depth = std::nullopt);

  // A profile that was computed (result.error is 0); only the first kDrawn are kept. Over the
  // whole depth, one that was not extended counts as not computed.
  void add(const ProfileInput& in, const ProfileResult& result);
  // A profile that was not computed, by its name alone.
  void add_failed(std::string_view name);
  std::string picture() const;

 private:
  bool full_depth_;
  plot::ProfilePictureInput input_;
  plot::FullDepthPictureInput full_input_;
};

}  // namespace calc::batch

#pragma once
// The names of the profiles met in a file, so that a name met again after other profiles is
// told: each name is held as a 64-bit hash beside the line its rows start on, a dozen bytes or
// so a profile whatever its name or its points.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace calc::batch {

// A 64-bit hash of a name.
std::uint64_t name_hash(std::string_view name);

class ProfileNames {
 public:
  // The line that the rows of `name` started on when it was met before; else 0, and the name is
  // held as met at `line` (from 1).
  long first_line(std::string_view name, long line);

 private:
  static constexpr std::uint32_t kFar = ~std::uint32_t{0};
  void grow();
  void put(std::uint64_t hash, long line);

  // An open table of the hashes (0 for a free slot) and, beside them, the lines; a line past
  // the 32 bits of its slot is kept in far_lines_.
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> lines_;
  std::vector<std::pair<std::uint64_t, long>> far_lines_;
  std::size_t count_ = 0;
};

}  // namespace calc::batch

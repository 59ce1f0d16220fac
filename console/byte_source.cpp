/*
 * Serves a string piece by piece, dropping what was copied from the front of the view.
 */
#include "console/byte_source.h"

#include <algorithm>
#include <cstring>

namespace console {

std::size_t StringSource::read(char* buf, std::size_t size) {
  const std::size_t n = std::min({size, piece_, text_.size()});
  std::memcpy(buf, text_.data(), n);
  text_.remove_prefix(n);
  return n;
}

}  // namespace console

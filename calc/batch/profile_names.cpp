/*
 * Remembers the line on which each profile name first appeared, in an open-addressed hash table
 * with linear probing. Names are not stored: first_line compares 64-bit hashes, and equal hashes
 * count as the same name. Two parallel vectors hold hashes and 32-bit lines, and a line too large
 * for its slot goes to far_lines_ instead.
 */
#include "calc/batch/profile_names.h"

#include <cstring>

namespace calc::batch {

namespace {

constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdULL;

std::uint64_t mixed(std::uint64_t h) {
  h ^= h >> 33;
  h *= kMultiplier;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Must be a power of two, which doubling preserves, because slots are chosen with size - 1 as a
// mask.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

std::uint64_t name_hash(std::string_view name) {
  // The length goes into the seed because the last word is padded with zeros: "a" and "a" followed
  // by a zero byte would otherwise hash alike.
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ name.size();
  while (!name.empty()) {
    std::uint64_t word = 0;
    const std::size_t n = name.size() < 8 ? name.size() : 8;
    std::memcpy(&word, name.data(), n);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
    name.remove_prefix(n);
  }
  h = mixed(h);
  // 0 marks a free slot, so no name may hash to it.
  return h == 0 ? 1 : h;
}

// Needs a free slot and a hash not yet in the table; it does not look for duplicates.
void ProfileNames::put(std::uint64_t hash, long line) {
  const std::size_t mask = hashes_.size() - 1;
  std::size_t slot = hash & mask;
  while (hashes_[slot] != 0)
    slot = (slot + 1) & mask;
  hashes_[slot] = hash;
  lines_[slot] = line < static_cast<long>(kFar) ? static_cast<std::uint32_t>(line) : kFar;
}

void ProfileNames::grow() {
  std::vector<std::uint64_t> hashes(hashes_.empty() ? kFirstSlots : 2 * hashes_.size());
  std::vector<std::uint32_t> lines(hashes.size());
  hashes.swap(hashes_);
  lines.swap(lines_);
  // Slots depend on the mask, so every entry is placed anew. A kFar line stays kFar, and
  // far_lines_, keyed by hash, needs no change.
  for (std::size_t k = 0; k < hashes.size(); ++k) {
    if (hashes[k] != 0) put(hashes[k], lines[k]);
  }
}

// Returns 0 for a new name after recording it, else the line recorded first. Growing precedes the
// mask, so the table is never empty here and keeps a free slot that ends the probing; 1024 slots
// take 896 names before doubling.
long ProfileNames::first_line(std::string_view name, long line) {
  // Up to seven in eight slots taken: the probes stay short with hashes as even as these.
  if (8 * (count_ + 1) > 7 * hashes_.size()) grow();
  const std::uint64_t hash = name_hash(name);
  const std::size_t mask = hashes_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (hashes_[slot] == hash) {
      if (lines_[slot] != kFar) return lines_[slot];
      for (const auto& [far_hash, far_line] : far_lines_)
        if (far_hash == hash) return far_line;
    }
    if (hashes_[slot] == 0) break;
  }
  put(hash, line);
  if (line >= static_cast<long>(kFar)) far_lines_.emplace_back(hash, line);
  ++count_;
  return 0;
}

}  // namespace calc::batch

#pragma once
// What the unmeasured zones say about a profile: the notes on a result that was computed, and
// the reason when one cannot be. Every text is plain words, the same for the CSV and the JSON
// output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc::zones {

// One note each; a set of them is a Notes bit mask.
enum class Note : std::uint16_t {
  kNegativeVelocity = 1 << 0,     // a point's velocity is below zero
  kFitFewPoints = 1 << 1,         // fewer than three points above the bed: 1/6 instead of a fit
  kFitAtLeast = 1 << 2,           // the fitted exponent is the least sought, 0.01
  kFitAtMost = 1 << 3,            // the fitted exponent is the most sought, 1
  kThreePointFewPoints = 1 << 4,  // fewer than four points: the constant top instead of 3-point
  kNoSlipLowestPoint = 1 << 5,    // no point in the lowest fifth: no-slip from the lowest point
  kSpreadUnknown = 1 << 6,        // one of the spread's combinations has no result
};
inline constexpr int kNoteCount = 7;

using Notes = std::uint16_t;

inline Notes operator|(Notes notes, Note note) {
  return static_cast<Notes>(notes | static_cast<Notes>(note));
}
inline bool has(Notes notes, Note note) {
  return (notes & static_cast<Notes>(note)) != 0;
}

// "fewer than three points above the bed: the exponent 1/6 taken instead of a fit", ...
std::string_view note_text(Note note);

// The notes of the set in the order of the enumeration, joined by "; "; empty for none.
std::string notes_text(Notes notes);

enum class Reason : std::uint8_t {
  kNone,              // computed
  kNoPoints,          // no point at all
  kNotFinite,         // H, B, Z or a point's Y or V is not a finite number
  kDepthNotPositive,  // H <= 0
  kNegativeWidth,     // B + 2 Z y below zero somewhere in 0..H
  kNoWidth,           // B = 0 and Z = 0: no flow area
  kBelowBed,          // Y(point) < 0
  kAboveSurface,      // Y(point) > H
  kOneHeight,         // two points or more, all at one height
  kNotIncreasing,     // Y(point) <= Y(point - 1)
  kNoPointAboveBed,   // every point at Y = 0: no power law can be fitted
  kZeroMeanVelocity,  // |VM_full| below 1e-9 of the largest |V|: ALFA and BETA have no value
  kOutOfRange,        // a result too large for a double
};

struct Failure {
  Reason reason = Reason::kNone;
  std::size_t point = 0;  // the point (from 1) the reason names, or 0
  explicit operator bool() const { return reason != Reason::kNone; }
  friend bool operator==(const Failure&, const Failure&) = default;
};

// "point 3 is above the surface", "the heights do not increase at point 4", ...; with no
// point named, "a point is above the surface", "the heights do not increase".
std::string failure_text(const Failure& failure);

}  // namespace calc::zones

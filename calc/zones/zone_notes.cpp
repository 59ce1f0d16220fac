/*
 * Turns sets of notes and failures into the words shown to the user. Note texts are looked up one
 * bit at a time and joined in bit order, so the wording does not depend on the order in which
 * notes were added. A failure's text is chosen by its reason, with the point's number put in where
 * the reason concerns a single point. Both switches end in an empty text for a value outside their
 * enumeration.
 */
#include "calc/zones/zone_notes.h"

namespace calc::zones {

std::string_view note_text(Note note) {
  switch (note) {
    case Note::kNegativeVelocity:
      return "a velocity is negative";
    case Note::kFitFewPoints:
      return "fewer than three points above the bed: the exponent 1/6 taken instead of a fit";
    case Note::kFitAtLeast:
      return "the fitted exponent is the least sought, 0.01";
    case Note::kFitAtMost:
      return "the fitted exponent is the most sought, 1";
    case Note::kThreePointFewPoints:
      return "fewer than four points: the constant top taken instead of 3-point";
    case Note::kNoSlipLowestPoint:
      return "no point in the lowest fifth of the depth: the no-slip bottom fitted to the lowest "
             "point";
    case Note::kSpreadUnknown:
      return "the spread of the methods cannot be computed: one of them gives no result";
  }
  return "";
}

std::string notes_text(Notes notes) {
  std::string text;
  // Only bits 0 to kNoteCount - 1 are looked at, so a new Note must take the next bit and raise
  // kNoteCount, or its text is left out. A set of 34 = 2 + 32 gives the texts of kFitFewPoints and
  // kNoSlipLowestPoint with one separator between them.
  for (int i = 0; i < kNoteCount; ++i) {
    const auto note = static_cast<Note>(1 << i);
    if (!has(notes, note)) continue;
    if (!text.empty()) text += "; ";
    text += note_text(note);
  }
  return text;
}

std::string failure_text(const Failure& failure) {
  // Points count from 1, which leaves 0 free to mean that none is named.
  const std::string point =
      failure.point > 0 ? "point " + std::to_string(failure.point) : std::string("a point");
  switch (failure.reason) {
    case Reason::kNone:
      return "";
    case Reason::kNoPoints:
      return "no point";
    case Reason::kNotFinite:
      return "a value is not a finite number";
    case Reason::kDepthNotPositive:
      return "the depth is not above zero";
    case Reason::kNegativeWidth:
      return "the width B + 2 Z y is below zero within the depth";
    case Reason::kNoWidth:
      return "the channel has no width";
    case Reason::kBelowBed:
      return point + " is below the bed";
    case Reason::kAboveSurface:
      return point + " is above the surface";
    case Reason::kOneHeight:
      return "all points are at one height";
    case Reason::kNotIncreasing:
      return failure.point > 0 ? "the heights do not increase at " + point
                               : std::string("the heights do not increase");
    case Reason::kNoPointAboveBed:
      return "no point above the bed";
    case Reason::kZeroMeanVelocity:
      return "the mean velocity is zero";
    case Reason::kOutOfRange:
      return "a result is too large to compute";
  }
  return "";
}

}  // namespace calc::zones

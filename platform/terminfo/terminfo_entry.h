#pragma once
// Reads strings of one terminfo entry through the terminfo library (the only reader of
// entries).

#include <span>
#include <string>

#include "platform/terminfo/terminfo_library.h"

namespace platform {

// Looks up the entry of terminal type `term` and gives, for each string capability's name, its
// string with padding taken out, or "" where the entry has none or has one that is no
// plausible terminal sequence or could take a string parameter (plausible_sequence,
// takes_numbers_only: terminfo_strings.h); and for each boolean
// capability's name whether the entry has it. False (and nothing filled) when there is no
// entry, or the library rejects it. Nothing is ever written to any output, and no terminal is
// looked at.
bool read_terminfo_entry(const TerminfoLibrary& library, const char* term,
                         std::span<const char* const> names, std::span<std::string> values,
                         std::span<const char* const> flag_names, std::span<bool> flags);

}  // namespace platform

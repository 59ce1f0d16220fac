#pragma once
// Reads strings of one terminfo entry through the terminfo library (the only reader of
// entries).

#include <span>
#include <string>

#include "platform/terminfo/terminfo_library.h"

namespace platform {

// Looks up the entry of terminal type `term` in `directory`, where terminfo_file.h found it,
// and gives, for each string capability's name, its string with padding taken out, or "" where
// the entry has none or has one that is no plausible terminal sequence or could take a string
// parameter (plausible_sequence, takes_numbers_only: terminfo_strings.h); and for each boolean
// capability's name whether the entry has it. For the look-up the library searches that
// directory first and none that the environment names besides it (TERMINFO, HOME and
// TERMINFO_DIRS are set aside meanwhile), so that it reads the file already looked at and
// opens no other. False (and nothing filled) when the library rejects the entry. Nothing is ever
// written to any output, and no terminal is looked at.
bool read_terminfo_entry(const TerminfoLibrary& library, const char* term,
                         const std::string& directory, std::span<const char* const> names,
                         std::span<std::string> values, std::span<const char* const> flag_names,
                         std::span<bool> flags);

}  // namespace platform

/*
 * Matches the fields of a header line to the column names a reader wants, and words the reason
 * when that fails. Fields are handed in one at a time with their column numbers; for each wanted
 * name the first match is kept, or else the first field that nearly matched. The queries for
 * missing columns and differing units read that record, so they are meaningful only after the
 * whole header has been added.
 */
#include "calc/batch/csv/column_names.h"

#include <algorithm>

#include "console/shown_text.h"

namespace calc::batch {

namespace {

// How much of a header field a reason quotes.
constexpr std::size_t kQuoted = 40;

// Strips spaces only, not tabs, and returns a view into the argument.
std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Passing both ends makes texts of different length unequal.
bool same_letters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

bool word_character(char c) {
  return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z') || c == '_';
}

// A field that starts with `name` and goes on with something that is no part of a name, but is
// not read as the name: a unit in a form that is not read.
bool near_name(std::string_view field, std::string_view name) {
  // For the name V, "V m/s" is near, "Velocity" is not because a letter follows, and "V (m/s)" is
  // not because it is read. The size test guards the index after it.
  field = trimmed(field);
  return field.size() > name.size() && same_letters(field.substr(0, name.size()), name) &&
         !word_character(field[name.size()]) && !column_named(field, name);
}

}  // namespace

ColumnName column_name(std::string_view field) {
  ColumnName taken;
  field = trimmed(field);
  taken.name = field;
  if (field.empty() || (field.back() != ')' && field.back() != ']')) return taken;
  const char open = field.back() == ')' ? '(' : '[';
  const std::size_t at = field.find(open);
  if (at == std::string_view::npos) return taken;
  // In "V (m/s)" the size is 7 and the bracket is at 2, so three characters from 3 on are taken:
  // "m/s". With a further bracket inside, as in "V (a)(b)", the whole field stays the name.
  const std::string_view inside = field.substr(at + 1, field.size() - at - 2);
  const std::string_view unit = trimmed(inside);
  if (unit.empty() || inside.find_first_of("()[]") != std::string_view::npos) return taken;
  taken.name = trimmed(field.substr(0, at));
  taken.unit = unit;
  taken.unit_read = true;
  return taken;
}

bool column_named(std::string_view field, std::string_view name) {
  return same_letters(column_name(field).name, name);
}

HeaderColumns::HeaderColumns(std::span<const std::string_view> wanted)
    : wanted_(wanted), found_(wanted.size()) {}

void HeaderColumns::add(std::string_view field, int column) {
  for (std::size_t k = 0; k < wanted_.size(); ++k) {
    Found& f = found_[k];
    // Zero means not found, so callers must number columns from 1. A later duplicate is ignored.
    if (f.column != 0) continue;
    if (column_named(field, wanted_[k])) {
      f.column = column;
      f.unit = column_name(field).unit;
    } else if (f.near_column == 0 && near_name(field, wanted_[k])) {
      f.near_column = column;
      f.near_text = console::shown_excerpt(trimmed(field), kQuoted);
    }
  }
}

std::string HeaderColumns::missing(std::string_view needs) const {
  std::vector<std::size_t> all(wanted_.size());
  for (std::size_t k = 0; k < all.size(); ++k)
    all[k] = k;
  return missing(all, needs);
}

std::string HeaderColumns::missing(std::span<const std::size_t> needed,
                                   std::string_view needs) const {
  // Reports the first missing name in the order of `needed`; an empty result means none is
  // missing.
  for (const std::size_t k : needed) {
    const Found& f = found_[k];
    if (f.column != 0) continue;
    const std::string name(wanted_[k]);
    std::string reason = "the header line names no column " + name;
    if (f.near_column == 0) return reason + " (" + std::string(needs) + ")";
    return reason + ": column " + std::to_string(f.near_column) + ", \"" + f.near_text +
           "\", is not read as " + name +
           " (a unit goes after the name in parentheses or brackets, as in \"" + name +
           " (unit)\" or \"" + name + " [unit]\")";
  }
  return {};
}

std::string HeaderColumns::units_differ(std::span<const std::size_t> same) const {
  const std::size_t* first = nullptr;
  // Taken by reference so that `first` points into `same` and outlives the iteration. Columns
  // without a unit are passed over, and units are compared exactly, so "m" and "M" differ.
  for (const std::size_t& k : same) {
    if (found_[k].unit.empty()) continue;
    if (first == nullptr) {
      first = &k;
    } else if (found_[k].unit != found_[*first].unit) {
      return std::string(wanted_[*first]) + " is in " +
             console::shown_excerpt(found_[*first].unit, kQuoted) + " and " +
             std::string(wanted_[k]) + " in " + console::shown_excerpt(found_[k].unit, kQuoted);
    }
  }
  return {};
}

}  // namespace calc::batch

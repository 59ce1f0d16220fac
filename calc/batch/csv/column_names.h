#pragma once
// The columns a CSV header names, as spreadsheets write them: a name in any case with blanks
// around it, and after the name, optionally, its unit in parentheses or brackets: "V", "v",
// " Profile ", "V (m/s)", "Y [m]", "H(m)". A unit is kept as text: nothing is converted.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calc::batch {

// A header field taken apart.
struct ColumnName {
  std::string_view name;  // without the blanks around it
  std::string_view unit;  // without its brackets and blanks; empty when none is given
  // Whether a unit follows the name in a form that is read: "(...)" or "[...]", closed once at
  // the end of the field and not empty.
  bool unit_read = false;
};

ColumnName column_name(std::string_view field);

// Whether a header field names the column `name`: the same letters in any case, blanks around
// them left out, a unit after them (in a form that is read) allowed.
bool column_named(std::string_view field, std::string_view name);

// The columns of a header that a reader wants, each found by its name as the first field that
// names it. The header's fields are added in turn.
class HeaderColumns {
 public:
  explicit HeaderColumns(std::span<const std::string_view> wanted);

  void add(std::string_view field, int column);

  // The place of wanted column k in a record, from 1; 0 when no field names it.
  int column(std::size_t k) const { return found_[k].column; }
  // Its unit as the header gives it; empty when none.
  const std::string& unit(std::size_t k) const { return found_[k].unit; }

  // Empty when every wanted column is named; else the reason for the first that is not:
  // "the header line names no column V", then the field that comes nearest when there is one
  // (the name followed by a unit in a form that is not read, as "V {m/s}" or "V m/s"), else
  // `needs` in parentheses.
  std::string missing(std::string_view needs) const;
  // The same for the columns `needed` alone, in their order.
  std::string missing(std::span<const std::size_t> needed, std::string_view needs) const;

  // Empty when the columns `same` name one unit or none; else the reason naming two that
  // differ, as "H is in m and Y in cm".
  std::string units_differ(std::span<const std::size_t> same) const;

 private:
  struct Found {
    int column = 0;
    std::string unit;
    // A field that starts with the name but is not read as it, for the reason.
    int near_column = 0;
    std::string near_text;
  };
  std::span<const std::string_view> wanted_;
  std::vector<Found> found_;
};

}  // namespace calc::batch

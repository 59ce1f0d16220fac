#include "calc/batch/profile_checks.h"

#include <algorithm>
#include <cmath>

#include "console/numbers/shortest_decimal.h"

namespace calc::batch {

namespace {

// The words of one profile's notes and reasons: its numbers in its decimal mark, its places in
// its file.
class Words {
 public:
  explicit Words(const ProfileInput& in) : in_(in) {}
  std::string number(float value) const { return console::shortest_decimal(value, in_.mark); }
  std::string line(long line) const { return in_.file + "line " + std::to_string(line); }
  std::string lines(long a, long b) const {
    return in_.file + "lines " + std::to_string(std::min(a, b)) + " and " +
           std::to_string(std::max(a, b));
  }
  // "a point", "3 points".
  static std::string points(std::size_t count) {
    return count == 1 ? "1 point" : std::to_string(count) + " points";
  }

 private:
  const ProfileInput& in_;
};

// The points, in their file's order, for which `is` holds: how many, and the first.
template <typename Test>
std::size_t count_points(const ProfileInput& in, Test is, const Point** first) {
  std::size_t count = 0;
  for (std::size_t k = 1; k <= in.rows; ++k) {
    if (!is(in.points(k))) continue;
    if (count++ == 0) *first = &in.points(k);
  }
  return count;
}

bool all_at_one_height(const ProfileInput& in) {
  for (std::size_t k = 2; k <= in.rows; ++k)
    if (in.points(k).Y != in.points(1).Y) return false;
  return in.rows >= 2;
}

// What in the data ended the dialogue's computation with an error, where it can be told.
std::string cause(const ProfileInput& in, bool reversed, const Profile& p, const Words& words) {
  const std::size_t n = in.rows;
  if (n == 1) return "a profile needs two points";
  if (in.H == 0) return "H is 0: the section has no area";
  // The integration sets its loop limit, N - 1, once T and A are stored; until then only a
  // point's products (in the height loop, at point I) and T and A themselves can fail.
  if (p.LIMIT == 0) {
    if (p.I > p.N) return "the section's area is beyond the range of a single";
    const auto computed = static_cast<std::size_t>(p.I);
    const Point& point = in.points(reversed ? n + 1 - computed : computed);
    return "V " + words.number(point.V) + " at " + words.line(point.line) +
           " is too large: its square or cube times the width is beyond the range of a single";
  }
  if (p.A == 0) return "the section has no area: (B + Z H) H is 0";
  if (p.I <= p.LIMIT) {
    return "the integrals of the velocities' powers times the width are beyond the range of a "
           "single";
  }
  if (all_at_one_height(in)) return {};  // said by its own note
  if (p.S1[n] == 0) return "the mean velocity is 0: ALFA and BETA cannot be computed";
  return {};
}

}  // namespace

PointOrder point_order(const ProfileInput& in) {
  PointOrder order;
  if (in.rows > kMostPoints) return order;
  int direction = 0;
  for (std::size_t k = 2; k <= in.rows; ++k) {
    const Point& before = in.points(k - 1);
    const Point& now = in.points(k);
    const int step = now.Y > before.Y ? 1 : now.Y < before.Y ? -1 : 0;
    if (step == 0 || step == direction) continue;
    if (direction == 0) {
      direction = step;
      continue;
    }
    const Words words(in);
    order.fault = words.line(now.line) + ": Y is not " +
                  (direction > 0 ? "increasing" : "decreasing") + " (" + words.number(now.Y) +
                  " after " + words.number(before.Y) + ")";
    return order;
  }
  order.reversed = direction < 0;
  return order;
}

std::vector<std::string> profile_notes(const ProfileInput& in, bool reversed, const Profile& p,
                                       const ProfileResult& result) {
  std::vector<std::string> notes;
  const Words words(in);
  if (in.rows > kMostPoints) {
    notes.push_back("at most " + std::to_string(kMostPoints) + " points");
    return notes;
  }
  if (result.error != 0) {
    if (std::string why = cause(in, reversed, p, words); !why.empty())
      notes.push_back(std::move(why));
  }
  if (reversed) notes.push_back("points reversed (given from the surface down)");

  const Point* first = nullptr;
  if (all_at_one_height(in)) {
    notes.push_back("all points at one height (Y " + words.number(in.points(1).Y) + ")");
  } else {
    // Equal heights stand next to each other in points that are in order.
    std::size_t pairs = 0;
    std::string first_pair;
    for (std::size_t k = 2; k <= in.rows; ++k) {
      const Point& a = in.points(k - 1);
      const Point& b = in.points(k);
      if (a.Y != b.Y) continue;
      if (pairs++ == 0)
        first_pair = "Y " + words.number(a.Y) + " at " + words.lines(a.line, b.line);
    }
    if (pairs == 1) notes.push_back("two points at one height: " + first_pair);
    if (pairs > 1)
      notes.push_back(std::to_string(pairs) + " pairs of points at one height: the first " +
                      first_pair);
  }

  // "a point below the bed: Y -0.1 at line 3", "2 points below the bed: the first ...".
  const auto told = [&](std::size_t count, const std::string& where) {
    if (count == 0) return;
    const std::string point = "Y " + words.number(first->Y) + " at " + words.line(first->line);
    notes.push_back(count == 1 ? "a point " + where + ": " + point
                               : Words::points(count) + " " + where + ": the first " + point);
  };
  told(count_points(
           in, [](const Point& q) { return q.Y < 0; }, &first),
       "below the bed");
  if (in.H > 0) {
    told(count_points(
             in, [&](const Point& q) { return q.Y > in.H; }, &first),
         "above the surface (H " + words.number(in.H) + ")");
  }
  if (const std::size_t back = count_points(
          in, [](const Point& q) { return q.V < 0; }, &first))
    notes.push_back("reverse flow at " + Words::points(back));

  if (result.error != 0) return notes;
  if (p.A < 0) notes.push_back("the section's area (B + Z H) H is negative");
  double fastest = 0;
  for (std::size_t k = 1; k <= in.rows; ++k)
    fastest = std::max(fastest, std::fabs(double{in.points(k).V}));
  if (std::fabs(double{result.VM}) < 0.05 * fastest)
    notes.push_back("mean velocity near zero: ALFA and BETA are not meaningful");
  if (std::isfinite(result.covered) && result.covered < 0.8f) {
    notes.push_back("points cover " + words.number(result.covered) +
                    " of the depth: ALFA and BETA are too high (the zones outside them count as "
                    "still water)");
  }
  return notes;
}

}  // namespace calc::batch

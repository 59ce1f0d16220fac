#include "calc/plot/clipping.h"

#include <algorithm>
#include <cmath>

namespace calc::plot {

namespace {

// The part of the segment a-b inside the frame, as the shares t0 <= t1 of the way from a to b;
// false when none is.
bool clip_segment(Pt a, Pt b, const Box& f, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Each edge as p t <= q: the share t of the way that stays inside it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - f.x0, f.x1 - a.x, a.y - f.y0, f.y1 - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

Pt along(Pt a, Pt b, double t) {
  if (t == 0) return a;
  if (t == 1) return b;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

EdgeMark edge_mark(Pt p, const Box& f) {
  // How far beyond each edge, in shares of the frame's size.
  const double w = f.x1 - f.x0, h = f.y1 - f.y0;
  const double beyond_x = p.x < f.x0 ? (f.x0 - p.x) / w : p.x > f.x1 ? (p.x - f.x1) / w : 0;
  const double beyond_y = p.y < f.y0 ? (f.y0 - p.y) / h : p.y > f.y1 ? (p.y - f.y1) / h : 0;
  const Pt at{std::clamp(p.x, f.x0, f.x1), std::clamp(p.y, f.y0, f.y1)};
  if (beyond_x >= beyond_y) return {at, p.x < f.x0 ? Side::kLeft : Side::kRight};
  return {at, p.y < f.y0 ? Side::kBelow : Side::kAbove};
}

}  // namespace

ClippedCurve clip_curve(const std::vector<Pt>& all, Box frame) {
  std::vector<Pt> points;
  for (const Pt& p : all) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
  }
  ClippedCurve c;
  for (const Pt& p : points) {
    if (frame.holds(p)) {
      c.inside.push_back(p);
    } else {
      c.marks.push_back(edge_mark(p, frame));
    }
  }
  // A piece goes on while each segment starts inside, where the last one's part inside ended.
  bool open = false;
  for (std::size_t k = 1; k < points.size(); ++k) {
    double t0, t1;
    if (!clip_segment(points[k - 1], points[k], frame, t0, t1)) {
      open = false;
      continue;
    }
    const Pt from = along(points[k - 1], points[k], t0), to = along(points[k - 1], points[k], t1);
    if (!open) c.pieces.push_back({from});
    c.pieces.back().push_back(to);
    open = t1 == 1;
  }
  return c;
}

}  // namespace calc::plot

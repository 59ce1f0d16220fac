#include "calc/batch/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/numbers/shortest_decimal.h"
#include "console/shown_text.h"

namespace calc::batch {

namespace {

constexpr int kWidth = 960, kHeight = 600;
// The plotting area: the frame the axes are drawn on.
constexpr double kLeft = 80, kTop = 50, kRight = 520, kBottom = 530;
constexpr double kLegendX = 545;
constexpr const char* kColours[SvgPlot::kDrawn] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                                   "#9467bd", "#8c564b", "#e377c2", "#17becf",
                                                   "#bcbd22", "#7f7f7f", "#000080", "#800000"};
// How much of a profile's name the legend shows.
constexpr std::size_t kLegendName = 24;

// The largest power of ten not above x > 0, each as exact as a double holds it (10^-k as 1/10^k),
// without the C library's power.
double power_of_ten_at_most(double x) {
  double p = 1;
  if (x >= 1) {
    while (p * 10 <= x)
      p *= 10;
    return p;
  }
  while (1 / p > x)
    p *= 10;
  return 1 / p;
}

// An axis from lo to hi, both whole multiples of the tick step.
struct Axis {
  double lo = 0, hi = 1, step = 0.2;

  static Axis around(double least, double most) {
    if (!(most > least)) most = least + 1;
    const double rough = (most - least) / 5;
    const double scale = power_of_ten_at_most(rough);
    Axis a;
    a.step = scale * 10;
    for (const double m : {1.0, 2.0, 5.0}) {
      if (m * scale >= rough) {
        a.step = m * scale;
        break;
      }
    }
    a.lo = std::floor(least / a.step + 1e-9) * a.step;
    a.hi = std::ceil(most / a.step - 1e-9) * a.step;
    return a;
  }
  // Never negative, so adding one half rounds to the nearest count.
  int ticks() const { return static_cast<int>((hi - lo) / step + 0.5); }
  double tick(int k) const { return lo + k * step; }
};

std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string tick_label(double v, double step) {
  if (std::fabs(v) < step * 1e-6) v = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Shown text for the picture, with XML's own characters escaped.
std::string xml_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

void SvgPlot::add(const ProfileInput& in, const ProfileResult& result) {
  if (lines_.size() == kDrawn) {
    ++not_drawn_;
    return;
  }
  Line line;
  line.legend = xml_text(console::shown_excerpt(in.name, kLegendName)) + "  ALFA " +
                console::shortest_decimal(result.ALFA) + "  BETA " +
                console::shortest_decimal(result.BETA);
  for (std::size_t k = 1; k <= in.rows; ++k) {
    line.x.push_back(static_cast<double>(in.points(k).V) / result.VM);
    line.y.push_back(static_cast<double>(in.points(k).Y) / in.H);
  }
  lines_.push_back(std::move(line));
}

std::string SvgPlot::picture() const {
  double x_least = 0, x_most = 1, y_least = 0, y_most = 1;
  for (const Line& l : lines_) {
    for (const double x : l.x) {
      x_least = std::min(x_least, x);
      x_most = std::max(x_most, x);
    }
    for (const double y : l.y) {
      y_least = std::min(y_least, y);
      y_most = std::max(y_most, y);
    }
  }
  const Axis ax = Axis::around(x_least, x_most), ay = Axis::around(y_least, y_most);
  const auto px = [&](double x) {
    return kLeft + (x - ax.lo) / (ax.hi - ax.lo) * (kRight - kLeft);
  };
  const auto py = [&](double y) {
    return kBottom - (y - ay.lo) / (ay.hi - ay.lo) * (kBottom - kTop);
  };

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
       std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
       std::to_string(kWidth) + " " + std::to_string(kHeight) + "\">\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
       std::to_string(kHeight) + "\" fill=\"#ffffff\"/>\n";
  s += "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\">\n";
  s += "<text x=\"" + fixed((kLeft + kRight) / 2) +
       "\" y=\"30\" text-anchor=\"middle\" font-size=\"14\">Velocity profiles, V/VM against "
       "Y/H</text>\n";
  // Ticks and their labels.
  for (int k = 0; k <= ax.ticks(); ++k) {
    const double x = px(ax.tick(k));
    s += "<line x1=\"" + fixed(x) + "\" y1=\"" + fixed(kBottom) + "\" x2=\"" + fixed(x) +
         "\" y2=\"" + fixed(kBottom + 6) + "\" stroke=\"#000000\"/>\n";
    s += "<text class=\"x-tick\" x=\"" + fixed(x) + "\" y=\"" + fixed(kBottom + 20) +
         "\" text-anchor=\"middle\">" + tick_label(ax.tick(k), ax.step) + "</text>\n";
  }
  for (int k = 0; k <= ay.ticks(); ++k) {
    const double y = py(ay.tick(k));
    s += "<line x1=\"" + fixed(kLeft - 6) + "\" y1=\"" + fixed(y) + "\" x2=\"" + fixed(kLeft) +
         "\" y2=\"" + fixed(y) + "\" stroke=\"#000000\"/>\n";
    s += "<text class=\"y-tick\" x=\"" + fixed(kLeft - 10) + "\" y=\"" + fixed(y + 4) +
         "\" text-anchor=\"end\">" + tick_label(ay.tick(k), ay.step) + "</text>\n";
  }
  s += "<text x=\"" + fixed((kLeft + kRight) / 2) + "\" y=\"" + fixed(kBottom + 42) +
       "\" text-anchor=\"middle\">V/VM</text>\n";
  s += "<text x=\"25\" y=\"" + fixed((kTop + kBottom) / 2) + "\" text-anchor=\"middle\" " +
       "transform=\"rotate(-90 25 " + fixed((kTop + kBottom) / 2) + ")\">Y/H</text>\n";
  s += "</g>\n";
  s += "<rect class=\"frame\" x=\"" + fixed(kLeft) + "\" y=\"" + fixed(kTop) + "\" width=\"" +
       fixed(kRight - kLeft) + "\" height=\"" + fixed(kBottom - kTop) +
       "\" fill=\"none\" stroke=\"#000000\"/>\n";

  for (std::size_t n = 0; n < lines_.size(); ++n) {
    const Line& l = lines_[n];
    const std::string colour = kColours[n];
    s += "<g class=\"profile\" stroke=\"" + colour + "\" fill=\"" + colour + "\">\n";
    s += "<polyline fill=\"none\" stroke-width=\"1.5\" points=\"";
    for (std::size_t k = 0; k < l.x.size(); ++k) {
      if (k > 0) s += ' ';
      s += fixed(px(l.x[k])) + "," + fixed(py(l.y[k]));
    }
    s += "\"/>\n";
    for (std::size_t k = 0; k < l.x.size(); ++k) {
      s += "<circle cx=\"" + fixed(px(l.x[k])) + "\" cy=\"" + fixed(py(l.y[k])) +
           "\" r=\"4\" stroke=\"none\"/>\n";
    }
    // Its entry in the legend: a stretch of the line with a marker, then the text.
    const double y = kTop + 10 + static_cast<double>(n) * 20;
    s += "<line x1=\"" + fixed(kLegendX) + "\" y1=\"" + fixed(y) + "\" x2=\"" +
         fixed(kLegendX + 24) + "\" y2=\"" + fixed(y) + "\" stroke-width=\"1.5\"/>\n";
    s += "<circle cx=\"" + fixed(kLegendX + 12) + "\" cy=\"" + fixed(y) +
         "\" r=\"4\" stroke=\"none\"/>\n";
    s += "<text x=\"" + fixed(kLegendX + 30) + "\" y=\"" + fixed(y + 4) +
         "\" stroke=\"none\" fill=\"#000000\" font-family=\"sans-serif\" font-size=\"11\">" +
         l.legend + "</text>\n";
    s += "</g>\n";
  }
  std::string note;
  if (lines_.empty()) note = "No profile was computed.";
  if (not_drawn_ > 0) {
    note = "The first " + std::to_string(kDrawn) + " profiles are drawn, " +
           std::to_string(not_drawn_) + (not_drawn_ == 1 ? " more is not." : " more are not.");
  }
  if (!note.empty()) {
    s += "<text class=\"note\" x=\"" + fixed(kLegendX) + "\" y=\"" +
         fixed(kTop + 10 + static_cast<double>(kDrawn) * 20 + 10) +
         "\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#000000\">" + note + "</text>\n";
  }
  s += "</svg>\n";
  return s;
}

}  // namespace calc::batch

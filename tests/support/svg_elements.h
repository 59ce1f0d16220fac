#pragma once
// The elements of an SVG document as the pictures' tests read it: each element in document
// order with its attributes, its text (for <text>) and the classes of the groups around it.
// Reading it checks the document's form as it goes: every attribute quoted and given once,
// every group closed, no raw '<' or '&' in a text but an entity's, no "nan" or "inf" in an
// attribute or a text; a fault is a test failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace quelb_test {

struct SvgElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;                 // of a <text>, as written (entities not replaced)
  std::vector<std::string> groups;  // the classes of the groups it is in, outermost first

  bool has(const std::string& a) const { return attributes.count(a) > 0; }
  const std::string& at(const std::string& a) const {
    static const std::string none;
    const auto it = attributes.find(a);
    return it == attributes.end() ? none : it->second;
  }
  double number(const std::string& a) const { return std::strtod(at(a).c_str(), nullptr); }
  bool in(const std::string& group_class) const {
    for (const std::string& g : groups) {
      if (g == group_class) return true;
    }
    return false;
  }
  // The class of the element or of the nearest group around it that has one.
  bool is(const std::string& cls) const { return at("class") == cls || in(cls); }
};

struct SvgPoint {
  double x, y;
};

// The "points" attribute of a polyline or polygon.
inline std::vector<SvgPoint> svg_points(const SvgElement& e) {
  std::vector<SvgPoint> points;
  const char* s = e.at("points").c_str();
  char* end = nullptr;
  for (;;) {
    const double x = std::strtod(s, &end);
    if (end == s || *end != ',') break;
    const double y = std::strtod(end + 1, &end);
    points.push_back({x, y});
    s = end;
  }
  return points;
}

inline bool text_is_well_formed(const std::string& text) {
  if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '<') return false;
    if (text[k] == '&') {
      const std::size_t semi = text.find(';', k);
      const std::string entity = semi == std::string::npos ? "" : text.substr(k, semi - k + 1);
      if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;")
        return false;
    }
  }
  return true;
}

inline std::vector<SvgElement> svg_elements(const std::string& svg) {
  std::vector<SvgElement> elements;
  std::vector<std::string> groups;
  std::size_t at = svg.find("<svg");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no <svg> element";
    return elements;
  }
  while ((at = svg.find('<', at + 1)) != std::string::npos) {
    if (svg.compare(at, 2, "</") == 0) {
      const std::size_t close = svg.find('>', at);
      const std::string name = svg.substr(at + 2, close - at - 2);
      if (name == "g") {
        if (groups.empty()) ADD_FAILURE() << "</g> with no group open";
        if (!groups.empty()) groups.pop_back();
      }
      at = close;
      continue;
    }
    SvgElement e;
    std::size_t k = at + 1;
    while (k < svg.size() && svg[k] != ' ' && svg[k] != '>' && svg[k] != '/')
      e.name += svg[k++];
    for (;;) {
      while (k < svg.size() && svg[k] == ' ')
        ++k;
      if (k >= svg.size() || svg[k] == '>' || svg[k] == '/') break;
      const std::size_t eq = svg.find('=', k);
      const std::string name = svg.substr(k, eq - k);
      if (eq == std::string::npos || svg[eq + 1] != '"') {
        ADD_FAILURE() << "attribute " << name << " of <" << e.name << "> is not quoted";
        return elements;
      }
      const std::size_t end = svg.find('"', eq + 2);
      const std::string value = svg.substr(eq + 2, end - eq - 2);
      if (!e.attributes.emplace(name, value).second)
        ADD_FAILURE() << "<" << e.name << "> has attribute " << name << " twice";
      if (!text_is_well_formed(value)) ADD_FAILURE() << "attribute text: " << value;
      k = end + 1;
    }
    const bool empty = k < svg.size() && svg[k] == '/';
    at = svg.find('>', k);
    e.groups = groups;
    if (e.name == "text") {
      const std::size_t close = svg.find("</text>", at);
      e.text = svg.substr(at + 1, close - at - 1);
      if (!text_is_well_formed(e.text)) ADD_FAILURE() << "text: " << e.text;
      at = close;
    }
    if (e.name == "g" && !empty) groups.push_back(e.at("class"));
    if (e.name != "svg") elements.push_back(e);
  }
  if (!groups.empty()) ADD_FAILURE() << groups.size() << " groups left open";
  return elements;
}

// The elements named `name` (all when empty) that are, or are in a group, of class `cls`.
inline std::vector<SvgElement> svg_select(const std::vector<SvgElement>& all,
                                          const std::string& name, const std::string& cls) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : all) {
    if ((name.empty() || e.name == name) && e.is(cls)) out.push_back(e);
  }
  return out;
}

// A chart's axes as the picture shows them: its frame's rectangle (class "frame") and the first
// and last labels of its ticks (classes "x-tick", "y-tick").
struct SvgFrame {
  double left, top, width, height, x0, x1, y0, y1;
  bool y_down = false;

  static SvgFrame of(const std::vector<SvgElement>& all, bool y_down = false) {
    SvgFrame f{};
    const std::vector<SvgElement> frame = svg_select(all, "rect", "frame");
    EXPECT_EQ(frame.size(), 1u);
    if (frame.empty()) return f;
    f.left = frame[0].number("x");
    f.top = frame[0].number("y");
    f.width = frame[0].number("width");
    f.height = frame[0].number("height");
    const std::vector<SvgElement> xs = svg_select(all, "text", "x-tick");
    const std::vector<SvgElement> ys = svg_select(all, "text", "y-tick");
    if (xs.empty() || ys.empty()) {
      ADD_FAILURE() << "no tick labels";
      return f;
    }
    f.x0 = std::stod(xs.front().text);
    f.x1 = std::stod(xs.back().text);
    f.y0 = std::stod(ys.front().text);
    f.y1 = std::stod(ys.back().text);
    f.y_down = y_down;
    return f;
  }
  SvgPoint at(double x, double y) const {
    const double up = (y - y0) / (y1 - y0) * height;
    return {left + (x - x0) / (x1 - x0) * width, y_down ? top + up : top + height - up};
  }
};

inline void expect_at(const std::vector<SvgPoint>& got, const std::vector<SvgPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    // Pixels are written to two decimals, the frame's place and size as well.
    EXPECT_NEAR(got[k].x, want[k].x, 0.011) << "point " << k;
    EXPECT_NEAR(got[k].y, want[k].y, 0.011) << "point " << k;
  }
}

}  // namespace quelb_test

/*
 * Builds an SVG document as text. Each drawing method appends to s_ in the order of the calls,
 * which is also the painting order, and finish puts the head, the white ground and the closing tag
 * around it. Attributes and text go in exactly as given, so callers escape text beforehand and
 * close each group they open.
 */
#include "calc/plot/svg_writer.h"

#include <cmath>
#include <cstdio>

#include "console/shown_text.h"

namespace calc::plot {

std::string px_number(double v) {
  if (!std::isfinite(v)) v = 0;
  char buf[48];
  // The decimal sign follows the C locale, and SVG needs a point, so the numeric locale must be
  // one that writes it, as the default "C" does.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string xml_text(std::string_view text) {
  std::string out;
  // One pass over the input, so the ampersand of an entity just written is not escaped again:
  // "a<b" becomes "a&lt;b".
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

std::string file_text(std::string_view text, std::size_t limit) {
  // Cut first and escaped last: the limit counts bytes before escaping, so an entity cannot be cut
  // in half.
  std::string shown = console::shown_excerpt(text, limit);
  // U+FFFE and U+FFFF are EF BF BE and EF BF BF: well-formed UTF-8, but no XML character.
  for (std::size_t at = shown.find("\xEF\xBF"); at != std::string::npos;
       at = shown.find("\xEF\xBF", at + 1)) {
    // Other characters that begin with the same two bytes, such as U+FFFD (EF BF BD), are kept.
    if (at + 2 < shown.size() && (shown[at + 2] == '\xBE' || shown[at + 2] == '\xBF')) {
      const std::string bytes = shown[at + 2] == '\xBE' ? "\\xef\\xbf\\xbe" : "\\xef\\xbf\\xbf";
      // The replacement is twelve ASCII characters, so the search that resumes at the next byte
      // cannot find it again.
      shown.replace(at, 3, bytes);
    }
  }
  return xml_text(shown);
}

void SvgWriter::line(Pt from, Pt to, std::string_view attributes) {
  s_ += "<line x1=\"" + px_number(from.x) + "\" y1=\"" + px_number(from.y) + "\" x2=\"" +
        px_number(to.x) + "\" y2=\"" + px_number(to.y) + "\"";
  s_ += attributes;
  s_ += "/>\n";
}

void SvgWriter::points(std::string& to, const std::vector<Pt>& points) {
  to += " points=\"";
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0) to += ' ';
    to += px_number(points[k].x) + "," + px_number(points[k].y);
  }
  to += "\"";
}

void SvgWriter::polyline(const std::vector<Pt>& pts, std::string_view attributes) {
  // SVG fills a polyline black by default. As fill is set here, the attributes must not name it
  // again: XML forbids an attribute given twice.
  s_ += "<polyline fill=\"none\"";
  s_ += attributes;
  points(s_, pts);
  s_ += "/>\n";
}

void SvgWriter::polygon(const std::vector<Pt>& pts, std::string_view attributes) {
  s_ += "<polygon";
  s_ += attributes;
  points(s_, pts);
  s_ += "/>\n";
}

void SvgWriter::circle(Pt centre, double r, std::string_view attributes) {
  s_ += "<circle cx=\"" + px_number(centre.x) + "\" cy=\"" + px_number(centre.y) + "\" r=\"" +
        px_number(r) + "\"";
  s_ += attributes;
  s_ += "/>\n";
}

void SvgWriter::rect(Pt corner, double width, double height, std::string_view attributes) {
  s_ += "<rect x=\"" + px_number(corner.x) + "\" y=\"" + px_number(corner.y) + "\" width=\"" +
        px_number(width) + "\" height=\"" + px_number(height) + "\"";
  s_ += attributes;
  s_ += "/>\n";
}

void SvgWriter::text(Pt at, std::string_view text, std::string_view attributes) {
  s_ += "<text x=\"" + px_number(at.x) + "\" y=\"" + px_number(at.y) + "\"";
  s_ += attributes;
  s_ += ">";
  s_ += text;
  s_ += "</text>\n";
}

void SvgWriter::open_group(std::string_view attributes) {
  s_ += "<g";
  s_ += attributes;
  s_ += ">\n";
}

void SvgWriter::close_group() {
  s_ += "</g>\n";
}

std::string SvgWriter::finish() {
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox repeats the size in pixels, so one unit of the coordinates is one pixel.
  d += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" +
       h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  d += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  d += s_;
  d += "</svg>\n";
  return d;
}

}  // namespace calc::plot

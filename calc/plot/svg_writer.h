#pragma once
// An SVG 1.1 document written as text, element by element, for the batch form's pictures.
// Coordinates are pixels with two decimals; numbers are written with the C library's formatting
// alone (no maths library: a piped run loads the C library and nothing else).

#include <string>
#include <string_view>
#include <vector>

namespace calc::plot {

struct Pt {
  double x = 0, y = 0;
};

// A pixel coordinate as written: two decimals; what is not finite is written as 0, so a
// document never holds "nan" or "inf".
std::string px_number(double v);

// Our own text with XML's special characters escaped.
std::string xml_text(std::string_view text);

// Text from an input file (a profile's or section's name): at most `limit` bytes of it shown as
// the batch form shows file text (no control character, no byte that is not UTF-8, "..." where
// it was cut), then escaped for XML, the two code points XML forbids (U+FFFE, U+FFFF) written
// as their bytes \xNN like any other byte that cannot be shown.
std::string file_text(std::string_view text, std::size_t limit);

class SvgWriter {
 public:
  // A document of width by height pixels on a white ground.
  SvgWriter(int width, int height) : width_(width), height_(height) {}

  // `attributes`: further attributes as written, each with a space before it (` class="a"`).
  void line(Pt from, Pt to, std::string_view attributes);
  void polyline(const std::vector<Pt>& points, std::string_view attributes);
  void polygon(const std::vector<Pt>& points, std::string_view attributes);
  void circle(Pt centre, double r, std::string_view attributes);
  void rect(Pt corner, double width, double height, std::string_view attributes);
  // `text` is written as given: escape it with xml_text or file_text first.
  void text(Pt at, std::string_view text, std::string_view attributes);
  void open_group(std::string_view attributes);
  void close_group();

  // The whole document: its head, the elements, its end.
  std::string finish();

 private:
  static void points(std::string& to, const std::vector<Pt>& points);
  int width_, height_;
  std::string s_;  // the elements, without the document's head
};

}  // namespace calc::plot

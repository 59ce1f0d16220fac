#include "console/standard_output.h"

namespace console {

void StreamDestination::write_char(std::uint8_t c) {
  const char byte = static_cast<char>(c);
  sink_.write(std::string_view(&byte, 1));
  ++column_;
}

void StreamDestination::write_run(std::string_view text) {
  sink_.write(text);
  column_ += static_cast<int>(text.size());
}

void StreamDestination::write_line_end() {
  sink_.write("\r\n");
  column_ = 1;
}

}  // namespace console

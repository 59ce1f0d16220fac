#include "console/screen/output_statement.h"

#include <string>

#include "console/numbers/list_form.h"

namespace console {

void OutputStatement::write_item(std::string_view text) {
  // The line-fit rule never splits an item; it only starts a new line before one that would not
  // fit in the rest of the current line.
  if (dest_->needs_line_end_before(static_cast<int>(text.size()))) dest_->write_line_end();
  dest_->write_run(text);
}

void OutputStatement::print_text(std::string_view text, Ending ending) {
  if (template_.active()) {
    template_.text_item(text, *dest_);
  } else {
    write_item(text);
  }
  finish(ending);
}

void OutputStatement::print_number(float value, Ending ending) {
  if (template_.active()) {
    template_.number_item(value, *dest_);
  } else {
    const std::string text = list_form(value);
    write_item(text);
  }
  finish(ending);
}

void OutputStatement::finish(Ending ending) {
  if (ending == Ending::kContinue) return;
  dest_->write_line_end();
  abandon();
}

void OutputStatement::abandon() {
  dest_ = &screen_;
  template_.drop();
}

}  // namespace console

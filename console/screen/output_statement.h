#pragma once
// The output statement: items written one call each to one destination, continuing the line or
// carrying the statement end, which writes a line end and resets the statement.

#include <string_view>

#include "console/destination.h"
#include "console/numbers/template_format.h"

namespace console {

enum class Ending : bool {
  kContinue,      // the next item follows directly on the same line
  kStatementEnd,  // the statement is complete: a line end follows
};

class OutputStatement {
 public:
  // `screen` is where every statement goes unless select() sends one elsewhere.
  explicit OutputStatement(Destination& screen) : screen_(screen), dest_(&screen) {}

  void print_text(std::string_view text, Ending ending);
  void print_number(float value, Ending ending);
  // Lays out the rest of this statement's items by a template.
  void set_template(std::string_view tmpl) { template_.set(tmpl); }
  // Sends the rest of this statement to another destination (the printer).
  void select(Destination& dest) { dest_ = &dest; }
  // Ends a statement in progress without a line end: back to the screen, template dropped.
  void abandon();

  Destination& destination() const { return *dest_; }

 private:
  void write_item(std::string_view text);
  void finish(Ending ending);

  Destination& screen_;
  Destination* dest_;
  TemplateEngine template_;
};

}  // namespace console

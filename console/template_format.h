#pragma once
// Template formatting: an output statement given a template lays out its items in the
// template's fields and copies the literal text around them as the items arrive.

#include <string>
#include <string_view>

#include "console/destination.h"

namespace console {

class TemplateEngine {
 public:
  // set_template: takes a copy of the template; writes nothing.
  void set(std::string_view tmpl);
  bool active() const;
  // Fill the next field with a number or a text item, writing the literal text before it (when
  // the template starts again) and after it up to the next field. Failures end the run through
  // raise_error ("Illegal function call", "Type mismatch").
  void number_item(float value, Destination& dest);
  void text_item(std::string_view text, Destination& dest);
  // The statement end (or an error) drops the template.
  void drop();

 private:
  // Implementation state: the template copy, the read position, the current field.
  std::string template_;
  bool active_ = false;
  std::size_t position_ = 0;
  bool have_field_ = false;
};

}  // namespace console

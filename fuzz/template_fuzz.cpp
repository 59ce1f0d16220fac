// Templates and items: every numeric field of a random template laid out with random values,
// then the whole template driven through the engine with a random run of number and text items.
//
// Input: one byte with the item count (low 3 bits, plus 1) and one with the item kinds (a set
// bit is a text item), then 4 bytes per item (a float's bits, or a text's length), then the
// template.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_sink.h"
#include "console/console.h"
#include "console/errors.h"
#include "console/numbers/template_format.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/doubles.h"

namespace {

using console::TemplateToken;

struct Item {
  bool text = false;
  float value = 0;
  std::uint32_t bits = 0;
};

// Program values are always finite: arithmetic ends the run on an overflow before one is stored.
float finite(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return std::isfinite(f) ? f : std::numeric_limits<float>::max();
}

void check_fields(std::string_view tmpl, const std::vector<Item>& items) {
  std::size_t pos = 0;
  for (;;) {
    const TemplateToken token = console::read_template_token(tmpl, pos);
    FUZZ_CHECK(token.kind == TemplateToken::Kind::kEnd || token.next > pos);
    FUZZ_CHECK(token.next <= tmpl.size());
    if (token.kind == TemplateToken::Kind::kEnd) return;
    pos = token.next;
    if (token.kind != TemplateToken::Kind::kNumber) continue;
    const console::NumericField& field = token.number;
    FUZZ_CHECK(field.before >= 0 && field.decimals >= 0);
    if (field.positions() > console::NumericField::kMaxPositions) continue;
    for (const Item& item : items) {
      const console::FieldText text = console::layout_number(field, item.value);
      FUZZ_CHECK(text.view().size() <= console::FieldText::kCapacity);
      FUZZ_CHECK(text.view().size() >= static_cast<std::size_t>(field.positions()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count = (data[0] & 7u) + 1;
  const std::uint8_t kinds = data[1];
  std::size_t pos = 2;
  std::vector<Item> items;
  for (std::size_t i = 0; i < count && pos + 4 <= size; ++i, pos += 4) {
    Item item;
    std::memcpy(&item.bits, data + pos, 4);
    item.text = (kinds >> i & 1u) != 0;
    item.value = finite(item.bits);
    items.push_back(item);
  }
  const std::string_view tmpl(reinterpret_cast<const char*>(data + pos), size - pos);

  check_fields(tmpl, items);

  quelb_test::StringSink sink;
  console::StreamDestination dest(sink);
  console::TemplateEngine engine;
  engine.set(tmpl);
  try {
    for (const Item& item : items) {
      if (item.text) {
        engine.text_item(std::string(item.bits % 300, 'x'), dest);
      } else {
        engine.number_item(item.value, dest);
      }
    }
  } catch (const console::ProgramEnding& ending) {
    FUZZ_CHECK(ending.error_code == console::kErrIllegalFunctionCall ||
               ending.error_code == console::kErrTypeMismatch);
  }
  engine.drop();
  FUZZ_CHECK(!engine.active());
  return 0;
}

// A field of an input file read as a number, as a typed answer would be.

#include "calc/batch/csv/field_number.h"

#include <gtest/gtest.h>

#include <string>

#include "console/arith/arithmetic.h"

namespace calc::batch {
namespace {

// The accepted forms come first, then the faults. Blanks inside a number are dropped, &H10 is
// hexadecimal 16, and 1E-50, too small for a single, becomes 0. 1E39 is too large for one and is a
// reading error.
TEST(FieldNumber, ReadAsATypedAnswer) {
  using F = FieldNumber::Fault;
  const struct {
    const char* field;
    // The decimal mark decides the outcome: "1,5" is 1.5 with a comma and no number with a point.
    // With the comma, a point anywhere in the field has a fault of its own.
    char mark;
    F fault;
    float value;
  } cases[] = {
      {"1.5", '.', F::kNone, 1.5f},
      {" - 3 ", '.', F::kNone, -3.0f},
      {"1 000", '.', F::kNone, 1000.0f},
      {"1d2", '.', F::kNone, 100.0f},
      {"12%", '.', F::kNone, 12.0f},
      {"&H10", '.', F::kNone, 16.0f},
      {"-0", '.', F::kNone, 0.0f},
      {"1E-50", '.', F::kNone, 0.0f},
      {"\t2\t", '.', F::kNone, 2.0f},
      {"1,5", ',', F::kNone, 1.5f},
      {"-0,25", ',', F::kNone, -0.25f},
      {"", '.', F::kEmpty, 0},
      {"  ", '.', F::kEmpty, 0},
      {"1,5", '.', F::kNotANumber, 0},
      {"1.5", ',', F::kPointWithCommaMark, 0},
      {"1.000,5", ',', F::kPointWithCommaMark, 0},
      {"1,5,6", ',', F::kNotANumber, 0},
      {"abc", '.', F::kNotANumber, 0},
      {"3-", '.', F::kNotANumber, 0},
      {"1\r2", '.', F::kNotANumber, 0},  // the dialogue would take a CR as Enter
      {"1\n", '.', F::kNotANumber, 0},
      {"1\x1b", '.', F::kNotANumber, 0},
      {"1E39", '.', F::kReadingError, 0},
      {"1.5%", '.', F::kReadingError, 0},
  };
  for (const auto& c : cases) {
    const FieldNumber n = read_field_number(c.field, c.mark);
    EXPECT_EQ(n.fault, c.fault) << c.field;
    // The value counts only without a fault; the zeros in the other rows are never compared.
    if (c.fault == F::kNone) {
      EXPECT_TRUE(console::same_single(n.value, c.value)) << c.field;
    }
  }
  EXPECT_EQ(read_field_number("1E39", '.').error, 6);
  EXPECT_EQ(read_field_number("1.5%", '.').error, 13);
  // The limit is 255 characters with blanks counted, although they add nothing to the number.
  EXPECT_EQ(read_field_number(std::string(254, ' ') + "1", '.').fault, F::kNone);
  EXPECT_EQ(read_field_number(std::string(255, ' ') + "1", '.').fault, F::kTooLong);
}

}  // namespace
}  // namespace calc::batch

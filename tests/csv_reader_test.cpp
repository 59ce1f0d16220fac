// The CSV reader: quotes, line ends, the byte order mark, the separator found from the header,
// records that hold nothing, field limits, and input split anywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/batch/csv/column_names.h"
#include "calc/batch/csv/csv_reader.h"
#include "console/byte_source.h"
#include "tests/support/doubles.h"

namespace calc::batch {
namespace {

// Every record as its fields, a field written as its text with "!" and the fault's letter
// after it when it has one; the records that hold nothing are left out, as the reader's user
// leaves them.
std::vector<std::vector<std::string>> records(const std::string& input, char separator,
                                              std::size_t piece = 1 << 16) {
  quelb_test::StringSource source(input, piece);
  CsvReader reader(source, separator);
  std::vector<std::vector<std::string>> all;
  while (reader.start_record()) {
    std::vector<std::string> fields;
    CsvField f;
    while (reader.next_field(&f)) {
      static constexpr const char* kFault[] = {"", "!long", "!unclosed", "!after"};
      fields.push_back(f.text + kFault[static_cast<int>(f.fault)]);
    }
    if (!reader.record_empty()) all.push_back(fields);
  }
  return all;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, FieldsQuotesAndLineEnds) {
  const struct {
    std::string input;
    Records want;
  } cases[] = {
      {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},  // no line end after the last record
      {"a,\n,\n", {{"a", ""}}},                // a record of empty fields holds nothing
      {"\n\r\n\na\n\n\nb\n", {{"a"}, {"b"}}},  // empty lines
      {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
      {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
      {"a\"b,c\n", {{"a\"b", "c"}}},  // a quote inside an unquoted field is a character
      {"\"\"\n", {{""}}},             // a quoted empty field is not nothing
      {"a\rb,c\n", {{"a\rb", "c"}}},  // a CR without LF is a character
      {"\"ab\"c,d\n", {{"ab!after", "d"}}},
      {"\"ab\"\r,d\n", {{"ab!after", "d"}}},
      {"x,\"open\n", {{"x", "open\n!unclosed"}}},
      {"\xEF\xBB\xBFprofile,H\n", {{"profile", "H"}}},  // the byte order mark
      {"a,\xEF\xBB\xBF\n", {{"a", "\xEF\xBB\xBF"}}},    // only at the start
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(c.input, ','), c.want) << c.input;
    // The same split into pieces of one and of two bytes.
    EXPECT_EQ(records(c.input, ',', 1), c.want) << c.input;
    EXPECT_EQ(records(c.input, ',', 2), c.want) << c.input;
  }
}

TEST(CsvReader, LinesAndColumnsOfFields) {
  quelb_test::StringSource source("h1,h2\n\n\"a\nb\",c\nd,e\n");
  CsvReader reader(source);
  std::vector<std::string> places;
  while (reader.start_record()) {
    CsvField f;
    while (reader.next_field(&f))
      places.push_back(std::to_string(f.line) + ":" + std::to_string(f.column));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"1:1", "1:2", "3:1", "4:2", "5:1", "5:2"}));
}

TEST(CsvReader, SeparatorFoundFromTheHeader) {
  const std::vector<std::string> wanted = {"profile", "H", "B", "Z", "Y", "V"};
  const struct {
    std::string header;
    char want;
  } cases[] = {
      {"profile,H,B,Z,Y,V\n", ','},
      {"Profile;h;b;z;y;v\r\n", ';'},
      {"profile\tH\tB\tZ\tY\tV\n", '\t'},
      {"\xEF\xBB\xBF\n\nprofile;H;B;Z;Y;V\n", ';'},
      {"\"a;b\",profile,H,B,Z,Y,V\n", ','},  // a quoted separator does not count
      {"PROFILE ; H ; B;Z;Y;V;note,with,commas\n", ';'},
      {"nothing to go by\n", ','},
      {"", ','},
  };
  for (const auto& c : cases) {
    const std::string input = c.header + "p,1,2,3,4,5\n";
    quelb_test::StringSource source(input, 3);
    CsvReader reader(source);
    EXPECT_EQ(reader.find_separator(wanted), c.want) << c.header;
    // Nothing was consumed: the header is the first record read.
    if (!c.header.empty() && c.header != "\xEF\xBB\xBF\n\n") {
      ASSERT_TRUE(reader.start_record());
      CsvField f;
      ASSERT_TRUE(reader.next_field(&f));
      EXPECT_NE(f.text.find_first_not_of("\xEF\xBB\xBF"), std::string::npos) << c.header;
    }
  }
}

TEST(CsvReader, AMegabyteFieldIsKeptAndALongerOneCut) {
  const std::string megabyte(kLongestField, 'x');
  EXPECT_EQ(records("a," + megabyte + ",b\n", ','), (Records{{"a", megabyte, "b"}}));
  EXPECT_EQ(records("\"" + megabyte + "\"\n", ',', 4096), (Records{{megabyte}}));
  EXPECT_EQ(records(megabyte + "yz,b\n", ',', 1000), (Records{{megabyte + "!long", "b"}}));
  EXPECT_EQ(records("\"" + megabyte + "yz\",b\n", ','), (Records{{megabyte + "!long", "b"}}));
}

TEST(CsvReader, FieldsPassedOverAreNotHeld) {
  quelb_test::StringSource source("a,b,c\n1,2,3\n");
  CsvReader reader(source);
  ASSERT_TRUE(reader.start_record());
  // The rest of a record is passed over by the next start.
  CsvField f;
  ASSERT_TRUE(reader.next_field(&f));
  ASSERT_TRUE(reader.start_record());
  ASSERT_TRUE(reader.next_field(nullptr));
  ASSERT_TRUE(reader.next_field(&f));
  EXPECT_EQ(f.text, "2");
  EXPECT_EQ(f.column, 2);
}

// A first line "sep=X": the separator it names and the header read after it, or its reason.
TEST(CsvReader, SeparatorLine) {
  const struct {
    std::string input;
    char separator;    // 0: no such line
    long header_line;  // where the header is read after it
    std::string fault;
  } cases[] = {
      {"sep=;\r\nprofile;H\n", ';', 2, ""},
      {"\xEF\xBB\xBFSEP=|\nprofile|H\n", '|', 2, ""},
      {"\n\nsep=\t\nprofile\tH\n", '\t', 4, ""},
      {"sep=,\nprofile,H\n", ',', 2, ""},
      {"profile,H\n", 0, 1, ""},
      {"sepx=;,profile,H\n", 0, 1, ""},
      {"sep=\nprofile,H\n", 0, 0, "line 1: \"sep=\" names no separator"},
      {"sep=", 0, 0, "line 1: \"sep=\" names no separator"},
      {"\nsep=;;\nprofile,H\n", 0, 0,
       "line 2: \"sep=;;\" names more than one character as the separator"},
      {"sep=; \nprofile,H\n", 0, 0,
       "line 1: \"sep=; \" names more than one character as the separator"},
      {"sep=\xc2\xa7\nprofile,H\n", 0, 0,
       "line 1: \"sep=\xc2\xa7\" names a separator that cannot stand between numbers"},
      {"sep=\"\nprofile,H\n", 0, 0,
       "line 1: \"sep=\"\" names a separator that cannot stand between numbers"},
      {"sep=.\nprofile,H\n", 0, 0,
       "line 1: \"sep=.\" names a separator that cannot stand between numbers"},
      {"sep=e\nprofile,H\n", 0, 0,
       "line 1: \"sep=e\" names a separator that cannot stand between numbers"},
      {"sep=" + std::string(100, ';') + "\nprofile,H\n", 0, 0,
       "line 1: \"sep=" + std::string(20, ';') +
           "...\" names more than one character as the separator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    quelb_test::StringSource source(c.input, 2);
    CsvReader reader(source);
    const CsvReader::SeparatorLine line = reader.take_separator_line();
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_EQ(line.given, c.separator != 0 || !c.fault.empty());
    if (!c.fault.empty()) continue;
    if (c.separator != 0) EXPECT_EQ(line.separator, c.separator);
    ASSERT_TRUE(reader.start_record());
    CsvField f;
    ASSERT_TRUE(reader.next_field(&f));
    EXPECT_EQ(f.line, c.header_line);
    if (c.separator == 0) continue;
    EXPECT_EQ(f.text, "profile");
    ASSERT_TRUE(reader.next_field(&f));
    EXPECT_EQ(f.text, "H");
  }
}

TEST(ColumnNames, NamesWithTheirUnits) {
  const struct {
    std::string field, name, unit;
  } cases[] = {
      {"V", "V", ""},
      {" Profile ", "Profile", ""},
      {"V (m/s)", "V", "m/s"},
      {"Y [m]", "Y", "m"},
      {"H(m)", "H", "m"},
      {" H ( m ) ", "H", "m"},
      {"V {m/s}", "V {m/s}", ""},      // another bracket
      {"V m/s", "V m/s", ""},          // no bracket
      {"V (m/s", "V (m/s", ""},        // not closed
      {"V (m/s) x", "V (m/s) x", ""},  // text after it
      {"V ()", "V ()", ""},            // empty
      {"V (m/s]", "V (m/s]", ""},      // closed by the other kind
      {"V ((m))", "V ((m))", ""},      // brackets in it
      {"(m)", "", "m"},
  };
  for (const auto& c : cases) {
    const ColumnName n = column_name(c.field);
    EXPECT_EQ(n.name, c.name) << c.field;
    EXPECT_EQ(n.unit, c.unit) << c.field;
    EXPECT_EQ(n.unit_read, !c.unit.empty()) << c.field;
  }
  EXPECT_TRUE(column_named("y [M]", "Y"));
  EXPECT_FALSE(column_named("Velocity", "V"));
}

TEST(ColumnNames, HeaderColumnsAndTheirReasons) {
  static constexpr std::string_view kWanted[] = {"profile", "H", "Y", "V"};
  const auto header = [](std::vector<std::string> fields) {
    HeaderColumns h(kWanted);
    for (std::size_t k = 0; k < fields.size(); ++k)
      h.add(fields[k], static_cast<int>(k + 1));
    return h;
  };
  const HeaderColumns all = header({"Profile ", "H (m)", "note", "Y[m]", "V (m/s)", "V"});
  EXPECT_EQ(all.missing("needs"), "");
  EXPECT_EQ(all.column(3), 5);  // the first that names it
  EXPECT_EQ(all.unit(3), "m/s");
  static constexpr std::size_t kLengths[] = {1, 2};
  EXPECT_EQ(all.units_differ(kLengths), "");
  EXPECT_EQ(header({"profile", "H (m)", "Y (cm)", "V"}).units_differ(kLengths),
            "H is in m and Y in cm");
  EXPECT_EQ(header({"profile", "H", "Y (cm)", "V"}).units_differ(kLengths), "");
  EXPECT_EQ(header({"profile", "H", "Y"}).missing("it needs them all"),
            "the header line names no column V (it needs them all)");
  EXPECT_EQ(header({"profile", "H", "Y", "Velocity", "V {m/s}", "V m/s"}).missing("x"),
            "the header line names no column V: column 5, \"V {m/s}\", is not read as V (a unit "
            "goes after the name in parentheses or brackets, as in \"V (unit)\" or \"V [unit]\")");
}

}  // namespace
}  // namespace calc::batch

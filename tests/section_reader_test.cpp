// A gauging file read one record at a time: the header's columns and their faults, each
// record's point or why it cannot be taken, and where a section starts.

#include "calc/section/section_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/doubles.h"

namespace calc::section {
namespace {

// Each record as "[NAME] LINE: station depth Y|D level V" ("V -" for none), or its fault; a
// record that starts a section begins with its name in brackets.
std::vector<std::string> records(const std::string& input, std::size_t piece = 3) {
  quelb_test::StringSource source(input, piece);
  // The constructor reads the header line and throws a HeaderFault if it will not do, so records()
  // is for inputs whose header is good.
  SectionReader reader(source);
  std::vector<std::string> out;
  SectionRecord r;
  while (reader.next(r)) {
    std::ostringstream s;
    // Tested apart from the fault, since one record can both start a section and be faulty, as the
    // one with too long a name is.
    if (r.starts_section) s << "[" << r.name << "] ";
    if (r.fault) {
      s << r.fault.text();
    } else {
      // The stream's six significant digits print 0.4 as 0.4 even when it was kept as a single.
      s << r.row.line << ": " << r.row.station << " " << r.row.depth << " "
        << (r.row.from_surface ? "D " : "Y ") << r.row.level << " ";
      if (r.row.has_velocity) {
        s << r.row.V;
      } else {
        s << "-";
      }
    }
    out.push_back(s.str());
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(SectionReader, ColumnsInAnyOrderAndTheFormsOfTheBatchForm) {
  const struct {
    const char* what;
    // A std::string, since the case of the long name builds its text: 1025 bytes, one over the
    // limit, come back as 1024 and "...".
    std::string input;
    Lines want;
  } cases[] = {
      {"no section column: one section",
       "station,depth,Y,V\n0,0,,\n1,2,0.4,0.5\n1,2,1.2,0.6\n",
       {"[] 2: 0 0 Y 0 -", "3: 1 2 Y 0.4 0.5", "4: 1 2 Y 1.2 0.6"}},
      {"any order and case, other columns passed over, BOM, CR LF, quotes",
       "\xEF\xBB\xBFv,note,D,DEPTH,Station,Section\r\n"
       "0.5,\"a, b\",0.4,2,1,\"S 1\"\r\n\r\n"
       "\"0.75\",x,0.8,2,1,S 1\r\n",
       {"[S 1] 2: 1 2 D 0.4 0.5", "4: 1 2 D 0.8 0.75"}},
      {"semicolons with decimal commas",
       "section;station;depth;D;V\ns;1,5;2;0,4;0,5\n",
       {"[s] 2: 1.5 2 D 0.4 0.5"}},
      {"tabs", "section\tstation\tdepth\tY\tV\ns\t1\t2\t0.4\t0.5\n", {"[s] 2: 1 2 Y 0.4 0.5"}},
      {"sections by name; a short record belongs to the one before",
       "station,depth,Y,V,section\n1,2,0.4,0.5,a\n2,2,0.4,0.5\n1,2,0.4,0.5,b\n",
       {"[a] 2: 1 2 Y 0.4 0.5", "3: 2 2 Y 0.4 0.5", "[b] 4: 1 2 Y 0.4 0.5"}},
      {"a section met again after another",
       "section,station,depth,Y,V\na,1,2,0.4,0.5\nb,1,2,0.4,0.5\na,2,2,0.4,0.5\na,3,2,0.4,0.5\n",
       {"[a] 2: 1 2 Y 0.4 0.5", "[b] 3: 1 2 Y 0.4 0.5",
        "[a] line 4: section repeated after other sections, first at line 2", "5: 3 2 Y 0.4 0.5"}},
      {"a header alone", "station,depth,Y,V\n", {"[] the file holds no rows"}},
      {"a spreadsheet's sep= line and units",
       "sep=;\r\nStation (m);Depth [m];D (m);V (m/s)\r\n1,5;2;0,4;0,5\r\n",
       {"[] 3: 1.5 2 D 0.4 0.5"}},
      {"a name too long: cut, and the section's fault",
       "section,station,depth,Y,V\n" + std::string(1025, 'n') + ",1,2,0.4,0.5\n",
       {"[" + std::string(1024, 'n') + "...] line 2, column 1: section: longer than 1024 bytes"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(records(c.input), c.want) << c.what;
}

TEST(SectionReader, RecordsThatCannotBeTaken) {
  const struct {
    const char* record;
    // For the two water's edges this is the record as taken, not a fault.
    const char* fault;
  } cases[] = {
      // A water's edge: V empty, its Y empty too or given.
      {"3,0,,", "2: 3 0 Y 0 -"},
      {"3,0,0, ", "2: 3 0 Y 0 -"},
      // V empty and a Y that is no number; Y empty and V given.
      {"3,0,x,", "line 2, column 3: Y \"x\" is not a number"},
      {"3,1,,0.5", "line 2, column 3: Y is empty"},
      {"3,1,0.5,abc", "line 2, column 4: V \"abc\" is not a number"},
      {",1,0.5,0.5", "line 2, column 1: station is empty"},
      {"3,1e99,0.5,0.5", "line 2, column 2: depth \"1e99\": Overflow"},
      {"3,1,0.5", "line 2, column 4: no V field"},
      {"3", "line 2, column 2: no depth field"},
      {"3,1,0.5,\"0.5", "line 2, column 4: V: the quoted field is not closed"},
      {"3,1,\"0.5\"x,0.5", "line 2, column 3: Y: text after the closing quote"},
  };
  for (const auto& c : cases) {
    const Lines got = records(std::string("station,depth,Y,V\n") + c.record + "\n");
    ASSERT_EQ(got.size(), 1u) << c.record;
    EXPECT_EQ(got[0], std::string("[] ") + c.fault) << c.record;
  }
  // With semicolons the comma is the decimal mark, so 0.4 is refused, not taken as a number. V has
  // the same trouble, but the fault told is the first, in column 4.
  EXPECT_EQ(records("section;station;depth;Y;V\ns;1;2;0.4;0.5\n"),
            Lines{"[s] line 2, column 4: Y \"0.4\": a point where the decimal mark is the comma"});
}

TEST(SectionReader, HeadersThatNameTooLittle) {
  const struct {
    const char* header;
    const char* reason;
  } cases[] = {
      {"", "no header line"},
      {"section,depth,Y,V",
       "the header line names no column station (it needs station, depth, "
       "Y or D, and V)"},
      {"station,Y,V",
       "the header line names no column depth (it needs station, depth, Y or D, "
       "and V)"},
      {"station,depth,Y",
       "the header line names no column V (it needs station, depth, Y or D, "
       "and V)"},
      {"station,depth,V",
       "the header line names no column Y or D (it needs station, depth, Y or "
       "D, and V)"},
      {"station,depth,Y,D,V",
       "the header line names both Y and D: the points' heights are given one way"},
      {"station (m),depth (m),D (cm),V (m/s)",
       "station is in m and D in cm: the lengths station, depth and D take one unit (nothing is "
       "converted)"},
      {"sep=\nstation,depth,Y,V", "line 1: \"sep=\" names no separator"},
  };
  for (const auto& c : cases) {
    // A row follows the header, so that a lack of rows cannot be the cause; the empty header makes
    // the input wholly empty, without even a newline.
    const std::string input = *c.header ? std::string(c.header) + "\n1,1,1,1,1\n" : "";
    quelb_test::StringSource source(input);
    try {
      // The fault must come from the constructor, as next() is not called. Reaching the line after
      // it means that the header was accepted.
      SectionReader reader(source);
      ADD_FAILURE() << c.header << " was taken";
    } catch (const batch::HeaderFault& fault) {
      EXPECT_EQ(fault.reason, c.reason) << c.header;
    }
  }
}

}  // namespace
}  // namespace calc::section

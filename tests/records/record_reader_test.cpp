// The field scanner and the record parse of the batch input format, on bytes
// in memory: separators, quotes, line ends, header lines and the end of the
// input; which numbers of a record are present; the IDs as written back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "records/record_reader.h"

namespace ventiq {
namespace {

// ops: T a text field, N a numeric field, L a header line. expected holds one
// entry per op: the text, the number (compared as a single), "empty" for an
// empty numeric field, "text" for one that is not a number, "" for a header
// line, or "!code" for a run error.
struct ScanCase {
  const char* name;
  const char* bytes;
  const char* ops;
  std::vector<std::string> expected;
};

const ScanCase kScanCases[] = {
    {"QuotedIdWithCommaAndBlank", "\"a, b\" 35 1\r\n", "TNN", {"a, b", "35", "1"}},
    {"UnquotedIdKeepsInnerBlanksNotTrailing", "St 1  ,35\r\n", "TN", {"St 1", "35"}},
    {"UnquotedIdTakesTheRestOfTheLine", "St 1 35 0\r\n36\r\n", "TN", {"St 1 35 0", "36"}},
    {"QuotedFieldSpansALineEnd", "\"a\r\nb\",7", "TN", {"a\r\nb", "7"}},
    {"TextAfterTheClosingQuoteStartsTheNextField", "\"a\"b,1", "TTN", {"a", "b", "1"}},
    {"QuotedFieldRunsToTheEndOfTheFile", "\"abc", "T", {"abc"}},
    {"EmptyLineIsAnEmptyField", "\r\n\r\n5\r\n", "TNN", {"", "empty", "5"}},
    {"AdjacentCommasGiveAnEmptyField", "1,,2\r\n", "NNN", {"1", "empty", "2"}},
    {"FieldOfBlanksIsEmpty", "1,   ,2\r\n", "NNN", {"1", "empty", "2"}},
    {"LineEndAfterACommaIsAnEmptyField", "1,\r\n2", "NNN", {"1", "empty", "2"}},
    {"BlanksAndCommasMix", "1 , 2   3,4", "NNNN", {"1", "2", "3", "4"}},
    // A spreadsheet's tab-delimited export: a tab ends a field as a comma
    // does, for text as for numbers, so an empty cell is an empty field.
    {"TabSeparatesTextFields", "St 1\tx y\t35\r\n", "TTN", {"St 1", "x y", "35"}},
    {"TabsInARowGiveEmptyFields", "1\t\t2\t\r\n", "NNNN", {"1", "empty", "2", "empty"}},
    {"BlanksAroundATab", "1 \t 2\tSt 5 \t3", "NNTN", {"1", "2", "St 5", "3"}},
    {"QuotedFieldHoldsATab", "\"a\tb\"\t4", "TN", {"a\tb", "4"}},
    {"LineFeedAloneEndsALine", "1\n2\n\n3", "NNNN", {"1", "2", "empty", "3"}},
    {"CarriageReturnAloneEndsALine", "1\r2\r\r\n3", "NNNN", {"1", "2", "empty", "3"}},
    {"TextThatIsNotANumberIsNoNumber", "abc,3.7e1,.5,1D2,-0.25x", "NNNNN", {"text", "37", "0.5", "100", "text"}},
    {"EndOfFileInsideAFieldEndsIt", "12", "NN", {"12", "!62"}},
    {"EndOfFileAfterACommaIsPastTheEnd", "1,", "NN", {"1", "!62"}},
    {"EndOfFileAfterBlanksIsPastTheEnd", "1   ", "NT", {"1", "!62"}},
    {"ValueBeyondSingleRangeIsOverflow", "1e39,2", "NN", {"!6", "2"}},
    {"HeaderLinesEndInAnyLineEnd", "h1,\"x\r\nh2\nh3\rX", "LLLT", {"", "", "", "X"}},
    {"HeaderLineWithoutLineEndAtTheEnd", "h1", "LL", {"", "!62"}},
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class FieldScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FieldScannerTest, ReadsTheFields) {
  const ScanCase& c = GetParam();
  ByteView bytes(c.bytes);
  FieldScanner<ByteView> scanner(bytes);
  const std::string ops = c.ops;
  ASSERT_EQ(ops.size(), c.expected.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i + 1));
    const std::string& expected = c.expected[i];
    try {
      if (ops[i] == 'T') {
        std::string text;
        scanner.ReadText(text);
        EXPECT_EQ(text, expected);
      } else if (ops[i] == 'N') {
        const NumberField field = scanner.ReadNumber();
        ASSERT_FALSE(expected.starts_with("!")) << "read " << field.value << " without a run error";
        EXPECT_EQ(field.empty, expected == "empty");
        EXPECT_EQ(field.number, expected != "text");
        if (!field.empty && field.number) {
          EXPECT_EQ(field.value, std::stof(expected));
        }
      } else {
        scanner.SkipLine();
      }
      EXPECT_FALSE(expected.starts_with("!")) << "no run error";
    } catch (const RunError& error) {
      EXPECT_EQ("!" + std::to_string(error.code()), expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldScannerTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A numeric field is a number only when the number reader takes all of it:
// the tokens of lab sheets and exports for a value missing or below
// detection, and a number with more after it, are no number (never 0, never
// the number at their start); the reader's own forms stay numbers.
TEST(NumberField, ANumberOnlyWhenWhollyANumber) {
  const char* notNumbers[] = {"NaN", "nan", "NA", "N/A", "n.d.", "-", "+", ".", "<LOD", "<0.1", "#N/A", "bdl",
                              "Inf", "2300a", "1.2.3", "3 5", "7,5", "&H", "E5", "--2", "12-"};
  for (const char* text : notNumbers) {
    SCOPED_TRACE(text);
    const NumberField field = NumberFromField(text);
    EXPECT_FALSE(field.empty);
    EXPECT_FALSE(field.number);
  }
  const std::pair<const char*, float> numbers[] = {{"2300", 2300.0f}, {"-0.25", -0.25f}, {"+5", 5.0f},
                                                   {".5", 0.5f},      {"3.7e1", 37.0f},  {"1D2", 100.0f},
                                                   {"&H1F", 31.0f},   {"&O17", 15.0f},   {"1.5E-3", 0.0015f}};
  for (const auto& [text, value] : numbers) {
    SCOPED_TRACE(text);
    const NumberField field = NumberFromField(text);
    EXPECT_TRUE(field.number);
    EXPECT_EQ(field.value, value);
  }
}

// Whole records parsed from bytes in memory: which numbers are present, the
// error kept, and whether the record is only the blank end of a file.
struct RecordCase {
  const char* name;
  const char* bytes;
  int idFields;
  const char* ids;       // the IDs joined by '|'
  const char* present;   // one letter per number: v present, - missing
  int error;
  bool endedBeforeAnyField;
};

const RecordCase kRecordCases[] = {
    {"Complete", "a,35,0,0,20,0,5,0,2300,2100\r\n", 1, "a", "vvvvvvvvv", 0, false},
    {"EmptyCellsAreMissing", "a\t\t0\t0\t20\t0\t\t0\t2300\t\r\n", 1, "a", "-vvvv-vv-", 0, false},
    {"CutAfterThreeNumbers", "a, 35, 0, 0\r\n", 1, "a", "vvv------", 62, false},
    {"CutAfterTheId", "a\r\n", 1, "a", "---------", 62, false},
    {"BlankLineAtTheEnd", "\r\n", 1, "", "---------", 62, true},
    {"BlankLinesAndBlanksAtTheEnd", "  \r\n\r\n   ", 0, "", "---------", 62, true},
    {"QuotedEmptyIdIsAField", "\"\"\r\n", 1, "", "---------", 62, false},
    {"BeyondTheRangeIsSkippedOver", "1e39,0,0,20,0,5,0,2300,2100", 0, "", "-vvvvvvvv", 6, false},
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class RecordParseTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordParseTest, ParsesTheRecord) {
  const RecordCase& c = GetParam();
  ByteView bytes(c.bytes);
  RecordFields fields;
  ParseRecord(bytes, c.idFields, fields);
  std::string ids, present;
  for (std::size_t i = 0; i < fields.ids.size(); ++i) ids += (i > 0 ? "|" : "") + fields.ids[i];
  for (const bool p : fields.present) present += p ? 'v' : '-';
  EXPECT_EQ(ids, c.ids);
  EXPECT_EQ(present, c.present);
  EXPECT_EQ(fields.error, c.error);
  EXPECT_EQ(fields.EndedBeforeAnyField(), c.endedBeforeAnyField);
  if (c.error != kInputPastEndOfFile) {
    EXPECT_EQ(bytes.Peek(), kEndOfBytes) << "the whole record is consumed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordParseTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every record of an input, read with the layout found from its first
// record, in short: the IDs, one letter per number (v present, - missing,
// t text), then "short" for a line that ended before the record, "+n" for n
// fields dropped after it, "!code" for an error; records joined by " | ".
std::string ReadAll(const std::string& bytes, int idFields) {
  ByteView view(bytes);
  RecordLayout layout;
  std::string out;
  for (int guard = 0; guard < 20 && view.Peek() != kEndOfBytes; ++guard) {
    RecordFields fields;
    ParseRecord(view, idFields, layout, fields);
    if (fields.EndedBeforeAnyField()) break;
    if (!out.empty()) out += " | ";
    for (const std::string& id : fields.ids) out += id + ":";
    for (std::size_t k = 0; k < kRecordNumbers; ++k) {
      out += (fields.notNumbers & (1u << k)) != 0 ? 't' : fields.present[k] ? 'v' : '-';
    }
    if (fields.shortLine) out += " short";
    if (fields.droppedFields > 0) out += " +" + std::to_string(fields.droppedFields);
    if (fields.error != 0) out += " !" + std::to_string(fields.error);
  }
  return out;
}

struct LayoutCase {
  const char* name;
  const char* bytes;
  int idFields;
  const char* records;
};

constexpr const char* kRow = ",35,0,0,20,0,5,0,2300,2100";

// One record per line once the first record fills its line: a short line,
// an extra field, blank lines (or of blanks), a cell of two numbers, trailing
// empty cells, a quoted ID over two lines; a flow of fields otherwise, read
// as before (several records on a line, one over two lines, an empty line as
// an empty field), the empty cells after the first record included.
const LayoutCase kLayoutCases[] = {
    {"ShortLineHasTheRestMissing", "a,35,0,0,20,0,5,0,2300,2100\r\nb,35,0,0\r\nc,35,0,0,20,0,5,0,2300,2100\r\n", 1,
     "a:vvvvvvvvv | b:vvv------ short | c:vvvvvvvvv"},
    {"ExtraFieldsAreDropped", "a,35,0,0,20,0,5,0,2300,2100\r\nb,35,0,0,20,0,5,0,2300,2100,QC, \"x, y\"\r\nc,35,0,0,20,0,5,0,2300,2100", 1,
     "a:vvvvvvvvv | b:vvvvvvvvv +2 | c:vvvvvvvvv"},
    {"BlankLinesAreNoRecord", "\r\n  \r\n35 0 0 20 0 5 0 2300 2100\n\n   \n34 0 0 20 0 5 0 2300 2100\n\n", 0,
     "vvvvvvvvv | vvvvvvvvv"},
    {"CellOfTwoNumbersIsNoNumber", "a,35,0,0,20,0,5,0,2300,2100\r\nb, 3 5, 0,0,20,0,5,0,2300,21 00\r\n", 1,
     "a:vvvvvvvvv | b:tvvvvvvvt"},
    {"BlanksAfterACommaStillSeparate", "a, 35 0 0 20 0 5 0 2300 2100\r\nb, 35 0 0 20 0 5 0 2300 2100 7\r\n", 1,
     "a:vvvvvvvvv | b:vvvvvvvvv +1"},
    {"TrailingEmptyCellsFillTheLine", "a,35,0,0,20,0,5,0,2300,2100,,\r\nb,35,0,0,20,0,5,0,2300,2100,,\r\n", 1,
     "a:vvvvvvvvv | b:vvvvvvvvv"},
    {"QuotedIdOverTwoLines", "a,35,0,0,20,0,5,0,2300,2100\r\n\"b\r\nc\",35,0,0,20,0,5,0,2300,2100\r\n", 1,
     "a:vvvvvvvvv | b\r\nc:vvvvvvvvv"},
    {"ShortLastLineIsCutByTheEnd", "a,35,0,0,20,0,5,0,2300,2100\r\nb,35\r\n", 1, "a:vvvvvvvvv | b:v-------- !62"},
    {"SeveralRecordsOnALineFlow", "a,35,0,0,20,0,5,0,2300,2100,b,35,0,0,20,0,5,0,2300,2100\r\nc,35,0,0,20,0,5,0\r\n2300,2100\r\n", 1,
     "a:vvvvvvvvv | b:vvvvvvvvv | c:vvvvvvvvv"},
    // In a flow, an empty line is still an empty field, which moves the rest.
    {"RecordOverTwoLinesFlow", "a,35,0,0,20\r\n0,5,0,2300,2100\r\n\r\nb,35,0,0,20,0,5,0,2300,2100\r\n", 1,
     "a:vvvvvvvvv | :tvvvvvvvv | 2100:--------- !62"},
    {"EmptyCellsAfterTheFirstRecordFlow", "a,35,0,0,20,0,5,0,2300,2100,,b,35,0,0,20,0,5,0,2300\r\n", 1,
     "a:vvvvvvvvv | :tvvvvvvvv"},
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class RecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RecordLayoutTest, ReadsTheRecordsOfTheLayout) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(ReadAll(c.bytes, c.idFields), c.records);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of one record per line reads as the flow reading reads it, record
// for record, when every line holds exactly one record.
TEST(RecordLayout, OneRecordPerLineReadsAsTheFlowWhereTheLinesAreWhole) {
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += "\"S " + std::to_string(i) + "\"" + kRow + (i % 3 == 0 ? "\n" : "\r\n");
  ByteView lines(bytes), flow(bytes);
  RecordLayout layout;
  for (int i = 0; i < 50; ++i) {
    RecordFields a, b;
    ParseRecord(lines, 1, layout, a);
    ParseRecord(flow, 1, b);
    ASSERT_EQ(a.ids, b.ids);
    ASSERT_EQ(a.numbers, b.numbers);
    ASSERT_EQ(a.present, b.present);
  }
  EXPECT_EQ(layout.lines, RecordLayout::Lines::OnePerLine);
  EXPECT_EQ(lines.Peek(), kEndOfBytes);
}

// IDs are written as read, or quoted (inner quotes doubled) when they hold a
// comma, a quote or a line break (a multi-line cell), so that each stays one
// comma-separated column of one row.
TEST(RecordEcho, IdsWithCommasOrQuotesAreQuoted) {
  const std::pair<const char*, const char*> cases[] = {
      {"St 1", "St 1"}, {"a, b", "\"a, b\""}, {"5\" core", "\"5\"\" core\""}, {"", ""}, {"x\ty", "x\ty"},
      {"two\r\nlines", "\"two\r\nlines\""}, {"two\nlines", "\"two\nlines\""}};
  for (const auto& [id, shown] : cases) {
    std::string out;
    AppendId(out, id);
    EXPECT_EQ(out, shown);
  }
}

}  // namespace
}  // namespace ventiq

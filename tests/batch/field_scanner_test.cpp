// The field scanner over small input files: separators, quotes, line ends,
// header lines and the end of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_io.h"
#include "batch/batch_reader.h"
#include "batch_test_support.h"

namespace ventiq::testing {
namespace {

// ops: T a text field, N a numeric field, L a header line. expected holds one
// entry per op: the text, the number (compared as a single), "" for a header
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
    {"EmptyLineIsAnEmptyField", "\r\n\r\n5\r\n", "TNN", {"", "0", "5"}},
    {"AdjacentCommasGiveAnEmptyField", "1,,2\r\n", "NNN", {"1", "0", "2"}},
    {"LineEndAfterACommaIsAnEmptyField", "1,\r\n2", "NNN", {"1", "0", "2"}},
    {"BlanksAndCommasMix", "1 , 2   3,4", "NNNN", {"1", "2", "3", "4"}},
    {"TabsAreBlanks", "\t1\t2\t\t3\r\nx\t\t,4", "NNNTN", {"1", "2", "3", "x", "4"}},
    {"LineFeedAloneEndsALine", "1\n2\n\n3", "NNNN", {"1", "2", "0", "3"}},
    {"CarriageReturnAloneEndsALine", "1\r2\r\r\n3", "NNNN", {"1", "2", "0", "3"}},
    {"TextThatIsNotANumberReadsZero", "abc,3.7e1,.5,1D2,-0.25x", "NNNNN", {"0", "37", "0.5", "100", "-0.25"}},
    {"EndOfFileInsideAFieldEndsIt", "12", "NN", {"12", "!62"}},
    {"EndOfFileAfterACommaIsPastTheEnd", "1,", "NN", {"1", "!62"}},
    {"EndOfFileAfterBlanksIsPastTheEnd", "1   ", "NT", {"1", "!62"}},
    {"ValueBeyondSingleRangeIsOverflow", "1e39,2", "NN", {"!6", "2"}},
    {"HeaderLinesEndInAnyLineEnd", "h1,\"x\r\nh2\nh3\rX", "LLLT", {"", "", "", "X"}},
    {"HeaderLineWithoutLineEndAtTheEnd", "h1", "LL", {"", "!62"}},
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class FieldScannerTest : public ScratchDirectoryTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(FieldScannerTest, ReadsTheFields) {
  const ScanCase& c = GetParam();
  WriteFile(dir_ / "in.inp", c.bytes);
  std::string opened;
  const auto file = BatchInputFile::Open("in.inp", opened);
  FieldScanner scanner(*file);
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
        const float value = scanner.ReadNumber();
        ASSERT_FALSE(expected.starts_with("!")) << "read " << value << " without a run error";
        EXPECT_EQ(value, std::stof(expected));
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

// Fields that straddle the boundary of the read buffer are read whole.
TEST_F(ScratchDirectoryTest, FieldsAcrossTheReadBufferAreReadWhole) {
  std::string bytes;
  for (int i = 0; i < 60000; ++i) bytes += "\"id " + std::to_string(i) + "\", " + std::to_string(i) + ".5\r\n";
  ASSERT_GT(bytes.size(), 3u * 256 * 1024);
  WriteFile(dir_ / "big.inp", bytes);
  std::string opened;
  const auto file = BatchInputFile::Open("big.inp", opened);
  FieldScanner scanner(*file);
  for (int i = 0; i < 60000; ++i) {
    std::string id;
    scanner.ReadText(id);
    ASSERT_EQ(id, "id " + std::to_string(i));
    ASSERT_EQ(scanner.ReadNumber(), static_cast<float>(i + 0.5));
  }
  EXPECT_TRUE(file->AtEnd());
}

}  // namespace
}  // namespace ventiq::testing

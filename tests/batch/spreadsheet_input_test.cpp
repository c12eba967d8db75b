// Batch runs over files as spreadsheets export them and over runs the trap
// continues: tab-delimited records, empty cells, IDs with commas, samples
// whose computation fails, and records cut off by the end of the file. The
// reference of each is a run of the same samples written the ordinary way
// (missing.golden: a regression guard of the program's own output).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_test_support.h"

namespace ventiq::testing {
namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class SpreadsheetInputTest : public ScratchDirectoryTest {
 protected:
  // Runs bytes as in.inp with the given options and trap answers; returns the output lines.
  std::vector<std::string> RunBytes(const std::string& bytes, const std::vector<std::string>& trapAnswers = {},
                                    ConstantsChoice constants = kRoy, std::size_t* traps = nullptr) {
    WriteFile(dir_ / "in.inp", bytes);
    BatchRun run;
    run.state.options.constantsChoice = constants;
    if (constants == kGeosecs) run.state.options.phScale = PhScale::Nbs;
    SetupAnswers setup;
    setup.input = "in.inp";
    std::vector<std::string> rest{""};
    rest.insert(rest.end(), trapAnswers.begin(), trapAnswers.end());
    rest.push_back("y");
    const Outcome outcome = run.RunFile(setup, rest);
    EXPECT_TRUE(outcome == Outcome::Returned || (!trapAnswers.empty() && outcome == Outcome::Ended))
        << run.ScreenFromEnd();
    if (traps) *traps = run.TrapScreens().size();
    if (trapAnswers.empty()) {
      EXPECT_TRUE(run.TrapScreens().empty()) << run.TrapScreens().front().Text();
    }
    return Lines(ReadFile(dir_ / "in.out"));
  }

  // missing.golden from its label line on.
  static std::vector<std::string> MissingReference() {
    std::vector<std::string> lines = Lines(ReadFile(FixturePath("batch/missing.golden")));
    lines.erase(lines.begin());
    return lines;
  }
  static std::vector<std::string> FromLine2(std::vector<std::string> lines) {
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
};

// A tab separates fields as a comma does, for IDs as for numbers: the
// unquoted IDs of a tab-delimited export keep their blanks and stop at the
// tab, and every row is read as the comma-separated file is.
TEST_F(SpreadsheetInputTest, TabsSeparateFieldsLikeCommas) {
  std::string tabbed = ReadFile(FixturePath("batch/missing.inp"));
  tabbed = Replace(Replace(tabbed, ", ", "\t"), "\"", "");
  EXPECT_EQ(FromLine2(RunBytes(tabbed)), MissingReference());

  const std::string ids = "h\r\nSt 1\tx y\t35\t0\t0\t20\t0\t5\t0\t2300\t2100\r\n";
  WriteFile(dir_ / "two.inp", ids);
  BatchRun run;
  SetupAnswers setup{"two.inp", "", "", "2", "", ""};
  ASSERT_EQ(run.RunFile(setup), Outcome::Returned) << run.ScreenFromEnd();
  const std::vector<std::string> lines = Lines(ReadFile(dir_ / "two.out"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[3].starts_with("St 1,x y, 35, 0, 0, 20, 0, 5, 0, 2300, 2100, 7.9091,")) << lines[3];
}

// An empty numeric field (two separators in a row, a field of blanks, an
// empty cell at the end of a record) is a missing value exactly as the
// designator is: the same echo, defaults, flag and filler line.
TEST_F(SpreadsheetInputTest, EmptyFieldsAreMissingValues) {
  const std::string original = ReadFile(FixturePath("batch/missing.inp"));
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"commas", Replace(original, " -9,", ",")},
      {"blanks", Replace(original, " -9,", "   ,")},
      {"tabs", Replace(Replace(Replace(original, ", ", "\t"), "-9\t", "\t"), "\t-9\r", "\t\r")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last record has TC at the end of its line: an empty last cell.
    const std::string bytes = Replace(c.bytes, " 2300, -9\r\n", " 2300,\r\n");
    ASSERT_EQ(bytes.find("-9"), std::string::npos) << bytes;
    EXPECT_EQ(FromLine2(RunBytes(bytes)), MissingReference());
  }
}

// A sample whose computation fails gets the designator in every result
// column still to be written and in its flag, never values of the sample
// before it; the next sample is computed as usual.
TEST_F(SpreadsheetInputTest, FailedComputationWritesTheDesignator) {
  const std::string good = "good, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n";
  const std::vector<std::string> reference = RunBytes("h\r\n" + good + good);
  ASSERT_EQ(reference.size(), 5u);
  const std::vector<std::string> continueAll(40, "C");

  // Salinity 0 with the GEOSECS constants fails from the constants at input
  // conditions on: the whole result is missing.
  std::size_t traps = 0;
  const std::vector<std::string> geosecs =
      RunBytes("h\r\n" + good + "s0, 0, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n" + good, continueAll, kGeosecs, &traps);
  EXPECT_GT(traps, 0u);
  ASSERT_EQ(geosecs.size(), 6u);
  EXPECT_EQ(geosecs[4], "s0, 0, 0, 0, 20, 0, 5, 0, 2300, 2100,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9");
  EXPECT_EQ(geosecs[5], geosecs[3]);

  // An output temperature below absolute zero fails at output conditions:
  // the two values at input conditions stand, the rest is missing.
  const std::vector<std::string> cold =
      RunBytes("h\r\n" + good + "cold, 35, 0, 0, 20, 0, -300, 0, 2300, 2100\r\n" + good, continueAll, kRoy, &traps);
  EXPECT_GT(traps, 0u);
  ASSERT_EQ(cold.size(), 6u);
  EXPECT_EQ(cold[4], "cold, 35, 0, 0, 20, 0,-300, 0, 2300, 2100, 7.9091,  586.4, -9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9");
  EXPECT_EQ(cold[5], reference[4]);
}

// Continuing after the end of the input inside a record: a record cut after
// some of its fields is written with the rest missing and flagged; blank
// lines after the last sample write nothing.
TEST_F(SpreadsheetInputTest, RecordCutByTheEndOfTheFile) {
  const std::string good = "good, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n";
  std::size_t traps = 0;
  std::vector<std::string> lines = RunBytes("h\r\n" + good + "cut, 34, 1\r\n", {"C", "C", "C"}, kRoy, &traps);
  EXPECT_EQ(traps, 1u);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "cut, 34, 1,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9");

  lines = RunBytes("h\r\n" + good + "\r\n  \r\n", {"C", "C", "C"}, kRoy, &traps);
  EXPECT_EQ(traps, 1u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[3].starts_with("good, 35,")) << lines[3];
}

}  // namespace
}  // namespace ventiq::testing

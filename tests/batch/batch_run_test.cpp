// Whole batch runs over small CR LF fixture files: the output file line by
// line against golden files (regression guards, date masked), and the
// behaviours of the reader and the writer that show in it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "core/output_target.h"

namespace ventiq::testing {
namespace {

struct RunOptionsCase {
  InputPair pair = kPairTaTc;
  const char* co2 = "f";
  ConstantsChoice constants = kRoy;
};

void Apply(const RunOptionsCase& options, ProgramState& state) {
  state.options.inputPair = options.pair;
  state.options.co2Choice = options.co2;
  state.options.constantsChoice = options.constants;
  if (UsesGeosecsSet(options.constants)) state.options.phScale = PhScale::Nbs;
  if (options.constants == kFreshwater) state.options.phScale = PhScale::Fresh;
}

class BatchRunTest : public ScratchDirectoryTest {
 protected:
  // Runs fixture (copied in as inputName) to its end and returns the output file.
  std::string RunToEnd(const std::string& fixture, const RunOptionsCase& options, SetupAnswers setup,
                       const std::string& outputName) {
    if (!std::filesystem::exists(setup.input)) CopyFixture(fixture, setup.input);
    BatchRun run;
    Apply(options, run.state);
    EXPECT_EQ(run.RunFile(setup), Outcome::Returned) << run.ScreenFromEnd();
    EXPECT_TRUE(run.TrapScreens().empty()) << run.TrapScreens().front().Text();
    return ReadFile(dir_ / outputName);
  }
  std::string RunToEnd(const std::string& fixture, const RunOptionsCase& options = {}) {
    SetupAnswers setup;
    setup.input = fixture;
    return RunToEnd("batch/" + fixture, options, setup, std::filesystem::path(fixture).stem().string() + ".out");
  }
};

// The result line after its echo: the computed pieces and the flag.
std::string AfterEcho(const std::string& line, int echoFields) {
  std::size_t at = 0;
  for (int i = 0; i < echoFields; ++i) at = line.find(',', at) + 1;
  return line.substr(at);
}

// ---------------------------------------------------------------- goldens

// Regression guards: each golden is the program's own output, checked by eye
// when it was made, not an independent result. They hold every byte of the
// output file as it stands (headers, layout, rounding, designators, the
// choices 6, 7 and 8, pCO2 columns) at conditions for which no published
// check value exists. The numbers are checked against an independent hand
// calculation in check_values_test.cpp, at the conditions of the check values.

struct GoldenCase {
  const char* name;
  const char* fixture;
  RunOptionsCase options;
  SetupAnswers setup;
};

const GoldenCase kGoldenCases[] = {
    {"pair1", "pair1.inp", {1, "f", 1}, {}},
    {"pair2", "pair2.inp", {2, "f", 1}, {}},
    {"pair3", "pair3.inp", {3, "f", 1}, {}},
    {"pair4", "pair4.inp", {4, "f", 1}, {}},
    {"pair5", "pair5.inp", {5, "f", 1}, {}},
    {"pair6", "pair6.inp", {6, "f", 1}, {}},
    {"pair1_p", "pair1.inp", {1, "p", 1}, {}},
    {"pair3_p", "pair3.inp", {3, "p", 1}, {}},
    {"pair5_p", "pair5.inp", {5, "p", 1}, {}},
    {"pair6_p", "pair6.inp", {6, "p", 1}, {}},
    {"pair2_geosecs", "pair2.inp", {2, "f", 6}, {}},
    {"pair4_peng", "pair4.inp", {4, "f", 7}, {}},
    {"pair1_freshwater", "pair1.inp", {1, "f", 8}, {}},
    {"noid_flagN", "noid.inp", {1, "f", 1}, {"", "", "0", "0", "", "N"}},
    {"ids", "ids.inp", {1, "f", 1}, {"", "", "", "2", "", ""}},
    {"mvd0", "mvd0.inp", {1, "f", 1}, {"", "", "", "", "0", ""}},
    {"missing", "missing.inp", {1, "f", 1}, {}},
};

class GoldenOutputTest : public BatchRunTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenOutputTest, OutputMatchesGolden) {
  const GoldenCase& c = GetParam();
  SetupAnswers setup = c.setup;
  setup.input = c.fixture;
  const std::string stem = std::filesystem::path(c.fixture).stem().string();
  const std::string actual =
      MaskDate(RunToEnd(std::string("batch/") + c.fixture, c.options, setup, stem + ".out"));
  const std::filesystem::path golden = FixturePath(std::string("batch/") + c.name + ".golden");
  if (std::getenv("VENTIQ_UPDATE_GOLDEN") != nullptr) WriteFile(golden, actual);
  const std::vector<std::string> expected = Lines(ReadFile(golden));
  const std::vector<std::string> lines = Lines(actual);
  ASSERT_EQ(lines.size(), expected.size()) << actual;
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  EXPECT_EQ(actual, ReadFile(golden)) << "line ends differ";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenOutputTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------- record layout and format

// The samples of pair1.inp in other layouts give the same result lines.
TEST_F(BatchRunTest, LayoutOfTheRecordsDoesNotChangeTheResults) {
  const std::vector<std::string> reference = Lines(RunToEnd("pair1.inp"));

  std::string crlf = ReadFile(FixturePath("batch/pair1.inp"));
  std::string lf;
  for (const char c : crlf) {
    if (c != '\r') lf.push_back(c);
  }
  WriteFile(dir_ / "unix.inp", lf);
  std::filesystem::copy_file(FixturePath("batch/layout.inp"), dir_ / "layout.inp");

  for (const std::string name : {"unix.inp", "layout.inp"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = Lines(RunToEnd(name));
    ASSERT_EQ(lines.size(), reference.size());
    // Line 1 names the input file; from line 2 on the outputs are the same.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], reference[i]) << "line " << i + 1;
  }
}

TEST_F(BatchRunTest, MissingValuesTakeTheirDefaultsAndAreFlagged) {
  const std::vector<std::string> lines = Lines(RunToEnd("missing.inp"));
  const std::vector<std::string> reference = Lines(RunToEnd("missing_ref.inp"));
  ASSERT_EQ(lines.size(), 3u + 10u);
  ASSERT_EQ(reference.size(), 3u + 8u);
  const char* const names[] = {"sal", "tp", "tsi", "tin", "pin", "tout", "pout", "tin+tout"};
  for (int k = 0; k < 8; ++k) {
    const std::string& line = lines[3 + static_cast<std::size_t>(k)];
    SCOPED_TRACE(names[k]);
    // The echo shows the designator where it was read ...
    EXPECT_TRUE(line.starts_with(std::string(names[k]) + ",")) << line;
    EXPECT_LT(line.find(",-9,"), line.find(" 2300, 2100,")) << line;
    // ... the results are those of the defaults, and the flag is the designator.
    std::string expected = AfterEcho(reference[3 + static_cast<std::size_t>(k)], 10);
    ASSERT_TRUE(expected.ends_with(", 0"));
    expected.replace(expected.size() - 1, 1, "-9");
    EXPECT_EQ(AfterEcho(line, 10), expected);
  }
  // A missing given value: the echo, then thirteen designators and no computation.
  const std::string filler = "-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9";
  EXPECT_EQ(lines[11], "ta, 35, 1, 10, 25, 100, 5, 0,-9, 2100," + filler);
  EXPECT_EQ(lines[12], "tc, 35, 1, 10, 25, 100, 5, 0, 2300,-9," + filler);
}

TEST_F(BatchRunTest, DesignatorZeroMakesEveryZeroMissing) {
  const std::vector<std::string> pair1 = Lines(RunToEnd("pair1.inp"));
  SetupAnswers setup;
  setup.input = "mvd0.inp";
  setup.mvd = "0";
  const std::vector<std::string> lines = Lines(RunToEnd("batch/mvd0.inp", {}, setup, "mvd0.out"));
  ASSERT_EQ(lines.size(), 5u);
  // Salinity 0 is computed as 35: the same results as St 1 of pair1.inp.
  EXPECT_TRUE(lines[3].starts_with("a, 0, 0, 0, 20, 0, 5, 0, 2300, 2100,")) << lines[3];
  EXPECT_EQ(AfterEcho(lines[3], 10), AfterEcho(pair1[3], 10));
  EXPECT_EQ(lines[4], "b, 35, 1, 10, 20, 0, 5, 0, 0, 2100,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(BatchRunTest, NoIdFieldsAndNoFlag) {
  const std::vector<std::string> pair1 = Lines(RunToEnd("pair1.inp"));
  SetupAnswers setup{"noid.inp", "", "0", "0", "", "N"};
  const std::vector<std::string> lines = Lines(RunToEnd("batch/noid.inp", {}, setup, "noid.out"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[2].starts_with("Sal, TP, TSi, ")) << lines[2];
  EXPECT_TRUE(lines[2].ends_with("HCO3out, CO3out")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with(" 35, 0, 0, 20, 0, 5, 0, 2300, 2100,")) << lines[3];
  const std::string withFlag = AfterEcho(pair1[3], 10);
  EXPECT_EQ(AfterEcho(lines[3], 9) + ", 0", withFlag);
  EXPECT_TRUE(lines[3].ends_with(" ")) << lines[3];
}

TEST_F(BatchRunTest, QuotedIdsKeepBlanksAndCommas) {
  const std::vector<std::string> pair1 = Lines(RunToEnd("pair1.inp"));
  SetupAnswers setup{"ids.inp", "", "", "2", "", ""};
  const std::vector<std::string> lines = Lines(RunToEnd("batch/ids.inp", {}, setup, "ids.out"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[2].starts_with("ID1, ID2, Sal, ")) << lines[2];
  // An ID with a comma is written quoted, so it stays one column.
  EXPECT_TRUE(lines[3].starts_with("St 1,\"a, b\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100,")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("Cruise 7,x y, 35, 0, 0, 20, 0, 5, 0, 2300, 2100,")) << lines[4];
  EXPECT_EQ(AfterEcho(lines[3], 12), AfterEcho(pair1[3], 10));  // 11 fields and the quoted comma
  EXPECT_EQ(AfterEcho(lines[4], 11), AfterEcho(pair1[3], 10));
}

TEST_F(BatchRunTest, PairFiveWithoutSolutionFillsTheLineAndGoesOn) {
  for (const char* co2 : {"f", "p"}) {
    SCOPED_TRACE(co2);
    std::filesystem::remove(dir_ / "pair5.inp");
    const std::vector<std::string> lines = Lines(RunToEnd("pair5.inp", {5, co2, 1}));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "St 2, 34.5, 1.2, 15, 25, 0, 2, 4000, 2050, 100000,"
                        "-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999");
    EXPECT_TRUE(lines[5].ends_with(", 0")) << lines[5];
    EXPECT_EQ(lines[5].find("-999"), std::string::npos) << lines[5];
  }
}

TEST_F(BatchRunTest, ScreenShowsEveryPieceOnceAndTwiceForTheConsole) {
  CopyFixture("batch/pair1.inp", "pair1.inp");
  for (const char* output : {"", "CON"}) {
    SCOPED_TRACE(output);
    BatchRun run;
    SetupAnswers setup;
    setup.input = "pair1.inp";
    setup.output = output;
    ASSERT_EQ(run.RunFile(setup), Outcome::Returned);
    const std::string screen = run.ScreenFromEnd();
    const bool console = std::string(output) == "CON";
    // The last sample line on the screen, each piece once (or twice for CON).
    EXPECT_EQ(screen.find("2010,St 4, 31, .3,") != std::string::npos, console) << screen;
    EXPECT_EQ(screen.find("St 4, 31, .3, 5,-1.5, 10, 30, 6000, 2160, 2010, 8.2117,") != std::string::npos,
              !console)
        << screen;
  }
}

// ------------------------------------------------------------ file names

struct NameCase {
  const char* onDisk;        // the input file as stored
  const char* typedInput;    // typed at the dialog
  const char* typedOutput;
  const char* outputOnDisk;  // the file that must appear
  const char* shownInput;    // in the first header line
};

const NameCase kNameCases[] = {
    {"pair1.inp", "pair1", "", "pair1.out", "PAIR1.INP"},
    {"pair1.inp", "PAIR1", "", "PAIR1.OUT", "PAIR1.INP"},
    {"PAIR1.INP", "pair1", "", "pair1.out", "PAIR1.INP"},
    {"Pair1.Inp", "pair1.INP", "Result", "Result.out", "PAIR1.INP"},
    {"run.1.txt", "run.1.txt", "", "run.out", "RUN.1.TXT"},
    {"in/pair1.inp", "in/pair1", "", "in/pair1.out", "IN/PAIR1.INP"},
    {"pair1.inp", "pair1.inp", "sub/result", "sub/result.out", "PAIR1.INP"},
    {"pair1.inp", "pair1.inp", "sub/RESULT", "sub/RESULT.OUT", "PAIR1.INP"},
};

class FileNameTest : public BatchRunTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameTest, FilesAreFoundAndWrittenUnderTheirNames) {
  const NameCase& c = GetParam();
  std::filesystem::create_directories(dir_ / "in");
  std::filesystem::create_directories(dir_ / "sub");
  CopyFixture("batch/pair1.inp", c.onDisk);
  BatchRun run;
  SetupAnswers setup;
  setup.input = c.typedInput;
  setup.output = c.typedOutput;
  ASSERT_EQ(run.RunFile(setup), Outcome::Returned) << run.ScreenFromEnd();
  ASSERT_TRUE(std::filesystem::exists(dir_ / c.outputOnDisk)) << run.ScreenFromEnd();
  const std::vector<std::string> lines = Lines(ReadFile(dir_ / c.outputOnDisk));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_TRUE(lines[0].starts_with(std::string("VENTIQ output from input file ") + c.shownInput + " on "))
      << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest, ::testing::ValuesIn(kNameCases));

// An output that is the input file, by name, by letter case or through a
// link, is refused before it is opened, and the input stays as it was.
TEST_F(BatchRunTest, OutputThatIsTheInputIsRefused) {
  CopyFixture("batch/pair1.inp", "pair1.inp");
  std::filesystem::create_symlink("pair1.inp", dir_ / "link.inp");
  std::filesystem::create_hard_link(dir_ / "pair1.inp", dir_ / "hard.inp");
  std::filesystem::create_directories(dir_ / "sub");
  std::filesystem::create_symlink("../pair1.inp", dir_ / "sub" / "up.inp");
  const std::string original = ReadFile(dir_ / "pair1.inp");
  struct Case {
    const char* typedInput;
    const char* typedOutput;
    const char* shown;
  } const cases[] = {
      {"pair1", "pair1.inp", "PAIR1.INP"}, {"pair1", "PAIR1.INP", "PAIR1.INP"},
      {"pair1", "link.inp", "LINK.INP"},   {"pair1", "hard.inp", "HARD.INP"},
      {"pair1", "sub/up.inp", "SUB/UP.INP"}, {"link", "./pair1.inp", "./PAIR1.INP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedOutput);
    BatchRun run;
    SetupAnswers setup;
    setup.input = c.typedInput;
    setup.output = c.typedOutput;
    EXPECT_EQ(run.RunFile(setup, {"e"}), Outcome::Ended);
    const std::vector<ScreenModel> traps = run.TrapScreens();
    ASSERT_EQ(traps.size(), 1u) << run.ScreenFromEnd();
    EXPECT_EQ(Rows(traps[0], 20, 21), "    ERROR  55: File already open\n"
                                      "Output file " + std::string(c.shown) + " is same as input file.\n");
    EXPECT_EQ(ReadFile(dir_ / "pair1.inp"), original);
  }
}

TEST_F(BatchRunTest, BlankLineAfterTheLastSampleIsInputPastEnd) {
  WriteFile(dir_ / "blank.inp", ReadFile(FixturePath("batch/pair1.inp")) + "\r\n");
  BatchRun run;
  SetupAnswers setup;
  setup.input = "blank";
  EXPECT_EQ(run.RunFile(setup, {"", "e"}), Outcome::Ended);
  const std::vector<ScreenModel> traps = run.TrapScreens();
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_EQ(Rows(traps[0], 20, 21), "    ERROR  62: Input past end of file\n 4 lines have been input.\n");
}

}  // namespace
TEST(BatchRecordRoad, PairFiveWithoutSolutionWritesAFillerLine) {
  char dir[] = "/tmp/ventiq-driver-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/out.csv";

  for (const char* flag : {"Y", "N"}) {
    ProgramState state;
    state.options.inputMode = "YES";
    state.options.inputPair = 5;
    state.batch.mvFlag = flag;
    state.given1 = 1;    // TC, umol/kg-SW
    state.given2 = 600;  // fCO2, uatm
    state.files.output = OutputTarget::OpenFile(path);
    ScriptedBackend backend;
    Console console(backend);
    EXPECT_FALSE(SolveRecordAtInputConditions(console, state));
    state.files.CloseAll();

    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string expected = "-999";
    for (int i = 1; i < (std::string(flag) == "Y" ? 13 : 12); ++i) expected += ",-999";
    EXPECT_EQ(text.str(), expected + "\r\n") << flag;
    EXPECT_EQ(state.input.ph, 7.9f) << flag;
  }
  std::remove(path.c_str());
  rmdir(dir);
}

// ------------------------------------------------- the state after a run

// The records are computed ahead on other threads; the run state after the
// run must still be what computing them one after another leaves, since the
// next sample (single-input mode) starts from it. Expected: the pure
// computation of the last computed record, and the conditions of the last
// record read (after its missing-value rules).
TEST_F(BatchRunTest, RunStateAfterTheRunIsThatOfTheLastRecords) {
  struct Case {
    const char* name;
    const char* lastLine;  // after three ordinary records
    SampleConditions lastConditions;
    float lastFlag;
  };
  const SampleConditions computed{33.5f, 0.000002f, 0.00001f, 12, 1500, 2, 4000};
  const Case cases[] = {
      {"computed", "St 4, 33.5, 2, 10, 12, 1500, 2, 4000, 2250, 2080\r\n", computed, 0},
      // A missing given value: read, not computed; the results stay those of the record before.
      {"not computed", "St 4, -9, 1, 5, 3, 100, 4, 200, -9, 2080\r\n", {35, 0.000001f, 0.000005f, 3, 100, 4, 200}, -9},
  };
  const std::string ordinary =
      "St 1, 35, 1, 5, 20, 0, 5, 0, 2300, 2100\r\n"
      "St 2, 30, 0, 0, 25, 100, 10, 3000, 2200, 2000\r\n"
      "St 3, 33.5, 2, 10, 12, 1500, 2, 4000, 2250, 2080\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / "last.inp", "hdr\r\n" + ordinary + c.lastLine);
    BatchRun run;
    SetupAnswers setup;
    setup.input = "last.inp";
    ASSERT_EQ(run.RunFile(setup), Outcome::Returned);
    ASSERT_TRUE(run.TrapScreens().empty());

    SampleState expected;
    ASSERT_EQ(ComputeSample(SampleOptions{}, computed, 2250, 2080, expected), SampleOutcome::Computed);
    const ProgramState& s = run.state;
    EXPECT_EQ(s.conditions.sal, c.lastConditions.sal);
    EXPECT_EQ(s.conditions.tp, c.lastConditions.tp);
    EXPECT_EQ(s.conditions.tsi, c.lastConditions.tsi);
    EXPECT_EQ(s.conditions.tempOut, c.lastConditions.tempOut);
    EXPECT_EQ(s.conditions.presOut, c.lastConditions.presOut);
    EXPECT_EQ(s.flagValue, c.lastFlag);
    EXPECT_EQ(s.input.ta, expected.input.ta);
    EXPECT_EQ(s.input.tc, expected.input.tc);
    EXPECT_EQ(s.input.ph, expected.input.ph);
    EXPECT_EQ(s.input.fco2, expected.input.fco2);
    EXPECT_EQ(s.phOut, expected.phOut);
    EXPECT_EQ(s.fco2Out, expected.fco2Out);
    EXPECT_EQ(s.derivedIn.revelle, expected.derivedIn.revelle);
    EXPECT_EQ(s.derivedOut.omegaAr, expected.derivedOut.omegaAr);
    EXPECT_EQ(s.derivedOut.xco2, expected.derivedOut.xco2);
    EXPECT_EQ(s.k1, expected.k1);
    EXPECT_EQ(s.tempNow, expected.tempNow);
  }
}

}  // namespace ventiq::testing

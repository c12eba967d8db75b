// The error trap in whole batch runs: failures met in the files and in the
// engine (files in a scratch directory, scripted answers).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "support/scripted_backend.h"
#include "batch_test_support.h"
#include "driver/driver.h"

namespace ventiq::testing {
namespace {

constexpr const char* kPrompt = "Choose <enter> to restart, <E> to end, or <C> to continue:";

// ------------------------------------------------------ failures in runs

class TrapInRunTest : public ScratchDirectoryTest {};

// Continue after a missing input: skipping its header lines finds no open
// file; restart then leads back to the options overview.
TEST_F(TrapInRunTest, MissingInputThenContinueThenRestart) {
  ScriptedBackend backend({"", "", "", "", "",  // banner, three help pages, help menu
                           "1", "2", "",        // overview: input mode, batch; continue
                           "",                  // pair chooser
                           "nofile", "", "", "", "", "", "Y",
                           "C",  // at 53
                           "",   // at 52: restart
                           "E"});
  Console console(backend);
  EXPECT_EQ(RunProgram(console), 0);
  std::vector<ScreenModel> traps;
  for (const ScreenModel& shot : backend.Snapshots()) {
    if (shot.RowText(24).starts_with("Choose <enter>")) traps.push_back(shot);
  }
  ASSERT_EQ(traps.size(), 2u);
  EXPECT_EQ(Rows(traps[0], 20, 21), "    ERROR  53: File not found\nInput file NOFILE.INP is not found.\n");
  EXPECT_EQ(Rows(traps[1], 20, 21), "    ERROR  52: Bad filename or number\n\n");
  const ScreenModel& last = backend.Snapshots().back();
  EXPECT_TRUE(last.RowText(1).starts_with("    Enter number to change, <enter> to continue, or <E> to end:"))
      << last.Text();
  EXPECT_EQ(backend.AnswersLeft(), 0u);
}

// Two samples, then a blank line: input past end on the third record. Every
// answer keeps the two lines written before the failure.
TEST_F(TrapInRunTest, InputPastEndOnTheThirdRecord) {
  const std::vector<std::string> pair1 = Lines(ReadFile(FixturePath("batch/pair1.golden")));
  const std::vector<std::string> input = Lines(ReadFile(FixturePath("batch/pair1.inp")));
  WriteFile(dir_ / "short.inp", input[0] + "\r\n" + input[1] + "\r\n" + input[2] + "\r\n\r\n");
  struct Case {
    const char* answer;
    Outcome outcome;
    std::size_t lines;
  } const cases[] = {
      {"", Outcome::Restarted, 5},
      {"e", Outcome::Ended, 5},
      // Nothing of the third record was read: continuing writes no line for
      // it, and the next end test ends the run.
      {"C", Outcome::Returned, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    BatchRun run;
    SetupAnswers setup;
    setup.input = "short";
    EXPECT_EQ(run.RunFile(setup, {"", c.answer, "y"}), c.outcome);
    const std::vector<ScreenModel> traps = run.TrapScreens();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(Rows(traps[0], 20, 24),
              "    ERROR  62: Input past end of file\n"
              " 2 lines have been input.\n"
              "This may be due to blank lines at the end of SHORT.INP\n"
              "    or the wrong number of header lines listed for SHORT.INP\n" +
                  std::string(kPrompt) + "\n");
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "short.out"));
    ASSERT_EQ(lines.size(), c.lines);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(lines[i], pair1[i]) << "line " << i + 1;
    if (c.outcome == Outcome::Returned) {
      EXPECT_TRUE(Rows(run.backend.Snapshots().back(), 24, 24).starts_with("    ANOTHER? (Y):"));
    }
  }
}

TEST_F(TrapInRunTest, DiskFullIsReportedWhenTheOutputIsWrittenOut) {
  CopyFixture("batch/pair1.inp", "pair1.inp");
  std::filesystem::create_symlink("/dev/full", dir_ / "full.out");
  BatchRun run;
  SetupAnswers setup;
  setup.input = "pair1";
  setup.output = "full.out";
  EXPECT_EQ(run.RunFile(setup, {"", "e"}), Outcome::Ended);
  const std::vector<ScreenModel> traps = run.TrapScreens();
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_EQ(Rows(traps[0], 20, 20), "    ERROR  61: Disk full\n");
}

TEST_F(TrapInRunTest, OutputWhereNoFileMayBeCreated) {
  CopyFixture("batch/pair1.inp", "pair1.inp");
  struct Case {
    const char* typedOutput;
    std::string error;
  } const cases[] = {
      {"/sys/ventiq-test", "    ERROR  70: Permission denied\n"},
      {"nodir/result", "    ERROR  76: Path not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedOutput);
    if (std::string(c.typedOutput).starts_with("/sys/")) {
      const int fd = open("/sys/ventiq-test.out", O_WRONLY | O_CREAT, 0666);
      if (fd >= 0) {
        close(fd);
        unlink("/sys/ventiq-test.out");
        continue;  // this process may create files there
      }
    }
    BatchRun run;
    SetupAnswers setup;
    setup.input = "pair1";
    setup.output = c.typedOutput;
    EXPECT_EQ(run.RunFile(setup, {"e"}), Outcome::Ended);
    const std::vector<ScreenModel> traps = run.TrapScreens();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(Rows(traps[0], 20, 21), c.error + "\n");
  }
}

// Salinity 0 with the GEOSECS constants: the logarithm of the salinity fails
// in the engine. End keeps the lines before; continue finishes the run.
TEST_F(TrapInRunTest, ArithmeticFaultAtSalinityZero) {
  const std::vector<std::string> input = Lines(ReadFile(FixturePath("batch/pair1.inp")));
  WriteFile(dir_ / "sal0.inp", input[0] + "\r\n" + input[1] + "\r\n" +
                                   "\"zero\", 0, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n" + input[3] + "\r\n");
  for (const bool end : {true, false}) {
    SCOPED_TRACE(end ? "end" : "continue");
    BatchRun run;
    run.state.options.constantsChoice = 6;
    run.state.options.phScale = PhScale::Nbs;
    SetupAnswers setup;
    setup.input = "sal0";
    std::vector<std::string> rest{""};
    if (end) {
      rest.push_back("e");
    } else {
      rest.insert(rest.end(), 100, "C");  // the last one used answers the end-of-batch question
    }
    EXPECT_EQ(run.RunFile(setup, rest), Outcome::Ended);
    const std::vector<ScreenModel> traps = run.TrapScreens();
    ASSERT_GE(traps.size(), 1u);
    EXPECT_EQ(Rows(traps[0], 20, 21), "    ERROR   5: Illegal function call\n\n");
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "sal0.out"));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[3].starts_with("St 1, 35,") && lines[3].ends_with(", 0")) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("zero, 0, 0, 0, 20, 0, 5, 0, 2300, 2100,")) << lines[4];
    if (!end) {
      ASSERT_EQ(lines.size(), 6u);
      EXPECT_TRUE(lines[5].starts_with("St 3, 36.2,") && lines[5].ends_with(", 0")) << lines[5];
      EXPECT_TRUE(Rows(run.backend.Snapshots().back(), 24, 24).starts_with("    ANOTHER? (Y):"));
    }
  }
}

}  // namespace
}  // namespace ventiq::testing

// The error trap: its messages and screen, its three answers, and failures
// met in whole batch runs (files in a scratch directory, scripted answers).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/output_target.h"
#include "support/scripted_backend.h"
#include "files/file_io.h"
#include "core/error_trap.h"
#include "batch_test_support.h"
#include "driver/driver.h"

namespace ventiq::testing {
namespace {

// Kept without the blank that follows it on the screen. The text is 58 characters long, so with
// that blank the cursor stands in column 60, which the screen test checks.
constexpr const char* kPrompt = "Choose <enter> to restart, <E> to end, or <C> to continue:";

// The codes with an empty text are gaps in the table, codes next to its ends and negative or
// extreme values; the lookup must give an empty text for them rather than fail.
TEST(ErrorMessageFor, TableTexts) {
  struct Case {
    std::int16_t code;
    std::string_view text;
  } const cases[] = {
      {1, "NEXT without FOR "},      {5, "Illegal function call "},  {6, "Overflow "},
      {11, "Division by zero "},     {52, "Bad filename or number "}, {53, "File not found "},
      {55, "File already open "},    {61, "Disk full "},               {62, "Input past end of file "},
      {75, "Path/File access error "}, {76, "Path not found "},        {88, "Database needs repair "},
      {0, ""},  {15, ""}, {60, ""}, {89, ""}, {-5, ""}, {32767, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorMessageFor(c.code), c.text) << c.code;

  // The sweep counts the codes that have a text, so a message added or dropped is noticed even
  // when its code is not among the cases above. A deliberate change of the table must change the
  // 63 as well.
  int known = 0;
  for (std::int16_t code = -10; code <= 200; ++code) {
    const std::string_view text = ErrorMessageFor(code);
    if (text.empty()) continue;
    ++known;
    // The single closing blank is part of the text, and the screen test reads it back from row 20.
    EXPECT_TRUE(text.ends_with(" ") && !text.ends_with("  ")) << code << " '" << text << "'";
  }
  EXPECT_EQ(known, 63);
}

// The console is built on the backend, so the backend must be declared first: members are
// constructed in the order of their declaration.
struct Trap {
  ScriptedBackend backend;
  Console console{backend};
  ProgramState state;

  // The two file names are the ones the expected messages quote. Input mode YES makes the trap
  // show the count of lines in stage 3; cases that need the other mode overwrite it.
  Trap() {
    state.options.inputMode = "YES";
    state.batch.inputFileName = "DATA.INP";
    state.batch.outputFileName = "DATA.OUT";
  }
  // Fills the screen, so that the trap's blanking shows.
  void FillScreen() {
    for (int row = 1; row <= 24; ++row) {
      console.MoveCursor(static_cast<std::int16_t>(row), 1);
      PrintText(console, std::string(80, '#'));
    }
  }
};

TEST(HandleRunError, ScreenForInputPastEndOnTheThirdRecord) {
  Trap trap;
  trap.FillScreen();
  trap.state.runStage = 3;
  trap.state.recordNumber = 3;
  // Three refused answers and one accepted. "end" and "Cc" begin with valid letters, so they show
  // that the whole answer is compared and not just its first character.
  for (const char* answer : {"x", "end", "Cc", "C"}) trap.backend.AddAnswer(answer);
  // Continue is an ordinary return to the caller. Restart and end leave by an exception, which
  // would fail this test.
  HandleRunError(trap.console, trap.state, 62);

  // The bell belongs to the trap and not to the prompt: two rings in all, although the prompt
  // appears four times.
  EXPECT_EQ(trap.backend.BellCount(), 2);
  const auto& shots = trap.backend.Snapshots();
  ASSERT_EQ(shots.size(), 4u);  // other answers repeat the prompt
  // Rows 20 to 23 are blanked and rewritten; row 24 only gets the prompt.
  EXPECT_EQ(Rows(shots[0], 19, 23), std::string(80, '#') + "\n" +
                                        "    ERROR  62: Input past end of file\n"
                                        " 2 lines have been input.\n"
                                        "This may be due to blank lines at the end of DATA.INP\n"
                                        "    or the wrong number of header lines listed for DATA.INP\n");
  // Rows drops the blanks at the end of a row, so the row itself is read here: 37 characters of
  // message and its closing blank.
  EXPECT_EQ(shots[0].RowText(20).substr(0, 38), "    ERROR  62: Input past end of file ");
  // One screen per answer asked for; each repeated prompt must stand in the same place with the
  // cursor right behind it.
  for (const ScreenModel& shot : shots) {
    EXPECT_TRUE(shot.RowText(24).starts_with(std::string(kPrompt) + " ")) << shot.RowText(24);
    EXPECT_EQ(shot.Row(), 24);
    EXPECT_EQ(shot.Column(), 60);
  }
}

struct StageCase {
  RunStage stage;
  std::int16_t code;
  const char* inputMode;
  // Three rows with their trailing blanks dropped, each closed by a line end, so a row that must
  // be empty is a bare line end.
  const char* rows20to22;
};

// The lines below the message depend on stage, code and input mode together: 53 names the input
// file in stage 1 but adds nothing in stage 2. In stage 3 the count is left out in mode NO, and
// the hint for 62 moves up a row. The code is right-aligned in three places, and a longer one is
// shown whole behind a percent sign, as 1234 is. A code without a text still shows its number.
const StageCase kStageCases[] = {
    {1, 53, "YES", "    ERROR  53: File not found\nInput file DATA.INP is not found.\n\n"},
    {1, 52, "YES", "    ERROR  52: Bad filename or number\n\n\n"},
    {2, 55, "YES", "    ERROR  55: File already open\nOutput file DATA.OUT is same as input file.\n\n"},
    {2, 53, "YES", "    ERROR  53: File not found\n\n\n"},
    {3, 61, "YES", "    ERROR  61: Disk full\n 6 lines have been input.\n\n"},
    {3, 62, "NO",
     "    ERROR  62: Input past end of file\nThis may be due to blank lines at the end of DATA.INP\n"
     "    or the wrong number of header lines listed for DATA.INP\n"},
    {4, 5, "YES", "    ERROR   5: Illegal function call\n\n\n"},
    {0, 99, "NO", "    ERROR  99:\n\n\n"},
    {0, 1234, "NO", "    ERROR %1234:\n\n\n"},
};

TEST(HandleRunError, CountOfRecordsBeyondSixteenBits) {
  Trap trap;
  trap.state.runStage = 3;
  // 40001 - 65536 = -25535, so the record number alone would give a negative count.
  trap.state.recordNumber = static_cast<std::int16_t>(40001);  // wrapped
  // The count shown must come from here. The other tests set only the record number and expect one
  // less than it, 3 giving 2 lines, so both sources have to keep working.
  trap.state.files.recordsRead = 40000;
  trap.backend.AddAnswer("C");
  HandleRunError(trap.console, trap.state, 62);
  EXPECT_EQ(Rows(trap.backend.Snapshots().at(0), 21, 21), " 40000 lines have been input.\n");
}

TEST(HandleRunError, LinesDependOnTheStage) {
  for (const StageCase& c : kStageCases) {
    SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.code));
    // A new trap for each case, so that no screen, answer or state carries over from the case
    // before.
    Trap trap;
    trap.FillScreen();
    trap.state.runStage = c.stage;
    // The record being read is the seventh, hence the 6 lines in the expected rows of stage 3.
    trap.state.recordNumber = 7;
    trap.state.options.inputMode = c.inputMode;
    trap.backend.AddAnswer("c");
    HandleRunError(trap.console, trap.state, c.code);
    EXPECT_EQ(Rows(trap.backend.Snapshots().at(0), 20, 22), c.rows20to22);
  }
}

TEST_F(ScratchDirectoryTest, RestartAndEndCloseTheFilesAfterWritingThemOut) {
  struct Case {
    const char* answer;
    bool restart;
  } const cases[] = {{"", true}, {"E", false}, {"e", false}};
  // Each round opens the same out.out again. The exact comparison of its content below also fails
  // if text of an earlier round is left in it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Trap trap;
    WriteFile(dir_ / "in.inp", "x\r\n");
    std::string opened;
    trap.state.files.input = BatchInputFile::Open("in.inp", opened);
    trap.state.files.output = OutputTarget::OpenFile("out.out");
    trap.state.files.output->Write("written before");
    trap.backend.AddAnswer(c.answer);
    bool restarted = false, ended = false;
    // Restart and end are told apart by the type of the exception. A plain return would leave both
    // flags false and fail the checks.
    try {
      HandleRunError(trap.console, trap.state, 57);
    } catch (const RestartMainLoop&) {
      restarted = true;
    } catch (const EndProgram&) {
      ended = true;
    }
    EXPECT_EQ(restarted, c.restart);
    EXPECT_EQ(ended, !c.restart);
    EXPECT_FALSE(trap.state.files.input);
    EXPECT_FALSE(trap.state.files.output);
    // Read while the trap state still exists, so the text must have reached the file through the
    // trap's own closing and not through a later destructor.
    EXPECT_EQ(ReadFile(dir_ / "out.out"), "written before");
    // The screen is left as it is.
    EXPECT_EQ(Rows(trap.console.Screen(), 20, 20), "    ERROR  57: Device I/O error\n");
  }
}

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
  // Snapshots cover every kind of screen, so the trap's are picked out by the prompt in row 24.
  for (const ScreenModel& shot : backend.Snapshots()) {
    if (shot.RowText(24).starts_with("Choose <enter>")) traps.push_back(shot);
  }
  ASSERT_EQ(traps.size(), 2u);
  EXPECT_EQ(Rows(traps[0], 20, 21), "    ERROR  53: File not found\nInput file NOFILE.INP is not found.\n");
  EXPECT_EQ(Rows(traps[1], 20, 21), "    ERROR  52: Bad filename or number\n\n");
  const ScreenModel& last = backend.Snapshots().back();
  EXPECT_TRUE(last.RowText(1).starts_with("    Enter number to change, <enter> to continue, or <E> to end:"))
      << last.Text();
  // The answers are used strictly in order. One left over would mean that an expected prompt did
  // not appear.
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
    // The last answer, "y", is for the question at the end of the batch, which is reached only
    // after continuing; restart and end leave it unused.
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
  // On Linux /dev/full can be opened but refuses every write for lack of space. The link gives it
  // an ordinary output name in the scratch directory.
  std::filesystem::create_symlink("/dev/full", dir_ / "full.out");
  BatchRun run;
  SetupAnswers setup;
  setup.input = "pair1";
  setup.output = "full.out";
  EXPECT_EQ(run.RunFile(setup, {"", "e"}), Outcome::Ended);
  const std::vector<ScreenModel> traps = run.TrapScreens();
  // End closes the output while the device still takes nothing; a single trap screen shows that
  // this does not raise the error a second time.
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
      // The probe uses the name the program makes of the typed one, with .out added. Where the
      // file can be created it is removed again and the case is skipped, since the expected error
      // cannot occur.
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
    // The first answer after the setup already goes to the trap: the output is opened before the
    // prompt that the leading empty answer serves in the other runs.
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
      // One failed sample can raise several traps, and their number is not fixed here, so more
      // answers are given than are needed.
      rest.insert(rest.end(), 100, "C");  // the last one used answers the end-of-batch question
    }
    // Ended in both rounds: by the trap's E, or because the C that meets the end-of-batch question
    // is not a Y.
    EXPECT_EQ(run.RunFile(setup, rest), Outcome::Ended);
    const std::vector<ScreenModel> traps = run.TrapScreens();
    ASSERT_GE(traps.size(), 1u);
    EXPECT_EQ(Rows(traps[0], 20, 21), "    ERROR   5: Illegal function call\n\n");
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "sal0.out"));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[3].starts_with("St 1, 35,") && lines[3].ends_with(", 0")) << lines[3];
    // The input values of the failing sample are in the file even when the run is ended at its
    // first trap.
    EXPECT_TRUE(lines[4].starts_with("zero, 0, 0, 0, 20, 0, 5, 0, 2300, 2100,")) << lines[4];
    if (!end) {
      ASSERT_EQ(lines.size(), 6u);
      // The closing 0 is the flag of a normal sample, so the failure before it leaves no trace in
      // the next line.
      EXPECT_TRUE(lines[5].starts_with("St 3, 36.2,") && lines[5].ends_with(", 0")) << lines[5];
      EXPECT_TRUE(Rows(run.backend.Snapshots().back(), 24, 24).starts_with("    ANOTHER? (Y):"));
    }
  }
}

}  // namespace
}  // namespace ventiq::testing

// The error trap: its messages and screen, and its three answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/error_trap.h"
#include "core/output_target.h"
#include "core/program_state.h"
#include "files/file_io.h"
#include "support/file_test_support.h"
#include "support/screen_rows.h"
#include "support/scripted_backend.h"

namespace ventiq::testing {
namespace {

// The tests here script the operator's answers, call the trap directly or through RunStep, and
// then compare the screen as it stood at each wait for an answer. A continue answer returns
// normally, while restart and end leave as exceptions after the files are closed. This prompt is
// 58 characters long; with the blank after it the cursor waits at column 60.
constexpr const char* kPrompt = "Choose <enter> to restart, <E> to end, or <C> to continue:";

// Members are initialised in declaration order, so backend has to stand before the console built
// on it. The constructor's file names are the ones the expected messages quote.
struct Trap {
  ScriptedBackend backend;
  Console console{backend};
  ProgramState state;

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
  // The record being read is not counted as input: number 3 gives "2 lines" below, as 7 gives 6 in
  // the stage table.
  trap.state.recordNumber = 3;
  // The first three answers are refused, since only a single letter counts, so the trap waits four
  // times and takes one snapshot for each wait.
  for (const char* answer : {"x", "end", "Cc", "C"}) trap.backend.AddAnswer(answer);
  HandleRunError(trap.console, trap.state, 62);

  EXPECT_EQ(trap.backend.BellCount(), 2);
  const auto& shots = trap.backend.Snapshots();
  ASSERT_EQ(shots.size(), 4u);  // other answers repeat the prompt
  // Rows 20 to 23 are blanked and rewritten; row 24 only gets the prompt.
  EXPECT_EQ(Rows(shots[0], 19, 23), std::string(80, '#') + "\n" +
                                        "    ERROR  62: Input past end of file\n"
                                        " 2 lines have been input.\n"
                                        "This may be due to blank lines at the end of DATA.INP\n"
                                        "    or the wrong number of header lines listed for DATA.INP\n");
  // The text takes 37 columns; the blank in column 38 shows that the old '#' was erased and not
  // merely overwritten up there.
  EXPECT_EQ(shots[0].RowText(20).substr(0, 38), "    ERROR  62: Input past end of file ");
  for (const ScreenModel& shot : shots) {
    EXPECT_TRUE(shot.RowText(24).starts_with(std::string(kPrompt) + " ")) << shot.RowText(24);
    EXPECT_EQ(shot.Row(), 24);
    EXPECT_EQ(shot.Column(), 60);
  }
}

// Memory that runs out inside a step is a run error like the others: error 7
// through the trap, whose continue goes on with the next step.
TEST(HandleRunError, OutOfMemoryInAStepIsErrorSeven) {
  Trap trap;
  trap.state.files.piece = std::string(1 << 20, 'x');  // a record that grew too large
  trap.backend.AddAnswer("C");
  bool nextStep = false;
  // The exception must not leave RunStep: it becomes error 7, and the scripted "C" lets the call
  // return so that the next step runs.
  RunStep(trap.console, trap.state, [] { throw std::bad_alloc(); });
  RunStep(trap.console, trap.state, [&] { nextStep = true; });
  EXPECT_TRUE(nextStep);
  ASSERT_EQ(trap.backend.Snapshots().size(), 1u);
  EXPECT_EQ(Rows(trap.backend.Snapshots()[0], 20, 20), "    ERROR   7: Out of memory\n");
  // Comparing capacity, not size, matters here: a string that was only cleared may keep its
  // megabyte.
  EXPECT_EQ(trap.state.files.piece.capacity(), std::string().capacity());  // given back
}

struct StageCase {
  RunStage stage;
  std::int16_t code;
  const char* inputMode;
  const char* rows20to22;
};

// Rows without text appear as bare line ends. With input mode "NO" the line count drops out and
// the lines after it move up one row. A code without a message shows only its number, and one
// wider than three places is printed in full behind a '%'.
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
  // 40001 becomes -25535 in sixteen bits, so the signed value less one would print -25536;
  // recordsRead carries the true count.
  trap.state.recordNumber = static_cast<std::int16_t>(40001);  // wrapped
  trap.state.files.recordsRead = 40000;
  trap.backend.AddAnswer("C");
  HandleRunError(trap.console, trap.state, 62);
  EXPECT_EQ(Rows(trap.backend.Snapshots().at(0), 21, 21), " 40000 lines have been input.\n");
}

TEST(HandleRunError, LinesDependOnTheStage) {
  for (const StageCase& c : kStageCases) {
    SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.code));
    Trap trap;
    trap.FillScreen();
    trap.state.runStage = c.stage;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Trap trap;
    WriteFile(dir_ / "in.inp", "x\r\n");
    std::string opened;
    trap.state.files.input = BatchInputFile::Open("in.inp", opened);
    trap.state.files.output = OutputTarget::OpenFile("out.out");
    // No line end or flush follows, so the text found in the file at the end shows that closing
    // wrote out what was pending.
    trap.state.files.output->Write("written before");
    trap.backend.AddAnswer(c.answer);
    bool restarted = false, ended = false;
    // If the trap returned normally, both flags would stay false and one of the two checks below
    // would fail.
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
    EXPECT_EQ(ReadFile(dir_ / "out.out"), "written before");
    // The screen is left as it is.
    EXPECT_EQ(Rows(trap.console.Screen(), 20, 20), "    ERROR  57: Device I/O error\n");
  }
}

}  // namespace
}  // namespace ventiq::testing

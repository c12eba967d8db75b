// The set-up dialog of a batch run, driven by scripted answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_backend.h"
#include "batch/batch.h"
#include "batch_test_support.h"

namespace ventiq::testing {
namespace {

// Keeps the screen as it stood at each pause.
struct PauseRecordingBackend : ScriptedBackend {
  // Keeps just the frames drawn while a key is awaited. Each one replaces the last, so Pause below
  // finds the newest.
  void Show(const ScreenModel& screen, bool waitingForKey) override {
    if (waitingForKey) shown = screen;
  }
  // Passes the call on to the base class first, because a test also reads the seconds back through
  // Pauses(). The stored copy then pairs the n-th pause with the screen that was up at that
  // moment, which later drawing would overwrite.
  void Pause(int seconds) override {
    ScriptedBackend::Pause(seconds);
    atPause.push_back(shown);
  }
  ScreenModel shown;
  std::vector<ScreenModel> atPause;
};

// The number as FormatFree writes it, including the blanks around it: 1 gives " 1 ". That is why
// the expected rows below join it to "There will be" and "header lines" without blanks of their
// own.
std::string Free(std::int16_t value) {
  std::string text;
  FormatFree(text, value);
  return text;
}

// One dialog with its own scripted screen and settings. backend must stay declared before console,
// since members are built in that order and console is constructed from backend.
struct Dialog {
  PauseRecordingBackend backend;
  Console console{backend};
  BatchSettings batch;

  // Runs the dialog; false when it ended the program.
  bool Run(const std::vector<std::string>& answers) {
    // The whole script is queued before the dialog starts, so a test has to list an answer for
    // every question, repeated ones included.
    for (const std::string& answer : answers) backend.AddAnswer(answer);
    try {
      RunBatchSetup(console, batch);
      return true;
    } catch (const EndProgram&) {
      // EndProgram is the one exception turned into a result; any other leaves Run and fails the
      // test.
      return false;
    }
  }
  // The row's text with its closing line feed, so expected strings need the "\n" too.
  std::string Row(int row) const { return Rows(console.Screen(), row, row); }
};

// What is typed, and the two forms kept of each name: the upper-case one for display and the path
// used on the disk. row7 is the text that confirms the output.
struct NameCase {
  const char* typedInput;
  const char* typedOutput;
  const char* inputFileName;
  const char* inputPath;
  const char* outputFileName;
  const char* outputPath;
  const char* row7;
};

// An added extension follows the letter case of the name: "DATA" becomes DATA.INP, while "data"
// and the mixed "sub/Res" get lower case. A default output name cuts the input at the first dot of
// its last path part, so run.1.txt gives run.out, and the dots of "../" do not count. Device names
// count as such in upper case: LPT1 is /dev/lp0, but lpt1 is an ordinary file lpt1.out. SCRN and
// CON have an empty path.
const NameCase kNameCases[] = {
    {"data", "", "DATA.INP", "data.inp", "DATA.OUT", "data.out", "    output filename: DATA.OUT\n"},
    {"DATA", "results", "DATA.INP", "DATA.INP", "RESULTS.OUT", "results.out", "    output filename: RESULTS.OUT\n"},
    {"run.1.txt", "", "RUN.1.TXT", "run.1.txt", "RUN.OUT", "run.out", "    output filename: RUN.OUT\n"},
    {"data", "out.csv", "DATA.INP", "data.inp", "OUT.CSV", "out.csv", "    output filename: OUT.CSV\n"},
    {"../runs/data", "", "../RUNS/DATA.INP", "../runs/data.inp", "../RUNS/DATA.OUT", "../runs/data.out",
     "    output filename: ../RUNS/DATA.OUT\n"},
    {"Cruise/ST1", "sub/Res", "CRUISE/ST1.INP", "Cruise/ST1.INP", "SUB/RES.OUT", "sub/Res.out",
     "    output filename: SUB/RES.OUT\n"},
    {"data", "LPT1", "DATA.INP", "data.inp", "LPT1", "/dev/lp0", "    output filename: LPT1\n"},
    {"data", "lpt1", "DATA.INP", "data.inp", "LPT1.OUT", "lpt1.out", "    output filename: LPT1.OUT\n"},
    {"data", "PRN", "DATA.INP", "data.inp", "PRN", "/dev/lp0", "    output filename: PRN\n"},
    {"data", "COM2", "DATA.INP", "data.inp", "COM2", "/dev/ttyS1", "    output filename: COM2\n"},
    {"data", "SCRN", "DATA.INP", "data.inp", "SCRN", "", "    output filename: SCRN\n"},
    {"data", "CON", "DATA.INP", "data.inp", "CON", "",
     "    output filename: the output will be printed to the screen.\n"},
};

class SetupNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SetupNameTest, NamesShownUpperCaseAndKeptAsTypedForTheDisk) {
  const NameCase& c = GetParam();
  Dialog dialog;
  // The answers in the order asked: input, output, header lines, ID fields, missing value
  // designator, flag, confirmation. An empty one takes the default.
  ASSERT_TRUE(dialog.Run({c.typedInput, c.typedOutput, "", "", "", "", "Y"}));
  EXPECT_EQ(dialog.batch.inputFileName, c.inputFileName);
  EXPECT_EQ(dialog.batch.inputPath, c.inputPath);
  EXPECT_EQ(dialog.batch.outputFileName, c.outputFileName);
  EXPECT_EQ(dialog.batch.outputPath, c.outputPath);
  EXPECT_EQ(dialog.Row(5), "    input filename:  " + std::string(c.inputFileName) + "\n");
  EXPECT_EQ(dialog.Row(7), c.row7);
}

INSTANTIATE_TEST_SUITE_P(Names, SetupNameTest, ::testing::ValuesIn(kNameCases));

struct CountCase {
  const char* headerAnswer;
  const char* idAnswer;
  std::int16_t headerLines;
  std::int16_t idFields;
};

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Text that is no number counts as 0,
// and 1e1 is read as 10. A negative ID count becomes 0, but a header count of -2 is kept.
const CountCase kCountCases[] = {
    {"", "", 1, 1},       {"2.5", "3.5", 2, 4},  {"3.5", "-3", 4, 0}, {"abc", "x1", 0, 0},
    {"-2", "0.4", -2, 0}, {"1e1", "2.6", 10, 3}, {"0", "1", 0, 1},
};

class SetupCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(SetupCountTest, CountsRoundHalvesToEvenAndIdsAreNeverNegative) {
  const CountCase& c = GetParam();
  Dialog dialog;
  ASSERT_TRUE(dialog.Run({"data", "", c.headerAnswer, c.idAnswer, "", "", "Y"}));
  EXPECT_EQ(dialog.batch.headerLines, c.headerLines);
  EXPECT_EQ(dialog.batch.idFields, c.idFields);
  EXPECT_EQ(dialog.Row(9), "    There will be" + Free(c.headerLines) + "header lines in the input file.\n");
  EXPECT_EQ(dialog.Row(11), "    There will be" + Free(c.idFields) + "ID fields for each entry.\n");
}

INSTANTIATE_TEST_SUITE_P(Counts, SetupCountTest, ::testing::ValuesIn(kCountCases));

// The whole screen of a pass with every default taken, as it stands when the
// confirmation is asked for.
TEST(SetupDialog, ScreenWithTheDefaults) {
  Dialog dialog;
  ASSERT_TRUE(dialog.Run({"data", "", "", "", "", "", "Y"}));
  // A snapshot shows the screen as its answer is asked for, so the last one has the finished
  // choices and an entry field without the "Y". The text covers all 25 rows, with the question on
  // row 20.
  const std::string screen = dialog.backend.Snapshots().back().Text();
  EXPECT_EQ(screen,
            "\n\n\n\n"
            "    input filename:  DATA.INP\n"
            "\n"
            "    output filename: DATA.OUT\n"
            "\n"
            "    There will be 1 header lines in the input file.\n"
            "\n"
            "    There will be 1 ID fields for each entry.\n"
            "\n"
            "    The missing value designator is -9\n"
            "\n"
            "    There will be a missing value flag of -9\n"
            "\n\n\n\n"
            "    Are these the desired choices? (Y or N):\n"
            "\n\n\n\n\n");
  EXPECT_EQ(dialog.batch.mvd, -9.0f);
  EXPECT_EQ(dialog.batch.mvFlag, "Y");
}

TEST(SetupDialog, QuestionsOfferTheCurrentValues) {
  Dialog dialog;
  // Seven answers give seven snapshots, and shots[i] is the screen before answer i is entered. The
  // effect of an answer therefore shows from shots[i + 1] on.
  ASSERT_TRUE(dialog.Run({"data", "", "3", "2", "-999", "n", "Y"}));
  const auto& shots = dialog.backend.Snapshots();
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(Rows(shots[0], 5, 7),
            "    Enter input file name:\n"
            "    (<enter> will exit the program,\n"
            "    .INP assumed if no extension given).\n");
  EXPECT_EQ(shots[0].Row(), 5);
  // The prompt ends in column 26 and one blank follows, so typing starts in column 28. The output
  // prompt is one character longer, hence 29.
  EXPECT_EQ(shots[0].Column(), 28);
  EXPECT_EQ(Rows(shots[1], 7, 9),
            "    Enter output file name:\n"
            "    (<enter> assumes same root as input file,\n"
            "    .OUT assumed if no extension given).\n");
  EXPECT_EQ(shots[1].Column(), 29);
  EXPECT_EQ(Rows(shots[2], 9, 9), "    Enter the number of header lines before the data start (1):\n");
  EXPECT_EQ(Rows(shots[3], 11, 11), "    Enter the number of ID fields for each sample (1):\n");
  EXPECT_EQ(Rows(shots[4], 13, 14),
            "    Enter a value to denote missing data (-9):\n"
            "    (this value should never otherwise occur in any inputs).\n");
  // The help text already names -999, the designator entered one question earlier, not the default
  // -9.
  EXPECT_EQ(Rows(shots[5], 15, 17),
            "    Do you want a missing value flag? (Y):\n"
            "         This will be another field in the output file containing -999\n"
            "         if there are missing data values for a sample, 0 otherwise.\n");
  EXPECT_EQ(Rows(shots[6], 13, 15),
            "    The missing value designator is -999\n"
            "\n"
            "    There will not be a missing value flag.\n");
  EXPECT_EQ(dialog.batch.mvd, -999.0f);
  EXPECT_EQ(dialog.batch.mvFlag, "N");
}

TEST(SetupDialog, NameWithABlankIsRefused) {
  Dialog dialog;
  // One answer more than a plain pass: the refused name uses up the first, and "data" answers the
  // same question again.
  ASSERT_TRUE(dialog.Run({"my data", "data", "", "", "", "", "", "Y"}));
  EXPECT_EQ(dialog.backend.BellCount(), 1);
  EXPECT_EQ(dialog.backend.Pauses(), std::vector<int>{3});
  ASSERT_EQ(dialog.backend.atPause.size(), 1u);
  // The message overwrites the first help line and the second is blanked, while the refused answer
  // stays visible on row 5.
  EXPECT_EQ(Rows(dialog.backend.atPause[0], 5, 8),
            "    Enter input file name: my data\n"
            "    No spaces allowed !!!!!!!!!\n"
            "\n"
            "\n");
  // Asked again on the same screen: the prompt lines cover the answer and the message.
  const ScreenModel& again = dialog.backend.Snapshots()[1];
  EXPECT_EQ(Rows(again, 5, 7),
            "    Enter input file name:\n"
            "    (<enter> will exit the program,\n"
            "    .INP assumed if no extension given).\n");
  EXPECT_EQ(dialog.batch.inputFileName, "DATA.INP");
}

TEST(SetupDialog, EmptyInputNameEndsWithAClearedScreen) {
  Dialog dialog;
  // Run returns false here because the dialog left through EndProgram. The console outlives that,
  // so its final screen can still be read.
  EXPECT_FALSE(dialog.Run({""}));
  EXPECT_EQ(dialog.console.Screen().Text(), std::string(25, '\n'));
}

TEST(SetupDialog, FlagAnswerMustBeOneLetter) {
  Dialog dialog;
  // "yes" fails for its length and "x" for being neither Y nor N; "n" is accepted and stored as
  // "N".
  ASSERT_TRUE(dialog.Run({"data", "", "", "", "", "yes", "x", "n", "Y"}));
  EXPECT_EQ(dialog.batch.mvFlag, "N");
  const auto& shots = dialog.backend.Snapshots();
  ASSERT_EQ(shots.size(), 9u);
  // The same question stands at all three answers and still offers Y, so the refused answers have
  // not changed the setting.
  for (std::size_t i : {5u, 6u, 7u}) {
    EXPECT_EQ(Rows(shots[i], 15, 15), "    Do you want a missing value flag? (Y):\n") << i;
  }
}

TEST(SetupDialog, RejectedChoicesAreOfferedAgain) {
  Dialog dialog;
  // Eight answers make up the first pass, with "maybe" as the extra one, and seven the second.
  // Question k of the second pass, counted from 0, is therefore shots[8 + k].
  ASSERT_TRUE(dialog.Run({"first", "", "4", "0", "-1", "n", "maybe", "N",  //
                          "second", "", "", "", "", "", "y"}));
  const auto& shots = dialog.backend.Snapshots();
  ASSERT_EQ(shots.size(), 15u);
  // "maybe" asks again, on a blank entry field; "N" starts over on a cleared screen.
  EXPECT_EQ(Rows(shots[7], 20, 20), "    Are these the desired choices? (Y or N):\n");
  EXPECT_EQ(Rows(shots[8], 1, 5), "\n\n\n\n    Enter input file name:\n");
  // The second pass offers what the first one entered, not the built-in defaults, and <enter>
  // keeps it.
  EXPECT_EQ(Rows(shots[10], 9, 9), "    Enter the number of header lines before the data start (4):\n");
  EXPECT_EQ(Rows(shots[11], 11, 11), "    Enter the number of ID fields for each sample (0):\n");
  EXPECT_EQ(Rows(shots[12], 13, 13), "    Enter a value to denote missing data (-1):\n");
  EXPECT_EQ(Rows(shots[13], 15, 15), "    Do you want a missing value flag? (N):\n");
  EXPECT_EQ(dialog.batch.inputFileName, "SECOND.INP");
  // The output name is not carried over: <enter> derives it again from the new input name, so it
  // is not FIRST.OUT.
  EXPECT_EQ(dialog.batch.outputFileName, "SECOND.OUT");
  EXPECT_EQ(dialog.batch.headerLines, 4);
  EXPECT_EQ(dialog.batch.mvFlag, "N");
}

}  // namespace
}  // namespace ventiq::testing

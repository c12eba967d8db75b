// The input-pair chooser: its two layouts and the integer entry of the pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/options.h"
#include "options/scripted_screen.h"

namespace ventiq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

// These tests run the chooser on a scripted console, which keeps one screen snapshot per question,
// taken before the answer is applied. AtWait(0) is therefore the menu as first drawn. An empty
// answer ends the dialog at once, so the pair passed in must come back unchanged.
TEST(InputPairChooser, FugacityLayoutHasAHeadingAndPairsOnRows5To10) {
  ScriptedConsole s({""});
  InputPair pair = 4;
  ChooseInputPair(s.console, pair, "f");
  const std::vector<std::string> expected = {
      "    Choose one of the following (4):",
      "",
      "             GIVEN             CALCULATE",
      "             -----             ---------",
      "          1) TA, TC            pH, fCO2",
      "          2) TA, pH            TC, fCO2",
      "          3) TA, fCO2          TC, pH",
      "          4) TC, pH            TA, fCO2",
      "          5) TC, fCO2          TA, pH",
      "          6) pH, fCO2          TA, TC",
      "",
  };
  const ScreenModel& screen = s.AtWait(0);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Row(screen, static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  }
  EXPECT_EQ(screen.Row(), 1);
  // The prompt is 36 characters long and a blank follows it, so typing starts in column 38,
  // counted from 1.
  EXPECT_EQ(screen.Column(), 38);
  EXPECT_EQ(pair, 4);
}

TEST(InputPairChooser, PartialPressureLayoutHasNoHeadingAndPairsOnRows3To8) {
  ScriptedConsole s({""});
  InputPair pair = 1;
  ChooseInputPair(s.console, pair, "p");
  const std::vector<std::string> expected = {
      "    Choose one of the following (1):",
      "",
      "          1) TA, TC            pH, pCO2",
      "          2) TA, pH            TC, pCO2",
      "          3) TA, pCO2          TC, pH",
      "          4) TC, pH            TA, pCO2",
      "          5) TC, pCO2          TA, pH",
      "          6) pH, pCO2          TA, TC",
      "",
  };
  // Without the two heading rows the first pair moves up from row 5 to row 3.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Row(s.AtWait(0), static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  }
}

struct PickCase {
  std::vector<std::string> answers;
  InputPair start;
  InputPair picked;
  int bells;
};

const PickCase kPicks[] = {
    {{""}, 4, 4, 0},          // Enter keeps the shown pair
    {{"6"}, 1, 6, 0},
    {{"2.6"}, 1, 3, 0},       // rounded
    {{"7", "0"}, 2, 2, 1},    // out of range: bell, then 0 keeps the shown pair
    {{"-1", "9", ""}, 5, 5, 2},
    {{"I", "3"}, 1, 3, 0},    // refused by the integer entry itself
};

TEST(InputPairChooser, TakesAPairKeepsTheShownOneOrRingsTheBell) {
  for (const PickCase& c : kPicks) {
    ScriptedConsole s(c.answers);
    InputPair pair = c.start;
    ChooseInputPair(s.console, pair, "f");
    EXPECT_EQ(pair, c.picked) << c.answers.front();
    EXPECT_EQ(s.backend.BellCount(), c.bells) << c.answers.front();
    // Zero answers left shows that the chooser asked again after each refusal; one that returned
    // early would leave answers unread.
    EXPECT_EQ(s.backend.AnswersLeft(), 0u) << c.answers.front();
  }
}

TEST(InputPairChooser, RedrawAfterTheBellShowsTheShownDefault) {
  ScriptedConsole s({"7", ""});
  InputPair pair = 2;
  ChooseInputPair(s.console, pair, "p");
  // The number in parentheses is still 2, so the refused 7 has not become the new default.
  EXPECT_EQ(Row(s.AtWait(1), 1), "    Choose one of the following (2):");
}

TEST(InputPairChooser, ALetterBringsRedoFromStartBelowTheEntry) {
  ScriptedConsole s({"I", "3"});
  InputPair pair = 1;
  ChooseInputPair(s.console, pair, "f");
  const ScreenModel& screen = s.AtWait(1);
  EXPECT_EQ(Row(screen, 1), "    Choose one of the following (1): I");
  // Rows count from 1, so 0 can stand for "not found". The message may be on any of rows 2 to 4;
  // only its place relative to the new entry is fixed.
  int redoRow = 0;
  for (int row = 2; row <= 4; ++row) {
    if (Row(screen, row) == "Redo from start") redoRow = row;
  }
  ASSERT_NE(redoRow, 0);
  EXPECT_EQ(screen.Row(), redoRow + 1);  // the new entry is on the line below
  EXPECT_EQ(pair, 3);
}

}  // namespace
}  // namespace ventiq

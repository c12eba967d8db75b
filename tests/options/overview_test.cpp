// The options overview: its layout, the consistency rules between the
// constants, the bisulfate choice and the pH scale, and how answers are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/control.h"
#include "options/options.h"
#include "options/scripted_screen.h"

namespace ventiq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

// Row 1 of the overview, also used by IsOverview to tell this screen from the choosers and the
// help menu. It has no trailing blank because Row() strips those.
constexpr const char* kPrompt = "    Enter number to change, <enter> to continue, or <E> to end:";
constexpr const char* kInformation = "    Enter <I> for information about this program.";

bool IsOverview(const ScreenModel& screen) { return Row(screen, 1) == kPrompt; }

TEST(OptionsOverview, ShowsTheStartValuesWithTheAnswerAfterThePrompt) {
  ScriptedConsole s({""});
  RunOptions options;
  ShowOptionsOverview(s.console, options);

  const ScreenModel& screen = s.AtWait(0);
  const std::vector<std::string> expected = {
      kPrompt,
      "",
      "    1) Input mode:                     single-input",
      "    2) Choice of constants:            Roy et al",
      "    3) Choice of fCO2 or pCO2:         fCO2",
      "    4) Choice of KSO4:                 Dickson",
      "    5) Choice of pH scale:             total scale",
      "",
      kInformation,
      "",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Row(screen, static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  }
  EXPECT_EQ(screen.Row(), 1);
  // The prompt has 63 characters and a blank comes after it, which puts the cursor in column 65.
  EXPECT_EQ(screen.Column(), 65);
  // Enter blanks rows 1 and 2 on the way out.
  EXPECT_EQ(Row(s.console.Screen(), 1), "");
  EXPECT_EQ(Row(s.console.Screen(), 2), "");
  EXPECT_EQ(Row(s.console.Screen(), 3), "    1) Input mode:                     single-input");
}

TEST(OptionsOverview, FreshwaterHidesItems4And5AndResetsTheBisulfateChoice) {
  // Each chooser visit takes two answers, one at the overview and one in the chooser. Waits 0, 2
  // and 4 are overviews, and 1 and 3 are choosers. At waits 4 and 5 the answers 4 and 5 open
  // nothing, so waits 5 and 6 are overviews again. Wait 7 is the constants chooser and wait 8 the
  // final overview.
  ScriptedConsole s({"4", "2",    // KSO4: Khoo et al
                     "2", "8",    // constants: freshwater
                     "4", "5",    // no chooser while freshwater is in force
                     "2", "1",    // back to Roy et al
                     ""});
  RunOptions options;
  ShowOptionsOverview(s.console, options);

  for (std::size_t wait : {4u, 5u, 6u}) {
    const ScreenModel& screen = s.AtWait(wait);
    ASSERT_TRUE(IsOverview(screen)) << "wait " << wait;
    EXPECT_EQ(Row(screen, 4), "    2) Choice of constants:            freshwater");
    EXPECT_EQ(Row(screen, 5), "    3) Choice of fCO2 or pCO2:         fCO2");
    EXPECT_EQ(Row(screen, 6), "");
    // With items 4 and 5 gone, the information line moves up from row 9 to row 7, where the pH
    // scale stood.
    EXPECT_EQ(Row(screen, 7), kInformation);
    EXPECT_EQ(Row(screen, 8), "");
  }
  const ScreenModel& last = s.AtWait(8);
  // Khoo et al was chosen before the switch to freshwater; going back to Roy et al shows Dickson,
  // so the earlier choice is not restored.
  EXPECT_EQ(Row(last, 6), "    4) Choice of KSO4:                 Dickson");
  EXPECT_EQ(Row(last, 7), "    5) Choice of pH scale:             total scale");
  EXPECT_EQ(options.constantsChoice, 1);
  EXPECT_EQ(options.kso4Choice, 1);
  EXPECT_EQ(options.phScale, PhScale::Total);
  // Asking for a hidden item only redraws the overview, without a bell.
  EXPECT_EQ(s.backend.BellCount(), 0);
}

TEST(OptionsOverview, GeosecsLandsOnTheNbsScaleWhichTheUserMayChange) {
  ScriptedConsole s({"2", "6", "5", "2", ""});
  RunOptions options;
  ShowOptionsOverview(s.console, options);

  EXPECT_EQ(Row(s.AtWait(2), 4), "    2) Choice of constants:            GEOSECS");
  EXPECT_EQ(Row(s.AtWait(2), 7), "    5) Choice of pH scale:             NBS scale");
  EXPECT_EQ(Row(s.AtWait(4), 4), "    2) Choice of constants:            GEOSECS");
  // Wait 2 follows the choice of GEOSECS and wait 4 the choice of scale. The scale changes while
  // the constants stay GEOSECS, so NBS is a starting value there and not a lock.
  EXPECT_EQ(Row(s.AtWait(4), 7), "    5) Choice of pH scale:             seawater scale");
  EXPECT_EQ(options.phScale, PhScale::Seawater);
}

TEST(OptionsOverview, ShowsEveryValueText) {
  RunOptions options;
  options.inputMode = "YES";
  options.constantsChoice = 5;
  options.co2Choice = "p";
  options.kso4Choice = 2;
  options.phScale = PhScale::Free;
  ScriptedConsole s({});
  // Called directly, without the prompt and its blank row, so item 1 is on row 1 here and not on
  // row 3. It asks nothing, hence the empty script.
  PrintCurrentOptions(s.console, options);
  const ScreenModel& screen = s.console.Screen();
  // Compared with trailing blanks, which are part of each value text.
  EXPECT_EQ(screen.RowText(1).substr(39, 13), "batch-input  ");
  EXPECT_EQ(screen.RowText(2).substr(39, 20), "Dickson and Millero ");
  EXPECT_EQ(screen.RowText(3).substr(39, 5), "pCO2 ");
  EXPECT_EQ(screen.RowText(4).substr(39, 11), "Khoo et al ");
  EXPECT_EQ(screen.RowText(5).substr(39, 15), "free scale     ");
  EXPECT_EQ(screen.Row(), 6);
  EXPECT_EQ(screen.Column(), 1);
}

TEST(OptionsOverview, ANumberIsRoundedAndAnythingElseCountsAsZero) {
  {
    ScriptedConsole s({"2.6", "", ""});  // 2.6 rounds to 3: the fCO2 or pCO2 chooser
    RunOptions options;
    ShowOptionsOverview(s.console, options);
    // The item opened is recognised by its first choice on row 3; the empty answer then leaves the
    // chooser and brings the overview back.
    EXPECT_EQ(Row(s.AtWait(1), 3), "         1) fCO2, the fugacity of CO2");
    EXPECT_TRUE(IsOverview(s.AtWait(2)));
  }
  {
    ScriptedConsole s({"x"});  // not a number: continue, as Enter
    RunOptions options;
    ShowOptionsOverview(s.console, options);
    // One snapshot means one question was asked, so "x" ended the overview without a redraw.
    EXPECT_EQ(s.backend.Snapshots().size(), 1u);
  }
  {
    ScriptedConsole s({"9", "-1", "0"});  // outside 1..5: redraw only, no bell
    RunOptions options;
    ShowOptionsOverview(s.console, options);
    // 9 and -1 each lead to another question and 0 continues, which makes three waits. The
    // input-pair chooser differs here, as it rings for numbers out of range.
    ASSERT_EQ(s.backend.Snapshots().size(), 3u);
    EXPECT_TRUE(IsOverview(s.AtWait(1)));
    EXPECT_TRUE(IsOverview(s.AtWait(2)));
    EXPECT_EQ(s.backend.BellCount(), 0);
  }
}

TEST(OptionsOverview, EEndsTheProgramOnAClearedScreen) {
  for (const char* answer : {"e", "E", "  E  "}) {
    ScriptedConsole s({answer});
    RunOptions options;
    // Ending is signalled by an exception and not by a return value, so a caller must let
    // EndProgram pass through. Case and surrounding blanks do not matter.
    EXPECT_THROW(ShowOptionsOverview(s.console, options), EndProgram) << answer;
    // 25 line ends and nothing else: all 25 rows are blank.
    EXPECT_EQ(s.console.Screen().Text(), std::string(25, '\n')) << answer;
  }
}

TEST(OptionsOverview, IOpensTheHelpTopicMenuAndComesBack) {
  // The first empty answer leaves the topic menu and the second leaves the overview.
  ScriptedConsole s({"i", "", ""});
  RunOptions options;
  ShowOptionsOverview(s.console, options);
  EXPECT_EQ(Row(s.AtWait(1), 1), "   For more information, choose one of the following:");
  EXPECT_TRUE(IsOverview(s.AtWait(2)));
}

}  // namespace
}  // namespace ventiq

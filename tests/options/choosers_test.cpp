// The five option choosers: their screens, the picks they accept, the bell on
// numbers outside their rows, and the help topic behind each help key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "options/options.h"
#include "options/scripted_screen.h"

namespace ventiq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

// One chooser together with the screen it must draw before the first answer.
struct LayoutCase {
  const char* name;
  // The value being chosen is a local of the lambda, so it is discarded when the chooser returns;
  // these cases look at the screen alone.
  std::function<void(Console&)> open;  // opens the chooser on a value of its list
  // Counted from 1. In all five cases it lies two columns past the colon of the title: the input
  // mode title is 36 characters long, so the cursor waits at 38.
  int cursorColumn;
  std::vector<std::string> rows;  // from row 1, trailing blanks removed
};

// The number in parentheses is the row of the starting value: "NO" is shown as 1, "p" as 2,
// Seawater as 2. An empty string at the end of a list checks that the row below the last text is
// blank.
const LayoutCase kLayouts[] = {
    {"input mode", [](Console& c) { std::string mode = "NO"; ChooseInputMode(c, mode); }, 38,
     {"    Choose one of the following (1):", "", "         1) single-input mode",
      "         2) batch-input mode", "", "    Enter <I> for more information on batch-input mode.",
      ""}},
    {"constants",
     [](Console& c) {
       // A start other than the first row shows that the title follows the value passed in instead
       // of a fixed 1.
       ConstantsChoice choice = 4;
       PhScale scale = PhScale::Total;
       ChooseConstants(c, choice, scale);
     },
     63,
     {"    Choose one of the following values for the constants (4):",
      "",
      "         1) K1, K2 from Roy, et al, 1993",
      "         2) K1, K2 from Goyet and Poisson, 1989",
      "         3) K1, K2 from Hansson, 1973 refit by Dickson and Millero, 1987",
      "         4) K1, K2 from Mehrbach et al, 1973 refit by Dickson and Millero, 1987",
      "         5) K1, K2 from Hansson and Mehrbach refit by Dickson and Millero, 1987",
      "         6) GEOSECS constants (NBS scale); K1, K2 from Mehrbach et al, 1973",
      "         7) Constants from Peng et al (NBS scale); K1, K2 from Mehrbach et al",
      "         8) Salinity = 0 (freshwater); K1, K2 from Millero 1979",
      "",
      "    For 6) or 7), the pH scale is set to NBS. This can be changed later.",
      "    In each case the constants are converted to the chosen pH scale.",
      "",
      "    For information on the constants used in general, or cases 1-5, enter <C>,",
      "    For information on GEOSECS, enter <G>,",
      "    For information on the Peng case, enter <P>,",
      "    For information on the freshwater case, enter <F>.",
      ""}},
    {"fCO2 or pCO2", [](Console& c) { std::string co2 = "p"; ChooseCo2Choice(c, co2); }, 38,
     {"    Choose one of the following (2):", "", "         1) fCO2, the fugacity of CO2",
      "         2) pCO2, the partial pressure of CO2", "",
      "    Enter <I> for more information on fCO2 and pCO2.", ""}},
    {"KSO4", [](Console& c) { Kso4Choice k = 2; ChooseKso4(c, k); }, 54,
     {"    Choose one of the following values for KSO4 (2):", "", "         1) Dickson",
      "         2) Khoo et al", "", "    Enter <I> for more information on KSO4.", ""}},
    {"pH scale", [](Console& c) { PhScale scale = PhScale::Seawater; ChoosePhScale(c, scale); }, 35,
     {"    Choose the pH scale here (2):", "", "         1) Total scale (mol/kg-SW)",
      "         2) Seawater scale (mol/kg-SW)", "         3) Free scale (mol/kg-SW)",
      "         4) NBS scale (mol/kg-H2O)", "", "    Enter <I> for information on the various pH scales.",
      ""}},
};

// The empty answer keeps the value and closes the chooser, so there is one snapshot, taken while
// it waits for that answer.
TEST(OptionChoosers, DrawTheirScreenWithTheCurrentValueInTheTitle) {
  for (const LayoutCase& c : kLayouts) {
    ScriptedConsole s({""});
    c.open(s.console);
    // AtWait(0) needs a snapshot to exist, so the test stops here if the chooser did not ask
    // exactly once.
    ASSERT_EQ(s.backend.Snapshots().size(), 1u) << c.name;
    const ScreenModel& screen = s.AtWait(0);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(Row(screen, static_cast<int>(i) + 1), c.rows[i]) << c.name << ", row " << i + 1;
    }
    EXPECT_EQ(screen.Row(), 1) << c.name;
    EXPECT_EQ(screen.Column(), c.cursorColumn) << c.name;
  }
}

// The layout rows are compared without trailing blanks and cannot show this detail, so the raw row
// is read. The title up to the colon takes 52 characters, and with the three blanks 55.
TEST(OptionChoosers, TheKso4TitleKeepsItsThreeBlanksAfterTheColon) {
  ScriptedConsole s({""});
  Kso4Choice k = 1;
  ChooseKso4(s.console, k);
  EXPECT_EQ(s.AtWait(0).RowText(1).substr(0, 55),
            "    Choose one of the following values for KSO4 (1):   ");
}

// Starts from a value other than the picked one each time, so that a chooser which stores nothing
// fails.
TEST(OptionChoosers, NumberedChoosersStoreTheValueOfThePickedRow) {
  std::string mode = "NO";
  ScriptedConsole a({"2"});
  ChooseInputMode(a.console, mode);
  EXPECT_EQ(mode, "YES");

  std::string co2 = "f";
  ScriptedConsole b({"2"});
  ChooseCo2Choice(b.console, co2);
  EXPECT_EQ(co2, "p");

  Kso4Choice kso4 = 1;
  // Numbers are rounded before they select a row: 1.6 gives row 2 here, and 2.6 below gives row 3,
  // the free scale.
  ScriptedConsole c({"1.6"});
  ChooseKso4(c.console, kso4);
  EXPECT_EQ(kso4, 2);

  PhScale scale = PhScale::Total;
  ScriptedConsole d({"2.6"});
  ChoosePhScale(d.console, scale);
  EXPECT_EQ(scale, PhScale::Free);

  ScriptedConsole e({"4"});
  ChoosePhScale(e.console, scale);
  EXPECT_EQ(scale, PhScale::Nbs);
}

// The three answers count as no pick: the chooser closes, the value stays and the bell is silent.
// Starting from "p", the second row, also exposes a fallback to the first row.
TEST(OptionChoosers, EnterZeroOrAWordKeepTheValue) {
  for (const char* answer : {"", "0", "x"}) {
    std::string co2 = "p";
    ScriptedConsole s({answer});
    ChooseCo2Choice(s.console, co2);
    EXPECT_EQ(co2, "p") << answer;
    EXPECT_EQ(s.backend.BellCount(), 0) << answer;
  }
}

// Zero and words close these choosers, but other numbers outside the list ring the bell and ask
// again. The 3 is past the two rows of the input mode and causes one bell; the x then closes the
// chooser with the value unchanged.
TEST(OptionChoosers, ANumberOutsideTheRowsRingsTheBellAndRedrawsWithTheShownDefault) {
  std::string mode = "NO";
  ScriptedConsole a({"3", "x"});
  ChooseInputMode(a.console, mode);
  EXPECT_EQ(a.backend.BellCount(), 1);
  EXPECT_EQ(Row(a.AtWait(1), 1), "    Choose one of the following (1):");
  EXPECT_EQ(mode, "NO");

  Kso4Choice kso4 = 2;
  // Both 5 and -1 are refused, one above and one below the list, so the third snapshot is the
  // screen at which Enter is typed.
  ScriptedConsole b({"5", "-1", ""});
  ChooseKso4(b.console, kso4);
  EXPECT_EQ(b.backend.BellCount(), 2);
  EXPECT_EQ(Row(b.AtWait(2), 1), "    Choose one of the following values for KSO4 (2):");
  EXPECT_EQ(kso4, 2);
}

// Choice and scale carry over from one console to the next, so the order of the steps matters.
// Pick 7 turns Free into NBS, pick 2 must leave that NBS in place, and pick 8 replaces it with
// Fresh.
TEST(OptionChoosers, ConstantsPicksSixAndSevenSetTheNbsScaleAndEightThePlainPh) {
  ConstantsChoice choice = 1;
  PhScale scale = PhScale::Free;
  ScriptedConsole a({"7"});
  ChooseConstants(a.console, choice, scale);
  EXPECT_EQ(choice, 7);
  EXPECT_EQ(scale, PhScale::Nbs);

  ScriptedConsole b({"2"});  // 1 to 5 leave the scale alone
  ChooseConstants(b.console, choice, scale);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(scale, PhScale::Nbs);

  ScriptedConsole c({"8"});
  ChooseConstants(c.console, choice, scale);
  EXPECT_EQ(choice, 8);
  EXPECT_EQ(scale, PhScale::Fresh);

  // The scale is moved away from NBS and Fresh first, so that the NBS expected below can only come
  // from pick 6.
  scale = PhScale::Seawater;
  ScriptedConsole d({"6"});
  ChooseConstants(d.console, choice, scale);
  EXPECT_EQ(choice, 6);
  EXPECT_EQ(scale, PhScale::Nbs);
}

// Unlike the other choosers, this one compares the typed text itself. "06" and "3.0" would be
// valid as numbers but match no row, and "i" is not among its help keys C, G, P and F. Even "0"
// only draws the screen again; the empty answer closes it.
TEST(OptionChoosers, ConstantsComparesWholeTextsAndRedrawsWithoutTheBell) {
  ConstantsChoice choice = 3;
  PhScale scale = PhScale::Total;
  ScriptedConsole s({"9", "i", "06", "3.0", " 5x", "0", ""});
  ChooseConstants(s.console, choice, scale);
  // Seven answers give seven snapshots, which shows that none of the first six closed the chooser
  // or opened a help page.
  EXPECT_EQ(s.backend.Snapshots().size(), 7u);
  EXPECT_EQ(s.backend.BellCount(), 0);
  EXPECT_EQ(Row(s.AtWait(6), 1), "    Choose one of the following values for the constants (3):");
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(scale, PhScale::Total);
}

// The scripted "1" would select the total scale if it were read. With Fresh in force the chooser
// returns without asking, so there are no snapshots, and the screen text is 25 empty rows.
TEST(OptionChoosers, ThePhScaleChooserIsClosedWhileFreshwaterIsInForce) {
  PhScale scale = PhScale::Fresh;
  ScriptedConsole s({"1"});
  ChoosePhScale(s.console, scale);
  EXPECT_EQ(scale, PhScale::Fresh);
  EXPECT_TRUE(s.backend.Snapshots().empty());
  EXPECT_EQ(s.console.Screen().Text(), std::string(25, '\n'));
}

// One help key of one chooser. The keys are given in both upper and lower case across the table,
// since either must work.
struct HelpCase {
  const char* name;
  std::function<void(Console&)> open;
  const char* key;
  const char* firstLine;           // row 1 of the topic's first page
  std::vector<std::string> back;   // the answers that lead from the page back to the chooser
};

// <P> on the first page of a topic of several pages returns at once; a topic of
// one page leads to the menu, whose Enter returns.
const HelpCase kHelpKeys[] = {
    {"input mode", [](Console& c) { std::string m = "NO"; ChooseInputMode(c, m); }, "I",
     "    Batch-input mode is designed to be used with large data sets such as", {"P"}},
    {"constants C", [](Console& c) { ConstantsChoice k = 1; PhScale p = PhScale::Total; ChooseConstants(c, k, p); },
     "c", "    Constants are converted to the appropriate pH scale and concentration", {"P"}},
    {"constants G", [](Console& c) { ConstantsChoice k = 1; PhScale p = PhScale::Total; ChooseConstants(c, k, p); },
     "G", "    The GEOSECS option was designed to replicate the calculations performed", {"p"}},
    {"constants P", [](Console& c) { ConstantsChoice k = 1; PhScale p = PhScale::Total; ChooseConstants(c, k, p); },
     "p", "    This choice replicates the calculation scheme of Peng et al, Tellus 39B:", {"", ""}},
    {"constants F", [](Console& c) { ConstantsChoice k = 1; PhScale p = PhScale::Total; ChooseConstants(c, k, p); },
     "F", "    For the freshwater option only [HCO3], [CO3], [OH], and [H] are included", {"", ""}},
    {"fCO2 or pCO2", [](Console& c) { std::string co2 = "f"; ChooseCo2Choice(c, co2); }, "i",
     "    The fugacity of CO2 (fCO2) in water is defined to be the fugacity of CO2", {"", ""}},
    {"KSO4", [](Console& c) { Kso4Choice k = 1; ChooseKso4(c, k); }, "I",
     "    KSO4 is defined to be the dissociation constant for the reaction", {"", ""}},
    {"pH scale", [](Console& c) { PhScale p = PhScale::Total; ChoosePhScale(c, p); }, "i",
     "    The various pH scales are inter-related by the following equations:", {"P"}},
};

// The answers are the help key, the way back, and a last Enter that closes the chooser. For the
// Peng case that makes "p", "", "", "", typed at the chooser, the topic page, the help menu and
// the chooser again.
TEST(OptionChoosers, HelpKeysShowTheirTopicAndReturnToTheChooser) {
  for (const HelpCase& c : kHelpKeys) {
    std::vector<std::string> answers = {c.key};
    answers.insert(answers.end(), c.back.begin(), c.back.end());
    answers.push_back("");
    ScriptedConsole s(answers);
    c.open(s.console);
    const std::string chooserTitle = Row(s.AtWait(0), 1);
    EXPECT_EQ(Row(s.AtWait(1), 1), c.firstLine) << c.name;
    // The last snapshot must be the chooser again. Its title includes the number of the current
    // value, so equal titles also show that the detour through help changed no choice.
    EXPECT_EQ(Row(s.AtWait(answers.size() - 1), 1), chooserTitle) << c.name;
    // An answer left over would mean that the chooser closed early, for instance straight after
    // the help.
    EXPECT_EQ(s.backend.AnswersLeft(), 0u) << c.name;
    EXPECT_EQ(s.backend.BellCount(), 0) << c.name;
  }
}

}  // namespace
}  // namespace ventiq

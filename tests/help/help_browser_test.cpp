// The help browser on the scripted console: which screen follows which answer,
// how the browser returns or ends the program, and what the menu and the pages
// look like on the 25 x 80 screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/scripted_backend.h"
#include "console/console.h"
#include "core/control.h"
#include "help/help.h"
#include "help/help_pages.h"

namespace ventiq {
namespace {

// The trailing blank counts: the title is 54 characters long, and the menu test expects the cursor
// at column 55, right after it.
constexpr std::string_view kMenuTitle = "   For more information, choose one of the following: ";

// RowText gives a row at full screen width, so expected text is filled with blanks to the same
// width. Comparing whole rows this way also catches leftovers to the right of the text. A text
// longer than the screen would be cut by the resize.
std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(ScreenModel::kColumns, ' ');
  return row;
}

// Names a screen by its first row: "Menu", or "<key>/<page>".
std::string ScreenName(const ScreenModel& screen) {
  // Only row 1 is examined, so the names are reliable as long as no two pages share a first line;
  // with a duplicate, the earlier topic in HelpTopics order would win.
  const std::string first = screen.RowText(1);
  if (first == Padded(kMenuTitle)) return "Menu";
  for (const HelpTopicEntry& topic : HelpTopics()) {
    for (std::size_t p = 0; p < topic.pages.size(); ++p) {
      if (first == Padded(topic.pages[p][0])) return std::string(topic.key) + "/" + std::to_string(p + 1);
    }
  }
  // The row itself goes into the name, so a failed comparison shows what was on the screen.
  return "unknown: " + first;
}

// Returned means ShowHelp came back normally, Ended that it threw EndProgram.
enum class Outcome { Returned, Ended };

struct HelpRun {
  std::vector<ScreenModel> screens;  // as they stood at each answer
  std::string topic;                 // the key after ShowHelp
  Outcome outcome = Outcome::Returned;
  std::string finalScreen;
  // More than zero means the browser finished before it had asked for every scripted answer.
  std::size_t answersLeft = 0;
};

// Plays one help session from the given start key. The topic is copied into the result first
// because ShowHelp changes the string it is given, and the tests look at what is left in it.
HelpRun RunHelp(std::string_view start, const std::vector<std::string>& answers) {
  ScriptedBackend backend(answers);
  Console console(backend);
  HelpRun run;
  run.topic = std::string(start);
  try {
    ShowHelp(console, run.topic);
  } catch (const EndProgram&) {
    // Ending the program is an expected result here. Catching the exception inside the function
    // leaves backend and console alive, so the snapshots and the final screen can be read on both
    // paths.
    run.outcome = Outcome::Ended;
  }
  run.screens = backend.Snapshots();
  run.finalScreen = console.Screen().Text();
  run.answersLeft = backend.AnswersLeft();
  return run;
}

// Answers and screens run in parallel: screens[i] is what the user sees when typing answers[i], so
// both lists have the same length.
struct NavigationCase {
  const char* name;
  std::string_view start;
  std::vector<std::string> answers;
  std::vector<std::string> screens;  // the screen each answer is typed at
  Outcome outcome;
};

// In "BOnAFirstPageMovesForward" the first B is typed at Batch/1, where going back is not offered,
// so it acts like Enter; the b at Batch/2 goes back, and P at Batch/1 returns. Menu numbers are
// rounded with halves to even: 12.5 gives 12, the Revelle topic, while 13.5 gives 14, which is
// past the 13 topics and returns like 0, -3 or a word. P on a last page leads to the menu, except
// in General, where it returns.
const NavigationCase kNavigationCases[] = {
    {"StartUpPathReachesTheMenuAndReturns", "General", {"", "", "", ""},
     {"General/1", "General/2", "General/3", "Menu"}, Outcome::Returned},
    {"BOnAFirstPageMovesForward", "Batch", {"B", "b", "P"}, {"Batch/1", "Batch/2", "Batch/1"}, Outcome::Returned},
    {"POnTheLastBatchPageLeadsToTheMenu", "Batch", {"", "", "", "P", ""},
     {"Batch/1", "Batch/2", "Batch/3", "Batch/4", "Menu"}, Outcome::Returned},
    {"BOnALastPageGoesBack", "GEOSECS", {"", "b", "p"}, {"GEOSECS/1", "GEOSECS/2", "GEOSECS/1"},
     Outcome::Returned},
    {"PReturnsFromAMiddlePage", "Constants", {"", "p"}, {"Constants/1", "Constants/2"}, Outcome::Returned},
    {"PReturnsFromTheLastGeneralPage", "General", {"", "", "P"}, {"General/1", "General/2", "General/3"},
     Outcome::Returned},
    {"AWordCountsAsAnythingElse", "Constants", {"", "back", "B", "P"},
     {"Constants/1", "Constants/2", "Constants/3", "Constants/2"}, Outcome::Returned},
    {"AnyAnswerOnAnOnlyPageLeadsToTheMenu", "fCO2pCO2", {"P", ""}, {"fCO2pCO2/1", "Menu"}, Outcome::Returned},
    {"EOnAPageCountsAsAnythingElse", "pHScales", {"E", "e", "e"}, {"pHScales/1", "pHScales/2", "Menu"},
     Outcome::Ended},
    {"EndFromTheMenuOfAChoosersTopic", "KSO4", {"", "e"}, {"KSO4/1", "Menu"}, Outcome::Ended},
    {"UpperCaseEEndsFromTheMenu", "Menu", {"E"}, {"Menu"}, Outcome::Ended},
    {"MenuNumberShowsItsTopicThenTheMenuAgain", "Menu", {"4", "", ""}, {"Menu", "KSO4/1", "Menu"},
     Outcome::Returned},
    {"Menu5", "Menu", {"5", "P"}, {"Menu", "Batch/1"}, Outcome::Returned},
    {"Menu5Point2RoundsTo5", "Menu", {"5.2", "P"}, {"Menu", "Batch/1"}, Outcome::Returned},
    {"Menu12Point5RoundsToEven", "Menu", {"12.5", "", ""}, {"Menu", "Revelle/1", "Menu"}, Outcome::Returned},
    {"Menu13", "Menu", {"13", "p"}, {"Menu", "Constants/1"}, Outcome::Returned},
    {"Menu1", "Menu", {"1", "p"}, {"Menu", "General/1"}, Outcome::Returned},
    {"Menu13Point5RoundsTo14AndReturns", "Menu", {"13.5"}, {"Menu"}, Outcome::Returned},
    {"Menu0Returns", "Menu", {"0"}, {"Menu"}, Outcome::Returned},
    {"MenuTextReturns", "Menu", {"abc"}, {"Menu"}, Outcome::Returned},
    {"MenuEmptyReturns", "Menu", {""}, {"Menu"}, Outcome::Returned},
    {"MenuNegativeReturns", "Menu", {"-3"}, {"Menu"}, Outcome::Returned},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

class HelpNavigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(HelpNavigation, FollowsTheAnswers) {
  const NavigationCase& c = GetParam();
  const HelpRun run = RunHelp(c.start, c.answers);

  std::vector<std::string> shown;
  for (const ScreenModel& screen : run.screens) shown.push_back(ScreenName(screen));
  EXPECT_EQ(shown, c.screens);
  // Without this check a browser that stopped early could go unnoticed when the screens up to that
  // point match.
  EXPECT_EQ(run.answersLeft, 0u);
  EXPECT_EQ(run.outcome, c.outcome);
  if (c.outcome == Outcome::Returned) {
    // A normal return must leave the topic key empty, whatever key the session started with.
    EXPECT_EQ(run.topic, "");
  } else {
    // The text of a cleared screen consists of line ends alone, so any other character means
    // something was left behind when the program ended.
    EXPECT_EQ(run.finalScreen.find_first_not_of('\n'), std::string::npos) << "screen not cleared:\n"
                                                                          << run.finalScreen;
  }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HelpNavigation, ::testing::ValuesIn(kNavigationCases),
                         [](const ::testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

// The single Enter is typed at the menu and returns from it, which gives exactly one snapshot. The
// 17 expected rows run from the title to the prompt; the cursor must nevertheless wait on row 1.
TEST(HelpMenu, ListsTheTopicsAndWaitsJustAfterTheTitle) {
  const HelpRun run = RunHelp("Menu", {""});
  ASSERT_EQ(run.screens.size(), 1u);
  const ScreenModel& menu = run.screens[0];
  const std::string_view expected[] = {
      kMenuTitle,
      "",
      "         1) General information ",
      "         2) pH scales ",
      "         3) fCO2, pCO2 ",
      "         4) KSO4 ",
      "         5) Batch-input mode ",
      "         6) GEOSECS option ",
      "         7) Peng option ",
      "         8) Freshwater option ",
      "         9) Pressure effects ",
      "         10) Calcium carbonate solubility (omega values) ",
      "         11) Alkalinity ",
      "         12) Revelle factor ",
      "         13) Constants used ",
      "",
      "    Enter <E> to end, <enter> to continue. ",
  };
  for (std::size_t r = 0; r < std::size(expected); ++r) {
    EXPECT_EQ(menu.RowText(static_cast<int>(r) + 1), Padded(expected[r])) << "row " << r + 1;
  }
  EXPECT_EQ(menu.Row(), 1);
  EXPECT_EQ(menu.Column(), 55);
}

// Walks every topic with <enter> and checks that each page fills the rows from
// the top as written, leaves the rest of rows 1-23 blank, and puts the prompt
// of its position in the topic on row 24.
TEST(HelpPageScreens, EveryPageIsDrawnWithThePromptOfItsPosition) {
  const std::string first = "    Enter <P> to go to the program, <enter> to continue. ";
  const std::string middle = "    Enter <B> to go back, <P> to go to the program, <enter> to continue. ";
  const std::string last = "    Enter <B> to go back, <enter> to continue. ";
  const std::string only = "    Hit <enter> to continue. ";

  for (const HelpTopicEntry& topic : HelpTopics()) {
    const std::size_t count = topic.pages.size();
    // A topic of count pages takes count answers to reach the menu and one more to return from it.
    // For Batch that is five: four pages and the menu.
    const HelpRun run = RunHelp(topic.key, std::vector<std::string>(count + 1, ""));
    // The loops below index the snapshots by page, so a wrong count has to stop the test here.
    ASSERT_EQ(run.screens.size(), count + 1) << topic.key;
    for (std::size_t p = 0; p < count; ++p) {
      SCOPED_TRACE(std::string(topic.key) + " page " + std::to_string(p + 1));
      const ScreenModel& screen = run.screens[p];
      const HelpPage page = topic.pages[p];
      for (int r = 1; r <= kHelpPageLines; ++r) {
        // Rows count from 1 and page lines from 0. Rows past the end of a short page are expected
        // blank, which would reveal remains of the page before.
        const std::string_view line = static_cast<std::size_t>(r) <= page.size() ? page[r - 1] : "";
        EXPECT_EQ(screen.RowText(r), Padded(line)) << "row " << r;
      }
      // The order of the conditions matters: a single page is also page 0, so it must be tested
      // first. The four pages of Batch get first, middle, middle, last. General keeps the middle
      // prompt on its last page because P still returns to the program there.
      const std::string& prompt = count == 1                              ? only
                                  : p == 0                                ? first
                                  : p + 1 < count || topic.key == "General" ? middle
                                                                          : last;
      EXPECT_EQ(screen.RowText(24), Padded(prompt));
      EXPECT_EQ(screen.Row(), 24);
      // The cursor waits one column past the prompt, trailing blank included: the 29 characters of
      // the single-page prompt put it at column 30.
      EXPECT_EQ(screen.Column(), static_cast<int>(prompt.size()) + 1);
    }
    EXPECT_EQ(ScreenName(run.screens[count]), "Menu") << topic.key;
  }
}

}  // namespace
}  // namespace ventiq

// The whole program on the scripted backend: start-up, passes of the main
// loop, the ways it ends, the trap's restart, and the end-of-batch question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_backend.h"
#include "base/store.h"
#include "chemistry/chemistry.h"
#include "number_text/format.h"
#include "core/control.h"
#include "batch/batch.h"
#include "driver/driver.h"
#include "options/scripted_screen.h"

namespace ventiq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

constexpr const char* kOverviewPrompt = "    Enter number to change, <enter> to continue, or <E> to end:";

// Banner, then the three pages of the general information and Enter on the topic menu.
std::vector<std::string> StartUp() { return {"", "", "", "", ""}; }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kDefaultConditions(7, "");  // sal, TP, TSi, T and P in and out

// The index of the first wait whose screen has a row starting with text.
std::size_t FirstWaitWith(const ScriptedBackend& backend, const std::string& text, int& row) {
  const auto& snapshots = backend.Snapshots();
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      if (snapshots[i].RowText(r).rfind(text, 0) == 0) {
        row = r;
        return i;
      }
    }
  }
  return snapshots.size();
}

TEST(RunProgram, StartsWithBannerAndGeneralHelpAndEndsOnEAtTheOverview) {
  ScriptedConsole s(StartUp() + std::vector<std::string>{"e"});
  EXPECT_EQ(RunProgram(s.console), 0);
  ASSERT_EQ(s.backend.Snapshots().size(), 6u);
  EXPECT_EQ(Row(s.AtWait(0), 24), "                        Hit <enter> to continue.");
  EXPECT_NE(Row(s.AtWait(1), 1).find("VENTIQ"), std::string::npos);  // General, page 1
  EXPECT_EQ(Row(s.AtWait(4), 1), "   For more information, choose one of the following:");
  EXPECT_EQ(Row(s.AtWait(5), 1), kOverviewPrompt);
  EXPECT_EQ(Row(s.AtWait(5), 3), "    1) Input mode:                     single-input");
  EXPECT_EQ(s.console.Screen().Text(), std::string(25, '\n'));
}

TEST(RunProgram, TheEndOfTheAnswersEndsTheProgramOnAClearedScreen) {
  for (std::size_t given : {0u, 1u, 6u, 8u}) {
    std::vector<std::string> answers = StartUp() + std::vector<std::string>{"", ""};
    answers.resize(given);
    ScriptedConsole s(answers);
    EXPECT_EQ(RunProgram(s.console), 0) << given;
    EXPECT_EQ(s.console.Screen().Text(), std::string(25, '\n')) << given;
  }
}

// After a pair-1 sample, pair 6 offers the pH and fCO2 of that sample at its
// input conditions (20 deg C), not those at its output conditions (5 deg C).
TEST(RunProgram, TheNextSampleOffersTheLastSampleAtInputConditions) {
  const std::vector<std::string> answers = StartUp() + std::vector<std::string>{"", ""} +
                                           kDefaultConditions + std::vector<std::string>{"", "", "a"} +
                                           std::vector<std::string>{"", "6"} + kDefaultConditions +
                                           std::vector<std::string>{"", "", "e"};
  ScriptedConsole s(answers);
  EXPECT_EQ(RunProgram(s.console), 0);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);

  ConstantSet constants;
  TotalSet totals;
  float ta = 0.0023f;
  const PhFco2Pco2 in = SolveFromTaTc(PhScale::Total, 1, 1, ta, 0.0021f, 35, constants, totals, 20, 0);
  ta = 0.0023f;
  const PhFco2Pco2 out = SolveFromTaTc(PhScale::Total, 1, 1, ta, 0.0021f, 35, constants, totals, 5, 0);
  ASSERT_NE(FormatUsing("#.####", {in.pH}), FormatUsing("#.####", {out.pH}));

  int row = 0;
  const std::size_t phWait = FirstWaitWith(s.backend, "    Enter pH on the total scale (", row);
  ASSERT_LT(phWait, s.backend.Snapshots().size());
  EXPECT_EQ(row, 15);
  EXPECT_EQ(Row(s.AtWait(phWait), 15),
            "    Enter pH on the total scale (" + FormatUsing("#.####", {in.pH}) + "):");
  EXPECT_EQ(Row(s.AtWait(phWait + 1), 16),
            "    Enter fCO2 in uatm (" + FormatUsing("####.#", {ShownPerMillion(in.fCO2)}) + "):");
}

// Salinity 0 with the GEOSECS constants: ln S fails in the constants (code 5).
// The trap's restart leads back to the overview with the options kept; its end
// choice leaves the screen as it is.
TEST(RunProgram, TheTrapRestartsAtTheOverviewOrEndsTheProgram) {
  const std::vector<std::string> toFailure = StartUp() + std::vector<std::string>{"2", "6", "", ""} +
                                             std::vector<std::string>{"0", "k", "", "", "", ""};
  {
    ScriptedConsole s(toFailure + std::vector<std::string>{"", "e"});
    EXPECT_EQ(RunProgram(s.console), 0);
    const std::size_t trap = s.backend.Snapshots().size() - 2;
    EXPECT_EQ(Row(s.AtWait(trap), 20), "    ERROR   5: Illegal function call");
    EXPECT_EQ(Row(s.AtWait(trap + 1), 1), kOverviewPrompt);
    EXPECT_EQ(Row(s.AtWait(trap + 1), 4), "    2) Choice of constants:            GEOSECS");
  }
  {
    ScriptedConsole s(toFailure + std::vector<std::string>{"E"});
    EXPECT_EQ(RunProgram(s.console), 0);
    // The screen stays as the trap left it (the Enter on row 24 may scroll it by one row).
    EXPECT_NE(s.console.Screen().Text().find("\n    ERROR   5: Illegal function call\n"), std::string::npos);
  }
}

struct AnotherCase {
  const char* answer;
  bool another;
};

const AnotherCase kAnother[] = {
    {"", true}, {"y", true}, {"Y", true}, {"  y  ", true},
    {"yes", false}, {"n", false}, {"N", false}, {"x", false},
};

TEST(AskAnotherRun, BlanksRows23And24WithoutScrollingAndAsksOnRow24) {
  for (const AnotherCase& c : kAnother) {
    ScriptedConsole s({c.answer});
    for (int row = 1; row <= 24; ++row) {
      s.console.MoveCursor(static_cast<std::int16_t>(row), 1);
      PrintText(s.console, "row " + std::to_string(row));
    }
    ProgramState state;
    if (c.another) {
      AskAnotherRun(s.console, state);
    } else {
      EXPECT_THROW(AskAnotherRun(s.console, state), EndProgram) << c.answer;
      EXPECT_EQ(s.console.Screen().Text(), std::string(25, '\n')) << c.answer;
    }
    const ScreenModel& asked = s.AtWait(0);
    EXPECT_EQ(Row(asked, 1), "row 1") << c.answer;
    EXPECT_EQ(Row(asked, 22), "row 22") << c.answer;
    EXPECT_EQ(Row(asked, 23), "") << c.answer;
    EXPECT_EQ(Row(asked, 24), "    ANOTHER? (Y):") << c.answer;
    EXPECT_EQ(asked.Row(), 24);
    EXPECT_EQ(asked.Column(), 19);
  }
}

}  // namespace
}  // namespace ventiq

// The result browsing flow: the order of the pages, going back, another sample,
// ending on any page with the page left on screen, and pair 5 without a
// solution for a stepped input.
#include <cctype>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chemistry/chemistry.h"
#include "core/control.h"
#include "driver/driver.h"
#include "screens/sample_state.h"
#include "screens/screen_support.h"
#include "screens/screens.h"

namespace ventiq {
namespace {

using screens_test::ComputedSample;
using screens_test::Row;
using screens_test::SampleSetup;
using screens_test::ScriptedConsole;

constexpr const char* kPage1Prompt =
    "         Enter <A> for another sample, <E> to end, <enter> to continue.";
constexpr const char* kMiddlePrompt =
    "Enter <B> to go back, <A> for another sample, <E> to end, <enter> to continue.";
constexpr const char* kPage4Prompt = "Enter <B> to go back, <E> to end, <enter> to continue.";

// Which page a screen shows, told by its first body row.
int PageShown(const ScreenModel& screen) {
  const std::string row9 = Row(screen, 9);
  if (Row(screen, 10).rfind("    change per", 0) == 0) return 1;
  if (row9.rfind("             C Alk", 0) == 0) return 2;
  if (row9.rfind("    fCO2 (uatm)", 0) == 0) return 3;
  if (row9.rfind("       pHtot (mol/kg-SW)", 0) == 0) return 4;
  return 0;
}

std::vector<int> PagesAtEachWait(const ScriptedConsole& s) {
  std::vector<int> pages;
  for (const ScreenModel& screen : s.backend.Snapshots()) pages.push_back(PageShown(screen));
  return pages;
}

class BrowseResultsFlow : public ::testing::Test {
 protected:
  ProgramState state = ComputedSample({1, "f", 1});
};

TEST_F(BrowseResultsFlow, EnterWalksTheFourPagesThenAsksForAnotherSample) {
  ScriptedConsole s({"", "", "", ""});
  BrowseResults(s.console, state);  // returns: another sample
  EXPECT_EQ(PagesAtEachWait(s), (std::vector<int>{1, 2, 3, 4}));
  const char* prompts[] = {kPage1Prompt, kMiddlePrompt, kMiddlePrompt, kPage4Prompt};
  const int columns[] = {73, 79, 79, 56};
  for (std::size_t i = 0; i < 4; ++i) {
    const ScreenModel& screen = s.AtWait(i);
    EXPECT_EQ(Row(screen, 24), prompts[i]) << "page " << i + 1;
    EXPECT_EQ(screen.Row(), 24);
    EXPECT_EQ(screen.Column(), columns[i]) << "page " << i + 1;
    EXPECT_EQ(Row(screen, 1), "TA = 2300.0 umol/kg-SW                              "
                              "Phos =   0.0 umol/kg-SW");
  }
  // The constants note stands under the sensitivity table.
  EXPECT_EQ(Row(s.AtWait(0), 23), "Roy's K1, K2; 2s PRECISION about 2% in K1, 1.5% in K2.");
  EXPECT_EQ(state.answer, "");
}

struct AnswerCase {
  std::vector<std::string> answers;
  std::vector<int> pages;  // the page at each wait
  bool ends;               // "E": EndProgram; otherwise another sample
};

const AnswerCase kAnswerCases[] = {
    {{"", "", "b", "b", "a"}, {1, 2, 3, 2, 1}, false},  // back from page 3 to page 1
    {{"B", "a"}, {1, 2}, false},                       // B is not offered on page 1
    {{"", "", "", "a"}, {1, 2, 3, 4}, false},          // A is not offered on page 4
    {{"", "", "", "B", "A"}, {1, 2, 3, 4, 3}, false},
    {{"A"}, {1}, false},
    {{"", "AB", "x", "b", "b", "b", "a"}, {1, 2, 3, 4, 3, 2, 1}, false},
    {{"e"}, {1}, true},
    {{"", "E"}, {1, 2}, true},
    {{"", "", "e"}, {1, 2, 3}, true},
    {{"", "", "", "E"}, {1, 2, 3, 4}, true},
    {{"", "b", " e"}, {1, 2, 1}, true},  // blanks before a letter are dropped by the line entry
};

class BrowseResultsAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(BrowseResultsAnswers, LeadToThePagesOfTheTable) {
  const AnswerCase& c = GetParam();
  ProgramState state = ComputedSample({1, "f", 1});
  ScriptedConsole s(c.answers);
  if (c.ends) {
    EXPECT_THROW(BrowseResults(s.console, state), EndProgram);
    // The last page stays on the screen as it stood: the Enter on row 24 does
    // not scroll it, since nothing is written after it.
    const ScreenModel& last = s.backend.Snapshots().back();
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(Row(s.Now(), row), Row(last, row));
  } else {
    BrowseResults(s.console, state);
  }
  EXPECT_EQ(PagesAtEachWait(s), c.pages);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
}

// Names the cases by their answers, so that ctest lists readable names.
std::string AnswerCaseName(const ::testing::TestParamInfo<AnswerCase>& info) {
  std::string name = "Case" + std::to_string(info.index);
  for (const std::string& answer : info.param.answers) {
    name += '_';
    for (char c : answer)
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (answer.empty() || answer == " e") name += answer.empty() ? "Enter" : "";
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, BrowseResultsAnswers, ::testing::ValuesIn(kAnswerCases), AnswerCaseName);

TEST_F(BrowseResultsFlow, GoingBackToPage1RecomputesTheSameNumbers) {
  const CarbonState input = state.input;
  ScriptedConsole s({"", "b", "a"});
  BrowseResults(s.console, state);
  ASSERT_EQ(PagesAtEachWait(s), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(s.AtWait(2).Text(), s.AtWait(0).Text());
  EXPECT_EQ(state.input.ta, input.ta);
  EXPECT_EQ(state.input.tc, input.tc);
  EXPECT_EQ(state.answer, "a");
}

TEST(BrowseResultsNoSolution, Pair5ShowsTheTextUnderTheHeaderAndAsksForAnotherSample) {
  // K0 fCO2 at 99.5 % of TC: the sample solves, the 1 % K0 step does not.
  ProgramState state;
  state.options.inputPair = 5;
  state.conditions.tempOut = state.conditions.tempIn;
  ConstantSet k;
  TotalSet totals;
  const GasFactors gas = ComputeConstants(PhScale::Total, 1, 1, state.conditions.sal,
                                          state.conditions.tempIn, 0, k, totals);
  state.workFco2 = static_cast<float>(state.input.tc / gas.K0 * 0.995);
  ScriptedConsole setup({"", ""});
  ASSERT_TRUE(SolveAtInputConditions(setup.console, state));
  SolveAtOutputConditions(setup.console, state);

  ScriptedConsole s({"anything"});
  BrowseResults(s.console, state);
  ASSERT_EQ(s.backend.Snapshots().size(), 1u);
  const ScreenModel& screen = s.AtWait(0);
  EXPECT_EQ(Row(screen, 1).rfind("TC = 2100.0 umol/kg-SW", 0), 0u);
  EXPECT_EQ(Row(screen, 9), "");
  EXPECT_EQ(Row(screen, 10), "    Since TC = HCO3 + CO3 + (fCO2 * K0), (fCO2 * K0) must be < TC.");
  EXPECT_EQ(Row(screen, 15), "    Please retry - hit <enter> to continue.");
  EXPECT_EQ(screen.Text().find("uncertainties"), std::string::npos);
  EXPECT_FALSE(state.noSolution);
}

// TA 50 umol/kg-SW at pH 9 in brackish water with silicate (S 2, 25 deg C,
// TSi 150 umol/kg-SW): silicate and water alone hold some 50 umol/kg-SW of
// alkalinity at that pH, so TC would be below 0. The typed sample has no
// solution; the screen says which result and the road stops.
TEST(SingleInputNoSolution, TaBelowTheOtherAlkalinityShowsTheTextAndStops) {
  ProgramState state;
  state.options.inputPair = kPairTaPh;
  state.conditions.sal = 2;
  state.conditions.tsi = 150e-6f;
  state.conditions.tempIn = 25;
  ScriptedConsole s({"50", "9", ""});
  EXPECT_FALSE(SolveAtInputConditions(s.console, state));
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
  const std::string text = s.AtWait(2).Text();
  EXPECT_NE(text.find("For the values entered, the computed TC would be below 0, which no"), std::string::npos)
      << text;
  EXPECT_NE(text.find("    Please retry - hit <enter> to continue."), std::string::npos) << text;
  EXPECT_LT(state.input.tc, 0.0f);
}

}  // namespace
}  // namespace ventiq

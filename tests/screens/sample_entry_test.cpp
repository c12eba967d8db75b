// The conditions form and the given-parameter prompts: defaults kept on Enter,
// typed values stored in mol/kg-SW, echo lines covering the prompts, the
// salinity warning and the GEOSECS and freshwater variants of the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/sample_entry.h"
#include "screens/screen_support.h"
#include "screens/screens.h"

namespace ventiq {
namespace {

using screens_test::ExpectRows;
using screens_test::Row;
using screens_test::ScriptedConsole;

// The list index is the row minus one: salinity is on row 3, the nutrients on rows 4 and 5, the
// input conditions on 7 and 8 and the output conditions on 10 and 11. Tests that need other values
// copy the list and replace single entries.
const std::vector<std::string> kDefaultForm = {
    "",
    "",
    "    Enter Sal (35.00):",
    "    Enter total phosphate in umol/kg-SW ( 0.0):",
    "    Enter total silicate in umol/kg-SW (  0.0):",
    "",
    "    Enter input temperature in deg C (20.00):",
    "    Enter input pressure in dbar or depth in meters (    0):",
    "",
    "    Enter output temperature in deg C ( 5.00):",
    "    Enter output pressure in dbar or depth in meters (    0):",
};

TEST(ConditionsForm, EnterAtEveryPromptKeepsEveryValue) {
  // One empty answer for each of the seven prompts. The check of AnswersLeft at the end fails if
  // the form asks fewer questions than that.
  ScriptedConsole s({"", "", "", "", "", "", ""});
  SampleConditions c;
  c.tp = 0.0000015f;
  c.tsi = 0.0000125f;
  // The copy is compared exactly, float by float, so Enter must leave the stored value alone; any
  // loss from converting it to umol/kg-SW and back would be noticed.
  const SampleConditions before = c;
  EnterSampleConditions(s.console, 1, c);

  EXPECT_EQ(c.sal, before.sal);
  EXPECT_EQ(c.tp, before.tp);
  EXPECT_EQ(c.tsi, before.tsi);
  EXPECT_EQ(c.tempIn, before.tempIn);
  EXPECT_EQ(c.presIn, before.presIn);
  EXPECT_EQ(c.tempOut, before.tempOut);
  EXPECT_EQ(c.presOut, before.presOut);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);

  // The whole form is drawn before the first entry.
  std::vector<std::string> form = kDefaultForm;
  // The form shows the current nutrients in umol/kg-SW, so 0.0000015 mol/kg-SW appears as 1.5.
  form[3] = "    Enter total phosphate in umol/kg-SW ( 1.5):";
  form[4] = "    Enter total silicate in umol/kg-SW ( 12.5):";
  ExpectRows(s.AtWait(0), 1, form, "drawn form");
  EXPECT_EQ(s.AtWait(0).Row(), 3);
  // The prompt has 22 characters and a blank after it, which puts the cursor in column 24.
  EXPECT_EQ(s.AtWait(0).Column(), 24);

  // The four empty rows at the end make sure that nothing is left below the summary. The cursor
  // then waits on row 15, where the prompts for the given parameters are tested further down.
  ExpectRows(s.Now(), 1,
             {"", "", "    Sal  =  35.00", "    Phos =    1.5", "    Sili =   12.5", "",
              "    Input Temp  = 20.00 C", "    Input Pres  =     0 dbar", "",
              "    Output Temp =  5.00 C", "    Output Pres =     0 dbar", "", "", "", ""},
             "summary");
  EXPECT_EQ(s.Now().Row(), 15);
  EXPECT_EQ(s.Now().Column(), 1);
}

TEST(ConditionsForm, TypedValuesAreStoredAndEchoedOverThePrompt) {
  // The answers follow the order of the form: salinity, phosphate, silicate, input temperature and
  // pressure, output temperature and pressure.
  ScriptedConsole s({"33.5", "1.5", "12.3", "2.5", "1000", "-1.75", "123456"});
  SampleConditions c;
  EnterSampleConditions(s.console, 1, c);

  EXPECT_EQ(c.sal, 33.5f);
  EXPECT_EQ(c.tp, static_cast<float>(1.5 / 1000000.0));
  // The expected value is divided in double and rounded to float once. 12.3 has no exact float, so
  // dividing in float instead could differ in the last bit and fail the exact comparison.
  EXPECT_EQ(c.tsi, static_cast<float>(12.3 / 1000000.0));
  EXPECT_EQ(c.tempIn, 2.5f);
  EXPECT_EQ(c.presIn, 1000.0f);  // a depth in metres is taken as dbar
  EXPECT_EQ(c.tempOut, -1.75f);
  EXPECT_EQ(c.presOut, 123456.0f);

  // The echo and its blanks cover the prompt and the typed text; the phosphate
  // echo has one more integer position than its prompt; a pressure too wide
  // for its field overflows.
  ExpectRows(s.Now(), 3,
             {"    Sal  =  33.50", "    Phos =    1.5", "    Sili =   12.3", "",
              "    Input Temp  =  2.50 C", "    Input Pres  =  1000 dbar", "",
              "    Output Temp = -1.75 C", "    Output Pres = %123456 dbar"},
             "echo");
}

TEST(ConditionsForm, GeosecsAsksOnlySalinityAmongTheFirstThreeAndZeroesNutrients) {
  // Five answers instead of seven, since phosphate and silicate are not asked for. Both start
  // above zero, so the zeros checked below must have been set by the form.
  ScriptedConsole s({"", "", "", "", ""});
  SampleConditions c;
  c.tp = 0.000002f;
  c.tsi = 0.00001f;
  EnterSampleConditions(s.console, 6, c);

  EXPECT_EQ(c.tp, 0.0f);
  EXPECT_EQ(c.tsi, 0.0f);
  EXPECT_EQ(c.sal, 35.0f);
  EXPECT_EQ(s.backend.Snapshots().size(), 5u);
  ExpectRows(s.AtWait(0), 3,
             {"    Enter Sal (35.00):",
              "    GEOSECS did not include the effects of phosphate and silicate.", ""},
             "GEOSECS form");
  // The remark replaces the phosphate prompt and has no echo to cover it, so it is still there
  // when the form is finished.
  EXPECT_EQ(Row(s.Now(), 4), "    GEOSECS did not include the effects of phosphate and silicate.");
  EXPECT_EQ(s.AtWait(1).Row(), 7);  // next entry: input temperature
}

TEST(ConditionsForm, FreshwaterAsksNoSalinityOrNutrientsAndZeroesThem) {
  // Only the four temperatures and pressures are asked for. The salinity is set to zero from its
  // default of 35 without a prompt.
  ScriptedConsole s({"", "", "", ""});
  SampleConditions c;
  c.tp = 0.000002f;
  c.tsi = 0.00001f;
  EnterSampleConditions(s.console, 8, c);

  EXPECT_EQ(c.sal, 0.0f);
  EXPECT_EQ(c.tp, 0.0f);
  EXPECT_EQ(c.tsi, 0.0f);
  EXPECT_EQ(s.backend.Snapshots().size(), 4u);
  // The rows of the questions left out stay blank and the others do not move up: the input
  // temperature is on row 7 as in the full form.
  ExpectRows(s.AtWait(0), 1,
             {"", "", "", "", "", "", "    Enter input temperature in deg C (20.00):"},
             "freshwater form");
  ExpectRows(s.Now(), 3, {"", "", "", "", "    Input Temp  = 20.00 C"}, "freshwater summary");
  EXPECT_EQ(s.Now().Row(), 15);
}

// The salinity range test: 20 and 40 pass, anything outside brings the warning.
struct SalinityCase {
  const char* typed;
  bool warns;
  float stored;  // after "k" when warned
};
// The values lie on both limits and just outside them. A typed "0" is a real entry that is stored
// and warned about, while an empty answer keeps the default of 35, so the two must not be
// confused.
constexpr SalinityCase kSalinityCases[] = {
    {"19.99", true, 19.99f}, {"40.01", true, 40.01f}, {"20", false, 20.0f},
    {"40", false, 40.0f},    {"0", true, 0.0f},       {"", false, 35.0f},
};

class SalinityWarning : public ::testing::TestWithParam<SalinityCase> {};

TEST_P(SalinityWarning, AppearsOnlyOutsideTheRangeAndKKeepsTheValue) {
  const SalinityCase& c = GetParam();
  std::vector<std::string> answers = {c.typed};
  if (c.warns) answers.push_back("k");
  // Six empty answers serve the prompts after the salinity. With the "k" a warned case needs eight
  // answers in all, otherwise seven.
  for (int i = 0; i < 6; ++i) answers.push_back("");
  ScriptedConsole s(answers);
  SampleConditions conditions;
  EnterSampleConditions(s.console, 1, conditions);

  EXPECT_EQ(conditions.sal, c.stored);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
  // The second wait tells the two paths apart: it is the question of the warning if there is one,
  // and the phosphate prompt if not.
  const ScreenModel& next = s.AtWait(1);
  if (c.warns) {
    ExpectRows(next, 15,
               {"    Most of the fits of the constants are only valid for 20 < Sal < 40.",
                "    The validity of the results are compromised by the use of this Sal.",
                "    Enter <K> to keep, anything else to re-enter:"},
               "warning");
    // The answer is read after the prompt, and rows 15 to 17 are cleared afterwards.
    EXPECT_EQ(next.Row(), 17);
    // The question has 49 characters with its indent and a blank after it, so the answer is typed
    // from column 51.
    EXPECT_EQ(next.Column(), 51);
    ExpectRows(s.AtWait(2), 15, {"", "", ""}, "after the warning");
  } else {
    EXPECT_EQ(next.Row(), 4) << "phosphate comes next without a warning";
    ExpectRows(next, 15, {"", "", ""}, "no warning");
  }
}

INSTANTIATE_TEST_SUITE_P(Range, SalinityWarning, ::testing::ValuesIn(kSalinityCases));

TEST(ConditionsForm, AKeptOutOfRangeSalinityIsWarnedAboutAndKKeepsIt) {
  ScriptedConsole s({"", "K", "", "", "", "", "", ""});
  SampleConditions c;
  // The salinity is out of range before the form opens and Enter keeps it. The range test must
  // therefore look at the resulting value and not only at typed text. The capital K is accepted
  // like the small one.
  c.sal = 45;
  EnterSampleConditions(s.console, 1, c);
  EXPECT_EQ(c.sal, 45.0f);
  EXPECT_EQ(Row(s.AtWait(1), 15),
            "    Most of the fits of the constants are only valid for 20 < Sal < 40.");
  EXPECT_EQ(Row(s.Now(), 3), "    Sal  =  45.00");
}

// Any answer but K or k discards the candidate and redraws the form with the old salinity.
class SalinityRefused : public ::testing::TestWithParam<const char*> {};

TEST_P(SalinityRefused, RedrawsTheFormAndAsksAgain) {
  // The refusal sends the form back to its first prompt, so after the first two answers a full set
  // of seven is needed.
  ScriptedConsole s({"45", GetParam(), "", "", "", "", "", "", ""});
  SampleConditions c;
  // A temperature other than the default shows that the redrawn form is filled from the current
  // conditions.
  c.tempIn = 12;
  EnterSampleConditions(s.console, 1, c);

  // The refused 45 must not have been stored: Enter at the repeated prompt keeps the old 35.
  EXPECT_EQ(c.sal, 35.0f);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
  // The third wait is the salinity again, on a freshly drawn form.
  const ScreenModel& redrawn = s.AtWait(2);
  std::vector<std::string> form = kDefaultForm;
  form[6] = "    Enter input temperature in deg C (12.00):";
  ExpectRows(redrawn, 1, form, "redrawn form");
  // This range includes rows 15 to 17, where the warning stood, so the redraw has to remove it
  // too.
  ExpectRows(redrawn, 12, {"", "", "", "", "", ""}, "below the redrawn form");
  EXPECT_EQ(redrawn.Row(), 3);
  EXPECT_EQ(redrawn.Column(), 24);
}

// "kk" and "keep" begin with the right letter but are refused, so the whole answer is compared and
// not its first character. An empty answer refuses as well.
INSTANTIATE_TEST_SUITE_P(Answers, SalinityRefused, ::testing::Values("", "x", "kk", "keep"));

// The given-parameter prompts print on the cursor's row and leave the cursor
// at column 1 of the row below.
enum class Prompt { Ta, Tc, Fco2, Pco2 };

// value is what the parameter holds before the prompt and what the prompt offers in brackets;
// stored is the expected result in mol/kg-SW or atm.
struct GivenCase {
  Prompt prompt;
  float value;
  const char* typed;
  const char* shown;
  float stored;
  const char* echo;
};
const GivenCase kGivenCases[] = {
    {Prompt::Ta, 0.0023f, "2350", "    Enter TA in umol/kg-SW (2300.0):", 2350 / 1000000.0f,
     "    TA   = 2350.0"},
    {Prompt::Ta, 0.0023f, "", "    Enter TA in umol/kg-SW (2300.0):", 0.0023f,
     "    TA   = 2300.0"},
    {Prompt::Tc, 0.0021f, "1999.96", "    Enter TC in umol/kg-SW (2100.0):",
     static_cast<float>(1999.96 / 1000000.0), "    TC   = 2000.0"},
    {Prompt::Fco2, 0.0006f, "350.04", "    Enter fCO2 in uatm ( 600.0):",
     static_cast<float>(350.04 / 1000000.0), "    fCO2 =  350.0"},
    {Prompt::Pco2, 0.0006f, "", "    Enter pCO2 in uatm ( 600.0):", 0.0006f,
     "    pCO2 =  600.0"},
    {Prompt::Pco2, 0.0006f, "12345", "    Enter pCO2 in uatm ( 600.0):",
     static_cast<float>(12345 / 1000000.0), "    pCO2 = %12345.0"},
};

class GivenPrompt : public ::testing::TestWithParam<GivenCase> {};

TEST_P(GivenPrompt, StoresTheTypedValueAndEchoesIt) {
  const GivenCase& c = GetParam();
  ScriptedConsole s({c.typed});
  s.console.MoveCursor(15, 1);
  // The prompt changes its argument in place, so each case works on a copy and the table stays as
  // it is.
  float value = c.value;
  switch (c.prompt) {
    case Prompt::Ta: EnterTa(s.console, value); break;
    case Prompt::Tc: EnterTc(s.console, value); break;
    case Prompt::Fco2: EnterFco2(s.console, value); break;
    case Prompt::Pco2: EnterPco2(s.console, value); break;
  }
  EXPECT_EQ(value, c.stored);
  EXPECT_EQ(Row(s.AtWait(0), 15), c.shown);
  // Prompt and echo share one row, so an exact match also shows that the longer prompt has been
  // blanked out behind the echo.
  EXPECT_EQ(Row(s.Now(), 15), c.echo);
  EXPECT_EQ(s.Now().Row(), 16);
  EXPECT_EQ(s.Now().Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Prompts, GivenPrompt, ::testing::ValuesIn(kGivenCases));

struct PhPromptCase {
  PhScale scale;
  const char* shown;
};
// The freshwater prompt names no scale. The others differ only in the name of theirs.
constexpr PhPromptCase kPhPrompts[] = {
    {PhScale::Total, "    Enter pH on the total scale (7.9000):"},
    {PhScale::Seawater, "    Enter pH on the seawater scale (7.9000):"},
    {PhScale::Free, "    Enter pH on the free scale (7.9000):"},
    {PhScale::Nbs, "    Enter pH on the NBS scale (7.9000):"},
    {PhScale::Fresh, "    Enter the pH (7.9000):"},
};

class PhPrompt : public ::testing::TestWithParam<PhPromptCase> {};

TEST_P(PhPrompt, NamesTheScaleAndStoresThePhUnchanged) {
  ScriptedConsole s({"8.1"});
  s.console.MoveCursor(16, 1);
  float ph = 7.9f;
  EnterPh(s.console, GetParam().scale, ph);
  // Unlike TA, TC and the gases, pH is not divided by 1000000 before it is stored.
  EXPECT_EQ(ph, 8.1f);
  EXPECT_EQ(Row(s.AtWait(0), 16), GetParam().shown);
  EXPECT_EQ(Row(s.Now(), 16), "    pH   = 8.1000");
  EXPECT_EQ(s.Now().Row(), 17);
}

INSTANTIATE_TEST_SUITE_P(Scales, PhPrompt, ::testing::ValuesIn(kPhPrompts));

TEST(PromptForValue, TheEchoCoversThePromptAndTheTypedText) {
  // Only the number at the start of the answer counts, so the word after it is ignored and 2.5 is
  // stored.
  ScriptedConsole s({"2.5 degrees"});
  float value = 1;
  // The prompt with its blank takes 46 columns and the 11 typed characters reach column 57, while
  // the echo ends in column 25. Columns 26 to 57 must therefore be overwritten with blanks, or
  // remains of the prompt and the answer would show behind the echo.
  PromptForValue(s.console, 7, "    Enter input temperature in deg C (##.##): ",
                 "    Input Temp  = ##.## C", value, 1, 40);
  EXPECT_EQ(value, 2.5f);
  EXPECT_EQ(Row(s.AtWait(0), 7), "    Enter input temperature in deg C ( 1.00):");
  EXPECT_EQ(Row(s.Now(), 7), "    Input Temp  =  2.50 C");
  EXPECT_EQ(s.Now().Row(), 8);
}

}  // namespace
}  // namespace ventiq

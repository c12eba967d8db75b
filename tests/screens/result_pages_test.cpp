// The result header, the main results page, the alkalinity breakdown, the
// notes on the constants and the no-solution text: every row as printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/result_pages.h"
#include "screens/screen_support.h"
#include "screens/screens.h"

namespace ventiq {
namespace {

using screens_test::ExpectRows;
using screens_test::Row;
using screens_test::ScriptedConsole;

// A row with text from column 1 and more text from column 53.
std::string WithColumn53(std::string left, const std::string& right) {
  // The left text is padded with blanks to 52 characters, so the right text starts in column 53.
  // "TA = 2300.0 umol/kg-SW" has 22 characters and gets 30 blanks. A left text longer than 52
  // would be cut.
  left.resize(52, ' ');
  return left + right;
}

// In order TA, TC, pH, fCO2 and pCO2, as fractions that the header multiplies by 1000000 for
// display. The two gas values differ on purpose: 340.0 or 350.0 in a row tells which of them was
// printed.
const CarbonState kGiven{0.0023f, 0.0021f, 8.0f, 0.00034f, 0.00035f};

// Only the nutrients and the output pressure are set. The expected salinity of 35.00 and the
// temperatures of 20.00 and 5.00 come from the defaults of SampleConditions, so changing those
// defaults breaks the rows below.
SampleConditions Conditions() {
  SampleConditions c;
  c.tp = 0.0000015f;
  c.tsi = 0.0000125f;
  c.presOut = 1000;
  return c;
}

// These five rows fill rows 4 to 8 under the three given rows, which is why the cursor is expected
// on row 9 afterwards.
const std::vector<std::string> kConditionRows = {
    std::string(80, '-'),
    "                           Input conditions:        Output conditions:",
    "                           Temp = 20.00 deg C       Temp =  5.00 deg C",
    "                           Pres =     0 dbar        Pres =  1000 dbar",
    "",
};

// row1 and row2 are only the left halves of the first two rows. The test appends the nutrients to
// them at column 53.
struct HeaderCase {
  InputPair pair;
  PhScale scale;
  const char* co2Choice;
  const char* row1;
  const char* row2;
};
// Each pair fixes which two of the five given values are shown, so a swapped pair number shows up
// as a wrong row. The gas choice matters only for pairs 3, 5 and 6; pair 6 is run with both "f"
// and "p" to see the label and the value change together.
constexpr HeaderCase kHeaderCases[] = {
    {1, PhScale::Total, "f", "TA = 2300.0 umol/kg-SW", "TC = 2100.0 umol/kg-SW"},
    {2, PhScale::Seawater, "f", "TA = 2300.0 umol/kg-SW", "pH = 8.0000 on the seawater scale"},
    {3, PhScale::Total, "p", "TA = 2300.0 umol/kg-SW", "pCO2 =  350.0 uatm"},
    {4, PhScale::Nbs, "f", "TC = 2100.0 umol/kg-SW", "pH = 8.0000 on the NBS scale"},
    {5, PhScale::Total, "f", "TC = 2100.0 umol/kg-SW", "fCO2 =  340.0 uatm"},
    {6, PhScale::Free, "f", "pH = 8.0000 on the free scale", "fCO2 =  340.0 uatm"},
    {6, PhScale::Free, "p", "pH = 8.0000 on the free scale", "pCO2 =  350.0 uatm"},
};

class ResultHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ResultHeader, ShowsTheGivenPairNutrientsAndConditions) {
  const HeaderCase& c = GetParam();
  ScriptedConsole s;
  // The screen is not empty when the header is drawn. Rows are compared whole, so any of this text
  // surviving within the checked rows would fail the test.
  PrintText(s.console, "left over from the page before");
  ShowResultHeader(s.console, c.pair, c.scale, c.co2Choice, kGiven, Conditions());

  ExpectRows(s.Now(), 1,
             {WithColumn53(c.row1, "Phos =   1.5 umol/kg-SW"),
              WithColumn53(c.row2, "Sili =  12.5 umol/kg-SW"), "Sal = 35.00"},
             "given rows");
  // The condition rows do not depend on the pair or the scale, so one list serves every case.
  ExpectRows(s.Now(), 4, kConditionRows, "condition rows");
  EXPECT_EQ(s.Now().Row(), 9);
  EXPECT_EQ(s.Now().Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ResultHeader, ::testing::ValuesIn(kHeaderCases));

TEST(ResultHeaderFreshwater, ShowsNoNutrientsAndNoScalePhrase) {
  ScriptedConsole s;
  // The phosphate and silicate values stay above zero here, so their absence from the expected
  // rows shows that the header leaves them out for freshwater, not that there was nothing to
  // print.
  SampleConditions c = Conditions();
  c.sal = 0;
  ShowResultHeader(s.console, 4, PhScale::Fresh, "f", kGiven, c);
  ExpectRows(s.Now(), 1, {"TC = 2100.0 umol/kg-SW", "pH = 8.0000", "Sal =  0.00"}, "rows 1-3");
  ExpectRows(s.Now(), 4, kConditionRows, "condition rows");
  EXPECT_EQ(s.Now().Row(), 9);
}

// In order fCO2, pCO2, xCO2, Revelle factor and Omega for calcite and aragonite. The gases are
// fractions shown times 1000000, so 0.0004 prints as 400.0; the other three print as they are,
// with two decimals.
const MainResults kIn{0.0004f, 0.000401f, 0.00041f, 10.5f, 4.25f, 2.75f};
const MainResults kOut{0.00025f, 0.000251f, 0.00026f, 11.25f, 3.5f, 2.25f};

// The start of the page is the same for each choice tested, including the blank row at the end.
// What follows it depends on the choice.
const std::vector<std::string> kGasRows = {
    "    fCO2 (uatm)                 400.0                    250.0",
    "    pCO2 (uatm)                 401.0                    251.0",
    "    xCO2 in dry air at 1 atm    410.0 ppm                260.0 ppm",
    "",
};
constexpr const char* kRevelleRow = "    Revelle factor              10.50                    11.25";
constexpr const char* kCalciteRow = "    Omega for calcite            4.25                     3.50";
constexpr const char* kAragoniteRow = "    Omega for aragonite          2.75                     2.25";

// The first list is taken by value, so the shared row lists are copied and stay unchanged for the
// next case.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct MainResultsCase {
  ConstantsChoice choice;
  std::vector<std::string> rows;  // from row 9 to the end of the output
};

// This table is built at start-up from kGasRows, which therefore has to be defined above it in the
// same source. Choices 6 and 7 put a remark before the Revelle row and so run two rows longer than
// choices 1 and 5; choice 8 ends after the Revelle factor and two blanks, without the Omega rows.
const MainResultsCase kMainCases[] = {
    {1, Concat(kGasRows, {"", kRevelleRow, "", "", kCalciteRow, kAragoniteRow})},
    {5, Concat(kGasRows, {"", kRevelleRow, "", "", kCalciteRow, kAragoniteRow})},
    {6, Concat(kGasRows, {"    GEOSECS does not distinguish between fCO2 and pCO2.", "", "",
                          kRevelleRow, "", "", kCalciteRow, kAragoniteRow})},
    {7, Concat(kGasRows, {"    Peng et al do not distinguish between fCO2 and pCO2.", "", "",
                          kRevelleRow, "", "", kCalciteRow, kAragoniteRow})},
    {8, Concat(kGasRows, {"", kRevelleRow, "", ""})},
};

class MainResultsPage : public ::testing::TestWithParam<MainResultsCase> {};

TEST_P(MainResultsPage, StandsUnderTheConditionTitles) {
  const MainResultsCase& c = GetParam();
  ScriptedConsole s;
  s.console.MoveCursor(9, 1);
  ShowMainResults(s.console, c.choice, kIn, kOut);
  ExpectRows(s.Now(), 9, c.rows, "main results");
  // The cursor has to stop on the row after the last expected one. Choice 1 has 4 + 6 = 10 rows,
  // so it ends on row 19; choice 8 has 8 and ends on row 17.
  const int end = 9 + static_cast<int>(c.rows.size());
  EXPECT_EQ(s.Now().Row(), end);
  EXPECT_EQ(Row(s.Now(), end), "") << "nothing after the last line";
}

INSTANTIATE_TEST_SUITE_P(Choices, MainResultsPage, ::testing::ValuesIn(kMainCases));

// A number too wide for its field is printed in full behind a percent sign instead of being cut,
// which pushes the rest of the row to the right.
TEST(MainResultsPage, ValuesTooWideOverflowAndTwoDecimalsRoundToOne) {
  ScriptedConsole s;
  s.console.MoveCursor(9, 1);
  MainResults in = kIn;
  in.pco2 = 0.00040126f;   // 401.26 uatm
  in.fco2 = 0.0123456f;    // five integer digits
  ShowMainResults(s.console, 1, in, kOut);
  EXPECT_EQ(Row(s.Now(), 9), "    fCO2 (uatm)                %12345.6                    250.0");
  // 401.26 must come out as 401.3; cutting off the second decimal would give 401.2.
  EXPECT_EQ(Row(s.Now(), 10), "    pCO2 (uatm)                 401.3                    251.0");
}

// Contributions to TA and TC: in 1800 HCO3, 200 CO3; out 1700 HCO3, 250 CO3 (umol/kg-SW).
DerivedResults In() {
  DerivedResults d;
  d.hco3 = 0.0018f;
  d.co3 = 0.0002f;
  d.bAlk = 0.0001f;
  d.oh = 0.000005f;
  d.pAlk = 0.000001f;
  d.siAlk = 0.000002f;
  return d;
}
// The output values differ from the input ones in each contribution, so a column filled from the
// wrong side is noticed. The carbonate alkalinity is the exception: 1700 + 2 * 250 gives 2200, the
// same as 1800 + 2 * 200.
DerivedResults Out() {
  DerivedResults d;
  d.hco3 = 0.0017f;
  d.co3 = 0.00025f;
  d.bAlk = 0.00009f;
  d.oh = 0.000002f;
  d.pAlk = 0.0000005f;
  d.siAlk = 0.0000015f;
  return d;
}

// C Alk counts CO3 twice, because each carbonate ion carries two charges: 1800 + 2 * 200 = 2200.
constexpr const char* kCAlk = "             C Alk              2200.0                  2200.0";
constexpr const char* kBoron = "             Boron Alk           100.0                    90.0";
constexpr const char* kOh = "             OH                    5.0                     2.0";
constexpr const char* kPhos = "             Phos Alk              1.0                     0.5";
constexpr const char* kSili = "             Sili Alk              2.0                     1.5";
constexpr const char* kSeparator = "                                ------                  ------";
// The total is the TA handed to the page, not the sum of the rows above it. The input
// contributions add up to 2200 + 100 + 5 + 1 + 2 = 2308, yet 2300.0 is expected.
constexpr const char* kTotalAlk = "        Total Alkalinity:       2300.0                  2300.0";
// The CO2* figures are what is left of TC after the other two: 2050 - 1800 - 200 = 50 for input
// and 2050 - 1700 - 250 = 100 for output.
const std::vector<std::string> kCarbonRows = {
    "             HCO3-              1800.0                  1700.0",
    "             CO3--               200.0                   250.0",
    "             CO2*                 50.0                   100.0",
    kSeparator,
    "        Total Inorganic C:      2050.0                  2050.0",
};

struct BreakdownCase {
  ConstantsChoice choice;
  std::vector<std::string> rows;
};
// Which rows appear depends on the choice alone, since each case gets the same nonzero
// contributions. Choice 6 drops OH, phosphate and silicate and says so; choice 8 drops boron and
// the nutrients but keeps OH. The carbon rows close the page in each case.
const BreakdownCase kBreakdownCases[] = {
    {1, Concat({kCAlk, kBoron, kOh, kPhos, kSili, kSeparator, kTotalAlk, "", ""}, kCarbonRows)},
    {7, Concat({kCAlk, kBoron, kOh, kPhos, kSili, kSeparator, kTotalAlk, "", ""}, kCarbonRows)},
    {6, Concat({kCAlk, kBoron, kSeparator, kTotalAlk, "",
                "        GEOSECS does not include OH, phosphate, or silicate.", "", ""},
               kCarbonRows)},
    {8, Concat({kCAlk, kOh, kSeparator, kTotalAlk, "", ""}, kCarbonRows)},
};

class AlkalinityBreakdown : public ::testing::TestWithParam<BreakdownCase> {};

TEST_P(AlkalinityBreakdown, ShowsTheContributionsOfTheChoiceAndBothTotals) {
  const BreakdownCase& c = GetParam();
  ScriptedConsole s;
  s.console.MoveCursor(9, 1);
  // TA is passed as 2300 and TC as 2050 umol/kg-SW, once for both columns, because the totals do
  // not change between input and output conditions.
  ShowAlkalinityBreakdown(s.console, c.choice, 0.0023f, 0.00205f, In(), Out());
  ExpectRows(s.Now(), 9, c.rows, "breakdown");
  EXPECT_EQ(s.Now().Row(), 9 + static_cast<int>(c.rows.size()));
  EXPECT_EQ(s.Now().Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, AlkalinityBreakdown, ::testing::ValuesIn(kBreakdownCases));

TEST(AlkalinityBreakdown, NegativeAndOversizedContributionsPrintAsTheirPicturesAllow) {
  ScriptedConsole s;
  DerivedResults in = In();
  // -0.03 umol/kg-SW rounds to zero at one decimal and is expected as -0.0.
  in.oh = -0.00000003f;  // rounds to zero but keeps its sign
  in.bAlk = 0.0123456f;  // five integer digits in umol/kg-SW
  ShowAlkalinityBreakdown(s.console, 1, 0.0023f, 0.00205f, in, Out());
  // The cursor was not moved first, so the page starts on row 1 and Boron Alk, its second line,
  // stands on row 2.
  EXPECT_EQ(Row(s.Now(), 2), "             Boron Alk          %12345.6                    90.0");
  EXPECT_EQ(Row(s.Now(), 3), "             OH                   -0.0                     2.0");
}

struct NoteCase {
  ConstantsChoice choice;
  const char* line;
};
// Only the last line of the note depends on the choice. Choices 4, 6 and 7 all name Mehrbach but
// quote different precisions, so they cannot share one text.
constexpr NoteCase kNotes[] = {
    {1, "Roy's K1, K2; 2s PRECISION about 2% in K1, 1.5% in K2."},
    {2, "Goyet and Poisson's K1, K2; 2s PRECISION about 2.5% in K1, 4.5% in K2."},
    {3, "Hansson's K1, K2; 2s PRECISION about 3% in K1, 4% in K2."},
    {4, "Mehrbach's K1, K2; 2s PRECISION about 2.5% in K1, 4.5% in K2."},
    {5, "Dickson and Millero's K1, K2; 2s PRECISION about 4% in K1, 6% in K2."},
    {6, "GEOSECS choice; Mehrbach's K1, K2; 2s PRECISION about 1.2% in K1, 2.0% in K2."},
    {7, "Peng choice; Mehrbach's K1, K2; 2s PRECISION about 1.2% in K1, 2.0% in K2."},
    {8, "Freshwater; K1, K2 from Millero; 2s PRECISION about .5% in K1, .7% in K2."},
};

class ConstantsNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(ConstantsNote, NamesTheK0SourceAndThePrecisionOfTheChoice) {
  ScriptedConsole s;
  s.console.MoveCursor(20, 1);
  ShowConstantsNote(s.console, GetParam().choice);
  ExpectRows(s.Now(), 20,
             {"", "There will be additional uncertainties due to constants at output conditions.",
              "K0 from Weiss, 1974. Estimates of its ACCURACY vary from .2% to .5%.",
              GetParam().line},
             "note");
  // One blank row and three lines of text starting on row 20 leave the cursor on row 24.
  EXPECT_EQ(s.Now().Row(), 24);
}

INSTANTIATE_TEST_SUITE_P(Choices, ConstantsNote, ::testing::ValuesIn(kNotes));

TEST(NoSolution, ExplainsTheConditionAndWaitsForOneLine) {
  ScriptedConsole s({"whatever"});
  s.console.MoveCursor(9, 1);
  ShowNoSolution(s.console);
  // The text is checked as it stood when the answer was asked for, which proves that the
  // explanation is on the screen before the program waits.
  ExpectRows(s.AtWait(0), 9,
             {"", "    Since TC = HCO3 + CO3 + (fCO2 * K0), (fCO2 * K0) must be < TC.",
              "    For the combination of TC and fCO2 (or pCO2) entered this condition",
              "    is violated or else is so close that it becomes so when calculating",
              "    sensitivity to input conditions.", "",
              "    Please retry - hit <enter> to continue."},
             "no solution");
  // The last line has 43 characters with its indent, and a blank follows it, so typing starts in
  // column 45. Row strips that blank, so only the cursor position shows it.
  EXPECT_EQ(s.AtWait(0).Column(), 45);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
}

}  // namespace
}  // namespace ventiq

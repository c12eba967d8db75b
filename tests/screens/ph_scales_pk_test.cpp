// The pH-scale and pK page: which lines each constants choice shows, and that
// its numbers are recomputed from TA and TC at both sets of conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chemistry/chemistry.h"
#include "screens/result_pages.h"
#include "screens/sample_state.h"
#include "screens/screen_support.h"

namespace ventiq {
namespace {

using screens_test::ComputedSample;
using screens_test::Row;
using screens_test::SampleSetup;
using screens_test::ScriptedConsole;

// Runs the page on a console of its own and returns the screen as it stands afterwards. The cursor
// is put on row 9 first because the page prints from where the cursor is; the row numbers in the
// tests below count from that start.
ScreenModel PageOf(ProgramState& s) {
  ScriptedConsole c;
  c.console.MoveCursor(9, 1);
  ShowPhScalesAndPk(c.console, s.options.phScale, s.options.constantsChoice,
                    s.options.kso4Choice, s.input.ta, s.input.tc, s.conditions.sal, s.constants,
                    s.totals, s.conditions.tempIn, s.conditions.presIn, s.conditions.tempOut,
                    s.conditions.presOut);
  return c.Now();
}

// The values the page should show at one set of conditions, from the engine.
struct Expected {
  // On the scale chosen in the options. The freshwater test compares this value, the seawater test
  // the converted ones in scales.
  float pH;
  PhOnAllScales scales;
  float fH;
  double pK1, pK2, pKW, pKB;
};

// Solves pH again from TA and TC with constants computed for t and p, so the expected numbers do
// not come from the page. It works on a copy of the totals, which leaves the sample as it was.
Expected At(const ProgramState& s, float t, float p) {
  ConstantSet k;
  TotalSet totals = s.totals;
  const RunOptions& o = s.options;
  const GasFactors gas =
      ComputeConstants(o.phScale, o.constantsChoice, o.kso4Choice, s.conditions.sal, t, p, k, totals);
  // Choice 7 takes total phosphate off TA before solving: a TA of 0.002300 with a TP of 0.000002
  // is solved as 0.002298. TP is read from totals, so this has to follow ComputeConstants.
  const float ta = o.constantsChoice == 7 ? s.input.ta - totals.TP : s.input.ta;
  const float pH = SolvePhFromTaTc(ta, s.input.tc, k, totals);
  return {pH, ConvertPhToAllScales(o.phScale, pH, k, totals, gas.fH), gas.fH,
          -std::log10(k.K1), -std::log10(k.K2), -std::log10(k.KW), -std::log10(k.KB)};
}

// The label of a row, and the two numbers at columns 33 and 57.
struct Line {
  std::string label;
  double in = 0, out = 0;
};

// substr counts from 0, so offsets 32 and 56 are columns 33 and 57. stod skips leading blanks but
// throws on a blank field, so use this only on rows that hold both numbers.
Line LineAt(const ScreenModel& screen, int row) {
  const std::string text = screen.RowText(row);
  return {text.substr(0, 26), std::stod(text.substr(32, 6)), std::stod(text.substr(56, 6))};
}

// The tolerance is half a unit of the third decimal plus a little for float rounding: 8.0504 shown
// as 8.050 is off by 0.0004 and passes, shown as 8.051 it is off by 0.0006 and fails.
void ExpectLine(const ScreenModel& screen, int row, const char* label, double in, double out) {
  const Line line = LineAt(screen, row);
  EXPECT_EQ(line.label, label) << "row " << row;
  EXPECT_NEAR(line.in, in, 0.0005 + 1e-6) << "row " << row << " " << line.label;
  EXPECT_NEAR(line.out, out, 0.0005 + 1e-6) << "row " << row << " " << line.label;
}

// Labels are padded to 26 characters, the width LineAt cuts out, since the comparison includes the
// trailing blanks.
constexpr const char* kPk1 = "            pK1           ";
constexpr const char* kPk2 = "            pK2           ";
constexpr const char* kPkW = "            pKW           ";
constexpr const char* kPkB = "            pKB           ";

TEST(PhScalesAndPk, ShowsAllScalesAndFourPkValuesForSeawater) {
  ProgramState s = ComputedSample({1, "f", 1});
  const ScreenModel page = PageOf(s);
  const Expected in = At(s, s.conditions.tempIn, s.conditions.presIn);
  const Expected out = At(s, s.conditions.tempOut, s.conditions.presOut);
  ExpectLine(page, 9, "       pHtot (mol/kg-SW)  ", in.scales.pHtot, out.scales.pHtot);
  ExpectLine(page, 10, "       pHsws (mol/kg-SW)  ", in.scales.pHsws, out.scales.pHsws);
  ExpectLine(page, 11, "       pHfree (mol/kg-SW) ", in.scales.pHfree, out.scales.pHfree);
  ExpectLine(page, 12, "       pHNBS (mol/kg-H2O) ", in.scales.pHNBS, out.scales.pHNBS);
  ExpectLine(page, 13, "       fH                 ", in.fH, out.fH);
  EXPECT_EQ(Row(page, 14), "");
  EXPECT_EQ(Row(page, 15), "");
  EXPECT_EQ(Row(page, 16), "    These are on the pHtot scale (mol/kg-SW):");
  ExpectLine(page, 17, kPk1, in.pK1, out.pK1);
  ExpectLine(page, 18, kPk2, in.pK2, out.pK2);
  ExpectLine(page, 19, kPkW, in.pKW, out.pKW);
  ExpectLine(page, 20, kPkB, in.pKB, out.pKB);
  // The cursor rests on the row after the last line printed.
  EXPECT_EQ(page.Row(), 21);
  // The page's pH on the chosen scale is the driver's, recomputed.
  EXPECT_NEAR(LineAt(page, 9).in, s.input.ph, 0.0005 + 1e-6);
  EXPECT_NEAR(LineAt(page, 9).out, s.phOut, 0.0005 + 1e-6);
}

// Without pKW the pKB line moves up to row 19, so row 20 must be empty; a gap left at row 19 would
// fail.
TEST(PhScalesAndPk, GeosecsHasNoPkWLine) {
  ProgramState s = ComputedSample({4, "f", 6, PhScale::Seawater});
  const ScreenModel page = PageOf(s);
  const Expected in = At(s, s.conditions.tempIn, s.conditions.presIn);
  const Expected out = At(s, s.conditions.tempOut, s.conditions.presOut);
  EXPECT_EQ(Row(page, 16), "    These are on the pHsws scale (mol/kg-SW):");
  ExpectLine(page, 17, kPk1, in.pK1, out.pK1);
  ExpectLine(page, 18, kPk2, in.pK2, out.pK2);
  ExpectLine(page, 19, kPkB, in.pKB, out.pKB);
  EXPECT_EQ(Row(page, 20), "");
}

TEST(PhScalesAndPk, NbsScaleNamesKgOfWater) {
  ProgramState s = ComputedSample({1, "f", 2, PhScale::Nbs});
  // The unit in the sentence changes with the scale, not just the scale's name.
  EXPECT_EQ(Row(PageOf(s), 16), "    These are on the pHNBS scale (mol/kg-H2O):");
}

TEST(PhScalesAndPk, FreshwaterShowsPhAndThreePkValuesOnly) {
  ProgramState s = ComputedSample({1, "f", 8});
  const ScreenModel page = PageOf(s);
  const Expected in = At(s, s.conditions.tempIn, s.conditions.presIn);
  const Expected out = At(s, s.conditions.tempOut, s.conditions.presOut);
  ExpectLine(page, 9, "            pH            ", in.pH, out.pH);
  EXPECT_EQ(Row(page, 10), "");
  ExpectLine(page, 11, kPk1, in.pK1, out.pK1);
  ExpectLine(page, 12, kPk2, in.pK2, out.pK2);
  ExpectLine(page, 13, kPkW, in.pKW, out.pKW);
  // Row 14 comes right after pKW, so no pKB line was printed below it.
  EXPECT_EQ(page.Row(), 14);
  // No scale lines, no fH and no scale sentence.
  EXPECT_EQ(page.Text().find("These are"), std::string::npos);
  EXPECT_EQ(page.Text().find("fH"), std::string::npos);
}

// The output conditions are changed after the sample was computed, so s.phOut still belongs to the
// old ones and is not compared here. TP is set above zero because taking off a zero TP would not
// show in TA.
TEST(PhScalesAndPk, EqualConditionsGiveEqualColumnsAndPengLeavesTaAlone) {
  SampleSetup setup{3, "f", 7};
  setup.tp = 0.000002f;
  ProgramState s = ComputedSample(setup);
  s.conditions.tempOut = s.conditions.tempIn;
  s.conditions.presOut = s.conditions.presIn;
  const float ta = s.input.ta;
  const ScreenModel page = PageOf(s);
  // Rows 14 to 16 hold no number pairs and are left out. The printed digits are compared as text,
  // without a tolerance.
  for (int row : {9, 10, 11, 12, 13, 17, 18, 19, 20}) {
    EXPECT_EQ(page.RowText(row).substr(32, 6), page.RowText(row).substr(56, 6)) << "row " << row;
  }
  // Exact equality: the phosphate correction may only act on a working value, never on the
  // sample's own TA.
  EXPECT_EQ(s.input.ta, ta);
  EXPECT_NEAR(LineAt(page, 9).in, s.input.ph, 0.0005 + 1e-6);
}

}  // namespace
}  // namespace ventiq

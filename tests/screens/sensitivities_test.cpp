// The sensitivity page. The printed changes are checked against forward
// differences that the test forms itself from the engine, one recomputation of
// the sample per stepped input; then the layout of the rows, the restoration of
// TA, TC and salinity, and the pair-5 case without a solution.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/chemistry.h"
#include "screens/result_pages.h"
#include "screens/sample_state.h"
#include "screens/screen_support.h"
#include "screens/sensitivities.h"

namespace ventiq {
namespace {

using screens_test::ComputedSample;
using screens_test::ExpectRows;
using screens_test::Row;
using screens_test::SampleSetup;
using screens_test::ScriptedConsole;

bool Pco2Mode(const ProgramState& s) { return s.options.co2Choice == "p"; }

// The page drawn from row 9 on a fresh screen.
ScreenModel PageOf(ProgramState& state) {
  ScriptedConsole s;
  s.console.MoveCursor(9, 1);
  ShowSensitivities(s.console, state);
  return s.Now();
}

// The four number fields of a table row: input columns at 28 and 36, output
// columns at 53 and 61, six characters each; blank fields are empty.
std::vector<std::optional<double>> Fields(const ScreenModel& screen, int row) {
  const std::string text = screen.RowText(row);
  std::vector<std::optional<double>> fields;
  for (int column : {28, 36, 53, 61}) {
    const std::string field = text.substr(static_cast<std::size_t>(column - 1), 6);
    if (field.find_first_not_of(' ') == std::string::npos) {
      fields.emplace_back();
    } else {
      fields.emplace_back(std::stod(field));
    }
  }
  return fields;
}

// One recomputation of the sample with some inputs changed, written the plain
// way: constants at the (stepped) input conditions, K's scaled, the pair's
// solvers, then pH and the gas at output conditions from TA and TC.
struct Stepped {
  float ta, tc, ph, fco2, pco2, sal, t, p;
  double k0 = 1, k1 = 1, k2 = 1;
};

struct Outcome {
  float ta = 0, tc = 0, ph = 0, fco2 = 0, pco2 = 0;
  PhFco2Pco2 out;
};

Stepped BaseInputs(const ProgramState& s) {
  return {s.input.ta, s.input.tc, s.input.ph, s.input.fco2, s.input.pco2,
          s.conditions.sal, s.conditions.tempIn, s.conditions.presIn};
}

Outcome Recompute(const ProgramState& s, const Stepped& x) {
  const RunOptions& o = s.options;
  ConstantSet k;
  TotalSet totals = s.totals;
  const GasFactors gas = ComputeConstants(o.phScale, o.constantsChoice, o.kso4Choice, x.sal, x.t,
                                          x.p, k, totals);
  const float k0 = static_cast<float>(gas.K0 * x.k0);
  k.K1 = static_cast<float>(k.K1 * x.k1);
  k.K2 = static_cast<float>(k.K2 * x.k2);
  Outcome r{x.ta, x.tc, x.ph, x.fco2, x.pco2, {}};
  // With pCO2 given, the gas the solvers see is pCO2 times the fugacity factor.
  if (Pco2Mode(s)) r.fco2 = static_cast<float>(static_cast<double>(x.pco2) * gas.fugacityFactor);
  switch (o.inputPair) {
    case 1:
      r.ph = SolvePhFromTaTc(r.ta, r.tc, k, totals);
      r.fco2 = SolveFco2FromTcPh(r.tc, r.ph, k0, k.K1, k.K2);
      break;
    case 2:
      r.tc = SolveTcFromTaPh(r.ta, r.ph, k, totals);
      r.fco2 = SolveFco2FromTcPh(r.tc, r.ph, k0, k.K1, k.K2);
      break;
    case 3:
      r.ph = SolvePhFromTaFco2(r.ta, r.fco2, k0, k, totals);
      r.tc = SolveTcFromTaPh(r.ta, r.ph, k, totals);
      break;
    case 4:
      r.ta = SolveTaFromTcPh(r.tc, r.ph, k, totals);
      r.fco2 = SolveFco2FromTcPh(r.tc, r.ph, k0, k.K1, k.K2);
      break;
    case 5:
      r.ph = SolvePhFromTcFco2(r.tc, r.fco2, k0, k.K1, k.K2);
      r.ta = SolveTaFromTcPh(r.tc, r.ph, k, totals);
      break;
    case 6:
      r.tc = SolveTcFromPhFco2(r.ph, r.fco2, k0, k.K1, k.K2);
      r.ta = SolveTaFromTcPh(r.tc, r.ph, k, totals);
      break;
  }
  r.pco2 = static_cast<float>(static_cast<double>(r.fco2) / gas.fugacityFactor);
  r.out = SolveFromTaTc(o.phScale, o.constantsChoice, o.kso4Choice, r.ta, r.tc, x.sal, k, totals,
                        s.conditions.tempOut, s.conditions.presOut);
  return r;
}

// The input columns of each pair, as values of an outcome, and their display factor.
struct ColumnValues {
  double in1, in2, phOut, gasOut;
};

ColumnValues Columns(const ProgramState& s, const Outcome& r) {
  const double gasIn = Pco2Mode(s) ? r.pco2 : r.fco2;
  const double gasOut = Pco2Mode(s) ? r.out.pCO2 : r.out.fCO2;
  constexpr double u = 1000000.0;  // umol/kg-SW and uatm
  switch (s.options.inputPair) {
    case 1: return {r.ph, gasIn * u, r.out.pH, gasOut * u};
    case 2: return {r.tc * u, gasIn * u, r.out.pH, gasOut * u};
    case 3: return {r.tc * u, r.ph, r.out.pH, gasOut * u};
    case 4: return {r.ta * u, gasIn * u, r.out.pH, gasOut * u};
    case 5: return {r.ta * u, r.ph, r.out.pH, gasOut * u};
    default: return {r.ta * u, r.tc * u, r.out.pH, gasOut * u};
  }
}

ColumnValues BaseColumns(const ProgramState& s) {
  Outcome base{s.input.ta, s.input.tc, s.input.ph, s.input.fco2, s.input.pco2,
               {s.phOut, s.fco2Out, s.pco2Out}};
  return Columns(s, base);
}

// A row of the page: the inputs changed, and how many such changes the row
// reports (the pressure row: the change for 100 dbar, found for 1 dbar).
struct RowStep {
  const char* label;
  Stepped inputs;
  double scale;
};

std::vector<RowStep> RowsOf(const ProgramState& s) {
  const Stepped base = BaseInputs(s);
  auto with = [&](auto change) {
    Stepped x = base;
    change(x);
    return x;
  };
  const bool p = Pco2Mode(s);
  const RowStep ta{"    1 umol/kg in TA        ", with([](Stepped& x) { x.ta += 1e-6f; }), 1};
  const RowStep tc{"    1 umol/kg in TC        ", with([](Stepped& x) { x.tc += 1e-6f; }), 1};
  const RowStep ph{"    .001 in input pH       ", with([](Stepped& x) { x.ph += 0.001f; }), 1};
  const RowStep gas{p ? "    1 uatm in input pCO2   " : "    1 uatm in input fCO2   ",
                    with([p](Stepped& x) { (p ? x.pco2 : x.fco2) += 1e-6f; }), 1};
  std::vector<RowStep> rows;
  switch (s.options.inputPair) {
    case 1: rows = {ta, tc}; break;
    case 2: rows = {ta, ph}; break;
    case 3: rows = {ta, gas}; break;
    case 4: rows = {tc, ph}; break;
    case 5: rows = {tc, gas}; break;
    default: rows = {ph, gas}; break;
  }
  if (s.options.constantsChoice != 8) {
    rows.push_back({"    1 in salinity          ", with([](Stepped& x) { x.sal += 1; }), 1});
  }
  rows.push_back({"    1 deg C in input T     ", with([](Stepped& x) { x.t += 1; }), 1});
  rows.push_back({"    100 dbar in input P    ", with([](Stepped& x) { x.p += 1; }), 100});
  rows.push_back({"", with([](Stepped& x) { x.k0 = 1.01; }), 1});
  rows.push_back({"    1% K1 at input T, P    ", with([](Stepped& x) { x.k1 = 1.01; }), 1});
  rows.push_back({"    1% K2 at input T, P    ", with([](Stepped& x) { x.k2 = 1.01; }), 1});
  return rows;
}

// Half a unit of the last printed digit, and a little for the engine's own rounding.
double Tolerance(int field, const ProgramState& s, double expected) {
  const bool phField = field == 2 || (field == 1 && (s.options.inputPair == 3 ||
                                                     s.options.inputPair == 5)) ||
                       (field == 0 && s.options.inputPair == 1);
  return (phField ? 0.00005 : 0.05) + 0.002 * std::fabs(expected) + 1e-9;
}

void ExpectPrintedDifferences(const SampleSetup& setup) {
  ProgramState state = ComputedSample(setup);
  const ScreenModel page = PageOf(state);
  const ColumnValues base = BaseColumns(state);
  const std::vector<RowStep> rows = RowsOf(state);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = 12 + static_cast<int>(i);
    if (*rows[i].label) {
      EXPECT_EQ(page.RowText(row).substr(0, 27), rows[i].label);
    }
    const ColumnValues stepped = Columns(state, Recompute(state, rows[i].inputs));
    const double f = rows[i].scale;
    const double expected[4] = {(stepped.in1 - base.in1) * f, (stepped.in2 - base.in2) * f,
                                (stepped.phOut - base.phOut) * f,
                                (stepped.gasOut - base.gasOut) * f};
    const auto fields = Fields(page, row);
    for (int k = 0; k < 4; ++k) {
      if (!fields[static_cast<std::size_t>(k)]) continue;
      EXPECT_NEAR(*fields[static_cast<std::size_t>(k)], expected[k], Tolerance(k, state, expected[k]))
          << "row " << row << " \"" << Row(page, row) << "\", field " << k + 1;
    }
  }
}

TEST(SensitivityDifferences, Pair1TaTc) { ExpectPrintedDifferences({1, "f"}); }
TEST(SensitivityDifferences, Pair1InPco2Mode) { ExpectPrintedDifferences({1, "p"}); }
TEST(SensitivityDifferences, Pair2TaPh) { ExpectPrintedDifferences({2, "f"}); }
TEST(SensitivityDifferences, Pair3InPco2Mode) { ExpectPrintedDifferences({3, "p"}); }
TEST(SensitivityDifferences, Pair4TcPhOnTheSeawaterScale) {
  ExpectPrintedDifferences({4, "f", 4, PhScale::Seawater, 0.000002f, 0.00001f});
}
TEST(SensitivityDifferences, Pair5TcFco2) { ExpectPrintedDifferences({5, "f"}); }
TEST(SensitivityDifferences, Pair6InPco2Mode) { ExpectPrintedDifferences({6, "p"}); }

TEST(SensitivityLayout, Pair1HasTwoNumberRowsAndAOneNumberK0Row) {
  ProgramState state = ComputedSample({1, "f"});
  const ScreenModel page = PageOf(state);
  ExpectRows(page, 9,
             {"                           pHtot    fCO2            pHtot    fCO2",
              "    change per             ------  ------           ------  ------"},
             "heading");
  EXPECT_EQ(page.RowText(11).substr(0, 27), "     \\ /                   ");
  // Output columns on the TA, TC and salinity rows only; K0 shows the fCO2 change alone.
  const bool hasField[8][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 0},
                               {1, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}};
  for (int i = 0; i < 8; ++i) {
    const auto fields = Fields(page, 12 + i);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(fields[static_cast<std::size_t>(k)].has_value(), hasField[i][k])
          << "row " << 12 + i << " field " << k + 1 << ": \"" << Row(page, 12 + i) << "\"";
    }
  }
  EXPECT_EQ(page.RowText(17).substr(0, 41), "    1% K0 at input T               " +
                                                page.RowText(17).substr(35, 6));
  EXPECT_EQ(page.Row(), 20);
  EXPECT_EQ(page.Column(), 1);
  // The base row shows the driver's results.
  const auto base = Fields(page, 11);
  EXPECT_NEAR(*base[0], state.input.ph, 0.00005);
  EXPECT_NEAR(*base[1], state.input.fco2 * 1e6, 0.05);
  EXPECT_NEAR(*base[2], state.phOut, 0.00005);
  EXPECT_NEAR(*base[3], state.fco2Out * 1e6, 0.05);
}

struct HeadingCase {
  SampleSetup setup;
  const char* heading;
  const char* k0Label;
};
const HeadingCase kHeadings[] = {
    {{1, "p"}, "                           pHtot    pCO2            pHtot    pCO2",
     "    1% K0 at input T       "},
    {{2, "f", 1, PhScale::Free}, "                             TC     fCO2            pHfree   fCO2",
     "    1% K0 at input T       "},
    {{3, "p"}, "                             TC    pHtot            pHtot    pCO2",
     "    1% K0 at input T       "},
    {{4, "p", 1, PhScale::Nbs}, "                             TA     pCO2            pHNBS    pCO2",
     "    1% K0 at input T       "},
    {{5, "f", 1, PhScale::Seawater},
     "                             TA    pHsws            pHsws    fCO2",
     "    1% K0 at input T, P    "},
    {{6, "f"}, "                             TA      TC             pHtot    fCO2",
     "    1% K0 at input T       "},
    {{5, "p", 8}, "                             TA    pH               pH       pCO2",
     "    1% K0 at input T, P    "},
};

class SensitivityHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(SensitivityHeading, NamesTheColumnsAndTheScale) {
  ProgramState state = ComputedSample(GetParam().setup);
  const ScreenModel page = PageOf(state);
  EXPECT_EQ(Row(page, 9), GetParam().heading);
  // Choice 8 has no salinity row, so K0 moves up one line.
  const int k0Row = GetParam().setup.constantsChoice == 8 ? 16 : 17;
  EXPECT_EQ(page.RowText(k0Row).substr(0, 27), GetParam().k0Label);
  EXPECT_EQ(page.Row(), k0Row + 3);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SensitivityHeading, ::testing::ValuesIn(kHeadings));

TEST(SensitivityLayout, FreshwaterDropsTheSalinityRow) {
  ProgramState state = ComputedSample({1, "f", 8});
  const ScreenModel page = PageOf(state);
  std::vector<std::string> labels;
  for (int row = 12; row <= 18; ++row) labels.push_back(page.RowText(row).substr(0, 27));
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "    1 umol/kg in TA        ", "    1 umol/kg in TC        ",
                        "    1 deg C in input T     ", "    100 dbar in input P    ",
                        "    1% K0 at input T       ", "    1% K1 at input T, P    ",
                        "    1% K2 at input T, P    "}));
  EXPECT_EQ(Row(page, 19), "");
}

// Peng et al with TP lowers and raises TA around the solvers; the page must
// still leave TA, TC and salinity as it found them and repeat itself exactly.
class SensitivityRestores : public ::testing::TestWithParam<SampleSetup> {};

TEST_P(SensitivityRestores, TaTcAndSalinityAndShowsTheSameNumbersAgain) {
  ProgramState state = ComputedSample(GetParam());
  const CarbonState input = state.input;
  const float sal = state.conditions.sal;
  const std::string first = PageOf(state).Text();
  EXPECT_EQ(state.input.ta, input.ta);
  EXPECT_EQ(state.input.tc, input.tc);
  EXPECT_EQ(state.conditions.sal, sal);
  EXPECT_EQ(state.input.ph, input.ph);
  EXPECT_EQ(state.input.fco2, input.fco2);
  EXPECT_EQ(state.input.pco2, input.pco2);
  EXPECT_FALSE(state.noSolution);
  EXPECT_EQ(PageOf(state).Text(), first);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SensitivityRestores,
    ::testing::Values(SampleSetup{1, "f", 7, PhScale::Total, 0.000003f, 0.00001f},
                      SampleSetup{2, "f", 7, PhScale::Total, 0.000003f, 0.00001f},
                      SampleSetup{3, "p", 7, PhScale::Total, 0.000003f, 0.00001f},
                      SampleSetup{4, "f", 7, PhScale::Total, 0.000003f, 0.00001f},
                      SampleSetup{5, "p", 7, PhScale::Total, 0.000003f, 0.00001f},
                      SampleSetup{6, "f", 7, PhScale::Total, 0.000003f, 0.00001f},
                      SampleSetup{3, "f", 6}, SampleSetup{6, "p", 8}));

// Pair 5 with K0 fCO2 just below TC: the sample solves, a stepped input does not.
enum class Failing { Fco2Step, K0Step };

class SensitivityNoSolution : public ::testing::TestWithParam<Failing> {};

TEST_P(SensitivityNoSolution, PrintsNothingAndSetsTheFlag) {
  ProgramState state;
  state.options.inputPair = 5;
  state.conditions.tempOut = state.conditions.tempIn;  // the output solve stays on the same ground
  ConstantSet k;
  TotalSet totals;
  const GasFactors gas = ComputeConstants(PhScale::Total, 1, 1, state.conditions.sal,
                                          state.conditions.tempIn, 0, k, totals);
  const float tc = state.input.tc;
  // fCO2 with K0 fCO2 / TC just below 1: within 1 uatm of the limit for the fCO2
  // step, within 1% for the K0 step (but more than 1 uatm away).
  const double limit = tc / gas.K0;
  const float fco2 = static_cast<float>(GetParam() == Failing::Fco2Step ? limit - 0.4e-6
                                                                        : limit * 0.995);
  ASSERT_NE(SolvePhFromTcFco2(tc, fco2, gas.K0, k.K1, k.K2), kNoSolution);
  if (GetParam() == Failing::Fco2Step) {
    ASSERT_EQ(SolvePhFromTcFco2(tc, fco2 + 1e-6f, gas.K0, k.K1, k.K2), kNoSolution);
  } else {
    ASSERT_NE(SolvePhFromTcFco2(tc, fco2 + 1e-6f, gas.K0, k.K1, k.K2), kNoSolution);
    ASSERT_EQ(SolvePhFromTcFco2(tc, fco2, gas.K0 * 1.01f, k.K1, k.K2), kNoSolution);
  }
  state.workFco2 = fco2;
  ScriptedConsole setup({"", ""});
  ASSERT_TRUE(SolveAtInputConditions(setup.console, state));
  SolveAtOutputConditions(setup.console, state);

  const CarbonState input = state.input;
  ScriptedConsole s;
  ShowResultHeader(s.console, 5, PhScale::Total, "f", state.input, state.conditions);
  ShowSensitivities(s.console, state);
  EXPECT_TRUE(state.noSolution);
  for (int row = 9; row <= 25; ++row) EXPECT_EQ(Row(s.Now(), row), "") << "row " << row;
  EXPECT_EQ(s.Now().Row(), 9);
  EXPECT_EQ(state.input.ta, input.ta);
  EXPECT_EQ(state.input.tc, input.tc);
}

INSTANTIATE_TEST_SUITE_P(Steps, SensitivityNoSolution,
                         ::testing::Values(Failing::Fco2Step, Failing::K0Step));

TEST(PerturbationSizes, AreTheStepsOfTheRows) {
  EXPECT_EQ(PerturbationSize(SensitivityStep::Ta), 0.000001f);
  EXPECT_EQ(PerturbationSize(SensitivityStep::Ph), 0.001f);
  EXPECT_EQ(PerturbationSize(SensitivityStep::Fco2), 0.000001f);
  EXPECT_EQ(PerturbationSize(SensitivityStep::Pressure), 1.0f);
  EXPECT_EQ(PerturbationSize(SensitivityStep::K2), 1.0f);
}

}  // namespace
}  // namespace ventiq

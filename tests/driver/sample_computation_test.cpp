// The computation of one sample at input and at output conditions, with the
// given values typed at the prompts (single-input mode) or taken from a record
// (batch mode), against the engine called directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/output_target.h"
#include "files/file_io.h"
#include "chemistry/chemistry.h"
#include "driver/driver.h"
#include "options/scripted_screen.h"

namespace ventiq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

// The engine tables and factors at one temperature and pressure.
struct EngineAt {
  ConstantSet constants;
  TotalSet totals;
  GasFactors gas;
};

EngineAt ComputeAt(const ProgramState& state, float t, float p) {
  EngineAt e;
  e.totals.TP = state.conditions.tp;
  e.totals.TSi = state.conditions.tsi;
  e.gas = ComputeConstants(state.options.phScale, state.options.constantsChoice, state.options.kso4Choice,
                           state.conditions.sal, t, p, e.constants, e.totals);
  return e;
}

float Ratio(float a, float b) { return static_cast<float>(static_cast<double>(a) / b); }

// Both halves of the computation, with the answers for the prompts of the pair.
bool Compute(ProgramState& state, std::vector<std::string> answers) {
  ScriptedConsole s(std::move(answers));
  if (!SolveAtInputConditions(s.console, state)) return false;
  SolveAtOutputConditions(s.console, state);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
  return true;
}

TEST(SampleComputation, PairOneWithAllDefaults) {
  ProgramState state;
  ScriptedConsole s({"", ""});
  ASSERT_TRUE(SolveAtInputConditions(s.console, state));
  SolveAtOutputConditions(s.console, state);
  EXPECT_EQ(Row(s.console.Screen(), 1), "    TA   = 2300.0");
  EXPECT_EQ(Row(s.console.Screen(), 2), "    TC   = 2100.0");

  const EngineAt in = ComputeAt(state, 20, 0);
  const EngineAt out = ComputeAt(state, 5, 0);
  EXPECT_EQ(state.input.ta, 0.0023f);
  EXPECT_EQ(state.input.tc, 0.0021f);
  EXPECT_EQ(state.totals.TP, 0.0f);
  EXPECT_EQ(state.totals.TSi, 0.0f);
  EXPECT_EQ(state.runStage, 4);

  // Input conditions: a plausible sea-surface sample, pCO2 and xCO2 through the
  // factors of 20 deg C.
  EXPECT_GT(state.input.ph, 7.8f);
  EXPECT_LT(state.input.ph, 8.2f);
  EXPECT_EQ(state.input.pco2, Ratio(state.input.fco2, in.gas.fugacityFactor));
  EXPECT_EQ(state.derivedIn.xco2, Ratio(state.input.pco2, in.gas.dryAirFraction));
  EXPECT_GT(state.derivedIn.omegaAr, 1.0f);
  EXPECT_GT(state.derivedIn.revelle, 5.0f);

  // Output conditions: the same TA and TC at 5 deg C give a higher pH and a
  // lower fCO2, with the factors of 5 deg C.
  EXPECT_GT(state.phOut, state.input.ph);
  EXPECT_LT(state.fco2Out, state.input.fco2);
  EXPECT_EQ(state.pco2Out, Ratio(state.fco2Out, out.gas.fugacityFactor));
  EXPECT_EQ(state.derivedOut.xco2, Ratio(state.pco2Out, out.gas.dryAirFraction));
  EXPECT_EQ(state.phOut, SolvePhFromTaTc(state.input.ta, state.input.tc, out.constants, out.totals));

  // The engine fields are left at the output conditions, the input values at the input ones.
  EXPECT_EQ(state.tempNow, 5.0f);
  EXPECT_EQ(state.fugacityFactor, out.gas.fugacityFactor);
  EXPECT_EQ(state.k1, out.constants.K1);
  EXPECT_EQ(state.workPh, state.phOut);
  EXPECT_NE(state.input.ph, state.phOut);
}

struct PairCase {
  InputPair pair;
  const char* co2Choice;
  std::vector<std::string> echoes;  // rows 1 and 2 after the prompts
};

const PairCase kPairs[] = {
    {2, "f", {"    TA   = 2300.0", "    pH   = 7.9000"}},
    {3, "f", {"    TA   = 2300.0", "    fCO2 =  600.0"}},
    {3, "p", {"    TA   = 2300.0", "    pCO2 =  600.0"}},
    {4, "f", {"    TC   = 2100.0", "    pH   = 7.9000"}},
    {5, "f", {"    TC   = 2100.0", "    fCO2 =  600.0"}},
    {5, "p", {"    TC   = 2100.0", "    pCO2 =  600.0"}},
    {6, "f", {"    pH   = 7.9000", "    fCO2 =  600.0"}},
    {6, "p", {"    pH   = 7.9000", "    pCO2 =  600.0"}},
};

// Every pair asks for its two values in its order, and solves for the other
// two consistently: TA and TC found from them give back the given pH and gas value.
TEST(SampleComputation, EachPairAsksForItsValuesAndSolvesConsistently) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(::testing::Message() << "pair " << c.pair << " " << c.co2Choice);
    ProgramState state;
    state.options.inputPair = c.pair;
    state.options.co2Choice = c.co2Choice;
    ScriptedConsole s({"", ""});
    ASSERT_TRUE(SolveAtInputConditions(s.console, state));
    EXPECT_EQ(Row(s.console.Screen(), 1), c.echoes[0]);
    EXPECT_EQ(Row(s.console.Screen(), 2), c.echoes[1]);

    const EngineAt in = ComputeAt(state, 20, 0);
    float ta = state.input.ta;
    ConstantSet constants = in.constants;
    TotalSet totals = in.totals;
    const PhFco2Pco2 back = SolveFromTaTc(state.options.phScale, 1, 1, ta, state.input.tc, 35,
                                          constants, totals, 20, 0);
    EXPECT_NEAR(back.pH, state.input.ph, 2e-4);
    EXPECT_NEAR(back.fCO2 / state.input.fco2, 1.0, 1e-3);
    EXPECT_EQ(state.input.pco2, Ratio(state.input.fco2, in.gas.fugacityFactor));
    if (std::string(c.co2Choice) == "p" && c.pair != 2 && c.pair != 4) {
      EXPECT_EQ(state.input.pco2, 0.0006f);  // the typed value is kept as it was typed
    }
  }
}

TEST(SampleComputation, PairSixAfterPairOneOffersTheInputConditionValues) {
  ProgramState state;
  ASSERT_TRUE(Compute(state, {"", ""}));
  const float phIn = state.input.ph;
  const float fco2In = state.input.fco2;
  ASSERT_NE(phIn, state.phOut);
  // The top of the main loop sets the working values back to the input ones.
  state.workPh = state.input.ph;
  state.workFco2 = state.input.fco2;
  state.workPco2 = state.input.pco2;
  state.options.inputPair = 6;
  ASSERT_TRUE(Compute(state, {"", ""}));
  // The same sample again: pH and fCO2 given at input conditions give back TA and TC.
  EXPECT_EQ(state.input.ph, phIn);
  EXPECT_EQ(state.input.fco2, fco2In);
  EXPECT_NEAR(state.input.ta / 0.0023, 1.0, 1e-4);
  EXPECT_NEAR(state.input.tc / 0.0021, 1.0, 1e-4);
}

// Peng et al (1987) count TP in the alkalinity: the driver lowers TA by TP
// around each solver that takes TA and adds TP to each TA a solver returns.
TEST(SampleComputation, PengChoiceAdjustsTaByTp) {
  constexpr float kTp = 0.00002f;  // 20 umol/kg-SW, far above rounding
  const auto pengState = [](InputPair pair) {
    ProgramState state;
    state.options.constantsChoice = 7;
    state.options.phScale = PhScale::Nbs;
    state.options.inputPair = pair;
    state.conditions.tp = kTp;
    return state;
  };

  // Pair 4: the TA reported is the solver's TA plus TP.
  ProgramState four = pengState(4);
  ScriptedConsole s4({"", ""});
  ASSERT_TRUE(SolveAtInputConditions(s4.console, four));
  const EngineAt in4 = ComputeAt(four, 20, 0);
  const float solverTa = SolveTaFromTcPh(0.0021f, 7.9f, in4.constants, in4.totals);
  EXPECT_FLOAT_EQ(four.input.ta, solverTa + kTp);

  // Pair 2: TC comes from TA - TP, and the typed TA is unchanged afterwards.
  ProgramState two = pengState(2);
  ASSERT_TRUE(Compute(two, {"", ""}));
  const EngineAt in2 = ComputeAt(two, 20, 0);
  EXPECT_FLOAT_EQ(two.input.tc, SolveTcFromTaPh(0.0023f - kTp, 7.9f, in2.constants, in2.totals));
  EXPECT_GT(std::fabs(two.input.tc - SolveTcFromTaPh(0.0023f, 7.9f, in2.constants, in2.totals)), 1e-6);
  EXPECT_FLOAT_EQ(two.input.ta, 0.0023f);

  // The phosphate alkalinity includes TP at both conditions.
  EXPECT_GT(two.derivedIn.pAlk, kTp);
  EXPECT_GT(two.derivedOut.pAlk, kTp);
}

// GEOSECS and Peng make no difference between fugacity and partial pressure.
TEST(SampleComputation, PartialPressureWithGeosecsOrPengEqualsTheFugacity) {
  for (ConstantsChoice choice : {6, 7}) {
    for (InputPair pair : {1, 3, 5}) {
      SCOPED_TRACE(::testing::Message() << "choice " << choice << ", pair " << pair);
      ProgramState state;
      state.options.constantsChoice = choice;
      state.options.phScale = PhScale::Nbs;
      state.options.co2Choice = "p";
      state.options.inputPair = pair;
      ASSERT_TRUE(Compute(state, {"", ""}));
      EXPECT_EQ(state.fugacityFactor, 1.0f);
      EXPECT_EQ(state.input.fco2, state.input.pco2);
      EXPECT_EQ(state.fco2Out, state.pco2Out);
      EXPECT_NE(state.fco2Out, state.input.fco2);
    }
  }
}

TEST(SampleComputation, PairFiveWithoutSolutionKeepsThePreviousDefaults) {
  ProgramState state;
  ASSERT_TRUE(Compute(state, {"", ""}));
  const CarbonState before = state.input;
  const float phOut = state.phOut;

  state.options.inputPair = 5;
  // TC 1 umol/kg-SW with some hundred uatm: K0 fCO2 / TC is far above 1.
  ScriptedConsole s({"1", "", ""});
  EXPECT_FALSE(SolveAtInputConditions(s.console, state));
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);  // the no-solution screen waited for Enter
  EXPECT_EQ(state.input.tc, 0.000001f);    // the typed TC stays
  EXPECT_EQ(state.input.ph, before.ph);
  EXPECT_EQ(state.input.fco2, before.fco2);
  EXPECT_EQ(state.input.pco2, before.pco2);
  EXPECT_EQ(state.input.ta, before.ta);
  EXPECT_EQ(state.phOut, phOut);
}

}  // namespace
}  // namespace ventiq

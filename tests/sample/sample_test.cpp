// The sample computation on its own: the six given pairs, the choices whose
// rules differ (7 counts TP in TA, 6 leaves TP and TSi out), pair 5 without
// solution, a run error, and a given pCO2. No screen, no file, no run state.
//
// The expected values come from a hand calculation at S = 35, t = 25 deg C,
// 1 atm on the total scale, with the check values that the papers of the
// fits print (DOE 1994 Handbook ch. 5; Dickson et al 2007 Guide ch. 5), and
// from the round trips between the pairs.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "chemistry/chemistry.h"
#include "sample/impossible_values.h"
#include "sample/sample.h"
#include "support/hand_calculation.h"

namespace ventiq {
namespace {

using testing::HandCalculation;

constexpr double kMicro = 1e-6;  // umol/kg-SW and uatm to mol/kg-SW and atm

// S = 35, t = 25 deg C and 1 atm at input and at output conditions, so that
// the values at output conditions must be those at input conditions. TP and
// TSi in umol/kg-SW.
SampleConditions CheckConditions(float tp = 0, float tsi = 0) {
  SampleConditions c;
  c.sal = 35;
  c.tp = tp * 1e-6f;
  c.tsi = tsi * 1e-6f;
  c.tempIn = 25;
  c.presIn = 0;
  c.tempOut = 25;
  c.presOut = 0;
  return c;
}

SampleOptions OptionsFor(InputPair pair, ConstantsChoice choice = kRoy) {
  SampleOptions o;
  o.constantsChoice = choice;
  o.kso4Choice = kKso4Dickson;
  o.phScale = PhScale::Total;
  o.inputPair = pair;
  return o;
}

// ------------------------------------------------------- the hand calculation

// support/hand_calculation.h: the system from the published check values.

// How far the program may be from the hand calculation. The check values are
// printed to 4 decimals of ln K (5e-5 of K); KW reaches the total scale by
// the pH-scale factors in the program but by a lowered constant in the
// Guide (0.007 in ln KW: 0.07 umol/kg-SW of the 10 umol/kg-SW of OH at pH
// 8.2); KSO4 and KF are printed to 2 decimals but their terms are below 0.01
// umol/kg-SW at pH 8. Together under 0.1 umol/kg-SW of TA. fCO2 goes with
// 1 / K0 and about 1 / K1: 1.5e-4 of its value at most. The single-precision
// steps add some 1e-6 of each.
constexpr double kTaTolerance = 0.1 * kMicro;
constexpr double kFco2RelativeTolerance = 1.5e-4;

// Between the pairs: the solvers stop when the pH step is below 0.0001 and
// their Newton steps leave far less than that; 0.0001 in pH moves TA or TC by
// about 0.02 umol/kg-SW and fCO2 by about 0.1 uatm.
constexpr double kRoundTripPh = 0.0001;
constexpr double kRoundTripTaTc = 0.05 * kMicro;
constexpr double kRoundTripFco2 = 0.1 * kMicro;

// ------------------------------------------------------------------- the tests

TEST(ComputeSample, TcAndPhGiveTheHandCalculatedTaAndFco2) {
  const HandCalculation hand;
  struct Case {
    float tc, ph;  // umol/kg-SW, pH
  } const cases[] = {{2100, 8.0f}, {2000, 8.2f}, {2200, 7.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tc) + " / " + std::to_string(c.ph));
    SampleState s;
    ASSERT_EQ(ComputeSample(OptionsFor(kPairTcPh), CheckConditions(), c.tc, c.ph, s), SampleOutcome::Computed);
    EXPECT_NEAR(s.input.ta, hand.Ta(c.tc * kMicro, c.ph), kTaTolerance);
    const double fco2 = hand.Fco2(c.tc * kMicro, c.ph);
    EXPECT_NEAR(s.input.fco2, fco2, kFco2RelativeTolerance * fco2);
    EXPECT_EQ(s.input.ph, c.ph);
    EXPECT_FLOAT_EQ(s.input.tc, static_cast<float>(c.tc * kMicro));
    // The same conditions at output: the same values.
    EXPECT_NEAR(s.phOut, s.input.ph, kRoundTripPh);
    EXPECT_NEAR(s.fco2Out, s.input.fco2, kRoundTripFco2);
  }
}

TEST(ComputeSample, TaAndTcGiveThePhOfTheHandCalculation) {
  // The hand calculation's TA at TC 2100 and pH 8 given back with that TC.
  const HandCalculation hand;
  const double ta = hand.Ta(2100 * kMicro, 8.0);
  SampleState s;
  ASSERT_EQ(ComputeSample(OptionsFor(kPairTaTc), CheckConditions(), static_cast<float>(ta / kMicro), 2100, s),
            SampleOutcome::Computed);
  // dTA/dpH is about 250 umol/kg-SW per pH unit here: 0.1 umol/kg-SW of TA is
  // 0.0004 in pH.
  EXPECT_NEAR(s.input.ph, 8.0, 0.0005);
  EXPECT_NEAR(s.input.fco2, hand.Fco2(2100 * kMicro, 8.0), 0.3 * kMicro);
}

// A pair-1 result given back as each of the other pairs gives the same TA,
// TC, pH and fCO2, at input and at output conditions.
TEST(ComputeSample, EveryPairRoundTripsThroughPairOne) {
  struct Choice {
    ConstantsChoice choice;
    PhScale scale;
  } const choices[] = {{kRoy, PhScale::Total},   {kMehrbach, PhScale::Seawater},
                       {kGeosecs, PhScale::Nbs}, {kPeng, PhScale::Nbs},
                       {kFreshwater, PhScale::Fresh}};
  for (const Choice& choice : choices) {
    SCOPED_TRACE("choice " + std::to_string(choice.choice));
    SampleOptions o = OptionsFor(kPairTaTc, choice.choice);
    o.phScale = choice.scale;
    SampleConditions conditions = CheckConditions(2, 20);
    conditions.tempOut = 2;
    conditions.presOut = 4000;
    if (choice.choice == kFreshwater) conditions.sal = 0;
    SampleState first;
    ASSERT_EQ(ComputeSample(o, conditions, 2300, 2100, first), SampleOutcome::Computed);
    const CarbonState in = first.input;
    const float ta = in.ta / 1e-6f, tc = in.tc / 1e-6f, fco2 = in.fco2 / 1e-6f;

    struct Given {
      InputPair pair;
      float given1, given2;
    } const givens[] = {
        {kPairTaPh, ta, in.ph},   {kPairTaFco2, ta, fco2}, {kPairTcPh, tc, in.ph},
        {kPairTcFco2, tc, fco2}, {kPairPhFco2, in.ph, fco2},
    };
    for (const Given& g : givens) {
      SCOPED_TRACE("pair " + std::to_string(g.pair));
      o.inputPair = g.pair;
      SampleState s;
      ASSERT_EQ(ComputeSample(o, conditions, g.given1, g.given2, s), SampleOutcome::Computed);
      EXPECT_NEAR(s.input.ta, in.ta, kRoundTripTaTc);
      EXPECT_NEAR(s.input.tc, in.tc, kRoundTripTaTc);
      EXPECT_NEAR(s.input.ph, in.ph, kRoundTripPh);
      EXPECT_NEAR(s.input.fco2, in.fco2, kRoundTripFco2);
      EXPECT_NEAR(s.phOut, first.phOut, kRoundTripPh);
      EXPECT_NEAR(s.fco2Out, first.fco2Out, kRoundTripFco2);
    }
  }
}

// The alkalinity balance: the species of the derived results add up to TA.
// With choice 7 the phosphate alkalinity includes TP (Peng et al 1987); with
// the other choices it does not. Each species is stored as a single (an ulp
// is 2e-10 mol/kg-SW near 2 mmol/kg-SW), so the sum holds to 0.001 umol/kg-SW.
constexpr double kBalanceTolerance = 0.001 * kMicro;
double AlkalinityOfTheSpecies(const SampleState& s, const DerivedResults& d) {
  return static_cast<double>(d.hco3) + 2.0 * d.co3 + d.bAlk + d.oh + d.pAlk + d.siAlk - s.hfree - s.hso4 - s.hf;
}

TEST(ComputeSample, ChoiceSevenCountsTpInTa) {
  constexpr float kTp = 10, kTsi = 30;  // umol/kg-SW
  for (const ConstantsChoice choice : {kRoy, kPeng}) {
    SCOPED_TRACE("choice " + std::to_string(choice));
    SampleOptions o = OptionsFor(kPairTcPh, choice);
    SampleState with, without;
    ASSERT_EQ(ComputeSample(o, CheckConditions(kTp, kTsi), 2100, 8.0f, with), SampleOutcome::Computed);
    ASSERT_EQ(ComputeSample(o, CheckConditions(0, kTsi), 2100, 8.0f, without), SampleOutcome::Computed);
    EXPECT_NEAR(AlkalinityOfTheSpecies(with, with.derivedIn), with.input.ta, kBalanceTolerance);
    EXPECT_NEAR(AlkalinityOfTheSpecies(without, without.derivedIn), without.input.ta, kBalanceTolerance);
    // Phosphate at pH 8 is mostly HPO4 (one equivalent per mole), so TP adds
    // between 0.5 and 1.5 TP to the alkalinity of the species, and TP more
    // with choice 7.
    const double added = (with.input.ta - without.input.ta) / kMicro;
    const double counted = choice == kPeng ? kTp : 0;
    EXPECT_GT(added, counted + 0.5 * kTp);
    EXPECT_LT(added, counted + 1.5 * kTp);
    EXPECT_NEAR(with.derivedIn.pAlk - without.derivedIn.pAlk, added * kMicro, kBalanceTolerance);
  }
  // Given TA with TP counted, choice 7 solves with TA - TP and hands back the
  // TA it was given.
  SampleOptions o = OptionsFor(kPairTaTc, kPeng);
  SampleState s;
  ASSERT_EQ(ComputeSample(o, CheckConditions(kTp, kTsi), 2300, 2100, s), SampleOutcome::Computed);
  EXPECT_FLOAT_EQ(s.input.ta, static_cast<float>(2300 * kMicro));
  EXPECT_NEAR(AlkalinityOfTheSpecies(s, s.derivedIn), s.input.ta, kBalanceTolerance);
  EXPECT_NEAR(AlkalinityOfTheSpecies(s, s.derivedOut), s.input.ta, kBalanceTolerance);
}

TEST(ComputeSample, ChoiceSixLeavesOutPhosphateAndSilicate) {
  SampleOptions o = OptionsFor(kPairTaTc, kGeosecs);
  o.phScale = PhScale::Nbs;
  SampleState with, without;
  ASSERT_EQ(ComputeSample(o, CheckConditions(10, 30), 2300, 2100, with), SampleOutcome::Computed);
  ASSERT_EQ(ComputeSample(o, CheckConditions(0, 0), 2300, 2100, without), SampleOutcome::Computed);
  EXPECT_EQ(with.conditions.tp, 0.0f);
  EXPECT_EQ(with.conditions.tsi, 0.0f);
  EXPECT_EQ(with.totals.TP, 0.0f);
  EXPECT_EQ(with.totals.TSi, 0.0f);
  EXPECT_EQ(with.input.ph, without.input.ph);
  EXPECT_EQ(with.input.fco2, without.input.fco2);
  EXPECT_EQ(with.phOut, without.phOut);
  EXPECT_EQ(with.derivedIn.pAlk, 0.0f);
  EXPECT_EQ(with.derivedIn.siAlk, 0.0f);
  // Choice 7 shares the constants but keeps the nutrients.
  o.constantsChoice = kPeng;
  SampleState peng;
  ASSERT_EQ(ComputeSample(o, CheckConditions(10, 30), 2300, 2100, peng), SampleOutcome::Computed);
  EXPECT_NE(peng.input.ph, with.input.ph);
  EXPECT_GT(peng.derivedIn.siAlk, 0.0f);
}

// CO2* = K0 fCO2 cannot reach TC: with K0 = exp(-3.5617) = 0.02839
// mol/kg-SW/atm (Weiss 1974), TC = 2100 umol/kg-SW has no solution from
// fCO2 = 0.0021 / 0.02839 atm = 73970 uatm on.
TEST(ComputeSample, PairFiveWithoutSolution) {
  const double limit = 2100 * kMicro / std::exp(-3.5617) / kMicro;
  SampleState s;
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTcFco2), CheckConditions(), 2100, static_cast<float>(limit * 1.01), s),
            SampleOutcome::NoSolution);
  EXPECT_EQ(s.workPh, kNoSolution);
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTcFco2), CheckConditions(), 2100, 1e6f, s), SampleOutcome::NoSolution);
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTcFco2), CheckConditions(), 2100, static_cast<float>(limit * 0.99), s),
            SampleOutcome::Computed);
  EXPECT_LT(s.input.ph, 5.5f);  // nearly all of TC is CO2*
}

// A solve whose TC or fCO2 would be below 0 has no solution, as pair 5
// without one. With TA and pH given, TC is the carbonate alkalinity TA minus
// the alkalinity of everything else at that pH (borate and water, less
// hydrogen ion, bisulfate and HF; about 358 umol/kg-SW at pH 9 by the hand
// calculation), divided by the carbonate share: a TA 10% below it has none,
// 10% above it a small TC. The sample of the report that found it: TA 50
// umol/kg-SW at pH 9, S 2, 25 deg C, TSi 150 umol/kg-SW, of which silicate
// alone takes some 40 (pKSi about 9.4) and water some 10. A TA below 0 is a
// result like any other: with TC and pH given at pH 3, the free hydrogen ion
// (about 1000 umol/kg-SW) exceeds the carbonate and borate alkalinity.
TEST(ComputeSample, ResultBelowZeroHasNoSolution) {
  const HandCalculation hand;
  const double nonCarbonate = hand.NonCarbonate(1e-9) / kMicro;
  ASSERT_GT(nonCarbonate, 300);
  SampleState s;
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTaPh), CheckConditions(), static_cast<float>(0.9 * nonCarbonate), 9.0f, s),
            SampleOutcome::NoSolution);
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTaPh), CheckConditions(), static_cast<float>(1.1 * nonCarbonate), 9.0f, s),
            SampleOutcome::Computed);
  EXPECT_NEAR(s.input.tc / kMicro, hand.TcFromTaPh(1.1 * nonCarbonate * kMicro, 9.0) / kMicro, 0.5);
  EXPECT_GT(s.input.tc, 0.0f);

  ASSERT_LT(hand.Ta(2000 * kMicro, 3.0), 0);
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTcPh), CheckConditions(), 2000, 3.0f, s), SampleOutcome::Computed);
  EXPECT_NEAR(s.input.ta / kMicro, hand.Ta(2000 * kMicro, 3.0) / kMicro, 1.0);

  SampleConditions brackish = CheckConditions(0, 150);
  brackish.sal = 2;
  EXPECT_EQ(ComputeSample(OptionsFor(kPairTaPh), brackish, 50, 9.0f, s), SampleOutcome::NoSolution);
}

// A value no sample can have is refused before anything is computed: a
// concentration, fugacity or partial pressure below 0, a pressure below 0
// dbar. -0 and pH are not refused.
TEST(ComputeSample, ImpossibleInputsAreNotComputed) {
  struct Case {
    InputPair pair;
    bool pco2;
    float tp, tsi, presIn, presOut, given1, given2;
    ImpossibleValue refused;
  };
  const Case cases[] = {
      {kPairTaTc, false, 0, 0, 0, 0, -1, 2100, ImpossibleValue::Ta},
      {kPairTaTc, false, 0, 0, 0, 0, 2300, -2100, ImpossibleValue::Tc},
      {kPairTaFco2, false, 0, 0, 0, 0, 2300, -400, ImpossibleValue::Fco2},
      {kPairTcFco2, true, 0, 0, 0, 0, 2100, -400, ImpossibleValue::Pco2},
      {kPairTaTc, false, -1e-6f, 0, 0, 0, 2300, 2100, ImpossibleValue::Tp},
      {kPairTaTc, false, 0, -1e-6f, 0, 0, 2300, 2100, ImpossibleValue::Tsi},
      {kPairTcPh, false, 0, 0, -10, 0, 2100, 8, ImpossibleValue::PresIn},
      {kPairPhFco2, false, 0, 0, 0, -0.5f, 8, 400, ImpossibleValue::PresOut},
      {kPairTcPh, false, 0, 0, 0, 0, 2100, -1, ImpossibleValue::None},  // a pH
      {kPairTaTc, false, -0.0f, -0.0f, -0.0f, -0.0f, 2300, 2100, ImpossibleValue::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ImpossibleValueName(c.refused)) + " pair " + std::to_string(c.pair));
    SampleOptions o = OptionsFor(c.pair);
    o.pco2Given = c.pco2;
    SampleConditions conditions = CheckConditions();
    conditions.tp = c.tp;
    conditions.tsi = c.tsi;
    conditions.presIn = c.presIn;
    conditions.presOut = c.presOut;
    EXPECT_EQ(ImpossibleInput(o, conditions, c.given1, c.given2), c.refused);
    if (c.refused == ImpossibleValue::None) continue;
    SampleState s;
    s.input.ta = 1;  // untouched
    EXPECT_EQ(ComputeSample(o, conditions, c.given1, c.given2, s), SampleOutcome::ImpossibleInput);
    EXPECT_EQ(s.input.ta, 1.0f);
  }
}

// The GEOSECS fits take the logarithm of the salinity: at salinity 0 the
// computation stops with run error 5 (illegal function call).
TEST(ComputeSample, SalinityZeroWithChoiceSixIsRunErrorFive) {
  SampleOptions o = OptionsFor(kPairTaTc, kGeosecs);
  o.phScale = PhScale::Nbs;
  SampleConditions conditions = CheckConditions();
  conditions.sal = 0;
  SampleState s;
  try {
    ComputeSample(o, conditions, 2300, 2100, s);
    ADD_FAILURE() << "no run error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), kIllegalFunctionCall);
  }
}

// A given pCO2 becomes fCO2 through the fugacity factor of Weiss (1974):
// fCO2 / pCO2 = exp((B + 2 Delta) P / (R T)) at P = 1.01325 bar, with
// B = -1636.75 + 12.0408 T - 0.0327957 T^2 + 3.16528e-5 T^3 and
// Delta = 57.7 - 0.118 T in cm3/mol and R = 83.1451 cm3 bar/(mol K). At
// 25 deg C this is 0.99681; GEOSECS and Peng et al use 1.
TEST(ComputeSample, GivenPco2BecomesFco2ThroughTheFugacityFactor) {
  const double T = 298.15;
  const double B = -1636.75 + 12.0408 * T - 0.0327957 * T * T + 3.16528e-5 * T * T * T;
  const double delta = 57.7 - 0.118 * T;
  const double factor = std::exp((B + 2 * delta) * 1.01325 / (83.1451 * T));
  ASSERT_NEAR(factor, 0.99681, 0.00001);

  for (const InputPair pair : {kPairTaFco2, kPairTcFco2, kPairPhFco2}) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const float given1 = pair == kPairPhFco2 ? 8.0f : pair == kPairTaFco2 ? 2300.0f : 2100.0f;
    SampleOptions o = OptionsFor(pair);
    o.pco2Given = true;
    SampleState fromP;
    ASSERT_EQ(ComputeSample(o, CheckConditions(), given1, 400, fromP), SampleOutcome::Computed);
    EXPECT_FLOAT_EQ(fromP.input.pco2, static_cast<float>(400 * kMicro));
    // The factor and the product are singles: a few 1e-8 of the value.
    EXPECT_NEAR(fromP.input.fco2, 400 * kMicro * factor, 1e-7 * 400 * kMicro);
    // The same sample with that fCO2 given.
    o.pco2Given = false;
    SampleState fromF;
    ASSERT_EQ(ComputeSample(o, CheckConditions(), given1, static_cast<float>(400 * factor), fromF),
              SampleOutcome::Computed);
    EXPECT_NEAR(fromF.input.ta, fromP.input.ta, kRoundTripTaTc);
    EXPECT_NEAR(fromF.input.tc, fromP.input.tc, kRoundTripTaTc);
    EXPECT_NEAR(fromF.input.ph, fromP.input.ph, kRoundTripPh);
  }
  SampleOptions geosecs = OptionsFor(kPairTaFco2, kGeosecs);
  geosecs.phScale = PhScale::Nbs;
  geosecs.pco2Given = true;
  SampleState s;
  ASSERT_EQ(ComputeSample(geosecs, CheckConditions(), 2300, 400, s), SampleOutcome::Computed);
  EXPECT_EQ(s.input.fco2, s.input.pco2);
}

// What a computation leaves in its state for the next one (the tables at
// output conditions and the pH solves made ahead) never changes the results
// of the next: a run of samples through one state gives, sample by sample,
// what a fresh state gives, bit for bit and fault for fault. The run moves
// through the cases where a kept value would be wrong if it were taken for
// its look-alike: the output conditions of one sample as the input
// conditions of the next, the same conditions under other options, choice
// 7's TA, and samples that fail at input or in a Revelle factor.
TEST(ComputeSample, WhatAStateKeepsNeverChangesTheNextSample) {
  const auto at = [](float sal, float tIn, float pIn, float tOut, float pOut) {
    SampleConditions c;
    c.sal = sal;
    c.tp = 2e-6f;
    c.tsi = 5e-5f;
    c.tempIn = tIn;
    c.presIn = pIn;
    c.tempOut = tOut;
    c.presOut = pOut;
    return c;
  };
  const struct {
    ConstantsChoice choice;
    PhScale scale;
    SampleConditions conditions;
    float ta, tc;  // umol/kg-SW
  } kRun[] = {
      {kRoy, PhScale::Total, at(35, 20, 0, 5, 3000), 2300, 2100},
      {kRoy, PhScale::Total, at(35, 5, 3000, 20, 0), 2300, 2100},  // in = the last out
      {4, PhScale::Total, at(35, 20, 0, 5, 3000), 2300, 2100},     // the same, other constants
      {4, PhScale::Seawater, at(35, 5, 3000, 20, 0), 2300, 2100},  // the same, other scale
      {kPeng, PhScale::Nbs, at(35, 20, 0, 20, 0), 2300, 2100},     // TA lowered and raised
      {kPeng, PhScale::Nbs, at(35, 20, 0, 20, 0), 2301, 2100},
      {kGeosecs, PhScale::Nbs, at(0, 20, 0, 5, 0), 2300, 2100},    // fails at input
      // The pH solves at input, but not those of its Revelle factor (no root
      // below TC: GEOSECS has no water term).
      {kGeosecs, PhScale::Nbs, at(35, 20, 0, 5, 0), 4407.95f, 2000},
      {kRoy, PhScale::Total, at(35, 20, 0, 5, 3000), 2300, 2100},
  };
  const auto results = [](const SampleState& s) {
    const DerivedResults& i = s.derivedIn;
    const DerivedResults& o = s.derivedOut;
    return std::vector<float>{
        s.input.ta, s.input.tc, s.input.ph, s.input.fco2, s.input.pco2, s.phOut, s.fco2Out,
        s.pco2Out, i.hco3, i.co3, i.bAlk, i.oh, i.pAlk, i.siAlk, i.revelle, i.omegaCa,
        i.omegaAr, i.xco2, o.hco3, o.co3, o.bAlk, o.oh, o.pAlk, o.siAlk, o.revelle, o.omegaCa,
        o.omegaAr, o.xco2, s.k0, s.fugacityFactor, s.k1, s.k2, s.constants.KW, s.totals.TB};
  };
  // A run error as its code, else 0.
  const auto compute = [](const SampleOptions& o, const SampleConditions& c, float ta, float tc,
                          SampleState& s) -> int {
    try {
      ComputeSample(o, c, ta, tc, s);
      return 0;
    } catch (const RunError& e) {
      return e.code();
    }
  };
  SampleState reused;
  int failures = 0;
  for (const auto& sample : kRun) {
    SampleOptions o = OptionsFor(kPairTaTc, sample.choice);
    o.phScale = sample.scale;
    SampleState fresh;
    const int code = compute(o, sample.conditions, sample.ta, sample.tc, fresh);
    EXPECT_EQ(compute(o, sample.conditions, sample.ta, sample.tc, reused), code) << sample.tc;
    if (code != 0) {
      ++failures;
      continue;
    }
    const std::vector<float> expected = results(fresh), got = results(reused);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(std::memcmp(&expected[k], &got[k], sizeof(float)), 0)
          << "sample with TA " << sample.ta << ", choice " << sample.choice << ", value " << k;
    }
  }
  EXPECT_EQ(failures, 2);  // the two failing samples do fail
}

// Straight through, the road solves ahead (the tables at output conditions
// and the six TA-TC solves of pair 1, side by side) on the constants just
// computed; the interactive run takes the same units one by one and solves
// pair 1 with the constants computed again. Both must leave the same
// results, for every pair and choice (7 lowers and raises TA around each
// solve), and fail with the same run error (choice 6 at salinity 0).
TEST(RunSampleRoad, SolvingAheadGivesWhatTheRunsRoadGives) {
  const float given[7][2] = {{0, 0}, {2300, 2100}, {2300, 8.0f}, {2300, 400}, {2100, 8.0f}, {2100, 400}, {8.0f, 400}};
  SampleConditions c = CheckConditions(2, 30);
  c.tempOut = 2;
  c.presOut = 4000;
  for (const float sal : {35.0f, 0.0f}) {
    c.sal = sal;
    for (ConstantsChoice choice = kRoy; choice <= kLastConstantsChoice; ++choice) {
      for (InputPair pair = kPairTaTc; pair <= kPairPhFco2; ++pair) {
        SCOPED_TRACE("choice " + std::to_string(choice) + " pair " + std::to_string(pair) + " S " +
                     std::to_string(sal));
        SampleOptions o = OptionsFor(pair, choice);
        if (choice == kFreshwater) o.phScale = PhScale::Fresh;
        o.pco2Given = pair % 2 == 1;
        const float g1 = given[pair][0], g2 = given[pair][1];
        SampleState ahead, run;
        int aheadError = 0, runError = 0;
        try {
          ComputeSample(o, c, g1, g2, ahead);
        } catch (const RunError& e) {
          aheadError = e.code();
        }
        try {
          const RunDirectly step;
          run.conditions = c;
          ApplyChoiceRules(o.constantsChoice, run.conditions);
          if (SolveAtInput(o, run, step, [&] { TakeGivenValues(o, run, g1, g2); })) {
            DeriveAtInput(o, run, step);
            SolveAtOutput(o, run, step);
          }
        } catch (const RunError& e) {
          runError = e.code();
        }
        ASSERT_EQ(aheadError, runError);
        if (aheadError != 0) continue;
        const DerivedResults* in[] = {&ahead.derivedIn, &run.derivedIn};
        const DerivedResults* out[] = {&ahead.derivedOut, &run.derivedOut};
        EXPECT_EQ(std::memcmp(&ahead.input, &run.input, sizeof ahead.input), 0);
        EXPECT_EQ(std::memcmp(in[0], in[1], sizeof(DerivedResults)), 0);
        EXPECT_EQ(std::memcmp(out[0], out[1], sizeof(DerivedResults)), 0);
        const float aheadOut[] = {ahead.phOut, ahead.fco2Out, ahead.pco2Out};
        const float runOut[] = {run.phOut, run.fco2Out, run.pco2Out};
        EXPECT_EQ(std::memcmp(aheadOut, runOut, sizeof aheadOut), 0);
      }
    }
  }
}

// Without the Revelle factor every other result is the same, bit for bit,
// for every pair and choice (7 lowers and raises TA around each of the
// factor's solves), at input and at output conditions.
TEST(ComputeSample, WithoutTheRevelleFactorEveryOtherResultIsTheSame) {
  const float given[7][2] = {{0, 0}, {2300, 2100}, {2300, 8.0f}, {2300, 400}, {2100, 8.0f}, {2100, 400}, {8.0f, 400}};
  SampleConditions c = CheckConditions(2.5f, 30);
  c.tempOut = 2;
  c.presOut = 4000;
  for (ConstantsChoice choice = kRoy; choice <= kLastConstantsChoice; ++choice) {
    for (InputPair pair = kPairTaTc; pair <= kPairPhFco2; ++pair) {
      SCOPED_TRACE("choice " + std::to_string(choice) + " pair " + std::to_string(pair));
      SampleOptions o = OptionsFor(pair, choice);
      if (choice == kFreshwater) o.phScale = PhScale::Fresh;
      SampleState with, without;
      ASSERT_EQ(ComputeSample(o, c, given[pair][0], given[pair][1], with), SampleOutcome::Computed);
      o.revelleFactor = false;
      ASSERT_EQ(ComputeSample(o, c, given[pair][0], given[pair][1], without), SampleOutcome::Computed);
      EXPECT_TRUE(std::isnan(without.derivedIn.revelle) && std::isnan(without.derivedOut.revelle));
      EXPECT_GT(with.derivedIn.revelle, 5);
      without.derivedIn.revelle = with.derivedIn.revelle;
      without.derivedOut.revelle = with.derivedOut.revelle;
      EXPECT_EQ(std::memcmp(&with.input, &without.input, sizeof with.input), 0);
      EXPECT_EQ(std::memcmp(&with.derivedIn, &without.derivedIn, sizeof(DerivedResults)), 0);
      EXPECT_EQ(std::memcmp(&with.derivedOut, &without.derivedOut, sizeof(DerivedResults)), 0);
      const float withOut[] = {with.phOut, with.fco2Out, with.pco2Out};
      const float withoutOut[] = {without.phOut, without.fco2Out, without.pco2Out};
      EXPECT_EQ(std::memcmp(withOut, withoutOut, sizeof withOut), 0);
    }
  }
}

// The output conditions of a sample given without the form: only those asked
// for, the one not given being the input's.
TEST(OutputConditions, OnlyWhenAskedTheOtherTheInputs) {
  struct Case {
    std::optional<float> tempOut, presOut;
    OutputConditions expected;
  } cases[] = {{std::nullopt, std::nullopt, {false, 25, 100}},
               {2.5f, std::nullopt, {true, 2.5f, 100}},
               {std::nullopt, 0.0f, {true, 25, 0}},
               {-1.5f, 4000.0f, {true, -1.5f, 4000}}};
  for (const Case& c : cases) {
    const OutputConditions out = OutputConditionsOf(c.tempOut, c.presOut, 25, 100);
    EXPECT_EQ(out.asked, c.expected.asked);
    EXPECT_EQ(out.temp, c.expected.temp);
    EXPECT_EQ(out.pres, c.expected.pres);
  }
}

}  // namespace
}  // namespace ventiq

// The pairs with dissolved CO2 (CO2*), bicarbonate or carbonate given: the
// closed-form ones against a hand calculation from the equilibria, the two
// solutions of TC with HCO3, the samples without solution, the round trips
// of all twenty pairs over an ocean and a river sample, and the given values
// as sources of the uncertainty.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"
#include "sample/sample.h"
#include "sample/uncertainty.h"
#include "support/hand_calculation.h"

namespace ventiq {
namespace {

using testing::HandCalculation;

constexpr double kMicro = 1e-6;  // umol/kg-SW and uatm to mol/kg-SW and atm

// S = 35, t = 25 deg C, 1 atm, total scale: the conditions of the check
// values of support/hand_calculation.h, at input and at output.
SampleConditions CheckConditions() {
  SampleConditions c;
  c.sal = 35;
  c.tempIn = 25;
  c.tempOut = 25;
  return c;
}

SampleOptions OptionsFor(InputPair pair, ConstantsChoice choice = kRoy, PhScale scale = PhScale::Total) {
  SampleOptions o;
  o.constantsChoice = choice;
  o.phScale = scale;
  o.inputPair = pair;
  return o;
}

// The species of the hand calculation at TC and pH, in umol/kg-SW (fCO2 in
// uatm), from CO2* = TC H^2 / D, HCO3 = K1 CO2* / H, CO3 = K2 HCO3 / H with
// D = H^2 + K1 H + K1 K2.
struct Species {
  double co2, hco3, co3, fco2;
};
Species HandSpecies(const HandCalculation& hand, double tc, double pH) {
  const double H = std::pow(10.0, -pH);
  const double co2 = tc * H * H / hand.Denominator(H);
  const double hco3 = hand.K1 * co2 / H;
  const double co3 = hand.K2 * hco3 / H;
  return {co2, hco3, co3, co2 / hand.K0};
}

// The check values are printed to 4 decimals of ln K (5e-5 of K): a pH set
// by a ratio of species moves by 2e-5 per K; with the single-precision steps
// 1e-4 holds. A species found from another through K1, K2 or K0 carries up
// to two such errors: 1e-4 of HCO3 is 0.2 umol/kg-SW of TA and TC, beside
// the 0.1 umol/kg-SW of TA of the sample tests (the printed KW).
constexpr double kHandPh = 1e-4;
constexpr double kHandTa = 0.3;  // umol/kg-SW
constexpr double kHandTc = 0.2;

TEST(AnyPair, ClosedFormPairsGiveTheHandCalculation) {
  const HandCalculation hand;
  for (const double pH : {7.6, 8.0, 8.3}) {
    const double tc = 2100;
    const Species sp = HandSpecies(hand, tc, pH);
    const double ta = hand.Ta(tc * kMicro, pH) / kMicro;
    struct Given {
      InputPair pair;
      double given1, given2;
    } const givens[] = {
        {kPairPhCo2, pH, sp.co2},        {kPairPhHco3, pH, sp.hco3},      {kPairPhCo3, pH, sp.co3},
        {kPairTcCo2, tc, sp.co2},        {kPairTcHco3, tc, sp.hco3},      {kPairTcCo3, tc, sp.co3},
        {kPairFco2Hco3, sp.fco2, sp.hco3}, {kPairFco2Co3, sp.fco2, sp.co3}, {kPairCo2Hco3, sp.co2, sp.hco3},
        {kPairCo2Co3, sp.co2, sp.co3},   {kPairHco3Co3, sp.hco3, sp.co3},
    };
    for (const Given& g : givens) {
      SCOPED_TRACE("pH " + std::to_string(pH) + " pair " + std::to_string(g.pair));
      SampleState s;
      ASSERT_EQ(ComputeSample(OptionsFor(g.pair), CheckConditions(), static_cast<float>(g.given1),
                              static_cast<float>(g.given2), s),
                SampleOutcome::Computed);
      EXPECT_NEAR(s.input.ph, pH, kHandPh);
      EXPECT_NEAR(s.input.tc / kMicro, tc, kHandTc);
      EXPECT_NEAR(s.input.ta / kMicro, ta, kHandTa);
      EXPECT_NEAR(s.derivedIn.hco3 / kMicro, sp.hco3, 1e-4 * sp.hco3);
      EXPECT_NEAR(s.derivedIn.co3 / kMicro, sp.co3, 1e-4 * sp.co3);
      EXPECT_NEAR(s.input.fco2 / kMicro, sp.fco2, 1.5e-4 * sp.fco2);
      EXPECT_FALSE(s.otherRoot && g.pair != kPairTcHco3);
    }
  }
}

// At fixed TC, HCO3 = TC K1 H / D takes each value below its peak at two H
// whose product is K1 K2: the pH of the two solutions add up to pK1 + pK2.
// Swapping them swaps CO2* and CO3 (CO3 at H' = K1 K2 / H is TC H^2 / D).
TEST(AnyPair, TcWithHco3HasTwoSolutions) {
  const HandCalculation hand;
  const double tc = 2100, pH = 8.0;
  const double pK12 = -std::log10(hand.K1 * hand.K2);
  const Species sp = HandSpecies(hand, tc, pH);
  SampleOptions o = OptionsFor(kPairTcHco3);
  struct Case {
    RootChoice root;
    double taken, other;
  } const cases[] = {{RootChoice::Natural, pH, pK12 - pH}, {RootChoice::High, pH, pK12 - pH},
                     {RootChoice::Low, pK12 - pH, pH}};
  std::vector<SampleState> states;
  for (const Case& c : cases) {
    o.root = c.root;
    SampleState s;
    ASSERT_EQ(ComputeSample(o, CheckConditions(), static_cast<float>(tc), static_cast<float>(sp.hco3), s),
              SampleOutcome::Computed);
    EXPECT_NEAR(s.input.ph, c.taken, kHandPh);
    ASSERT_TRUE(s.otherRoot);
    EXPECT_NEAR(s.otherRootPh, c.other, kHandPh);
    EXPECT_NEAR(s.derivedIn.hco3 / kMicro, sp.hco3, 1e-4 * sp.hco3) << "both give the HCO3 given";
    states.push_back(s);
  }
  const SampleState& high = states[1];
  const SampleState& low = states[2];
  const auto co2 = [](const SampleState& s) { return s.input.tc - s.derivedIn.hco3 - s.derivedIn.co3; };
  EXPECT_NEAR(low.derivedIn.co3, co2(high), 1e-4 * co2(high));
  EXPECT_NEAR(high.derivedIn.co3, co2(low), 1e-4 * co2(low));
  // A solution outside pH 2 to 12 does not count: with pK1 + pK2 = 14.78 the
  // partner of pH 2.5 is at 12.28, so pH 2.5 stands alone and is taken even
  // when the higher one is asked for.
  const double acid = 2.5;
  ASSERT_GT(pK12 - acid, kHighestSolutionPh);
  o.root = RootChoice::High;
  SampleState alone;
  ASSERT_EQ(ComputeSample(o, CheckConditions(), static_cast<float>(tc),
                          static_cast<float>(HandSpecies(hand, tc, acid).hco3), alone),
            SampleOutcome::Computed);
  EXPECT_FALSE(alone.otherRoot);
  EXPECT_NEAR(alone.input.ph, acid, kHandPh);
}

// TA with HCO3 or CO3 is solved by a root search on pH: the pH of the hand
// calculation within what its TA allows (dTA/dpH is some 600 umol/kg-SW per
// pH unit with HCO3 fixed, 0.3 umol/kg-SW of TA is 5e-4 in pH). TA with CO3
// has a second solution where hydroxide carries the alkalinity: it satisfies
// TA = CO3 (2 + H / K2) + the alkalinity of the other bases, by hand.
TEST(AnyPair, TaWithHco3OrCo3GiveTheHandCalculation) {
  const HandCalculation hand;
  constexpr double kTaPh = 5e-4;
  for (const double pH : {7.6, 8.0, 8.3}) {
    SCOPED_TRACE("pH " + std::to_string(pH));
    const double tc = 2100;
    const Species sp = HandSpecies(hand, tc, pH);
    const double ta = hand.Ta(tc * kMicro, pH) / kMicro;
    SampleState withHco3, withCo3;
    ASSERT_EQ(ComputeSample(OptionsFor(kPairTaHco3), CheckConditions(), static_cast<float>(ta),
                            static_cast<float>(sp.hco3), withHco3),
              SampleOutcome::Computed);
    EXPECT_NEAR(withHco3.input.ph, pH, kTaPh);
    EXPECT_NEAR(withHco3.input.tc / kMicro, tc, 0.5);
    EXPECT_FALSE(withHco3.otherRoot);
    ASSERT_EQ(ComputeSample(OptionsFor(kPairTaCo3), CheckConditions(), static_cast<float>(ta),
                            static_cast<float>(sp.co3), withCo3),
              SampleOutcome::Computed);
    EXPECT_NEAR(withCo3.input.ph, pH, kTaPh) << "the lower solution by default";
    EXPECT_NEAR(withCo3.input.tc / kMicro, tc, 0.5);
    ASSERT_TRUE(withCo3.otherRoot);
    const double other = withCo3.otherRootPh, H = std::pow(10.0, -other);
    EXPECT_GT(other, 9.5);
    EXPECT_LT(other, 12.0);
    // There hydroxide is most of TA, and the printed KW is 0.007 in ln KW
    // from the program's (the sample tests): 0.7 % of it.
    EXPECT_NEAR(sp.co3 * (2 + H / hand.K2) + hand.NonCarbonate(H) / kMicro, ta, 0.3 + 0.007 * hand.KW / H / kMicro);
    SampleOptions high = OptionsFor(kPairTaCo3);
    high.root = RootChoice::High;
    SampleState s;
    ASSERT_EQ(ComputeSample(high, CheckConditions(), static_cast<float>(ta), static_cast<float>(sp.co3), s),
              SampleOutcome::Computed);
    EXPECT_EQ(s.input.ph, withCo3.otherRootPh);
    EXPECT_EQ(s.otherRootPh, withCo3.input.ph);
    EXPECT_NEAR(s.derivedIn.co3 / kMicro, sp.co3, 1e-4 * sp.co3) << "the CO3 given, at the other pH";
  }
}

// Where no pH gives the two values, the sample has no solution (never a NaN
// or an infinity as a number).
TEST(AnyPair, SamplesWithoutSolution) {
  const HandCalculation hand;
  // HCO3 at fixed TC peaks at TC / (1 + 2 sqrt(K2 / K1)).
  const double peak = 2100 / (1 + 2 * std::sqrt(hand.K2 / hand.K1));
  struct Case {
    InputPair pair;
    float given1, given2;
    const char* why;
  } const cases[] = {
      {kPairTcHco3, 2100, static_cast<float>(peak * 1.001), "HCO3 above its peak at this TC"},
      {kPairTcHco3, 2100, 2100, "HCO3 all of TC"},
      {kPairTcHco3, 2100, 0, "no HCO3"},
      {kPairTcCo3, 2100, 2100, "CO3 all of TC"},
      {kPairTcCo3, 2100, 0, "no CO3"},
      {kPairTcCo2, 2100, 2100, "CO2* all of TC"},
      {kPairHco3Co3, 1800, 0, "no CO3: pH without bound"},
      {kPairHco3Co3, 0, 200, "no HCO3"},
      {kPairCo2Hco3, 10, 0, "no HCO3"},
      {kPairCo2Co3, 0, 200, "no CO2*"},
      {kPairFco2Hco3, 0, 1800, "no fCO2"},
      {kPairFco2Co3, 400, 0, "no CO3"},
      // TA below the least that this CO3 gives at any pH (2 CO3 plus borate
      // and hydroxide near pH 9.5); HCO3 above TA and the 0.01 mol/kg-SW of
      // free acid at pH 2, which no pH up to 14 brings down to TA.
      {kPairTaCo3, 500, 300, "TA below 2 CO3"},
      {kPairTaHco3, 2300, 20000, "HCO3 beyond TA at pH 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SampleState s;
    EXPECT_EQ(ComputeSample(OptionsFor(c.pair), CheckConditions(), c.given1, c.given2, s), SampleOutcome::NoSolution);
    EXPECT_TRUE(HasNoSolution(s));
    EXPECT_FALSE(NoSolutionReason(c.pair).empty());
  }
  // Just below the peak both solutions exist, close to pH (pK1 + pK2) / 2.
  SampleState s;
  ASSERT_EQ(ComputeSample(OptionsFor(kPairTcHco3), CheckConditions(), 2100, static_cast<float>(peak * 0.999), s),
            SampleOutcome::Computed);
  const double middle = -std::log10(hand.K1 * hand.K2) / 2;
  EXPECT_NEAR(s.input.ph, middle, 0.1);
  EXPECT_NEAR(s.otherRootPh, middle, 0.1);
  EXPECT_GT(s.input.ph, s.otherRootPh);
}

// Negative species are values no sample can have.
TEST(AnyPair, NegativeSpeciesAreRefused) {
  for (const InputPair pair : {kPairTaCo2, kPairPhHco3, kPairHco3Co3}) {
    SampleState s;
    EXPECT_EQ(ComputeSample(OptionsFor(pair), CheckConditions(), pair == kPairHco3Co3 ? 1800 : 2300, -1, s),
              SampleOutcome::ImpossibleInput)
        << pair;
  }
}

// A pair-1 sample given back as each of the twenty pairs gives the same TA,
// TC, pH and fCO2 at input and at output conditions. Of the two solutions of
// TC with HCO3 and TA with CO3, one is the sample and the other is the one
// the result names.
struct RoundTripSample {
  const char* name;
  ConstantsChoice choice;
  PhScale scale;
  SampleConditions conditions;
  float ta, tc;  // umol/kg-SW
};

std::vector<RoundTripSample> RoundTripSamples() {
  SampleConditions ocean;
  ocean.sal = 35;
  ocean.tp = 2e-6f;
  ocean.tsi = 20e-6f;
  ocean.tempIn = 20;
  ocean.tempOut = 2;
  ocean.presOut = 4000;
  SampleConditions river;  // a soft river: little salt, much silicate, acid
  river.sal = 0.2f;
  river.tp = 0.5e-6f;
  river.tsi = 120e-6f;
  river.tempIn = 12;
  river.tempOut = 25;
  SampleConditions fresh = river;
  fresh.sal = 0;
  fresh.tp = 0;
  fresh.tsi = 0;
  return {{"ocean, Roy", kRoy, PhScale::Total, ocean, 2300, 2100},
          {"ocean, Peng", kPeng, PhScale::Nbs, ocean, 2350, 2150},
          {"river, Millero 2010", kMillero2010, PhScale::Total, river, 400, 460},
          {"river, fresh water", kFreshwater, PhScale::Fresh, fresh, 900, 880}};
}

TEST(AnyPair, EveryPairRoundTripsOverOceanAndRiver) {
  for (const RoundTripSample& sample : RoundTripSamples()) {
    SCOPED_TRACE(sample.name);
    SampleOptions o = OptionsFor(kPairTaTc, sample.choice, sample.scale);
    SampleState first;
    ASSERT_EQ(ComputeSample(o, sample.conditions, sample.ta, sample.tc, first), SampleOutcome::Computed);
    const CarbonState in = first.input;
    const DerivedResults& d = first.derivedIn;
    const auto umol = [](double x) { return static_cast<float>(x / kMicro); };
    const std::vector<std::pair<GivenKind, float>> values = {
        {GivenKind::Ta, umol(in.ta)},       {GivenKind::Tc, umol(in.tc)},     {GivenKind::Ph, in.ph},
        {GivenKind::Gas, umol(in.fco2)},    {GivenKind::Co2, umol(double(in.tc) - d.hco3 - d.co3)},
        {GivenKind::Hco3, umol(d.hco3)},    {GivenKind::Co3, umol(d.co3)}};
    const auto valueOf = [&](GivenKind kind) {
      for (const auto& [k, v] : values) {
        if (k == kind) return v;
      }
      return 0.0f;
    };
    for (InputPair pair = kPairTaTc; pair <= kLastPair; ++pair) {
      SCOPED_TRACE("pair " + std::to_string(pair));
      o.inputPair = pair;
      const std::array<GivenKind, 2> kinds = GivenKindsOf(pair);
      bool matched = false;
      for (const RootChoice root : {RootChoice::High, RootChoice::Low}) {
        o.root = root;
        SampleState s;
        ASSERT_EQ(ComputeSample(o, sample.conditions, valueOf(kinds[0]), valueOf(kinds[1]), s),
                  SampleOutcome::Computed);
        EXPECT_EQ(s.otherRoot && !HasTwoSolutions(pair), false);
        if (std::fabs(s.input.ph - in.ph) > 2e-4) {
          // The other solution of a pair with two; the sample is the one not taken.
          ASSERT_TRUE(HasTwoSolutions(pair) && s.otherRoot) << s.input.ph << " for " << in.ph;
          EXPECT_NEAR(s.otherRootPh, in.ph, 2e-4);
          continue;
        }
        matched = true;
        // CO2*, HCO3 and CO3 set the pH through ratios of values given to 7
        // digits: 1e-7 of a value is 4e-8 in pH, far inside these.
        EXPECT_NEAR(s.input.ph, in.ph, 2e-4);
        EXPECT_NEAR(s.input.ta, in.ta, 0.1 * kMicro);
        EXPECT_NEAR(s.input.tc, in.tc, 0.1 * kMicro);
        EXPECT_NEAR(s.input.fco2, in.fco2, 2e-4 * in.fco2);
        EXPECT_NEAR(s.phOut, first.phOut, 2e-4);
        EXPECT_NEAR(s.fco2Out, first.fco2Out, 2e-4 * first.fco2Out);
        EXPECT_NEAR(s.derivedOut.co3, first.derivedOut.co3, 2e-4 * first.derivedOut.co3);
      }
      EXPECT_TRUE(matched) << "neither solution is the sample";
    }
  }
}

// The given values are the first two sources of the uncertainty. With HCO3
// and CO3 given, pH = pK2 + log10(CO3 / HCO3), so u(pH) = sqrt((u(CO3) /
// CO3)^2 + (u(HCO3) / HCO3)^2) / ln 10 with the constants exact.
TEST(AnyPair, TheGivenSpeciesAreSourcesOfTheUncertainty) {
  const float hco3 = 1850, co3 = 190;
  UncertaintySettings settings;
  settings.constants = kNoConstantUncertainties;
  MeasurementUncertainties m;
  m.hco3 = 5;
  m.co3 = 4;
  m.ta = 99;  // not given: not used
  settings.inputs = InputUncertaintiesFor(kPairHco3Co3, m);
  EXPECT_EQ(settings.inputs.given1, 5);
  EXPECT_EQ(settings.inputs.given2, 4);
  const SampleOptions o = OptionsFor(kPairHco3Co3);
  EXPECT_EQ(SourceName(o, kSourceGiven1), "hco3");
  EXPECT_EQ(SourceName(o, kSourceGiven2), "co3");
  const UncertaintyBudget b = PropagateUncertainty(o, CheckConditions(), hco3, co3, settings);
  ASSERT_EQ(b.outcome, SampleOutcome::Computed);
  const double expected = std::hypot(4.0 / co3, 5.0 / hco3) / std::log(10.0);
  EXPECT_NEAR(b.u[kOutPh], expected, 1e-3 * expected);
  EXPECT_NEAR(b.variance[kOutPh][kSourceGiven2], std::pow(4.0 / co3 / std::log(10.0), 2), 1e-3 * expected * expected);
  // HCO3 and CO3 come back as given: their own u is that of the source alone.
  EXPECT_NEAR(b.u[kOutHco3] / kMicro, 5, 0.01);
  EXPECT_NEAR(b.u[kOutCo3] / kMicro, 4, 0.01);
}

}  // namespace
}  // namespace ventiq

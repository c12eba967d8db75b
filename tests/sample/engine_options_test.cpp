// The options beyond the interactive program's through the whole sample
// computation: choices 9-12, the boron and KF options, and the flags of the
// fits used outside their ranges.
#include <cmath>

#include <gtest/gtest.h>

#include "sample/report.h"
#include "sample/sample.h"

namespace ventiq {
namespace {

SampleOptions Options(ConstantsChoice choice, InputPair pair) {
  SampleOptions o;
  o.constantsChoice = choice;
  o.inputPair = pair;
  return o;
}

SampleConditions Conditions() {
  SampleConditions c;
  c.sal = 34;
  c.tp = 0.000001f;
  c.tsi = 0.00001f;
  c.tempIn = 15;
  c.tempOut = 3;
  c.presOut = 3000;
  return c;
}

// For each newer choice and option: TA and TC give pH and fCO2; each other
// pair, given two of those four, gives the other two back.
TEST(NewerOptions, EveryPairGivesPairOneBack) {
  struct Variant {
    ConstantsChoice choice;
    BoronChoice boron;
    KfChoice kf;
  };
  const Variant variants[] = {{kLueker2000, kBoronUppstrom, kKfDicksonRiley},
                              {kMillero2010, kBoronLee, kKfDicksonRiley},
                              {kWaters2014, kBoronUppstrom, kKfPerezFraga},
                              {kSulpis2020, kBoronLee, kKfPerezFraga}};
  for (const Variant& v : variants) {
    SampleOptions o = Options(v.choice, kPairTaTc);
    o.boronChoice = v.boron;
    o.kfChoice = v.kf;
    SampleState ref;
    ASSERT_EQ(ComputeSample(o, Conditions(), 2250, 2050, ref), SampleOutcome::Computed);
    const double ta = ref.input.ta * 1e6, tc = ref.input.tc * 1e6, ph = ref.input.ph,
                 fco2 = ref.input.fco2 * 1e6;
    const struct {
      InputPair pair;
      double g1, g2;
    } pairs[] = {{kPairTaPh, ta, ph},  {kPairTaFco2, ta, fco2}, {kPairTcPh, tc, ph},
                 {kPairTcFco2, tc, fco2}, {kPairPhFco2, ph, fco2}};
    for (const auto& p : pairs) {
      o.inputPair = p.pair;
      SampleState s;
      ASSERT_EQ(ComputeSample(o, Conditions(), float(p.g1), float(p.g2), s), SampleOutcome::Computed);
      EXPECT_NEAR(s.input.ta * 1e6, ta, 0.05) << v.choice << " pair " << p.pair;
      EXPECT_NEAR(s.input.tc * 1e6, tc, 0.05) << v.choice << " pair " << p.pair;
      EXPECT_NEAR(s.input.ph, ph, 2e-5) << v.choice << " pair " << p.pair;
      EXPECT_NEAR(s.phOut, ref.phOut, 2e-5) << v.choice << " pair " << p.pair;
    }
  }
}

// More boron means more borate alkalinity at the same TA and TC: a lower pH.
TEST(NewerOptions, LeeBoronLowersPhAtTheSameTaAndTc) {
  SampleOptions o = Options(kLueker2000, kPairTaTc);
  SampleState uppstrom, lee;
  ComputeSample(o, Conditions(), 2300, 2100, uppstrom);
  o.boronChoice = kBoronLee;
  ComputeSample(o, Conditions(), 2300, 2100, lee);
  EXPECT_GT(lee.derivedIn.bAlk, uppstrom.derivedIn.bAlk);
  EXPECT_LT(lee.input.ph, uppstrom.input.ph);
  EXPECT_NEAR(lee.input.ph, uppstrom.input.ph, 0.01);
}

TEST(NewerOptions, RangesAreFlaggedAtInputAndOutputTemperature) {
  SampleConditions c = Conditions();
  c.tempIn = 25;
  c.tempOut = 1;  // below the 2 deg C of Lueker et al and the 5 of Mucci
  const SampleRangeFlags lueker = SampleFitsOutOfRange(Options(kLueker2000, kPairTaTc), c);
  EXPECT_EQ(lueker.atInput, 0);
  EXPECT_EQ(lueker.atOutput, kRangeK1K2 | kRangeKsp);
  const SampleRangeFlags sulpis = SampleFitsOutOfRange(Options(kSulpis2020, kPairTaTc), c);
  EXPECT_EQ(sulpis.atOutput, kRangeKsp);
}

// The pH-scale page's quantities for a newer choice: the pH recomputed from TA
// and TC is the sample's own, and at S 35, 25 deg C, 1 atm the pKs are the
// check values of Lueker et al (2000) (pK1 5.8472, pK2 8.9660, total scale).
TEST(NewerOptions, ScalesAndPkOfAChoiceBeyondTheEight) {
  SampleConditions c = Conditions();
  c.sal = 35;
  c.tempOut = 25;
  c.presOut = 0;
  const SampleOptions o = Options(kLueker2000, kPairTaTc);
  SampleState s;
  ComputeSample(o, c, 2300, 2100, s);
  const ScalesAndPk in =
      EvaluatePhScalesAndPk(o, s.input.ta, s.input.tc, c.sal, s.constants, s.totals, c.tempIn, c.presIn);
  const ScalesAndPk out =
      EvaluatePhScalesAndPk(o, s.input.ta, s.input.tc, c.sal, s.constants, s.totals, c.tempOut, c.presOut);
  EXPECT_EQ(in.pH, s.input.ph);
  EXPECT_EQ(in.scales.pHtot, s.input.ph);
  EXPECT_EQ(out.pH, s.phOut);
  EXPECT_NEAR(out.pK1, 5.8472, 0.0001);
  EXPECT_NEAR(out.pK2, 8.9660, 0.0001);
  EXPECT_GT(in.scales.pHfree, in.scales.pHtot);
}

}  // namespace
}  // namespace ventiq

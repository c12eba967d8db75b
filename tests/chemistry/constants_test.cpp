// ComputeConstants: the relations between choices, scales, salinity and
// pressure that the fits imply.
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

struct Result {
  GasFactors gas;
  ConstantSet k;
  TotalSet totals;
};

Result Compute(PhScale scale, ConstantsChoice choice, float S, float t, float pressureDbar,
               Kso4Choice kso4Choice = 1) {
  Result r;
  r.totals.TP = 0.000002f;
  r.totals.TSi = 0.00003f;
  r.gas = ComputeConstants(scale, choice, kso4Choice, S, t, pressureDbar, r.k, r.totals);
  return r;
}

// K1, K2, KW, KB, KP1, KP2, KP3, KSi: the entries a scale factor applies to.
std::array<float, 8> ScaledEntries(const ConstantSet& k) {
  return {k.K1, k.K2, k.KW, k.KB, k.KP1, k.KP2, k.KP3, k.KSi};
}

TEST(ComputeConstants, FreshSalinityHasNoTotalsAndNoScaleDifference) {
  for (ConstantsChoice choice : {1, 2, 3, 4, 5, 8}) {
    const Result tot = Compute(PhScale::Total, choice, 0.0f, 15.0f, 0.0f);
    const Result sws = Compute(PhScale::Seawater, choice, 0.0f, 15.0f, 0.0f);
    const Result free = Compute(PhScale::Free, choice, 0.0f, 15.0f, 0.0f);
    EXPECT_EQ(tot.totals.TB, 0.0f);
    EXPECT_EQ(tot.totals.TF, 0.0f);
    EXPECT_EQ(tot.totals.TS, 0.0f);
    // Both factors are exactly 1, so the three scales hold identical constants.
    EXPECT_EQ(ScaledEntries(tot.k), ScaledEntries(sws.k)) << "choice " << choice;
    EXPECT_EQ(ScaledEntries(free.k), ScaledEntries(sws.k)) << "choice " << choice;
    EXPECT_TRUE(std::isfinite(tot.k.K1) && tot.k.K1 > 0.0f);
    EXPECT_TRUE(std::isfinite(tot.k.K2) && tot.k.K2 > 0.0f);
  }
  // fH keeps its temperature term at S = 0 for choices 1-6; freshwater has 1.
  EXPECT_NEAR(Compute(PhScale::Nbs, 1, 0.0f, 15.0f, 0.0f).gas.fH, 1.2948 - 0.002036 * 288.15,
              1e-6);
  EXPECT_EQ(Compute(PhScale::Nbs, 8, 0.0f, 15.0f, 0.0f).gas.fH, 1.0f);
}

TEST(ComputeConstants, CallerTotalsOfPhosphateAndSilicateAreLeftAlone) {
  const Result r = Compute(PhScale::Total, 1, 35.0f, 10.0f, 1000.0f);
  EXPECT_EQ(r.totals.TP, 0.000002f);
  EXPECT_EQ(r.totals.TSi, 0.00003f);
}

// With one pH given on the total scale at 20 deg C, S 35, 1 atm: free about
// 0.09 higher, seawater about 0.01 lower, NBS about 0.13 higher.
TEST(ComputeConstants, PhScaleOffsetsOfNormalSeawater) {
  const Result r = Compute(PhScale::Total, 1, 35.0f, 20.0f, 0.0f);
  const PhOnAllScales pH = ConvertPhToAllScales(PhScale::Total, 8.0f, r.k, r.totals, r.gas.fH);
  EXPECT_NEAR(pH.pHfree - pH.pHtot, 0.09, 0.005);
  EXPECT_NEAR(pH.pHtot - pH.pHsws, 0.01, 0.002);
  EXPECT_NEAR(pH.pHNBS - pH.pHtot, 0.13, 0.01);
}

// Khoo et al give a KSO4 15 to 46 % below Dickson's over 5 to 30 deg C, and
// with it a free-scale pH about 0.015 to 0.03 higher for the same TA and TC.
TEST(ComputeConstants, KhooBisulfateAgainstDickson) {
  for (float t : {5.0f, 15.0f, 25.0f, 30.0f}) {
    const Result dickson = Compute(PhScale::Free, 1, 35.0f, t, 0.0f, 1);
    const Result khoo = Compute(PhScale::Free, 1, 35.0f, t, 0.0f, 2);
    const double lower = 1.0 - double(khoo.k.KSO4) / dickson.k.KSO4;
    EXPECT_GT(lower, 0.15) << t;
    EXPECT_LT(lower, 0.46) << t;
    const double higher = SolvePhFromTaTc(0.0023f, 0.0021f, khoo.k, khoo.totals) -
                          SolvePhFromTaTc(0.0023f, 0.0021f, dickson.k, dickson.totals);
    EXPECT_GT(higher, 0.015) << t;
    EXPECT_LT(higher, 0.035) << t;
  }
}

// GEOSECS and Peng et al: the same, smaller TB; the same K1 and K2 on the
// NBS scale, apart from the two roundings of the division and multiplication
// by fH; Peng's fH about 1.2 % lower; no fugacity correction.
TEST(ComputeConstants, GeosecsAndPengShareTheirFits) {
  const Result roy = Compute(PhScale::Nbs, 1, 35.0f, 20.0f, 0.0f);
  const Result geosecs = Compute(PhScale::Nbs, 6, 35.0f, 20.0f, 0.0f);
  const Result peng = Compute(PhScale::Nbs, 7, 35.0f, 20.0f, 0.0f);
  EXPECT_EQ(geosecs.totals.TB, peng.totals.TB);
  EXPECT_NEAR(geosecs.totals.TB / roy.totals.TB, 0.9876, 0.0002);
  EXPECT_NEAR(peng.gas.fH / geosecs.gas.fH, 0.988, 0.001);
  EXPECT_NEAR(peng.k.K1, geosecs.k.K1, 2e-7 * geosecs.k.K1);
  EXPECT_NEAR(peng.k.K2, geosecs.k.K2, 2e-7 * geosecs.k.K2);
  EXPECT_EQ(geosecs.gas.fugacityFactor, 1.0f);
  EXPECT_EQ(peng.gas.fugacityFactor, 1.0f);
  // On the seawater scale they differ by their fH.
  const Result geosecsSws = Compute(PhScale::Seawater, 6, 35.0f, 20.0f, 0.0f);
  const Result pengSws = Compute(PhScale::Seawater, 7, 35.0f, 20.0f, 0.0f);
  EXPECT_NEAR(pengSws.k.K1 / geosecsSws.k.K1, geosecs.gas.fH / peng.gas.fH, 1e-6);
}

TEST(ComputeConstants, ZeroConstantsStayZeroThroughPressureAndScale) {
  for (PhScale scale : {PhScale::Total, PhScale::Seawater, PhScale::Free, PhScale::Nbs}) {
    const Result geosecs = Compute(scale, 6, 35.0f, 2.0f, 5000.0f);
    EXPECT_EQ(geosecs.k.KW, 0.0f);
    EXPECT_EQ(geosecs.k.KP1, 0.0f);
    EXPECT_EQ(geosecs.k.KP2, 0.0f);
    EXPECT_EQ(geosecs.k.KP3, 0.0f);
    EXPECT_EQ(geosecs.k.KSi, 0.0f);
  }
  const Result fresh = Compute(PhScale::Fresh, 8, 0.0f, 2.0f, 5000.0f);
  EXPECT_EQ(fresh.totals.TB, 0.0f);
  EXPECT_EQ(fresh.k.KB, 0.0f);
  EXPECT_EQ(fresh.k.KP1, 0.0f);
  EXPECT_EQ(fresh.k.KP2, 0.0f);
  EXPECT_EQ(fresh.k.KP3, 0.0f);
  EXPECT_EQ(fresh.k.KSi, 0.0f);
  EXPECT_GT(fresh.k.KW, 0.0f);
}

// At 0 dbar every pressure factor is exactly 1: a pressure too small to move
// any exponential off 1 gives the same bits as 0 dbar.
TEST(ComputeConstants, ZeroPressureLeavesEveryConstantUnchanged) {
  for (ConstantsChoice choice = 1; choice <= 8; ++choice) {
    const float S = choice == 8 ? 0.0f : 35.0f;
    for (PhScale scale : {PhScale::Total, PhScale::Free, PhScale::Nbs}) {
      const Result none = Compute(scale, choice, S, 12.0f, 0.0f);
      const Result tiny = Compute(scale, choice, S, 12.0f, 1e-30f);
      EXPECT_EQ(ScaledEntries(none.k), ScaledEntries(tiny.k)) << "choice " << choice;
      EXPECT_EQ(none.k.KF, tiny.k.KF);
      EXPECT_EQ(none.k.KSO4, tiny.k.KSO4);
    }
  }
}

// Pressure raises every acid constant; with scale "pHtot" the scaled entries
// are the seawater-scale ones times SeawaterToTotal at pressure.
TEST(ComputeConstants, PressureAndTotalScale) {
  const Result surface = Compute(PhScale::Seawater, 1, 35.0f, 2.0f, 0.0f);
  const Result deep = Compute(PhScale::Seawater, 1, 35.0f, 2.0f, 5000.0f);
  const auto a = ScaledEntries(surface.k);
  const auto b = ScaledEntries(deep.k);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_GT(b[i], a[i]) << "entry " << i;
  EXPECT_GT(deep.k.KSO4, surface.k.KSO4);
  EXPECT_GT(deep.k.KF, surface.k.KF);

  const Result deepTot = Compute(PhScale::Total, 1, 35.0f, 2.0f, 5000.0f);
  const double TSoverKSO4 = double(deep.totals.TS) / deep.k.KSO4;
  const double seawaterToTotal =
      (TSoverKSO4 + 1) / ((TSoverKSO4 + 1) + double(deep.totals.TF) / deep.k.KF);
  const auto c = ScaledEntries(deepTot.k);
  for (std::size_t i = 0; i < c.size(); ++i) {
    EXPECT_NEAR(c[i], b[i] * seawaterToTotal, 2e-7 * c[i]) << "entry " << i;
  }
}

TEST(ComputeConstants, GasFactors) {
  for (ConstantsChoice choice : {1, 4, 8}) {
    const Result surface = Compute(PhScale::Total, choice, 35.0f, 20.0f, 0.0f);
    const Result deep = Compute(PhScale::Total, choice, 35.0f, 20.0f, 5000.0f);
    // Both are conversions at 1 atm, whatever the sample pressure.
    EXPECT_EQ(surface.gas.fugacityFactor, deep.gas.fugacityFactor);
    EXPECT_EQ(surface.gas.dryAirFraction, deep.gas.dryAirFraction);
    EXPECT_EQ(surface.gas.K0, deep.gas.K0);
    // fCO2 about 0.3 % below pCO2.
    EXPECT_NEAR(surface.gas.fugacityFactor, 0.997, 0.001);
  }
  // About 2.3 % water vapour at 20 deg C.
  EXPECT_NEAR(Compute(PhScale::Total, 1, 35.0f, 20.0f, 0.0f).gas.dryAirFraction, 0.977, 0.001);
}

TEST(ComputeConstants, ScaleTexts) {
  EXPECT_EQ(PhScaleText(PhScale::Total), "pHtot");
  EXPECT_EQ(PhScaleText(PhScale::Seawater), "pHsws");
  EXPECT_EQ(PhScaleText(PhScale::Free), "pHfree");
  EXPECT_EQ(PhScaleText(PhScale::Nbs), "pHNBS");
  EXPECT_EQ(PhScaleText(PhScale::Fresh), "pH");
}

}  // namespace
}  // namespace ventiq

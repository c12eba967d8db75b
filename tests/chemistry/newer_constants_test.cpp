// The constants choices 9-12, the boron and KF options, the shifts of the
// constants and the published validity ranges: the options form of the engine.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

struct Result {
  GasFactors gas;
  ConstantSet k;
  TotalSet totals;
};

Result Compute(const EngineOptions& o, float S, float t, float pressureDbar = 0.0f) {
  Result r;
  r.gas = ComputeConstants(o, S, t, pressureDbar, r.k, r.totals);
  return r;
}

EngineOptions Options(ConstantsChoice choice, PhScale scale = PhScale::Total) {
  EngineOptions o;
  o.choice = choice;
  o.scale = scale;
  return o;
}

double PKOf(float k) { return -std::log10(static_cast<double>(k)); }

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(const ConstantSet& a, const ConstantSet& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// pK1 and pK2 at S 35 (or 0) and 25 deg C, 1 atm, on the scale the fit was
// published on: there the engine's constants are the fit's (the scale factor
// in and out costs an ulp or two).
struct PkCheck {
  const char* source;
  ConstantsChoice choice;
  PhScale scale;
  float S;
  double pK1, pK2, tolerance;
};

const PkCheck kPkChecks[] = {
    // The check values printed by Lueker et al (2000) and in the Guide to
    // Best Practices (Dickson et al 2007, SOP 5).
    {"Lueker et al 2000, printed", kLueker2000, PhScale::Total, 35, 5.8472, 8.9660, 0.0001},
    // Fresh water: the salinity terms vanish and the pure-water parts must give
    // the measured pK1 of Harned and Davis (1943) and pK2 of Harned and
    // Scholes (1941) at 25 deg C.
    {"Millero 2010, S 0 vs Harned", kMillero2010, PhScale::Seawater, 0, 6.352, 10.329, 0.001},
    {"Waters et al 2014, S 0 vs Harned", kWaters2014, PhScale::Seawater, 0, 6.352, 10.329, 0.001},
    // Hand calculations, in double, of each paper's formula as printed (no
    // check value printed that we hold):
    //   Millero (2010), seawater scale: pK1 5.841268, pK2 8.960903;
    //   Waters et al (2014), seawater scale: pK1 5.840403, pK2 8.966192;
    //   Sulpis et al (2020), total scale: pK1 5.849682, pK2 8.968818.
    {"Millero 2010, hand", kMillero2010, PhScale::Seawater, 35, 5.841268, 8.960903, 0.00002},
    {"Waters et al 2014, hand", kWaters2014, PhScale::Seawater, 35, 5.840403, 8.966192, 0.00002},
    {"Sulpis et al 2020, hand", kSulpis2020, PhScale::Total, 35, 5.849682, 8.968818, 0.00002},
    // The total-scale coefficients Waters et al (2014) print beside the
    // seawater-scale ones (pK1 5.851020, pK2 8.976804 by hand): the engine
    // reaches them from its seawater-scale fit through its own
    // SeawaterToTotal (Dickson 1990 KSO4, Dickson and Riley 1979 KF), whose
    // log10 is 0.0009 smaller than the paper's at S 35.
    {"Waters et al 2014, total scale", kWaters2014, PhScale::Total, 35, 5.851020, 8.976804, 0.0015},
};

TEST(NewerCarbonicConstants, ReproduceTheirPapers) {
  for (const PkCheck& c : kPkChecks) {
    const Result r = Compute(Options(c.choice, c.scale), c.S, 25.0f);
    EXPECT_NEAR(PKOf(r.k.K1), c.pK1, c.tolerance) << c.source;
    EXPECT_NEAR(PKOf(r.k.K2), c.pK2, c.tolerance) << c.source;
  }
}

// The newer sets fit other data, but at S 35 and 25 deg C all agree with
// Lueker et al (2000) within about 0.01 in pK (Orr et al 2015 compare them).
TEST(NewerCarbonicConstants, AgreeWithLuekerInWarmSeawater) {
  const Result lueker = Compute(Options(kLueker2000), 35.0f, 25.0f);
  for (ConstantsChoice choice : {kMillero2010, kWaters2014, kSulpis2020}) {
    const Result r = Compute(Options(choice), 35.0f, 25.0f);
    EXPECT_NEAR(PKOf(r.k.K1), PKOf(lueker.k.K1), 0.015) << choice;
    EXPECT_NEAR(PKOf(r.k.K2), PKOf(lueker.k.K2), 0.015) << choice;
  }
}

// Choices 9-12 take everything but K1 and K2 from choice 1, pressure factors
// included; K1 and K2 get choice 1's pressure factors.
TEST(NewerCarbonicConstants, ShareTheSeawaterSetOfChoiceOne) {
  for (ConstantsChoice choice : {kLueker2000, kMillero2010, kWaters2014, kSulpis2020}) {
    for (float pressure : {0.0f, 4000.0f}) {
      const Result roy = Compute(Options(kRoy, PhScale::Free), 33.0f, 8.0f, pressure);
      const Result r = Compute(Options(choice, PhScale::Free), 33.0f, 8.0f, pressure);
      EXPECT_TRUE(SameBits(r.k.KW, roy.k.KW) && SameBits(r.k.KB, roy.k.KB) &&
                  SameBits(r.k.KF, roy.k.KF) && SameBits(r.k.KSO4, roy.k.KSO4) &&
                  SameBits(r.k.KP1, roy.k.KP1) && SameBits(r.k.KP2, roy.k.KP2) &&
                  SameBits(r.k.KP3, roy.k.KP3) && SameBits(r.k.KSi, roy.k.KSi))
          << choice << " at " << pressure;
      EXPECT_EQ(std::memcmp(&r.totals, &roy.totals, sizeof r.totals), 0);
      EXPECT_TRUE(SameBits(r.gas.K0, roy.gas.K0) && SameBits(r.gas.fH, roy.gas.fH) &&
                  SameBits(r.gas.fugacityFactor, roy.gas.fugacityFactor));
    }
    const Result roy0 = Compute(Options(kRoy), 33.0f, 8.0f, 0.0f);
    const Result royP = Compute(Options(kRoy), 33.0f, 8.0f, 4000.0f);
    const Result r0 = Compute(Options(choice), 33.0f, 8.0f, 0.0f);
    const Result rP = Compute(Options(choice), 33.0f, 8.0f, 4000.0f);
    EXPECT_NEAR(rP.k.K1 / r0.k.K1, royP.k.K1 / roy0.k.K1, 1e-6) << choice;
    EXPECT_NEAR(rP.k.K2 / r0.k.K2, royP.k.K2 / roy0.k.K2, 1e-6) << choice;
  }
}

// Lee et al (2010): B/Cl = 0.2414 mg/kg per unit chlorinity; with Cl = S /
// 1.80655 and boron 10.811 g/mol that is 432.6 umol/kg-SW at S 35. Uppstrom
// (1974), B/Cl = 0.232: 415.7.
TEST(TotalBoron, LeeOrUppstromForTheSeawaterSet) {
  EngineOptions o = Options(kLueker2000);
  const float uppstrom = Compute(o, 35.0f, 20.0f).totals.TB;
  o.boronChoice = kBoronLee;
  const float lee = Compute(o, 35.0f, 20.0f).totals.TB;
  EXPECT_NEAR(lee * 1e6, 0.2414 * (35 / 1.80655) / 10.811 * 1000, 0.05);
  EXPECT_NEAR(uppstrom * 1e6, 0.232 * (35 / 1.80655) / 10.811 * 1000, 0.1);
  o.choice = kRoy;
  EXPECT_EQ(Compute(o, 35.0f, 20.0f).totals.TB, lee);
  // GEOSECS and Peng et al keep Culkin (1965), fresh water none.
  for (ConstantsChoice choice : {kGeosecs, kPeng, kFreshwater}) {
    EngineOptions classic = Options(choice);
    o.choice = choice;
    EXPECT_EQ(Compute(o, 35.0f, 20.0f).totals.TB, Compute(classic, 35.0f, 20.0f).totals.TB);
  }
}

// Perez and Fraga (1987): ln KF(total) = 874 / TK - 9.68 + 0.111 sqrt(S); by
// hand at S 35, 25 deg C: -6.091905. The engine holds KF on the free scale.
TEST(KF, PerezFragaOnTheTotalScaleAndAgainstDicksonRiley) {
  EngineOptions o = Options(kRoy);
  o.kfChoice = kKfPerezFraga;
  const Result pf = Compute(o, 35.0f, 25.0f);
  const double freeToTotal = 1.0 + double(pf.totals.TS) / pf.k.KSO4;
  EXPECT_NEAR(std::log(pf.k.KF * freeToTotal), -6.091905, 0.00002);
  // Dickson and Riley (1979) is 30 % higher: ln KF(total) about -5.80.
  const Result dr = Compute(Options(kRoy), 35.0f, 25.0f);
  EXPECT_NEAR(dr.k.KF / pf.k.KF, 1.34, 0.03);
  EXPECT_TRUE(SameBits(dr.k.KSO4, pf.k.KSO4));
}

// The classic form is the options form with the interactive program's
// options, bit for bit; a zero shift is no change at all.
TEST(EngineOptions, ClassicFormIsTheOptionsFormWithDefaults) {
  const PhScale scales[] = {PhScale::Total, PhScale::Seawater, PhScale::Free, PhScale::Nbs};
  for (ConstantsChoice choice = 1; choice <= kLastClassicChoice; ++choice) {
    for (PhScale scale : scales) {
      for (Kso4Choice kso4 : {kKso4Dickson, kKso4Khoo}) {
        ConstantSet k1, k2;
        TotalSet t1, t2;
        const GasFactors g1 = ComputeConstants(scale, choice, kso4, 34.0f, 12.0f, 3000.0f, k1, t1);
        EngineOptions o = Options(choice, scale);
        o.kso4Choice = kso4;
        o.shifts = ConstantShifts{};
        const GasFactors g2 = ComputeConstants(o, 34.0f, 12.0f, 3000.0f, k2, t2);
        EXPECT_TRUE(SameBits(k1, k2)) << choice;
        EXPECT_EQ(std::memcmp(&t1, &t2, sizeof t1), 0);
        EXPECT_EQ(std::memcmp(&g1, &g2, sizeof g1), 0);
      }
    }
  }
}

TEST(EngineOptions, OutOfRangeOptionsAreRunError5) {
  ConstantSet k;
  TotalSet t;
  const auto code = [&](auto&& run) {
    try {
      run();
    } catch (const RunError& e) {
      return e.code();
    }
    return std::int16_t{0};
  };
  // The classic form keeps its eight choices.
  EXPECT_EQ(code([&] { ComputeConstants(PhScale::Total, kLueker2000, 1, 35, 20, 0, k, t); }),
            kIllegalFunctionCall);
  EXPECT_EQ(code([&] { ComputeConstants(Options(kSulpis2020), 35, 20, 0, k, t); }), 0);
  EXPECT_EQ(code([&] { ComputeConstants(Options(13), 35, 20, 0, k, t); }), kIllegalFunctionCall);
  EngineOptions o;
  o.boronChoice = 3;
  EXPECT_EQ(code([&] { ComputeConstants(o, 35, 20, 0, k, t); }), kIllegalFunctionCall);
  o = EngineOptions{};
  o.kfChoice = 0;
  EXPECT_EQ(code([&] { ComputeConstants(o, 35, 20, 0, k, t); }), kIllegalFunctionCall);
}

TEST(ConstantShifts, RaiseEachPkByItsShift) {
  EngineOptions o = Options(kLueker2000);
  const Result base = Compute(o, 35.0f, 10.0f, 1000.0f);
  o.shifts.pK0 = 0.002;
  o.shifts.pK1 = 0.01;
  o.shifts.pK2 = -0.02;
  o.shifts.pKB = 0.03;
  o.shifts.pKW = -0.04;
  o.shifts.tbRelative = 0.05;
  const Result shifted = Compute(o, 35.0f, 10.0f, 1000.0f);
  EXPECT_NEAR(PKOf(shifted.gas.K0) - PKOf(base.gas.K0), 0.002, 1e-6);
  EXPECT_NEAR(PKOf(shifted.k.K1) - PKOf(base.k.K1), 0.01, 1e-6);
  EXPECT_NEAR(PKOf(shifted.k.K2) - PKOf(base.k.K2), -0.02, 1e-6);
  EXPECT_NEAR(PKOf(shifted.k.KB) - PKOf(base.k.KB), 0.03, 1e-6);
  EXPECT_NEAR(PKOf(shifted.k.KW) - PKOf(base.k.KW), -0.04, 1e-6);
  EXPECT_NEAR(shifted.totals.TB / base.totals.TB, 1.05, 1e-6);
  EXPECT_TRUE(SameBits(shifted.k.KSO4, base.k.KSO4) && SameBits(shifted.k.KP1, base.k.KP1));

  const Saturation s0 = ComputeSaturation(kRoy, 35, 10, 1000, 0.0021f, 8.0f, base.k.K1, base.k.K2);
  ConstantShifts ksp;
  ksp.pKspC = 0.02;
  ksp.pKspA = -0.02;
  const Saturation s1 =
      ComputeSaturation(kRoy, ksp, 35, 10, 1000, 0.0021f, 8.0f, base.k.K1, base.k.K2);
  EXPECT_NEAR(std::log10(s1.omegaCa / s0.omegaCa), 0.02, 1e-6);
  EXPECT_NEAR(std::log10(s1.omegaAr / s0.omegaAr), -0.02, 1e-6);
}

// Millero (2010) and Waters et al (2014) are used with their seawater-scale
// coefficients at every pressure, the pressure correction applied to them
// as to the other sets: pK1 and pK2 move by the correction alone between 0
// and 1 dbar (0.1 bar: -deltaV P / (R T ln 10), a few 1e-5), on every scale.
// A switch to the papers' total- or free-scale coefficients at one of the
// two pressures would jump (by 0.0094 in pK1 at S 35, 25 deg C).
TEST(NewerConstants, Millero2010AndWaters2014AreContinuousAtTheSurface) {
  constexpr double kMostChangeIn1Dbar = 2e-4;
  for (ConstantsChoice choice : {kMillero2010, kWaters2014}) {
    for (PhScale scale : {PhScale::Total, PhScale::Seawater, PhScale::Free, PhScale::Nbs}) {
      for (float S : {1.0f, 5.0f, 20.0f, 35.0f, 50.0f}) {
        for (float t : {0.0f, 25.0f, 50.0f}) {
          const Result surface = Compute(Options(choice, scale), S, t, 0.0f);
          const Result below = Compute(Options(choice, scale), S, t, 1.0f);
          const std::string what = "choice " + std::to_string(choice) + " scale " +
                                   std::string(PhScaleText(scale)) + " S " + std::to_string(S) +
                                   " t " + std::to_string(t);
          EXPECT_NEAR(PKOf(below.k.K1), PKOf(surface.k.K1), kMostChangeIn1Dbar) << what;
          EXPECT_NEAR(PKOf(below.k.K2), PKOf(surface.k.K2), kMostChangeIn1Dbar) << what;
          // and in the direction of the correction: both acids stronger.
          EXPECT_LT(PKOf(below.k.K1), PKOf(surface.k.K1)) << what;
          EXPECT_LT(PKOf(below.k.K2), PKOf(surface.k.K2)) << what;
        }
      }
    }
  }
}

// The shifts applied to the tables computed without them are the tables
// computed with them, bit for bit, on every scale and at pressure.
TEST(ConstantShifts, AppliedAfterwardsGiveTheShiftedTables) {
  ConstantShifts shifts;
  shifts.pK0 = 0.002;
  shifts.pK1 = -0.0075;
  shifts.pK2 = 0.015;
  shifts.pKB = -0.01;
  shifts.pKW = 0.2;
  shifts.tbRelative = -0.02;
  for (ConstantsChoice choice : {kRoy, kPeng, kLueker2000, kSulpis2020}) {
    for (PhScale scale : {PhScale::Total, PhScale::Free, PhScale::Nbs}) {
      EngineOptions o = Options(choice, scale);
      const Result plain = Compute(o, 34.5f, 3.0f, 4500.0f);
      o.shifts = shifts;
      const Result shifted = Compute(o, 34.5f, 3.0f, 4500.0f);
      Result applied = plain;
      ApplyConstantShifts(shifts, applied.k, applied.totals, applied.gas);
      EXPECT_TRUE(SameBits(applied.k, shifted.k)) << choice;
      EXPECT_EQ(std::memcmp(&applied.totals, &shifted.totals, sizeof applied.totals), 0) << choice;
      EXPECT_EQ(std::memcmp(&applied.gas, &shifted.gas, sizeof applied.gas), 0) << choice;
    }
  }
}

struct RangeCase {
  const char* what;
  EngineOptions options;
  float S, t;
  FitRangeFlags expected;
};

EngineOptions With(ConstantsChoice choice, PhScale scale = PhScale::Total,
                   Kso4Choice kso4 = kKso4Dickson, KfChoice kf = kKfDicksonRiley) {
  EngineOptions o = Options(choice, scale);
  o.kso4Choice = kso4;
  o.kfChoice = kf;
  return o;
}

TEST(FitRanges, FlagEachFitOutsideItsPublishedRange) {
  const RangeCase cases[] = {
      {"open ocean, Roy", With(kRoy), 35, 20, 0},
      {"Lueker at its ends", With(kLueker2000), 19, 35, 0},
      {"Lueker warmer than 35", With(kLueker2000), 43, 35.1f, kRangeK1K2},
      // Mucci (1983) starts at 5 deg C.
      {"Lueker colder than 2", With(kLueker2000), 35, 1.9f, kRangeK1K2 | kRangeKsp},
      {"Lueker in an estuary", With(kLueker2000), 4, 20, kRangeK1K2 | kRangeKSO4 | kRangeKB |
                                                             kRangeKsp},
      {"Millero 2010 in an estuary", With(kMillero2010), 5, 20, 0},
      {"Waters 2014 above 50 deg C", With(kWaters2014), 35, 51, kRangeK1K2 | kRangeKSO4 | kRangeKF |
                                                                    kRangeKB | kRangeKsp},
      // Below 0 deg C only Sulpis et al have K1 and K2; KSO4, KF and KB start at 0.
      {"Sulpis in the Southern Ocean", With(kSulpis2020), 34, -1.5f,
       kRangeKSO4 | kRangeKF | kRangeKB | kRangeKsp},
      {"Sulpis at S 30", With(kSulpis2020), 30, 10, kRangeK1K2},
      {"Khoo colder than 5", With(kRoy, PhScale::Total, kKso4Khoo), 35, 4, kRangeKSO4 | kRangeKsp},
      {"Perez and Fraga colder than 9", With(kRoy, PhScale::Total, kKso4Dickson, kKfPerezFraga),
       35, 8, kRangeKF},
      // Dickson and Riley (1979): S 0 to 45, 0 to 45 deg C, as the KSO4 of
      // Dickson (1990) apart from its salinities below 5.
      {"Dickson and Riley at S 46", With(kRoy), 46, 20, kRangeK1K2 | kRangeKSO4 | kRangeKF | kRangeKB |
                                                         kRangeKsp},
      {"Dickson and Riley below 0 deg C", With(kLueker2000), 35, -0.5f, kRangeK1K2 | kRangeKSO4 | kRangeKF |
                                                                        kRangeKB | kRangeKsp},
      {"Dickson and Riley at its ends", With(kMillero2010), 45, 45, kRangeKsp},
      {"NBS scale at S 10", With(kRoy, PhScale::Nbs), 10, 20, kRangeFH},
      {"GEOSECS at S 45", With(kGeosecs), 45, 20, kRangeK1K2 | kRangeFH},
      {"fresh water", With(kFreshwater, PhScale::Fresh), 0, 25, 0},
      {"fresh water with salt", With(kFreshwater, PhScale::Fresh), 5, 25, kRangeK1K2},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(FitsOutOfRange(c.options, c.S, c.t), c.expected) << c.what;
  }
  const auto lueker = FitValidityOf(With(kLueker2000), kRangeK1K2);
  ASSERT_TRUE(lueker.has_value());
  EXPECT_EQ(lueker->fit, "K1 K2 Lueker et al (2000)");
  const auto kf = FitValidityOf(With(kRoy), kRangeKF);
  ASSERT_TRUE(kf.has_value());
  EXPECT_EQ(kf->fit, "KF Dickson and Riley (1979)");
  EXPECT_FALSE(FitValidityOf(With(kFreshwater, PhScale::Fresh), kRangeKF).has_value());
  EXPECT_EQ(FitRangeFlagName(kRangeKsp), "Ksp");
}

}  // namespace
}  // namespace ventiq

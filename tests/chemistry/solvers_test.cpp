// The input-pair solvers and the derived quantities, driven by one table of
// samples that covers every constants choice, every scale and both KSO4 fits.
#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace ventiq {
namespace {

struct Sample {
  ConstantsChoice choice;
  PhScale scale;
  Kso4Choice kso4Choice;
  float S, t, pressureDbar, TA, TC, TP, TSi;
};

const Sample kSamples[] = {
    {1, PhScale::Total, 1, 35.0f, 20.0f, 0.0f, 0.0023f, 0.0021f, 0.000002f, 0.00005f},
    {2, PhScale::Seawater, 2, 33.0f, 5.0f, 1000.0f, 0.00225f, 0.00205f, 0.000001f, 0.00002f},
    {3, PhScale::Free, 1, 38.0f, 25.0f, 0.0f, 0.0024f, 0.00195f, 0.0f, 0.0f},
    {4, PhScale::Nbs, 1, 30.0f, 10.0f, 2000.0f, 0.0021f, 0.00202f, 0.0000025f, 0.0001f},
    {5, PhScale::Total, 2, 36.0f, 28.0f, 0.0f, 0.00238f, 0.00199f, 0.0000005f, 0.000005f},
    {6, PhScale::Nbs, 1, 35.0f, 2.0f, 4000.0f, 0.00235f, 0.00225f, 0.0f, 0.0f},
    {7, PhScale::Seawater, 1, 34.0f, 15.0f, 500.0f, 0.0023f, 0.0021f, 0.0000015f, 0.00002f},
    {7, PhScale::Total, 2, 35.0f, 25.0f, 0.0f, 0.0025f, 0.0019f, 0.000003f, 0.00004f},
    {8, PhScale::Fresh, 1, 0.0f, 18.0f, 0.0f, 0.0012f, 0.0013f, 0.0f, 0.0f},
};

std::ostream& operator<<(std::ostream& os, const Sample& s) {
  return os << "choice " << s.choice << " scale " << PhScaleText(s.scale) << " S " << s.S
            << " t " << s.t << " p " << s.pressureDbar;
}

struct Conditions {
  GasFactors gas;
  ConstantSet k;
  TotalSet totals;
};

Conditions ConstantsFor(const Sample& s) {
  Conditions c;
  c.totals.TP = s.TP;
  c.totals.TSi = s.TSi;
  c.gas = ComputeConstants(s.scale, s.choice, s.kso4Choice, s.S, s.t, s.pressureDbar, c.k,
                           c.totals);
  return c;
}

// Peng et al count TP in TA: the solvers see TA - TP.
float SolverTa(const Sample& s, float TA) { return s.choice == 7 ? TA - s.TP : TA; }
float ReportedTa(const Sample& s, float TA) { return s.choice == 7 ? TA + s.TP : TA; }

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SampleTest : public ::testing::TestWithParam<Sample> {};

// Pair 1 solves pH and fCO2 from TA and TC; pairs 2 to 6 each take two of the
// four and must give the other two back.
TEST_P(SampleTest, EveryPairGivesPairOneBack) {
  const Sample s = GetParam();
  Conditions c = ConstantsFor(s);
  float TA = s.TA;
  const PhFco2Pco2 one = SolveFromTaTc(s.scale, s.choice, s.kso4Choice, TA, s.TC, s.S, c.k,
                                       c.totals, s.t, s.pressureDbar);
  const float K0 = c.gas.K0, K1 = c.k.K1, K2 = c.k.K2;
  const float pH = one.pH, fCO2 = one.fCO2, TC = s.TC;
  EXPECT_GT(pH, 6.5f);
  EXPECT_LT(pH, 10.0f);

  const double relative = 1e-5;
  // 2: TA, pH.
  const float tc2 = SolveTcFromTaPh(SolverTa(s, TA), pH, c.k, c.totals);
  EXPECT_NEAR(tc2, TC, relative * TC) << "pair 2";
  EXPECT_NEAR(SolveFco2FromTcPh(tc2, pH, K0, K1, K2), fCO2, relative * fCO2) << "pair 2";
  // 3: TA, fCO2.
  const float pH3 = SolvePhFromTaFco2(SolverTa(s, TA), fCO2, K0, c.k, c.totals);
  EXPECT_NEAR(pH3, pH, 1e-5) << "pair 3";
  EXPECT_NEAR(SolveTcFromTaPh(SolverTa(s, TA), pH3, c.k, c.totals), TC, relative * TC) << "pair 3";
  // 4: TC, pH.
  EXPECT_NEAR(ReportedTa(s, SolveTaFromTcPh(TC, pH, c.k, c.totals)), TA, relative * TA)
      << "pair 4";
  // 5: TC, fCO2.
  const float pH5 = SolvePhFromTcFco2(TC, fCO2, K0, K1, K2);
  EXPECT_NEAR(pH5, pH, 1e-5) << "pair 5";
  EXPECT_NEAR(ReportedTa(s, SolveTaFromTcPh(TC, pH5, c.k, c.totals)), TA, relative * TA)
      << "pair 5";
  // 6: pH, fCO2.
  const float tc6 = SolveTcFromPhFco2(pH, fCO2, K0, K1, K2);
  EXPECT_NEAR(tc6, TC, relative * TC) << "pair 6";
  EXPECT_NEAR(ReportedTa(s, SolveTaFromTcPh(tc6, pH, c.k, c.totals)), TA, relative * TA)
      << "pair 6";

  // pCO2 from the same call's fugacity factor; 6 and 7 make no difference.
  EXPECT_NEAR(one.pCO2, one.fCO2 / c.gas.fugacityFactor, 1e-7 * one.pCO2);
  if (s.choice == 6 || s.choice == 7) {
    EXPECT_EQ(one.pCO2, one.fCO2);
  }
}

// The speciation at the solved pH adds up to the TA it was solved from.
TEST_P(SampleTest, SpeciationAddsUpToTa) {
  const Sample s = GetParam();
  Conditions c = ConstantsFor(s);
  float TA = s.TA;
  const PhFco2Pco2 one = SolveFromTaTc(s.scale, s.choice, s.kso4Choice, TA, s.TC, s.S, c.k,
                                       c.totals, s.t, s.pressureDbar);
  const Speciation sp = ComputeSpeciation(one.pH, s.TC, c.k, c.totals);
  const double PAlk = s.choice == 7 ? double(sp.PAlk) + s.TP : sp.PAlk;
  const double sum = double(sp.HCO3) + 2.0 * sp.CO3 + sp.BAlk + sp.OH + PAlk + sp.SiAlk -
                     sp.Hfree - sp.HSO4 - sp.HF;
  EXPECT_NEAR(sum, TA, 1e-5 * TA);
  EXPECT_LT(double(sp.HCO3) + sp.CO3, s.TC);
}

// The closed-form TA and TC solvers undo each other at the same pH.
TEST_P(SampleTest, TaFromTcAndTcFromTaAreInverse) {
  const Sample s = GetParam();
  const Conditions c = ConstantsFor(s);
  for (float pH : {6.8f, 7.6f, 8.1f, 9.2f}) {
    const float TA = SolveTaFromTcPh(s.TC, pH, c.k, c.totals);
    EXPECT_NEAR(SolveTcFromTaPh(TA, pH, c.k, c.totals), s.TC, 1e-5 * s.TC) << "pH " << pH;
  }
}

// Recomputing the constants and restarting the iteration at pH 8 each time,
// the composite solve repeats itself bit for bit.
TEST_P(SampleTest, SolveFromTaTcRepeatsExactly) {
  const Sample s = GetParam();
  Conditions first = ConstantsFor(s);
  Conditions second = ConstantsFor(s);
  float TA1 = s.TA, TA2 = s.TA;
  const PhFco2Pco2 a = SolveFromTaTc(s.scale, s.choice, s.kso4Choice, TA1, s.TC, s.S, first.k,
                                     first.totals, s.t, s.pressureDbar);
  const PhFco2Pco2 b = SolveFromTaTc(s.scale, s.choice, s.kso4Choice, TA2, s.TC, s.S, second.k,
                                     second.totals, s.t, s.pressureDbar);
  EXPECT_TRUE(SameBits(a.pH, b.pH) && SameBits(a.fCO2, b.fCO2) && SameBits(a.pCO2, b.pCO2));
  EXPECT_EQ(std::memcmp(&first.k, &second.k, sizeof first.k), 0);
  EXPECT_TRUE(SameBits(TA1, TA2));
  // TA comes back as given, or for Peng et al as (TA - TP) + TP in single.
  EXPECT_NEAR(TA1, s.TA, s.choice == 7 ? 1e-9 : 0.0);
}

TEST_P(SampleTest, RevelleFactorRestoresItsInputs) {
  const Sample s = GetParam();
  const Conditions c = ConstantsFor(s);
  float TA = s.TA, TC = s.TC;
  const float revelle = ComputeRevelleFactor(s.choice, TA, TC, c.gas.K0, c.k, c.totals);
  EXPECT_GT(revelle, 0.0f);
  EXPECT_TRUE(SameBits(TC, s.TC));
  if (s.choice == 7) {
    EXPECT_NEAR(TA, s.TA, 1e-9);
  } else {
    EXPECT_TRUE(SameBits(TA, s.TA));
  }
  float zero = 0.0f;
  EXPECT_EQ(ComputeRevelleFactor(s.choice, TA, zero, c.gas.K0, c.k, c.totals), 0.0f);
  EXPECT_EQ(zero, 0.0f);
}

// Omega is proportional to the carbonate ion: twice TC at the same pH gives
// exactly twice both omegas (every step scales by a power of two).
TEST_P(SampleTest, OmegaScalesWithCarbonate) {
  const Sample s = GetParam();
  if (s.S == 0.0f) GTEST_SKIP() << "no calcium in fresh water";
  const Conditions c = ConstantsFor(s);
  const Saturation one =
      ComputeSaturation(s.choice, s.S, s.t, s.pressureDbar, s.TC, 8.0f, c.k.K1, c.k.K2);
  const Saturation two =
      ComputeSaturation(s.choice, s.S, s.t, s.pressureDbar, 2 * s.TC, 8.0f, c.k.K1, c.k.K2);
  EXPECT_EQ(two.omegaCa, 2 * one.omegaCa);
  EXPECT_EQ(two.omegaAr, 2 * one.omegaAr);
  EXPECT_GT(one.omegaCa, one.omegaAr);
}

// A pH given on any scale comes back on that scale, and its total-scale value
// is the same whichever scale it was given on.
TEST_P(SampleTest, PhScaleConversionsAgree) {
  const Sample s = GetParam();
  const Conditions c = ConstantsFor(s);
  const PhOnAllScales fromTot = ConvertPhToAllScales(PhScale::Total, 8.0f, c.k, c.totals, c.gas.fH);
  EXPECT_EQ(fromTot.pHtot, 8.0f);
  const struct {
    PhScale scale;
    float given;
  } kGiven[] = {{PhScale::Seawater, fromTot.pHsws},
                {PhScale::Free, fromTot.pHfree},
                {PhScale::Nbs, fromTot.pHNBS}};
  for (const auto& g : kGiven) {
    const PhOnAllScales back = ConvertPhToAllScales(g.scale, g.given, c.k, c.totals, c.gas.fH);
    EXPECT_NEAR(back.pHtot, 8.0f, 2e-6) << PhScaleText(g.scale);
    EXPECT_NEAR(back.pHsws, fromTot.pHsws, 2e-6) << PhScaleText(g.scale);
    EXPECT_NEAR(back.pHfree, fromTot.pHfree, 2e-6) << PhScaleText(g.scale);
    EXPECT_NEAR(back.pHNBS, fromTot.pHNBS, 2e-6) << PhScaleText(g.scale);
  }
  // The freshwater key is read as the total scale.
  EXPECT_EQ(ConvertPhToAllScales(PhScale::Fresh, 7.7f, c.k, c.totals, c.gas.fH).pHtot, 7.7f);
}

INSTANTIATE_TEST_SUITE_P(AllChoices, SampleTest, ::testing::ValuesIn(kSamples));

TEST(ConvertPhToAllScales, FreshWaterHasOnePh) {
  ConstantSet k;
  TotalSet totals;
  const GasFactors gas = ComputeConstants(PhScale::Fresh, 8, 1, 0.0f, 20.0f, 0.0f, k, totals);
  const PhOnAllScales pH = ConvertPhToAllScales(PhScale::Fresh, 7.25f, k, totals, gas.fH);
  EXPECT_EQ(pH.pHtot, 7.25f);
  EXPECT_EQ(pH.pHsws, 7.25f);
  EXPECT_EQ(pH.pHfree, 7.25f);
  EXPECT_EQ(pH.pHNBS, 7.25f);
}

TEST(ComputeRevelleFactor, NormalSeawaterBetween8And20) {
  for (ConstantsChoice choice = 1; choice <= 8; ++choice) {
    const float S = choice == 8 ? 0.0f : 35.0f;
    ConstantSet k;
    TotalSet totals;
    const GasFactors gas = ComputeConstants(PhScale::Total, choice, 1, S, 20.0f, 0.0f, k, totals);
    float TA = 0.0023f, TC = 0.0021f;
    const float revelle = ComputeRevelleFactor(choice, TA, TC, gas.K0, k, totals);
    EXPECT_GT(revelle, 8.0f) << "choice " << choice;
    EXPECT_LT(revelle, 20.0f) << "choice " << choice;
  }
}

// GEOSECS and Peng et al take the aragonite product as 1.45 times calcite's.
TEST(ComputeSaturation, GeosecsAragoniteRatio) {
  for (ConstantsChoice choice : {6, 7}) {
    const Saturation o = ComputeSaturation(choice, 35.0f, 10.0f, 0.0f, 0.0021f, 8.1f, 1e-6f, 8e-10f);
    EXPECT_NEAR(o.omegaCa / o.omegaAr, 1.45, 1e-6) << "choice " << choice;
  }
}

// Iterations run side by side in vector lanes give what separate solves
// give, run errors included, each in its own slot, for every number of
// problems (a lane that fails or converges early leaves the others running)
// and problems on different tables.
TEST(SolvePhFromTaTc, SolvesInLanesMatchSeparateOnes) {
  ConstantSet geosecs, roy;
  TotalSet geosecsTotals, royTotals;
  ComputeConstants(PhScale::Nbs, 6, 1, 35.0f, 20.0f, 0.0f, geosecs, geosecsTotals);
  royTotals.TP = 2e-6f;
  royTotals.TSi = 5e-5f;
  ComputeConstants(PhScale::Total, 1, 1, 35.0f, 2.0f, 4000.0f, roy, royTotals);
  const TaTcProblem kProblems[] = {
      {0.0023f, 0.0021f, &geosecs, &geosecsTotals},
      {0.006f, 0.0021f, &geosecs, &geosecsTotals},  // no root: runs off, error 11
      {0.0023f, 0.0021f, &roy, &royTotals},
      {0.0005f, 0.004f, &geosecs, &geosecsTotals},
      {0.0023f, 0.0f, &roy, &royTotals},            // no carbon
      {0.0040f, 0.0001f, &roy, &royTotals},
      {0.0019f, 0.0021f, &geosecs, &geosecsTotals},
  };
  for (std::size_t first = 0; first < 2; ++first) {
    for (std::size_t n = 1; n <= 6; ++n) {
      const auto problems = std::span(kProblems).subspan(first, n);
      const auto solved = SolvePhFromTaTcSideBySide(problems);
      for (std::size_t i = 0; i < n; ++i) {
        const TaTcProblem& p = problems[i];
        try {
          const float pH = SolvePhFromTaTc(p.TA, p.TC, *p.constants, *p.totals);
          EXPECT_EQ(solved[i].code, 0) << p.TA << " of " << n;
          EXPECT_TRUE(SameBits(solved[i].pH, pH)) << p.TA << " of " << n;
        } catch (const RunError& e) {
          EXPECT_EQ(solved[i].code, e.code()) << p.TA << " of " << n;
        }
      }
    }
  }
}

// The lanes and the scalar solve share one Newton step, but not the rest:
// the tables put into each lane, the H each lane gets back after its step,
// the witness that sends a faulted step to the scalar one, the lanes that
// stop early. A seeded sweep of random problems (every constants choice,
// conditions from brackish and cold to hot and deep, TA and TC from 0 to
// twice the ocean's, several tables side by side) must give what the scalar
// solve gives, bit for bit, run errors included.
TEST(SolvePhFromTaTc, RandomProblemsInLanesMatchSeparateOnes) {
  std::mt19937 random(24);
  const auto uniform = [&](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random));
  };
  constexpr int kProblems = 100000;
  struct Table {
    ConstantSet k;
    TotalSet totals;
  };
  std::vector<Table> tables;
  while (tables.size() < 64) {
    EngineOptions o;
    o.choice = static_cast<ConstantsChoice>(1 + random() % kLastConstantsChoice);
    o.kso4Choice = static_cast<Kso4Choice>(1 + random() % 2);
    o.scale = o.choice == kFreshwater ? PhScale::Fresh : static_cast<PhScale>(random() % 4);
    Table t;
    t.totals.TP = uniform(0, 3e-6);
    t.totals.TSi = uniform(0, 1.5e-4);
    try {
      ComputeConstants(o, o.choice == kFreshwater ? 0.0f : uniform(1, 42), uniform(-2, 40),
                       uniform(0, 6000), t.k, t.totals);
    } catch (const RunError&) {
      continue;
    }
    tables.push_back(t);
  }
  int errors = 0;
  for (int done = 0; done < kProblems;) {
    std::vector<TaTcProblem> problems(1 + random() % kMostSideBySide);
    for (TaTcProblem& p : problems) {
      const Table& t = tables[random() % tables.size()];
      p = {uniform(0, 0.005), uniform(0, 0.005), &t.k, &t.totals};
    }
    const auto solved = SolvePhFromTaTcSideBySide(problems);
    for (std::size_t i = 0; i < problems.size(); ++i) {
      const TaTcProblem& p = problems[i];
      try {
        const float pH = SolvePhFromTaTc(p.TA, p.TC, *p.constants, *p.totals);
        ASSERT_EQ(solved[i].code, 0) << "TA " << p.TA << " TC " << p.TC;
        ASSERT_TRUE(SameBits(solved[i].pH, pH)) << "TA " << p.TA << " TC " << p.TC;
      } catch (const RunError& e) {
        ++errors;
        ASSERT_EQ(solved[i].code, e.code()) << "TA " << p.TA << " TC " << p.TC;
      }
    }
    done += static_cast<int>(problems.size());
  }
  // The sweep reaches the faulted steps too (GEOSECS without a root).
  EXPECT_GT(errors, 0);
}

TEST(SolvePhFromTcFco2, NoSolutionWhenDissolvedCo2AloneReachesTc) {
  const struct {
    float TC, fCO2, K0;
  } kCases[] = {
      {0.002f, 0.004f, 0.5f},     // K0 fCO2 equal to TC, exactly
      {0.002f, 0.0041f, 0.5f},    // above
      {0.0001f, 0.01f, 0.0345f},  // far above
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SolvePhFromTcFco2(c.TC, c.fCO2, c.K0, 1e-6f, 1e-9f), kNoSolution) << c.fCO2;
  }
  EXPECT_NE(SolvePhFromTcFco2(0.002f, 0.00399f, 0.5f, 1e-6f, 1e-9f), kNoSolution);
}

TEST(SolvePhFromTaTc, NewtonStepIsHalvedToAtMostOneUnit) {
  const struct {
    float computed, applied;
  } kCases[] = {{3.5f, 0.875f}, {-3.5f, -0.875f}, {2.0f, 1.0f}, {1.0f, 1.0f},
                {1.5f, 0.75f},  {0.3f, 0.3f},     {-8.0f, -1.0f}};
  for (const auto& c : kCases) {
    EXPECT_EQ(chem::LimitPhStep(c.computed).value(), c.applied) << c.computed;
  }
}

}  // namespace
}  // namespace ventiq

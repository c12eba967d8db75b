// The road of a sample with the bracketed solver: it keeps the classic
// results wherever Newton's iteration finishes, and computes the river and
// estuary waters on which that iteration cycles, every solve of the sample
// included (the Revelle factor's and those at output conditions).
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "chemistry/chemistry.h"
#include "sample/sample.h"

namespace ventiq {
namespace {

SampleOptions OptionsFor(ConstantsChoice choice, InputPair pair, PhSolver solver) {
  SampleOptions o;
  o.constantsChoice = choice;
  o.phScale = UsesGeosecsSet(choice) ? PhScale::Nbs : PhScale::Total;
  o.inputPair = pair;
  o.solver = solver;
  return o;
}

// The outcome of a sample, or the code of the run error that ended it.
struct Outcome {
  SampleOutcome outcome = SampleOutcome::Computed;
  int code = 0;
};

Outcome Compute(const SampleOptions& o, const SampleConditions& c, float g1, float g2, SampleState& s) {
  try {
    return {ComputeSample(o, c, g1, g2, s), 0};
  } catch (const RunError& e) {
    return {SampleOutcome::Computed, e.code()};
  }
}

// TA at pH with TC written out from the definition (Dickson, 1981) in long
// double: the independent check of the pH at output conditions. Choice 7
// counts TP in TA.
long double AlkalinityAt(long double pH, long double TC, const ConstantSet& k, const TotalSet& t,
                         bool peng) {
  const long double H = std::pow(10.0L, -pH);
  const long double hco3 = TC / (1 + k.K1 / H + k.K1 * (long double)k.K2 / (H * H)) * k.K1 / H;
  const long double co3 = hco3 * k.K2 / H;
  const long double p1 = k.KP1, p2 = k.KP2, p3 = k.KP3;
  const long double pDen = H * H * H + p1 * H * H + p1 * p2 * H + p1 * p2 * p3;
  const long double phosphate = t.TP * (p1 * p2 * H + 2 * p1 * p2 * p3 - H * H * H) / pDen;
  const long double hFree = H / (1 + t.TS / k.KSO4);
  return hco3 + 2 * co3 + t.TB / (1 + H / k.KB) + k.KW / H + phosphate + t.TSi / (1 + H / k.KSi) - hFree -
         t.TS / (1 + k.KSO4 / hFree) - t.TF / (1 + k.KF / hFree) + (peng ? t.TP : 0.0L);
}

// The Revelle factor (dfCO2/dTC) / (fCO2/TC) at fixed TA as the program
// defines it: fCO2 at TC + 1 and TC - 1 umol/kg-SW, their difference over
// their sum times dTC, scaled by TC - dTC; each fCO2 from a root found by
// bisection of AlkalinityAt, independent of the engine's solvers.
long double RevelleAt(long double TA, long double TC, long double K0, const ConstantSet& k,
                      const TotalSet& t, bool peng) {
  const auto fco2 = [&](long double tc) {
    long double low = 2, high = 14;
    for (int i = 0; i < 100; ++i) {
      const long double mid = (low + high) / 2;
      (AlkalinityAt(mid, tc, k, t, peng) < TA ? low : high) = mid;
    }
    const long double H = std::pow(10.0L, -low);
    return tc / (K0 * (1 + k.K1 / H + k.K1 * (long double)k.K2 / (H * H)));
  };
  const long double d = 1e-6L, plus = fco2(TC + d), minus = fco2(TC - d);
  return (plus - minus) / ((plus + minus) * d) * (TC - d);
}

// The river water whose Revelle factors the classic iteration cannot solve
// (Peng et al, TA 80 umol/kg-SW, fCO2 25 uatm, S 0.5, 10 deg C, TSi 150):
// its pH at input conditions, found by bisection, is 8.2241.
TEST(BracketedSolverSample, RevelleSolvesThatCycleAreSolved) {
  SampleConditions c;
  c.sal = 0.5f;
  c.tsi = 150e-6f;
  c.tempIn = 10;
  c.tempOut = 5;
  SampleState classic, bracketed;
  const Outcome failed = Compute(OptionsFor(kPeng, kPairTaFco2, kSolverClassic), c, 80, 25, classic);
  EXPECT_EQ(failed.code, kOverflow);
  const Outcome solved = Compute(OptionsFor(kPeng, kPairTaFco2, kSolverBracketed), c, 80, 25, bracketed);
  ASSERT_EQ(solved.code, 0);
  ASSERT_EQ(solved.outcome, SampleOutcome::Computed);
  EXPECT_NEAR(bracketed.input.ph, 8.2241f, 0.00005f);
  // The Revelle factor at input conditions against its definition (the
  // tables are those of the output conditions now: recompute the input ones).
  ConstantSet k;
  TotalSet t;
  t.TSi = c.tsi;
  EngineOptions e;
  e.choice = kPeng;
  e.scale = PhScale::Nbs;
  const GasFactors gas = ComputeConstants(e, c.sal, c.tempIn, 0, k, t);
  const long double expected = RevelleAt(80e-6L, bracketed.input.tc, gas.K0, k, t, true);
  EXPECT_NEAR(bracketed.derivedIn.revelle, expected, 1e-4 * expected);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a sample's results are, bit for bit.
bool SameResults(const SampleState& a, const SampleState& b) {
  const float x[] = {a.input.ta, a.input.tc, a.input.ph, a.input.fco2, a.phOut, a.fco2Out,
                     a.derivedIn.revelle, a.derivedOut.revelle, a.derivedIn.omegaCa, a.derivedOut.co3};
  const float y[] = {b.input.ta, b.input.tc, b.input.ph, b.input.fco2, b.phOut, b.fco2Out,
                     b.derivedIn.revelle, b.derivedOut.revelle, b.derivedIn.omegaCa, b.derivedOut.co3};
  for (std::size_t i = 0; i < std::size(x); ++i) {
    if (!SameBits(x[i], y[i])) return false;
  }
  return true;
}

// Seeded sets of samples, each sample through both solvers:
//   ocean (S 30-38, TA 2150-2450): the classic solver computes every one and
//     the bracketed one gives the same bits;
//   river (S 0.05-5, TA 50-500, TSi 0-200) by pairs 1 and 3, for every
//     choice with salinity, and Peng et al by pair 2 (pH 7-9, S 0.1-5, TSi
//     20-200), where the classic solver fails on about one sample in five:
//     the bracketed solver computes every one, with the pH at output
//     conditions a root of the alkalinity equation to within the 0.0001 of
//     Newton's convergence test.
TEST(BracketedSolverSample, SeededSetsComputeWithoutFailure) {
  struct Set {
    std::string name;
    ConstantsChoice choice;
    InputPair pair;
    bool river;
  };
  std::vector<Set> sets;
  for (ConstantsChoice choice : {kRoy, kGoyetPoisson, kHansson, kMehrbach, kHanssonMehrbach, kPeng, kLueker2000,
                                 kMillero2010, kWaters2014, kSulpis2020}) {
    for (InputPair pair : {kPairTaTc, kPairTaFco2}) {
      sets.push_back({"ocean", choice, pair, false});
      sets.push_back({"river", choice, pair, true});
    }
  }
  sets.push_back({"Peng river pH", kPeng, kPairTaPh, true});
  for (const Set& set : sets) {
    std::mt19937 rng(2026u + set.choice * 16u + set.pair * 2u + set.river);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int classicFailures = 0, changed = 0;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
      const bool phSet = set.pair == kPairTaPh;
      SampleConditions c;
      c.sal = set.river ? (phSet ? 0.1f : 0.05f) + (phSet ? 4.9f : 4.95f) * u(rng) : 30 + 8 * u(rng);
      c.tsi = (phSet ? 20 + 180 * u(rng) : (set.river ? 200 : 150) * u(rng)) * 1e-6f;
      c.tp = 3 * u(rng) * 1e-6f;
      c.tempIn = 30 * u(rng);
      c.tempOut = 30 * u(rng);
      c.presOut = set.river ? 0 : 4000 * u(rng);
      const float TA = set.river ? 50 + 450 * u(rng) : 2150 + 300 * u(rng);
      const float other = set.pair == kPairTaTc ? TA * (set.river ? 0.6f + 0.7f * u(rng) : 0.85f + 0.15f * u(rng))
                          : phSet              ? 7 + 2 * u(rng)
                                               : (set.river ? 100 + 2900 * u(rng) : 150 + 1350 * u(rng));
      const std::string what = set.name + " choice " + std::to_string(set.choice) + " pair " +
                               std::to_string(set.pair) + " sample " + std::to_string(i);
      SampleState classic, bracketed;
      const Outcome a = Compute(OptionsFor(set.choice, set.pair, kSolverClassic), c, TA, other, classic);
      const Outcome b = Compute(OptionsFor(set.choice, set.pair, kSolverBracketed), c, TA, other, bracketed);
      if (a.code != 0) ++classicFailures;
      // Pair 2 may ask for a pH at which the given TA is below the other
      // bases' alkalinity: no solution, the same for both.
      EXPECT_EQ(a.outcome, b.outcome) << what;
      if (b.outcome != SampleOutcome::Computed) continue;
      ASSERT_EQ(b.code, 0) << what;
      if (a.code == 0 && !SameResults(classic, bracketed)) ++changed;
      // The state holds the tables at output conditions.
      const long double taOut = AlkalinityAt(bracketed.phOut - 0.0001L, bracketed.input.tc, bracketed.constants,
                                             bracketed.totals, set.choice == kPeng);
      const long double taOutAbove = AlkalinityAt(bracketed.phOut + 0.0001L, bracketed.input.tc,
                                                  bracketed.constants, bracketed.totals, set.choice == kPeng);
      EXPECT_LE(taOut, bracketed.input.ta * 1.000001L) << what;
      EXPECT_GE(taOutAbove, bracketed.input.ta * 0.999999L) << what;
    }
    if (!set.river) {
      EXPECT_EQ(classicFailures, 0) << set.name << " choice " << set.choice;
      EXPECT_EQ(changed, 0) << set.name << " choice " << set.choice;
    }
    if (set.pair == kPairTaPh) {
      EXPECT_GT(classicFailures, n / 10) << "the set no longer shows the fault";
    }
  }
}

}  // namespace
}  // namespace ventiq

// The bracketed root finder on pH, and the bracketed solver that falls back
// on it where Newton's iteration does not finish.
#include "chemistry/ph_root.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

// Residual shapes the finder meets: smooth, steep, a jump, rising instead of
// falling, flat far from the root, and a root at an end.
struct RootCase {
  std::string name;
  std::function<double(double)> residual;
  PhInterval interval;
  double root;
};

TEST(FindPhRoot, BracketsTheRootOfEveryShape) {
  const RootCase cases[] = {
      {"linear", [](double pH) { return 7.3 - pH; }, kNaturalPhRange, 7.3},
      {"rising", [](double pH) { return pH - 11.25; }, kNaturalPhRange, 11.25},
      {"steep", [](double pH) { return std::tanh((9.1 - pH) * 1e6); }, kNaturalPhRange, 9.1},
      {"jump", [](double pH) { return pH < 4.2 ? 1.0 : -1.0; }, kNaturalPhRange, 4.2},
      // Alkalinity-like: 10^-pH and 10^pH terms spanning twenty decades.
      {"exponential", [](double pH) { return std::pow(10.0, 8 - pH) - std::pow(10.0, pH - 8); },
       kNaturalPhRange, 8.0},
      {"root at the low end", [](double pH) { return 2.0 - pH; }, kNaturalPhRange, 2.0},
      {"root at the high end", [](double pH) { return pH - 14.0; }, kNaturalPhRange, 14.0},
      // Two roots, 8 and 10.5: each sub-interval picks its own.
      {"lower of two", [](double pH) { return (pH - 8) * (pH - 10.5); }, {2, 9.25}, 8.0},
      {"higher of two", [](double pH) { return (pH - 8) * (pH - 10.5); }, {9.25, 14}, 10.5},
  };
  for (const RootCase& c : cases) {
    const std::optional<double> root = FindPhRoot(c.residual, c.interval);
    ASSERT_TRUE(root.has_value()) << c.name;
    EXPECT_NEAR(*root, c.root, kPhRootTolerance) << c.name;
  }
}

TEST(FindPhRoot, NoRootWithoutASignChange) {
  const std::function<double(double)> none[] = {
      [](double pH) { return 1 + pH; },                     // positive throughout
      [](double pH) { return (pH - 8) * (pH - 10.5); },     // two roots inside: both ends positive
      [](double) { return std::numeric_limits<double>::quiet_NaN(); },
      [](double pH) { return pH < 10 ? 1.0 : std::numeric_limits<double>::quiet_NaN(); },
  };
  for (const auto& residual : none) EXPECT_FALSE(FindPhRoot(residual, kNaturalPhRange).has_value());
}

// ------------------------------------------------------- the alkalinity root

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Water {
  ConstantsChoice choice;
  PhScale scale;
  float S, t, TSi;  // TSi in mol/kg-SW
};

struct Tables {
  ConstantSet k;
  TotalSet totals;
  float K0 = 0;
};

Tables TablesOf(const Water& w, float TP = 0) {
  Tables r;
  r.totals.TP = TP;
  r.totals.TSi = w.TSi;
  EngineOptions o;
  o.choice = w.choice;
  o.scale = w.scale;
  r.K0 = ComputeConstants(o, w.S, w.t, 0.0f, r.k, r.totals).K0;
  return r;
}

// TA at pH written out from the definition (Dickson, 1981), term by term, in
// long double: the independent check of a solved pH. The carbonate terms
// from TC, or from fCO2 (HCO3 = K0 fCO2 K1 / H).
long double NonCarbonateAt(long double H, const Tables& tb) {
  const ConstantSet& k = tb.k;
  const TotalSet& t = tb.totals;
  const long double borate = t.TB / (1 + H / k.KB);
  const long double p1 = k.KP1, p2 = k.KP2, p3 = k.KP3;
  const long double pDen = H * H * H + p1 * H * H + p1 * p2 * H + p1 * p2 * p3;
  const long double h3po4 = t.TP * H * H * H / pDen, hpo4 = t.TP * p1 * p2 * H / pDen,
                    po4 = t.TP * p1 * p2 * p3 / pDen;
  const long double silicate = t.TSi / (1 + H / k.KSi);
  const long double hFree = H / (1 + t.TS / k.KSO4);
  const long double hso4 = t.TS / (1 + k.KSO4 / hFree);
  const long double hf = t.TF / (1 + k.KF / hFree);
  return borate + k.KW / H + hpo4 + 2 * po4 - h3po4 + silicate - hFree - hso4 - hf;
}

enum class Given { Tc, Fco2 };

long double AlkalinityAt(long double pH, Given given, float value, const Tables& tb) {
  const ConstantSet& k = tb.k;
  const long double H = std::pow(10.0L, -pH);
  long double hco3;
  if (given == Given::Tc) {
    hco3 = value / (1 + k.K1 / H + k.K1 * (long double)k.K2 / (H * H)) * k.K1 / H;
  } else {
    hco3 = (long double)tb.K0 * value * k.K1 / H;
  }
  return hco3 + 2 * hco3 * k.K2 / H + NonCarbonateAt(H, tb);
}

// The pH is the root to within tolerance (pH units), or, with tolerance 0,
// to within one step of singles: the checked alkalinity lies on either side
// of TA at pH -/+ tolerance, or at the two neighbouring singles.
void ExpectRoot(float pH, float TA, Given given, float value, const Tables& tb, double tolerance,
                const std::string& what) {
  const long double below = tolerance > 0 ? pH - tolerance : std::nextafter(pH, 0.0f);
  const long double above = tolerance > 0 ? pH + tolerance : std::nextafter(pH, 100.0f);
  EXPECT_LE(AlkalinityAt(below, given, value, tb), (long double)TA) << what << " pH " << pH;
  EXPECT_GE(AlkalinityAt(above, given, value, tb), (long double)TA) << what << " pH " << pH;
}

// River waters whose Newton iteration cycles: the capped steps, with a slope
// that leaves out silicate, circle for ever (run error 6 in the classic
// solver); the root is the pH found by bisection on the alkalinity equation.
TEST(BracketedSolver, FindsTheRootWhereNewtonCycles) {
  struct Case {
    Water water;
    float TA, TC;  // umol/kg-SW
    float rootPh;  // by bisection, to four places
  };
  const Case cases[] = {
      {{kRoy, PhScale::Total, 0.05f, 5.0f, 150e-6f}, 100, 60, 9.3178f},
      {{kPeng, PhScale::Nbs, 0.05f, 5.0f, 50e-6f}, 100, 60, 9.6749f},
      {{kMillero2010, PhScale::Total, 0.05f, 5.0f, 100e-6f}, 100, 60, 9.6308f},
  };
  for (const Case& c : cases) {
    const Tables tb = TablesOf(c.water);
    const float TA = c.TA * 1e-6f, TC = c.TC * 1e-6f;
    const std::string what = "choice " + std::to_string(c.water.choice);
    try {
      SolvePhFromTaTc(TA, TC, tb.k, tb.totals);
      ADD_FAILURE() << what << ": the classic solve was expected to cycle";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), kOverflow) << what;
    }
    const float pH = SolvePhFromTaTc(TA, TC, tb.k, tb.totals, kSolverBracketed);
    EXPECT_NEAR(pH, c.rootPh, 0.00005f) << what;
    ExpectRoot(pH, TA, Given::Tc, TC, tb, 0, what);
    EXPECT_EQ(pH, PhFromTaTcBracketed(TA, TC, tb.k, tb.totals)) << what;
  }
}

// Where no pH balances the equation (GEOSECS has no water term, so TA above
// 2 TC + TB has no root), the bracketed solver says so: run error 6, where
// the classic iteration runs off the range of singles (error 11).
TEST(BracketedSolver, NoRootIsRunError6) {
  const Tables tb = TablesOf({kGeosecs, PhScale::Nbs, 35.0f, 20.0f, 0.0f});
  const float TA = 0.005f, TC = 0.0021f;
  const auto codeOf = [&](PhSolver solver) {
    try {
      SolvePhFromTaTc(TA, TC, tb.k, tb.totals, solver);
    } catch (const RunError& e) {
      return e.code();
    }
    return std::int16_t{0};
  };
  EXPECT_EQ(codeOf(kSolverClassic), kDivisionByZero);
  EXPECT_EQ(codeOf(kSolverBracketed), kOverflow);
  EXPECT_FALSE(PhFromTaTcBracketed(TA, TC, tb.k, tb.totals).has_value());
}

// Seeded waters: an ocean set (S 30-38) and a river set (S 0.05-5, TA 50-500
// umol/kg-SW, TSi up to 200) for every constants choice that has salinity.
struct SeededProblem {
  Tables tables;
  float TA, TC, fCO2;
};

std::vector<SeededProblem> SeededProblems(ConstantsChoice choice, bool river, int n) {
  std::mt19937 rng(20261231u + choice * 2u + river);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<SeededProblem> out;
  for (int i = 0; i < n; ++i) {
    const float S = river ? 0.05f + 4.95f * u(rng) : 30 + 8 * u(rng);
    const float t = 30 * u(rng);
    const float TA = (river ? 50 + 450 * u(rng) : 2150 + 300 * u(rng)) * 1e-6f;
    const float TC = TA * (river ? 0.6f + 0.7f * u(rng) : 0.85f + 0.15f * u(rng));
    const float fCO2 = (river ? 100 + 2900 * u(rng) : 150 + 1350 * u(rng)) * 1e-6f;
    const float TSi = (river ? 200 : 150) * u(rng) * 1e-6f;
    const float TP = 3 * u(rng) * 1e-6f;
    const PhScale scale = choice == kPeng ? PhScale::Nbs : PhScale::Total;
    out.push_back({TablesOf({choice, scale, S, t, TSi}, TP), TA, TC, fCO2});
  }
  return out;
}

// Every seeded problem is solved, at the root. Where the classic iteration
// finishes, the bracketed solver gives its very bits, except where it took
// more than kNewtonStepLimit steps (never in the ocean): there its pH is
// within the classic one's own tolerance of the root, 0.0001. Where the
// classic iteration fails, the pH is the root to within a step of singles.
TEST(BracketedSolver, SolvesEverySeededWaterAndKeepsNewtonsResults) {
  constexpr float kNewtonTolerance = 0.0001f;
  for (ConstantsChoice choice : {kRoy, kMehrbach, kPeng, kLueker2000, kMillero2010, kWaters2014, kSulpis2020}) {
    for (bool river : {false, true}) {
      int changed = 0, classicFailed = 0;
      for (const SeededProblem& p : SeededProblems(choice, river, 3000)) {
        const Tables& tb = p.tables;
        for (Given given : {Given::Tc, Given::Fco2}) {
          const float value = given == Given::Tc ? p.TC : p.fCO2;
          const std::string what = "choice " + std::to_string(choice) + (river ? " river" : " ocean") +
                                   " TA " + std::to_string(p.TA) + (given == Given::Tc ? " TC " : " fCO2 ") +
                                   std::to_string(value);
          const auto solve = [&](PhSolver solver) {
            return given == Given::Tc ? SolvePhFromTaTc(p.TA, p.TC, tb.k, tb.totals, solver)
                                      : SolvePhFromTaFco2(p.TA, p.fCO2, tb.K0, tb.k, tb.totals, solver);
          };
          const float pH = solve(kSolverBracketed);
          try {
            const float classic = solve(kSolverClassic);
            if (!SameBits(classic, pH)) {
              ++changed;
              EXPECT_NEAR(classic, pH, kNewtonTolerance) << what;
            }
            ExpectRoot(pH, p.TA, given, value, tb, kNewtonTolerance, what);
          } catch (const RunError&) {
            ++classicFailed;
            ExpectRoot(pH, p.TA, given, value, tb, 0, what);
          }
        }
      }
      if (!river) {
        EXPECT_EQ(changed, 0) << "choice " << choice << ": an ocean solve changed";
        EXPECT_EQ(classicFailed, 0) << "choice " << choice;
      }
    }
  }
}

// The side-by-side solves fall back lane by lane: each slot is what the
// scalar bracketed solver gives for its problem, bit for bit.
TEST(BracketedSolver, SolvesInLanesMatchSeparateOnes) {
  for (ConstantsChoice choice : {kRoy, kPeng, kMillero2010}) {
    const auto problems = SeededProblems(choice, true, 600);
    for (std::size_t first = 0; first + kMostSideBySide <= problems.size(); first += kMostSideBySide) {
      std::array<TaTcProblem, kMostSideBySide> lanes;
      for (std::size_t i = 0; i < kMostSideBySide; ++i) {
        const SeededProblem& p = problems[first + i];
        lanes[i] = {p.TA, p.TC, &p.tables.k, &p.tables.totals};
      }
      const auto solved = SolvePhFromTaTcSideBySide(lanes, kSolverBracketed);
      for (std::size_t i = 0; i < kMostSideBySide; ++i) {
        const TaTcProblem& p = lanes[i];
        ASSERT_EQ(solved[i].code, 0) << "choice " << choice << " problem " << first + i;
        EXPECT_TRUE(SameBits(solved[i].pH, SolvePhFromTaTc(p.TA, p.TC, *p.constants, *p.totals, kSolverBracketed)))
            << "choice " << choice << " problem " << first + i;
      }
    }
  }
}

}  // namespace
}  // namespace ventiq

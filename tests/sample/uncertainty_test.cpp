// Uncertainty propagation: the first-order result against a Monte Carlo run
// of the same engine, the budget against the total, and derivatives whose
// value is known in closed form.
#include "sample/uncertainty.h"

#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace ventiq {
namespace {

struct Case {
  const char* what;
  SampleOptions options;
  SampleConditions conditions;
  float given1, given2;
  UncertaintySettings settings;
};

SampleOptions OptionsOf(ConstantsChoice choice, InputPair pair, bool pco2Given = false) {
  SampleOptions o;
  o.constantsChoice = choice;
  o.inputPair = pair;
  o.pco2Given = pco2Given;
  if (UsesGeosecsSet(choice)) o.phScale = PhScale::Nbs;
  return o;
}

SampleConditions Conditions(float sal, float tempIn, float presIn, float tempOut, float presOut) {
  SampleConditions c;
  c.sal = sal;
  c.tp = 0.000002f;
  c.tsi = 0.00002f;
  c.tempIn = tempIn;
  c.presIn = presIn;
  c.tempOut = tempOut;
  c.presOut = presOut;
  return c;
}

// Measurement uncertainties of the kind Orr et al (2018) use: 2 umol/kg-SW for
// TA and TC, 0.01 in pH, 2 uatm in fCO2 or pCO2; the given pair's are set.
UncertaintySettings SettingsFor(InputPair pair) {
  UncertaintySettings settings;
  const double uConc = 2, uPh = 0.01, uGas = 2;
  const double u[7][2] = {{0, 0},       {uConc, uConc}, {uConc, uPh}, {uConc, uGas},
                          {uConc, uPh}, {uConc, uGas},  {uPh, uGas}};
  settings.inputs.given1 = u[pair][0];
  settings.inputs.given2 = u[pair][1];
  settings.inputs.sal = 0.01;
  settings.inputs.temp = 0.05;
  settings.inputs.tp = 0.1e-6;
  settings.inputs.tsi = 1e-6;
  return settings;
}

Case MakeCase(const char* what, ConstantsChoice choice, InputPair pair, float g1, float g2,
              SampleConditions c, bool pco2Given = false) {
  return {what, OptionsOf(choice, pair, pco2Given), c, g1, g2, SettingsFor(pair)};
}

const Case kCases[] = {
    MakeCase("TA TC, Lueker, to 4000 dbar", kLueker2000, kPairTaTc, 2300, 2100,
             Conditions(35, 25, 0, 2, 4000)),
    MakeCase("TA pH, Roy, warm", kRoy, kPairTaPh, 2350, 7.95f, Conditions(36, 28, 0, 10, 0)),
    MakeCase("TA pCO2, Sulpis, cold", kSulpis2020, kPairTaFco2, 2280, 380,
             Conditions(34, 1, 0, 15, 1000), true),
    MakeCase("TC pH, Waters 2014, estuary", kWaters2014, kPairTcPh, 1500, 7.8f,
             Conditions(12, 18, 0, 18, 0)),
    MakeCase("TC fCO2, Millero 2010", kMillero2010, kPairTcFco2, 2050, 450,
             Conditions(33, 15, 0, 4, 2000)),
    MakeCase("pH fCO2, Peng et al", kPeng, kPairPhFco2, 8.1f, 350, Conditions(35, 20, 0, 5, 0)),
};

class UncertaintyCase : public ::testing::TestWithParam<Case> {};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return "pair" + std::to_string(info.param.options.inputPair);
}

// 10^5 draws of every source at once, normal and independent, through the
// same engine; the standard deviation of each output against the
// propagated u. The sampling error of a standard deviation from 10^5 draws is
// 0.2 %; what remains of a 3 % margin is room for the neglected second-order
// terms of the nonlinear outputs.
TEST_P(UncertaintyCase, AgreesWithMonteCarlo) {
  const Case& c = GetParam();
  const UncertaintyBudget b =
      PropagateUncertainty(c.options, c.conditions, c.given1, c.given2, c.settings);
  ASSERT_EQ(b.outcome, SampleOutcome::Computed);

  const std::array<double, kSourceCount> u = SourceUncertainties(c.settings);
  std::mt19937_64 random(20180901);
  std::normal_distribution<double> normal;
  constexpr int kDraws = 100000;
  SampleOutputs mean{}, m2{};
  SampleState s;
  for (int n = 1; n <= kDraws; ++n) {
    SamplePerturbation p;
    for (std::size_t i = 0; i < kSourceCount; ++i) {
      if (u[i] == 0) continue;
      const SamplePerturbation one =
          PerturbationOf(static_cast<UncertaintySource>(i), u[i] * normal(random));
      p.given1 += one.given1;
      p.given2 += one.given2;
      p.sal += one.sal;
      p.temp += one.temp;
      p.tp += one.tp;
      p.tsi += one.tsi;
      p.shifts.pK0 += one.shifts.pK0;
      p.shifts.pK1 += one.shifts.pK1;
      p.shifts.pK2 += one.shifts.pK2;
      p.shifts.pKB += one.shifts.pKB;
      p.shifts.pKW += one.shifts.pKW;
      p.shifts.pKspA += one.shifts.pKspA;
      p.shifts.pKspC += one.shifts.pKspC;
      p.shifts.tbRelative += one.shifts.tbRelative;
    }
    ASSERT_EQ(ComputePerturbedSample(c.options, c.conditions, c.given1, c.given2, p, s),
              SampleOutcome::Computed);
    const SampleOutputs y = OutputsOf(s);
    for (std::size_t j = 0; j < kOutputCount; ++j) {  // Welford's running variance
      const double delta = y[j] - mean[j];
      mean[j] += delta / n;
      m2[j] += delta * (y[j] - mean[j]);
    }
  }
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    const double monteCarlo = std::sqrt(m2[j] / (kDraws - 1));
    if (b.u[j] == 0) {
      EXPECT_EQ(monteCarlo, 0) << kOutputNames[j];
      continue;
    }
    EXPECT_NEAR(monteCarlo / b.u[j], 1.0, 0.03)
        << c.what << ": " << kOutputNames[j] << " u " << b.u[j] << " Monte Carlo " << monteCarlo;
  }
}

TEST_P(UncertaintyCase, BudgetAddsUpToTheVariance) {
  const Case& c = GetParam();
  const UncertaintyBudget b =
      PropagateUncertainty(c.options, c.conditions, c.given1, c.given2, c.settings);
  ASSERT_EQ(b.outcome, SampleOutcome::Computed);
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    double sum = 0;
    for (double part : b.variance[j]) {
      EXPECT_GE(part, 0);
      sum += part;
    }
    EXPECT_NEAR(sum, b.u[j] * b.u[j], 1e-12 * b.u[j] * b.u[j]) << kOutputNames[j];
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, UncertaintyCase, ::testing::ValuesIn(kCases), CaseName);

// Derivatives with a closed form: a given value comes back as its output
// (TA of pair 1, in mol/kg-SW per umol/kg-SW); fCO2 from TC and pH is
// proportional to 1/K0, so d fCO2 / d pK0 = ln(10) fCO2; a pH shift of the
// given pH is the output pH's.
TEST(Uncertainty, DerivativesWithAClosedForm) {
  const SampleConditions c = Conditions(35, 20, 0, 20, 0);
  UncertaintySettings settings;
  settings.inputs.given1 = 2;
  settings.inputs.given2 = 0.01;
  const UncertaintyBudget tcPh =
      PropagateUncertainty(OptionsOf(kLueker2000, kPairTcPh), c, 2100, 8.0f, settings);
  EXPECT_NEAR(tcPh.sensitivity[kOutFco2][kSourcePK0] / (std::log(10.0) * tcPh.value[kOutFco2]),
              1.0, 1e-3);
  EXPECT_NEAR(tcPh.sensitivity[kOutTc][kSourceGiven1], 1e-6, 1e-9);
  EXPECT_NEAR(tcPh.sensitivity[kOutPh][kSourceGiven2], 1.0, 1e-3);
  // Same conditions at output: the output pH is the input pH.
  EXPECT_NEAR(tcPh.u[kOutPhOut] / tcPh.u[kOutPh], 1.0, 1e-3);
  // Every output owes its variance to the sources that move it: TC only to TC.
  EXPECT_EQ(tcPh.variance[kOutTc][kSourceGiven1], tcPh.u[kOutTc] * tcPh.u[kOutTc]);
  EXPECT_EQ(tcPh.variance[kOutTc][kSourcePK1], 0);
}

// Salinity 0 cannot be stepped down: fresh water is differenced forward.
TEST(Uncertainty, FreshWaterSalinityIsDifferencedForward) {
  SampleOptions o = OptionsOf(kFreshwater, kPairTaTc);
  o.phScale = PhScale::Fresh;
  SampleConditions c = Conditions(0, 20, 0, 5, 0);
  c.tp = 0;
  c.tsi = 0;
  UncertaintySettings settings;
  settings.inputs.sal = 0.1;
  const UncertaintyBudget b = PropagateUncertainty(o, c, 1000, 980, settings);
  ASSERT_EQ(b.outcome, SampleOutcome::Computed);
  EXPECT_TRUE(std::isfinite(b.u[kOutFco2]));
  EXPECT_GT(b.variance[kOutFco2][kSourceSal], 0);
}

// Pair 5 just inside its limit (K0 fCO2 / TC = 0.9995): a step of 0.1 % up in
// fCO2 has no solution, so fCO2 is differenced downward only; TC, which has
// room, both ways.
TEST(Uncertainty, NoSolutionOnOneSideIsDifferencedOnTheOther) {
  const SampleOptions o = OptionsOf(kRoy, kPairTcFco2);
  SampleConditions c = Conditions(35, 20, 0, 20, 0);
  ConstantSet k;
  TotalSet t;
  const float K0 = ComputeConstants(PhScale::Total, kRoy, 1, 35, 20, 0, k, t).K0;
  const float fco2 = float(0.002 / K0 * 0.9995 * 1e6);
  UncertaintySettings settings;
  settings.inputs.given1 = 2;
  settings.inputs.given2 = 1;
  settings.constants = kNoConstantUncertainties;
  SampleState above;
  ASSERT_EQ(ComputeSample(o, c, 2000, fco2 + DifferenceStep(o, kSourceGiven2, 2000, fco2), above),
            SampleOutcome::NoSolution);
  const UncertaintyBudget b = PropagateUncertainty(o, c, 2000, fco2, settings);
  ASSERT_EQ(b.outcome, SampleOutcome::Computed);
  EXPECT_TRUE(std::isfinite(b.u[kOutPh]));
  EXPECT_GT(b.variance[kOutPh][kSourceGiven2], 0);
  EXPECT_GT(b.variance[kOutPh][kSourceGiven1], 0);
}

// Without a perturbation the sample is ComputeSample's, bit for bit.
TEST(Uncertainty, ZeroPerturbationIsTheSampleItself) {
  for (const Case& c : kCases) {
    SampleState plain, perturbed;
    ComputeSample(c.options, c.conditions, c.given1, c.given2, plain);
    ComputePerturbedSample(c.options, c.conditions, c.given1, c.given2, SamplePerturbation{},
                           perturbed);
    const SampleOutputs a = OutputsOf(plain), b = OutputsOf(perturbed);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * a.size()), 0) << c.what;
  }
}

// Without the Revelle factor's uncertainty, and for a sample computed
// before, every other output's u and budget are the same, bit for bit.
TEST(Uncertainty, LeavingOutTheRevelleFactorChangesNoOtherOutput) {
  for (const Case& c : kCases) {
    const UncertaintyBudget all = PropagateUncertainty(c.options, c.conditions, c.given1, c.given2, c.settings);
    UncertaintySettings settings = c.settings;
    settings.revelle = false;
    SampleState computed;
    ASSERT_EQ(ComputeSample(c.options, c.conditions, c.given1, c.given2, computed), SampleOutcome::Computed);
    const UncertaintyBudget some =
        PropagateUncertaintyOf(computed, c.options, c.conditions, c.given1, c.given2, settings);
    for (std::size_t j = 0; j < kOutputCount; ++j) {
      if (j == kOutRevelle || j == kOutRevelleOut) {
        EXPECT_TRUE(std::isnan(some.u[j])) << c.what;
        continue;
      }
      EXPECT_EQ(std::memcmp(&all.u[j], &some.u[j], sizeof(double)), 0) << c.what << ": " << kOutputNames[j];
      EXPECT_EQ(std::memcmp(&all.variance[j], &some.variance[j], sizeof all.variance[j]), 0) << c.what;
    }
  }
}

// The user's uncertainties by quantity reach the given values of the pair.
TEST(Uncertainty, MeasurementUncertaintiesGoToThePairsGivenValues) {
  MeasurementUncertainties m;
  m.ta = 2;
  m.tc = 3;
  m.ph = 0.01;
  m.gas = 4;
  const struct {
    InputPair pair;
    double u1, u2;
    std::string_view name1, name2;
  } cases[] = {{kPairTaTc, 2, 3, "ta", "tc"},     {kPairTaPh, 2, 0.01, "ta", "ph"},
               {kPairTaFco2, 2, 4, "ta", "pco2"}, {kPairTcPh, 3, 0.01, "tc", "ph"},
               {kPairTcFco2, 3, 4, "tc", "pco2"}, {kPairPhFco2, 0.01, 4, "ph", "pco2"}};
  for (const auto& c : cases) {
    const InputUncertainties u = InputUncertaintiesFor(c.pair, m);
    EXPECT_EQ(u.given1, c.u1) << c.pair;
    EXPECT_EQ(u.given2, c.u2) << c.pair;
    const SampleOptions o = OptionsOf(kRoy, c.pair, true);
    EXPECT_EQ(SourceName(o, kSourceGiven1), c.name1);
    EXPECT_EQ(SourceName(o, kSourceGiven2), c.name2);
  }
  EXPECT_EQ(SourceName(OptionsOf(kRoy, kPairTcFco2), kSourceGiven2), "fco2");
  // The one naming beside the names batch csv has always written.
  const struct {
    UncertaintySource source;
    std::string_view name, batchName;
  } named[] = {{kSourceGiven2, "fco2", "fco2"}, {kSourceTemp, "t", "temp"},
               {kSourcePKspA, "pkspa", "pKspA"}, {kSourceTB, "tb", "TB"}};
  for (const auto& n : named) {
    EXPECT_EQ(SourceName(OptionsOf(kRoy, kPairTcFco2), n.source), n.name);
    EXPECT_EQ(BatchSourceName(OptionsOf(kRoy, kPairTcFco2), n.source), n.batchName);
  }
}

TEST(Uncertainty, NoUncertaintyNoBudget) {
  UncertaintySettings settings;
  settings.constants = kNoConstantUncertainties;
  const Case& c = kCases[0];
  const UncertaintyBudget b = PropagateUncertainty(c.options, c.conditions, c.given1, c.given2, settings);
  for (double u : b.u) EXPECT_EQ(u, 0);
}

// ------------------------------------------- the Revelle factor's budget
//
// A double-precision Revelle factor from the equations, on the tables the
// engine computes for the sample's conditions: TA of Dickson (1981) (carbonate,
// borate, water, phosphate and silicate alkalinity less free H, HSO4 and HF,
// with H free = H / (1 + TS / KSO4)), H solved from TA and TC by bisection,
// and Revelle = (TC / fCO2) dfCO2/dTC at constant TA, with
// fCO2 = TC H^2 / ((H^2 + K1 H + K1 K2) K0), so that
// Revelle = 1 + TC (2 / H - (2 H + K1) / D) dH/dTC and
// dH/dTC = -(dTA/dTC) / (dTA/dH). Its derivatives by each source are
// central differences in double, whose error is some 1e-6 of them.
struct DoubleTables {
  double K1, K2, KW, KB, KF, KSO4, KP1, KP2, KP3, KSi;
  double TB, TF, TS, TP, TSi;
};

DoubleTables TablesAt(const SampleOptions& o, const SampleConditions& c, float t, float p) {
  ConstantSet k;
  TotalSet totals;
  totals.TP = c.tp;
  totals.TSi = c.tsi;
  ComputeConstants(EngineOptionsOf(o), c.sal, t, p, k, totals);
  return {k.K1,  k.K2,  k.KW,  k.KB,  k.KF,  k.KSO4,    k.KP1,     k.KP2,
          k.KP3, k.KSi, totals.TB, totals.TF, totals.TS, totals.TP, totals.TSi};
}

double AlkalinityOf(const DoubleTables& k, double TC, double H) {
  const double D = H * H + k.K1 * H + k.K1 * k.K2;
  const double carbonate = TC * k.K1 * (H + 2 * k.K2) / D;
  const double borate = k.TB * k.KB / (k.KB + H);
  const double water = k.KW / H;
  const double h3 = H * H * H;
  const double p12 = k.KP1 * k.KP2, p123 = p12 * k.KP3;
  const double phosphate = k.TP * (p12 * H + 2 * p123 - h3) / (h3 + k.KP1 * H * H + p12 * H + p123);
  const double silicate = k.TSi * k.KSi / (k.KSi + H);
  const double hFree = H / (1 + k.TS / k.KSO4);
  const double hso4 = k.TS / (1 + k.KSO4 / hFree);
  const double hf = k.TF / (1 + k.KF / hFree);
  return carbonate + borate + water + phosphate + silicate - hFree - hso4 - hf;
}

double HydrogenOf(const DoubleTables& k, double TA, double TC) {
  double low = std::log(1e-12), high = std::log(1e-3);  // TA falls as H rises
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (AlkalinityOf(k, TC, std::exp(mid)) > TA ? low : high) = mid;
  }
  return std::exp(0.5 * (low + high));
}

double RevelleOf(const DoubleTables& k, double TA, double TC) {
  const double H = HydrogenOf(k, TA, TC);
  const double D = H * H + k.K1 * H + k.K1 * k.K2;
  const double e = 1e-6 * H;
  const double dTAdH = (AlkalinityOf(k, TC, H + e) - AlkalinityOf(k, TC, H - e)) / (2 * e);
  const double dTAdTC = k.K1 * (H + 2 * k.K2) / D;
  return 1 + TC * (2 / H - (2 * H + k.K1) / D) * (-dTAdTC / dTAdH);
}

// The tables, TA and TC moved by a source (pK shifts and the relative TB as
// the engine takes them; TA and TC in mol/kg-SW).
struct Moving {
  DoubleTables k;
  double TA, TC;
};
Moving MovedBy(Moving m, UncertaintySource source, double amount) {
  const double factor = std::pow(10.0, -amount);
  switch (source) {
    case kSourceGiven1: m.TA += amount; break;
    case kSourceGiven2: m.TC += amount; break;
    case kSourcePK1: m.k.K1 *= factor; break;
    case kSourcePK2: m.k.K2 *= factor; break;
    case kSourcePKB: m.k.KB *= factor; break;
    case kSourcePKW: m.k.KW *= factor; break;
    case kSourceTB: m.k.TB *= 1 + amount; break;
    default: break;
  }
  return m;
}

// dRevelle / dsource in the units of the budget (TA and TC per umol/kg-SW).
double ReferenceDerivative(const Moving& m, UncertaintySource source) {
  const bool given = source == kSourceGiven1 || source == kSourceGiven2;
  const double h = given ? 1e-8 : 1e-4;
  const auto at = [&](double amount) {
    const Moving moved = MovedBy(m, source, amount);
    return RevelleOf(moved.k, moved.TA, moved.TC);
  };
  return (at(h) - at(-h)) / (2 * h) * (given ? 1e-6 : 1.0);
}

// Pair 1 (TA, TC, which hold at both conditions): the Revelle factor's
// derivative by each source, at input and at output conditions, against
// the double-precision reference.
TEST(Uncertainty, RevelleBudgetAgreesWithADoublePrecisionReference) {
  const struct {
    const char* what;
    ConstantsChoice choice;
    float ta, tc;
    SampleConditions c;
  } cases[] = {
      {"Lueker, warm surface to cold deep", kLueker2000, 2300, 2100, Conditions(35, 25, 0, 2, 4000)},
      {"Roy, cold surface to warm", kRoy, 2250, 2150, Conditions(33, 2, 0, 28, 0)},
      {"Sulpis, mid-depth", kSulpis2020, 2400, 2250, Conditions(34.5f, 10, 1500, 4, 3000)},
  };
  const UncertaintySource sources[] = {kSourceGiven1, kSourceGiven2, kSourcePK1, kSourcePK2,
                                       kSourcePKB,    kSourcePKW,    kSourceTB};
  for (const auto& c : cases) {
    const SampleOptions o = OptionsOf(c.choice, kPairTaTc);
    UncertaintySettings settings;
    settings.inputs.given1 = 2;
    settings.inputs.given2 = 2;
    const UncertaintyBudget b = PropagateUncertainty(o, c.c, c.ta, c.tc, settings);
    ASSERT_EQ(b.outcome, SampleOutcome::Computed);
    const double ta = StoreMicro(c.ta), tc = StoreMicro(c.tc);
    const Moving at[2] = {{TablesAt(o, c.c, c.c.tempIn, c.c.presIn), ta, tc},
                          {TablesAt(o, c.c, c.c.tempOut, c.c.presOut), ta, tc}};
    const SampleOutput outputs[2] = {kOutRevelle, kOutRevelleOut};
    for (int side = 0; side < 2; ++side) {
      EXPECT_NEAR(b.value[outputs[side]] / RevelleOf(at[side].k, ta, tc), 1.0, 2e-3) << c.what;
      for (const UncertaintySource source : sources) {
        const double reference = ReferenceDerivative(at[side], source);
        const double derivative = b.sensitivity[outputs[side]][source];
        EXPECT_NEAR(derivative / reference, 1.0, 0.03)
            << c.what << ": " << kOutputNames[outputs[side]] << " by " << kSourceNames[source].name;
      }
    }
  }
}

}  // namespace
}  // namespace ventiq

// First-order propagation of uncertainties by central differences through
// ComputeSample.
#include "sample/uncertainty.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ventiq {

const std::array<SourceNaming, kSourceCount> kSourceNames = {{
    {"given1", "given1"}, {"given2", "given2"}, {"sal", "sal"},     {"t", "temp"},      {"tp", "tp"},
    {"tsi", "tsi"},       {"pk0", "pK0"},       {"pk1", "pK1"},     {"pk2", "pK2"},     {"pkb", "pKB"},
    {"pkw", "pKW"},       {"pkspa", "pKspA"},   {"pkspc", "pKspC"}, {"tb", "TB"},
}};

const std::array<std::string_view, kOutputCount> kOutputNames = {
    "ta",           "tc",           "ph",          "fco2",        "pco2",       "hco3",
    "co3",          "balk",         "oh",          "palk",        "sialk",      "revelle",
    "omega_ca",     "omega_ar",     "xco2",        "ph_out",      "fco2_out",   "pco2_out",
    "hco3_out",     "co3_out",      "balk_out",    "oh_out",      "palk_out",   "sialk_out",
    "revelle_out",  "omega_ca_out", "omega_ar_out", "xco2_out"};

std::array<double, kSourceCount> SourceUncertainties(const UncertaintySettings& settings) {
  const InputUncertainties& i = settings.inputs;
  const ConstantUncertainties& k = settings.constants;
  return {i.given1, i.given2, i.sal,   i.temp,  i.tp,    i.tsi,    k.pK0,
          k.pK1,    k.pK2,    k.pKB,   k.pKW,   k.pKspA, k.pKspC,  k.tbRelative};
}

namespace {

double UncertaintyOf(GivenKind kind, const MeasurementUncertainties& m) {
  switch (kind) {
    case GivenKind::Ta: return m.ta;
    case GivenKind::Tc: return m.tc;
    case GivenKind::Ph: return m.ph;
    case GivenKind::Gas: return m.gas;
    case GivenKind::Co2: return m.co2;
    case GivenKind::Hco3: return m.hco3;
    case GivenKind::Co3: return m.co3;
  }
  return 0;
}

std::string_view NameOf(GivenKind kind, bool pco2Given) {
  switch (kind) {
    case GivenKind::Ta: return "ta";
    case GivenKind::Tc: return "tc";
    case GivenKind::Ph: return "ph";
    case GivenKind::Gas: return pco2Given ? "pco2" : "fco2";
    case GivenKind::Co2: return "co2";
    case GivenKind::Hco3: return "hco3";
    case GivenKind::Co3: return "co3";
  }
  return "";
}

}  // namespace

InputUncertainties InputUncertaintiesFor(InputPair pair, const MeasurementUncertainties& m) {
  const std::array<GivenKind, 2> given = GivenKindsOf(pair);
  InputUncertainties u;
  u.given1 = UncertaintyOf(given[0], m);
  u.given2 = UncertaintyOf(given[1], m);
  u.sal = m.sal;
  u.temp = m.temp;
  u.tp = m.tp;
  u.tsi = m.tsi;
  return u;
}

namespace {

std::string_view SourceNamed(const SampleOptions& o, UncertaintySource source, std::string_view SourceNaming::*naming) {
  const std::array<GivenKind, 2> given = GivenKindsOf(o.inputPair);
  if (source == kSourceGiven1) return NameOf(given[0], o.pco2Given);
  if (source == kSourceGiven2) return NameOf(given[1], o.pco2Given);
  return source < kSourceCount ? kSourceNames[source].*naming : "";
}

}  // namespace

std::string_view SourceName(const SampleOptions& o, UncertaintySource source) {
  return SourceNamed(o, source, &SourceNaming::name);
}

std::string_view BatchSourceName(const SampleOptions& o, UncertaintySource source) {
  return SourceNamed(o, source, &SourceNaming::batchName);
}

SampleOutputs OutputsOf(const SampleState& s) {
  const DerivedResults& in = s.derivedIn;
  const DerivedResults& out = s.derivedOut;
  return {s.input.ta, s.input.tc, s.input.ph,  s.input.fco2, s.input.pco2, in.hco3,
          in.co3,     in.bAlk,    in.oh,       in.pAlk,      in.siAlk,     in.revelle,
          in.omegaCa, in.omegaAr, in.xco2,     s.phOut,      s.fco2Out,    s.pco2Out,
          out.hco3,   out.co3,    out.bAlk,    out.oh,       out.pAlk,     out.siAlk,
          out.revelle, out.omegaCa, out.omegaAr, out.xco2};
}

namespace {

// x + dx stored as the single the engine reads; x itself when dx is 0.
float Moved(float x, double dx) { return dx == 0 ? x : StoreSum(x, dx); }

}  // namespace

SampleOutcome ComputePerturbedSample(const SampleOptions& o, const SampleConditions& conditions,
                                     float given1, float given2, const SamplePerturbation& p,
                                     SampleState& s) {
  SampleOptions moved = o;
  ConstantShifts& k = moved.shifts;
  k.pK0 += p.shifts.pK0;
  k.pK1 += p.shifts.pK1;
  k.pK2 += p.shifts.pK2;
  k.pKB += p.shifts.pKB;
  k.pKW += p.shifts.pKW;
  k.pKspA += p.shifts.pKspA;
  k.pKspC += p.shifts.pKspC;
  k.tbRelative += p.shifts.tbRelative;
  SampleConditions c = conditions;
  c.sal = Moved(c.sal, p.sal);
  c.tempIn = Moved(c.tempIn, p.temp);
  c.tp = Moved(c.tp, p.tp);
  c.tsi = Moved(c.tsi, p.tsi);
  return ComputeSample(moved, c, Moved(given1, p.given1), Moved(given2, p.given2), s, InputCheck::None);
}

SamplePerturbation PerturbationOf(UncertaintySource source, double amount) {
  SamplePerturbation p;
  switch (source) {
    case kSourceGiven1: p.given1 = amount; break;
    case kSourceGiven2: p.given2 = amount; break;
    case kSourceSal: p.sal = amount; break;
    case kSourceTemp: p.temp = amount; break;
    case kSourceTp: p.tp = amount; break;
    case kSourceTsi: p.tsi = amount; break;
    case kSourcePK0: p.shifts.pK0 = amount; break;
    case kSourcePK1: p.shifts.pK1 = amount; break;
    case kSourcePK2: p.shifts.pK2 = amount; break;
    case kSourcePKB: p.shifts.pKB = amount; break;
    case kSourcePKW: p.shifts.pKW = amount; break;
    case kSourcePKspA: p.shifts.pKspA = amount; break;
    case kSourcePKspC: p.shifts.pKspC = amount; break;
    case kSourceTB: p.shifts.tbRelative = amount; break;
    case kSourceCount: break;
  }
  return p;
}

namespace {

// How a given value is stepped: TA and TC by an amount, the pH by an
// amount, the gas value and the species (CO2*, HCO3, CO3), which set the pH
// through ratios, by a fraction of themselves.
enum class StepKind { Amount, Ph, Fraction };

StepKind KindOfGiven(InputPair pair, int which) {
  switch (GivenKindsOf(pair)[which == 1 ? 0 : 1]) {
    case GivenKind::Ta:
    case GivenKind::Tc: return StepKind::Amount;
    case GivenKind::Ph: return StepKind::Ph;
    default: return StepKind::Fraction;
  }
}

// The steps. Each is large enough that the change it makes in the outputs
// stands far above the rounding of their stored singles (about 6e-8 of a
// value, 1e-6 of a pH): a change of order 1e-3 of the value keeps that
// rounding below 1e-4 of the derivative. And each is small against the scale
// over which the outputs bend (the neglected term of a central difference is
// about (h/L)^2 / 6 of the derivative): TA - TC, some 200 umol/kg-SW, for the
// concentrations; a tenth of a pH unit; several units of salinity and deg C.
double StepOfGiven(StepKind kind, float value) {
  switch (kind) {
    case StepKind::Amount: return 1.0;  // umol/kg-SW
    case StepKind::Ph: return 0.001;
    case StepKind::Fraction: return std::fmax(0.001 * std::fabs(value), 0.001);  // uatm, umol/kg-SW
  }
  return 1.0;
}

constexpr double kStepSal = 0.05;
constexpr double kStepTemp = 0.05;   // deg C
constexpr double kStepTp = 0.5e-6;   // mol/kg-SW: phosphate changes TA by up to 2 TP
constexpr double kStepTsi = 5e-6;    // mol/kg-SW: silicate alkalinity is a few % of TSi
constexpr double kStepPk = 0.002;    // K changes by 0.46 %
constexpr double kStepTb = 0.005;    // 0.5 % of TB, 2 umol/kg-SW at S 35

}  // namespace

double DifferenceStep(const SampleOptions& o, UncertaintySource source, float given1,
                      float given2) {
  switch (source) {
    case kSourceGiven1: return StepOfGiven(KindOfGiven(o.inputPair, 1), given1);
    case kSourceGiven2: return StepOfGiven(KindOfGiven(o.inputPair, 2), given2);
    case kSourceSal: return kStepSal;
    case kSourceTemp: return kStepTemp;
    case kSourceTp: return kStepTp;
    case kSourceTsi: return kStepTsi;
    case kSourceTB: return kStepTb;
    default: return kStepPk;
  }
}

namespace {

// The value of a source that cannot go below 0 (a salinity, a concentration,
// a gas value), for the one-sided difference near 0; nullopt for the others.
std::optional<double> NonNegativeValue(const SampleOptions& o, UncertaintySource source,
                                       const SampleConditions& c, float given1, float given2) {
  switch (source) {
    case kSourceGiven1:
      if (KindOfGiven(o.inputPair, 1) == StepKind::Ph) return std::nullopt;
      return given1;
    case kSourceGiven2:
      if (KindOfGiven(o.inputPair, 2) == StepKind::Ph) return std::nullopt;
      return given2;
    case kSourceSal: return c.sal;
    case kSourceTp: return c.tp;
    case kSourceTsi: return c.tsi;
    default: return std::nullopt;
  }
}

// The source's own value where it is held as a single that a perturbation is
// added to (so that the step actually taken is known exactly); nullopt for
// the shifts, which are exact.
std::optional<float> HeldValue(UncertaintySource source, const SampleConditions& c, float given1,
                               float given2) {
  switch (source) {
    case kSourceGiven1: return given1;
    case kSourceGiven2: return given2;
    case kSourceSal: return c.sal;
    case kSourceTemp: return c.tempIn;
    case kSourceTp: return c.tp;
    case kSourceTsi: return c.tsi;
    default: return std::nullopt;
  }
}

// What every perturbed sample of one propagation shares: the sample, the
// options its samples are computed with (the Revelle factor left out where
// its derivatives are formed apart), the unshifted tables of its conditions
// and a state whose caches carry from one perturbed sample to the next (each
// kept value is taken only for the very bits that made it).
struct Perturbations {
  const SampleOptions& options;
  const SampleConditions& conditions;
  float given1, given2;
  SampleState state;

  Perturbations(const SampleOptions& o, const SampleConditions& c, float g1, float g2,
                const UnshiftedTables& unshifted)
      : options(o), conditions(c), given1(g1), given2(g2) {
    state.caches.unshifted = unshifted;
    state.caches.keepSolubility = true;
  }
};

// One side of a difference: the outputs, or nullopt with no solution or a run
// error (kept for raising when neither side can be used).
struct Side {
  std::optional<SampleOutputs> outputs;
  std::exception_ptr error;
};

Side Evaluate(Perturbations& p, const SampleOptions& o, UncertaintySource source, double amount) {
  Side side;
  try {
    if (ComputePerturbedSample(o, p.conditions, p.given1, p.given2, PerturbationOf(source, amount), p.state) ==
        SampleOutcome::Computed) {
      side.outputs = OutputsOf(p.state);
    }
  } catch (const RunError&) {
    side.error = std::current_exception();
  }
  return side;
}

// The distance between two moved values of a source, as the engine sees it.
double TakenStep(std::optional<float> held, double lower, double upper) {
  if (!held) return upper - lower;
  const auto at = [&](double amount) { return amount == 0 ? double(*held) : double(Moved(*held, amount)); };
  return at(upper) - at(lower);
}

// The derivatives of all outputs by one source with step h: central where
// both sides can be computed, else one-sided from the sample itself; NaN
// when neither side has a solution; a run error of the only usable sides is
// raised.
SampleOutputs Derivatives(Perturbations& p, const SampleOptions& o, UncertaintySource source, double h,
                          const SampleOutputs& center) {
  const std::optional<double> floor = NonNegativeValue(p.options, source, p.conditions, p.given1, p.given2);
  double lower = -h;
  double upper = h;
  // A value within a step of 0 is differenced forward from itself.
  if (floor && *floor - h < 0) lower = 0;
  Side down = lower == 0 ? Side{center, nullptr} : Evaluate(p, o, source, lower);
  Side up = Evaluate(p, o, source, upper);
  if (!down.outputs && up.outputs) {
    lower = 0;
    down = Side{center, nullptr};
  } else if (down.outputs && !up.outputs && lower != 0) {
    upper = 0;
    up = Side{center, nullptr};
  }
  SampleOutputs d;
  if (!down.outputs || !up.outputs) {
    if (down.error) std::rethrow_exception(down.error);
    if (up.error) std::rethrow_exception(up.error);
    d.fill(std::numeric_limits<double>::quiet_NaN());
    return d;
  }
  const double taken = TakenStep(HeldValue(source, p.conditions, p.given1, p.given2), lower, upper);
  for (std::size_t j = 0; j < kOutputCount; ++j) d[j] = ((*up.outputs)[j] - (*down.outputs)[j]) / taken;
  return d;
}

// The Revelle factor is itself a difference quotient of fCO2 over 2 umol/kg-SW
// of TC, formed from singles: its value carries rounding noise of about 1e-4
// of itself, some 100 times that of the other outputs, which over the steps
// of the other outputs is as large as its change by the minor constants. Its
// derivative by a source is the slope at 0 of the least-squares polynomial
// through the sample and samples at -n..n times a longer step: a central
// difference for n = 1, for n > 1 a cubic, whose slope is free of the bend up
// to the third order over the wider span and averages the noise of all its
// points. The steps, as multiples of DifferenceStep, keep the slope within
// about 2 % of that of the exact factor (a double-precision evaluation of the
// equations) for every source.
struct RevelleSteps {
  double factor;  // times DifferenceStep
  int n;          // 0: the factor does not depend on the source
};

RevelleSteps RevelleStepsOf(UncertaintySource source) {
  switch (source) {
    case kSourcePK1:
    case kSourcePK2:
    case kSourcePKB: return {25, 3};  // 0.05 in pK, out to 0.15
    // The factor hardly moves with KW: a step of 0.2 in pK, out to 0.8.
    case kSourcePKW: return {100, 4};
    case kSourceTB: return {10, 3};  // 5 % of TB, out to 15 %
    // K0 cancels from the ratio of two fCO2: its slope is rounding noise only.
    case kSourcePK0: return {25, 1};
    // Only the saturation states take the solubility products.
    case kSourcePKspA:
    case kSourcePKspC: return {0, 0};
    default: return {10, 1};  // the inputs: close to linear over 10 steps
  }
}

// The slope at 0 of the least-squares polynomial of the given degree
// through the points (x, y), by the normal equations.
double SlopeAtZero(const std::vector<double>& x, const std::vector<double>& y, int degree) {
  const int m = degree + 1;
  std::array<std::array<double, 5>, 4> a{};  // [row][column], the right side last
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::array<double, 4> power{};
    power[0] = 1;
    for (int k = 1; k < m; ++k) power[k] = power[k - 1] * x[i];
    for (int r = 0; r < m; ++r) {
      for (int c = 0; c < m; ++c) a[r][c] += power[r] * power[c];
      a[r][m] += power[r] * y[i];
    }
  }
  for (int p = 0; p < m; ++p) {  // Gauss-Jordan with partial pivoting
    int best = p;
    for (int r = p + 1; r < m; ++r) {
      if (std::fabs(a[r][p]) > std::fabs(a[best][p])) best = r;
    }
    std::swap(a[p], a[best]);
    for (int r = 0; r < m; ++r) {
      if (r == p) continue;
      const double f = a[r][p] / a[p][p];
      for (int c = p; c <= m; ++c) a[r][c] -= f * a[p][c];
    }
  }
  return a[1][m] / a[1][1];
}

// The derivatives of the Revelle factors by one source; where a point
// cannot be computed (a value near 0, a side without solution), those of the
// single long step, as Derivatives forms them.
std::array<double, 2> RevelleDerivatives(Perturbations& p, UncertaintySource source, double h,
                                         const SampleOutputs& center) {
  const RevelleSteps steps = RevelleStepsOf(source);
  if (steps.n == 0) return {0, 0};
  const double step = steps.factor * h;
  const std::optional<double> floor = NonNegativeValue(p.options, source, p.conditions, p.given1, p.given2);
  const std::optional<float> held = HeldValue(source, p.conditions, p.given1, p.given2);
  const std::size_t outputs[2] = {kOutRevelle, kOutRevelleOut};
  if (!floor || *floor - steps.n * step >= 0) {
    std::vector<double> x = {0};
    std::array<std::vector<double>, 2> y = {{{center[outputs[0]]}, {center[outputs[1]]}}};
    bool all = true;
    for (int k = -steps.n; k <= steps.n && all; ++k) {
      if (k == 0) continue;
      const Side side = Evaluate(p, p.options, source, k * step);
      all = side.outputs.has_value();
      if (!all) break;
      x.push_back(TakenStep(held, 0, k * step));
      for (int r = 0; r < 2; ++r) y[r].push_back((*side.outputs)[outputs[r]]);
    }
    if (all) {
      const int degree = steps.n > 1 ? 3 : 2;
      return {SlopeAtZero(x, y[0], degree), SlopeAtZero(x, y[1], degree)};
    }
  }
  const SampleOutputs d = Derivatives(p, p.options, source, step, center);
  return {d[kOutRevelle], d[kOutRevelleOut]};
}

// The unshifted tables at the sample's input and output conditions: those
// the sample kept where it holds them, else computed (none where that fails:
// the perturbed samples then compute and raise it themselves).
UnshiftedTables UnshiftedTablesOf(const SampleOptions& o, const SampleConditions& c, const SampleCaches* kept) {
  EngineOptions options = EngineOptionsOf(o);
  options.shifts = ConstantShifts{};
  const ConstantsRequest requests[2] = {{c.sal, c.tempIn, c.presIn, options}, {c.sal, c.tempOut, c.presOut, options}};
  UnshiftedTables tables;
  for (std::size_t i = 0; i < 2; ++i) {
    const ConstantsRequest& r = requests[i];
    if (kept != nullptr) {
      const KeptTables* found = kept->inputTables.Holds(r)    ? &kept->inputTables
                                : kept->outputTables.Holds(r) ? &kept->outputTables
                                                              : nullptr;
      if (found != nullptr) {
        tables[i] = *found;
        continue;
      }
    }
    try {
      ConstantSet k;
      TotalSet t;
      const GasFactors gas = ComputeConstants(r, k, t);
      tables[i].Keep(r, k, t, gas);
    } catch (const RunError&) {
    }
  }
  return tables;
}

UncertaintyBudget Propagate(const SampleOptions& o, const SampleConditions& conditions, float given1, float given2,
                            const UncertaintySettings& settings, const SampleState& center) {
  UncertaintyBudget b;
  b.value = OutputsOf(center);
  // The other outputs' derivatives need no Revelle factor: their samples
  // leave it out (and its four solves), which changes none of their bits.
  SampleOptions withoutRevelle = o;
  withoutRevelle.revelleFactor = false;
  SampleConditions rules = conditions;
  ApplyChoiceRules(o.constantsChoice, rules);
  Perturbations p(o, conditions, given1, given2, UnshiftedTablesOf(o, rules, &center.caches));

  const std::array<double, kSourceCount> u = SourceUncertainties(settings);
  for (std::size_t i = 0; i < kSourceCount; ++i) {
    if (u[i] == 0) continue;
    const auto source = static_cast<UncertaintySource>(i);
    const double h = DifferenceStep(o, source, given1, given2);
    SampleOutputs d = Derivatives(p, withoutRevelle, source, h, b.value);
    std::array<double, 2> revelle;
    revelle.fill(std::numeric_limits<double>::quiet_NaN());
    if (settings.revelle) revelle = RevelleDerivatives(p, source, h, b.value);
    d[kOutRevelle] = revelle[0];
    d[kOutRevelleOut] = revelle[1];
    for (std::size_t j = 0; j < kOutputCount; ++j) {
      b.sensitivity[j][i] = d[j];
      b.variance[j][i] = (d[j] * u[i]) * (d[j] * u[i]);
    }
  }
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    double sum = 0;
    for (double part : b.variance[j]) sum += part;
    b.u[j] = std::sqrt(sum);
  }
  return b;
}

}  // namespace

UncertaintyBudget PropagateUncertainty(const SampleOptions& o, const SampleConditions& conditions,
                                       float given1, float given2, const UncertaintySettings& settings) {
  SampleState center;
  const SampleOutcome outcome = ComputeSample(o, conditions, given1, given2, center);
  if (outcome != SampleOutcome::Computed) {
    UncertaintyBudget b;
    b.outcome = outcome;
    return b;
  }
  return Propagate(o, conditions, given1, given2, settings, center);
}

UncertaintyBudget PropagateUncertaintyOf(const SampleState& computed, const SampleOptions& o,
                                         const SampleConditions& conditions, float given1, float given2,
                                         const UncertaintySettings& settings) {
  return Propagate(o, conditions, given1, given2, settings, computed);
}

}  // namespace ventiq

// First-order propagation of uncertainties by central differences through
// ComputeSample.
#include "sample/uncertainty.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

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

// One side of a difference: the outputs, or nullopt with no solution or a run
// error (kept for raising when neither side can be used).
struct Side {
  std::optional<SampleOutputs> outputs;
  std::exception_ptr error;
};

Side Evaluate(const SampleOptions& o, const SampleConditions& c, float given1, float given2,
              UncertaintySource source, double amount) {
  Side side;
  SampleState s;
  try {
    if (ComputePerturbedSample(o, c, given1, given2, PerturbationOf(source, amount), s) ==
        SampleOutcome::Computed) {
      side.outputs = OutputsOf(s);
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

}  // namespace

namespace {

// The derivatives of all outputs by one source with step h: central where
// both sides can be computed, else one-sided from the sample itself; NaN
// when neither side has a solution; a run error of the only usable sides is
// raised.
SampleOutputs Derivatives(const SampleOptions& o, const SampleConditions& conditions, float given1,
                          float given2, UncertaintySource source, double h,
                          const SampleOutputs& center) {
  const std::optional<double> floor = NonNegativeValue(o, source, conditions, given1, given2);
  double lower = -h;
  double upper = h;
  // A value within a step of 0 is differenced forward from itself.
  if (floor && *floor - h < 0) lower = 0;
  Side down = lower == 0 ? Side{center, nullptr}
                         : Evaluate(o, conditions, given1, given2, source, lower);
  Side up = Evaluate(o, conditions, given1, given2, source, upper);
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
  const double taken = TakenStep(HeldValue(source, conditions, given1, given2), lower, upper);
  for (std::size_t j = 0; j < kOutputCount; ++j) d[j] = ((*up.outputs)[j] - (*down.outputs)[j]) / taken;
  return d;
}

// The Revelle factor is itself a difference quotient of fCO2 over 2 umol/kg-SW
// of TC, formed from singles: its value carries rounding noise of about 1e-4
// of itself, some 100 times that of the other outputs. Its derivatives take
// steps this many times longer, which keeps that noise below 1 % of them while
// the outputs stay close to linear over the step.
constexpr double kRevelleStepFactor = 10;

bool IsRevelle(std::size_t output) { return output == kOutRevelle || output == kOutRevelleOut; }

}  // namespace

UncertaintyBudget PropagateUncertainty(const SampleOptions& o, const SampleConditions& conditions,
                                       float given1, float given2, const UncertaintySettings& settings) {
  UncertaintyBudget b;
  SampleState center;
  b.outcome = ComputeSample(o, conditions, given1, given2, center);
  if (b.outcome != SampleOutcome::Computed) return b;
  b.value = OutputsOf(center);

  const std::array<double, kSourceCount> u = SourceUncertainties(settings);
  for (std::size_t i = 0; i < kSourceCount; ++i) {
    if (u[i] == 0) continue;
    const auto source = static_cast<UncertaintySource>(i);
    const double h = DifferenceStep(o, source, given1, given2);
    const SampleOutputs d = Derivatives(o, conditions, given1, given2, source, h, b.value);
    const SampleOutputs dLong = Derivatives(o, conditions, given1, given2, source,
                                            kRevelleStepFactor * h, b.value);
    for (std::size_t j = 0; j < kOutputCount; ++j) {
      const double derivative = IsRevelle(j) ? dLong[j] : d[j];
      b.sensitivity[j][i] = derivative;
      b.variance[j][i] = (derivative * u[i]) * (derivative * u[i]);
    }
  }
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    double sum = 0;
    for (double part : b.variance[j]) sum += part;
    b.u[j] = std::sqrt(sum);
  }
  return b;
}

}  // namespace ventiq

#include "sample/impossible_values.h"

#include <array>

namespace ventiq {
namespace {

bool Below0(float value) { return value < 0.0f; }

// A result is below 0 when it is below by more than half the last digit the
// outputs show (0.1 umol/kg-SW, 0.1 uatm): a TC computed as -1e-11 mol/kg-SW
// from an fCO2 of 0 is 0 within the rounding of the solve, and is shown as
// such ("-0.0"); a TA under the non-carbonate alkalinity gives tens of
// umol/kg-SW below 0.
constexpr float kResultRounding = 0.05e-6f;  // mol/kg-SW or atm
bool ResultBelow0(float value) { return value < -kResultRounding; }

// The given value of a kind that cannot be below 0 (every one but the pH).
ImpossibleValue ValueOfKind(GivenKind kind, bool pco2Given) {
  switch (kind) {
    case GivenKind::Ta: return ImpossibleValue::Ta;
    case GivenKind::Tc: return ImpossibleValue::Tc;
    case GivenKind::Ph: return ImpossibleValue::None;
    case GivenKind::Gas: return pco2Given ? ImpossibleValue::Pco2 : ImpossibleValue::Fco2;
    case GivenKind::Co2: return ImpossibleValue::Co2;
    case GivenKind::Hco3: return ImpossibleValue::Hco3;
    case GivenKind::Co3: return ImpossibleValue::Co3;
  }
  return ImpossibleValue::None;
}

ImpossibleValue Given(const SampleOptions& o, int which) {
  if (!IsPair(o.inputPair)) return ImpossibleValue::None;
  return ValueOfKind(GivenKindsOf(o.inputPair)[static_cast<std::size_t>(which)], o.pco2Given);
}

}  // namespace

std::string_view ImpossibleValueName(ImpossibleValue value) {
  switch (value) {
    case ImpossibleValue::None: return "";
    case ImpossibleValue::Ta: return "TA";
    case ImpossibleValue::Tc: return "TC";
    case ImpossibleValue::Fco2: return "fCO2";
    case ImpossibleValue::Pco2: return "pCO2";
    case ImpossibleValue::Tp: return "TP";
    case ImpossibleValue::Tsi: return "TSi";
    case ImpossibleValue::PresIn: return "Pinp";
    case ImpossibleValue::PresOut: return "Pout";
    case ImpossibleValue::Co2: return "CO2";
    case ImpossibleValue::Hco3: return "HCO3";
    case ImpossibleValue::Co3: return "CO3";
  }
  return "";
}

ImpossibleValue ImpossibleInput(const SampleOptions& o, const SampleConditions& c, float given1, float given2) {
  if (Below0(c.tp)) return ImpossibleValue::Tp;
  if (Below0(c.tsi)) return ImpossibleValue::Tsi;
  if (Below0(c.presIn)) return ImpossibleValue::PresIn;
  if (Below0(c.presOut)) return ImpossibleValue::PresOut;
  const std::array<float, 2> given{given1, given2};
  for (int which = 0; which < 2; ++which) {
    const ImpossibleValue value = Given(o, which);
    if (value != ImpossibleValue::None && Below0(given[static_cast<std::size_t>(which)])) return value;
  }
  return ImpossibleValue::None;
}

ImpossibleValue ImpossibleResult(const SampleState& s) {
  if (ResultBelow0(s.input.tc)) return ImpossibleValue::Tc;
  if (ResultBelow0(s.workFco2)) return ImpossibleValue::Fco2;
  if (ResultBelow0(s.workPco2)) return ImpossibleValue::Pco2;
  return ImpossibleValue::None;
}

bool HasImpossibleResult(const SampleState& s) { return ImpossibleResult(s) != ImpossibleValue::None; }

}  // namespace ventiq

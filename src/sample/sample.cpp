// The units of the road of one sample. Every sum, product and quotient is
// formed in double and stored once as a single (base/store.h).
#include "sample/sample.h"

#include <array>
#include <cmath>

#include "sample/impossible_values.h"

namespace ventiq {
namespace {

bool IsPeng(const SampleOptions& o) { return o.constantsChoice == kPeng; }

}  // namespace

void SetNutrientTotals(SampleState& s) {
  s.totals.TP = s.conditions.tp;
  s.totals.TSi = s.conditions.tsi;
}

void SetInputConditions(SampleState& s) {
  s.tempNow = s.conditions.tempIn;
  s.presNow = s.conditions.presIn;
}

void SetOutputConditions(SampleState& s) {
  s.tempNow = s.conditions.tempOut;
  s.presNow = s.conditions.presOut;
}

EngineOptions EngineOptionsOf(const SampleOptions& o) {
  EngineOptions e;
  e.scale = o.phScale;
  e.choice = o.constantsChoice;
  e.kso4Choice = o.kso4Choice;
  e.boronChoice = o.boronChoice;
  e.kfChoice = o.kfChoice;
  e.shifts = o.shifts;
  return e;
}

namespace {

bool SameOptions(const EngineOptions& a, const EngineOptions& b) {
  return a.scale == b.scale && a.choice == b.choice && a.kso4Choice == b.kso4Choice &&
         a.boronChoice == b.boronChoice && a.kfChoice == b.kfChoice && SameBits(a.shifts, b.shifts);
}

// The tables kept ahead, when they were computed from exactly what
// ComputeConstants would be given now (it reads nothing else).
bool TablesKeptFor(const SampleState::TablesAhead& kept, const EngineOptions& options,
                   const SampleState& s) {
  return kept.kept && SameOptions(kept.options, options) && SameBits(kept.sal, s.conditions.sal) &&
         SameBits(kept.temp, s.tempNow) && SameBits(kept.pres, s.presNow) &&
         SameBits(kept.totals.TP, s.totals.TP) && SameBits(kept.totals.TSi, s.totals.TSi);
}

}  // namespace

void ComputeConstantsNow(const SampleOptions& o, SampleState& s) {
  const EngineOptions options = EngineOptionsOf(o);
  GasFactors gas;
  if (TablesKeptFor(s.outputTables, options, s)) {
    s.constants = s.outputTables.constants;
    s.totals = s.outputTables.totals;
    gas = s.outputTables.gas;
  } else {
    gas = ComputeConstants(options, s.conditions.sal, s.tempNow, s.presNow, s.constants, s.totals);
  }
  s.k0 = gas.K0;
  s.fH = gas.fH;
  s.fugacityFactor = gas.fugacityFactor;
  s.dryAirFraction = gas.dryAirFraction;
  s.k1 = s.constants.K1;
  s.k2 = s.constants.K2;
}

void Pco2FromFco2(SampleState& s) { s.workPco2 = StoreQuotient(s.workFco2, s.fugacityFactor); }
void Fco2FromPco2(SampleState& s) { s.workFco2 = StoreProduct(s.workPco2, s.fugacityFactor); }

void TakeGivenValues(const SampleOptions& o, SampleState& s, float given1, float given2) {
  const auto gasFromGiven2 = [&] {
    if (o.pco2Given) {
      s.workPco2 = StoreMicro(given2);
      Fco2FromPco2(s);
    } else {
      s.workFco2 = StoreMicro(given2);
      Pco2FromFco2(s);
    }
  };
  switch (o.inputPair) {
    case kPairTaTc:
      s.input.ta = StoreMicro(given1);
      s.input.tc = StoreMicro(given2);
      break;
    case kPairTaPh:
      s.input.ta = StoreMicro(given1);
      s.workPh = given2;
      break;
    case kPairTaFco2:
      s.input.ta = StoreMicro(given1);
      gasFromGiven2();
      break;
    case kPairTcPh:
      s.input.tc = StoreMicro(given1);
      s.workPh = given2;
      break;
    case kPairTcFco2:
      s.input.tc = StoreMicro(given1);
      gasFromGiven2();
      break;
    case kPairPhFco2:
      s.workPh = given1;
      gasFromGiven2();
      break;
    default: break;
  }
}

void SolveSampleAhead(const SampleOptions& o, SampleState& s) {
  s.outputTables.kept = false;
  s.solvesAhead.count = 0;
  if (o.inputPair != kPairTaTc) return;
  SampleState::TablesAhead& out = s.outputTables;
  out.options = EngineOptionsOf(o);
  out.sal = s.conditions.sal;
  out.temp = s.conditions.tempOut;
  out.pres = s.conditions.presOut;
  out.totals = s.totals;
  try {
    out.gas = ComputeConstants(out.options, out.sal, out.temp, out.pres, out.constants, out.totals);
  } catch (const RunError&) {
    return;  // step 14 computes them again and raises there
  }
  out.kept = true;
  // TA as the units hand it on: for choice 7 lowered for the solve at input
  // conditions, raised after it, lowered for the solve at output conditions
  // and raised again (formed without the store's check: a TA that cannot be
  // stored is left to the units, which raise it).
  const bool peng = IsPeng(o);
  const auto lower = [&](float ta) { return peng ? LowerTaByTpUnchecked(ta, s.totals) : ta; };
  const auto raise = [&](float ta) { return peng ? RaiseTaByTpUnchecked(ta, s.totals) : ta; };
  const float tc = s.input.tc;
  const float taIn = lower(s.input.ta);
  const float taRevelleIn = raise(taIn);
  const float taOut = lower(taRevelleIn);
  const float taRevelleOut = raise(taOut);
  std::array<TaTcProblem, 2> revelleIn, revelleOut;
  if (!std::isfinite(taIn) || !std::isfinite(taRevelleIn) || !std::isfinite(taOut) ||
      !std::isfinite(taRevelleOut) ||
      !RevelleProblems(o.constantsChoice, taRevelleIn, tc, s.constants, s.totals, revelleIn) ||
      !RevelleProblems(o.constantsChoice, taRevelleOut, tc, out.constants, out.totals, revelleOut)) {
    return;
  }
  const TaTcProblem problems[] = {{taIn, tc, &s.constants, &s.totals},
                                  revelleIn[0],
                                  revelleIn[1],
                                  {taOut, tc, &out.constants, &out.totals},
                                  revelleOut[0],
                                  revelleOut[1]};
  SolveTaTcAhead(problems, s.solvesAhead);
}

void LowerTaForSolver(const SampleOptions& o, SampleState& s) {
  if (IsPeng(o)) s.input.ta = LowerTaByTp(s.input.ta, s.totals);
}

void RaiseTaAfterSolver(const SampleOptions& o, SampleState& s) {
  if (IsPeng(o)) s.input.ta = RaiseTaByTp(s.input.ta, s.totals);
}

void SolveTcFromTaPhUnit(SampleState& s) {
  s.input.tc = SolveTcFromTaPh(s.input.ta, s.workPh, s.constants, s.totals);
}

void SolvePhFromTaFco2Unit(SampleState& s) {
  s.workPh = SolvePhFromTaFco2(s.input.ta, s.workFco2, s.k0, s.constants, s.totals);
}

void SolveTaFromTcPhUnit(SampleState& s) {
  s.input.ta = SolveTaFromTcPh(s.input.tc, s.workPh, s.constants, s.totals);
}

void SolvePhFromTcFco2Unit(SampleState& s) {
  s.workPh = SolvePhFromTcFco2(s.input.tc, s.workFco2, s.k0, s.k1, s.k2);
}

void SolveTcFromPhFco2Unit(SampleState& s) {
  s.input.tc = SolveTcFromPhFco2(s.workPh, s.workFco2, s.k0, s.k1, s.k2);
}

void SolveFco2FromTcPhUnit(SampleState& s) {
  s.workFco2 = SolveFco2FromTcPh(s.input.tc, s.workPh, s.k0, s.k1, s.k2, s.hydrogen);
}

void SolvePair1Unit(const SampleOptions& o, SampleState& s, PairConstants constants) {
  if (constants == PairConstants::Recompute) {
    // Recomputes the constants at the same conditions and makes the choice-7
    // adjustment itself.
    const PhFco2Pco2 out = SolveFromTaTc(EngineOptionsOf(o), s.input.ta, s.input.tc,
                                         s.conditions.sal, s.constants, s.totals, s.tempNow,
                                         s.presNow);
    s.workPh = out.pH;
    s.workFco2 = out.fCO2;
    s.workPco2 = out.pCO2;
    return;
  }
  if (constants == PairConstants::JustComputed) {
    const GasFactors gas{s.k0, s.fH, s.fugacityFactor, s.dryAirFraction};
    const PhFco2Pco2 out = SolveFromTaTcWithConstants(o.constantsChoice, gas, s.input.ta, s.input.tc,
                                                      s.constants, s.totals, &s.hydrogen,
                                                      &s.solvesAhead);
    s.workPh = out.pH;
    s.workFco2 = out.fCO2;
    s.workPco2 = out.pCO2;
    return;
  }
  LowerTaForSolver(o, s);
  s.workPh = SolvePhFromTaTc(s.input.ta, s.input.tc, s.constants, s.totals);
  RaiseTaAfterSolver(o, s);
  SolveFco2FromTcPhUnit(s);
  Pco2FromFco2(s);
}

void KeepInputValues(SampleState& s) {
  s.input.ph = s.workPh;
  s.input.fco2 = s.workFco2;
  s.input.pco2 = s.workPco2;
}

void StoreSpeciation(const SampleOptions& o, SampleState& s, DerivedResults& derived) {
  const Speciation species = ComputeSpeciation(s.workPh, s.input.tc, s.constants, s.totals, s.hydrogen);
  derived.hco3 = species.HCO3;
  derived.co3 = species.CO3;
  derived.bAlk = species.BAlk;
  derived.oh = species.OH;
  derived.pAlk = IsPeng(o) ? StoreSum(species.PAlk, s.totals.TP) : species.PAlk;
  derived.siAlk = species.SiAlk;
  s.hfree = species.Hfree;
  s.hso4 = species.HSO4;
  s.hf = species.HF;
}

void StoreRevelleFactor(const SampleOptions& o, SampleState& s, DerivedResults& derived) {
  derived.revelle = ComputeRevelleFactor(o.constantsChoice, s.input.ta, s.input.tc, s.k0,
                                         s.constants, s.totals, s.solvesAhead);
}

void ReloadK1K2(SampleState& s) {
  s.k1 = s.constants.K1;
  s.k2 = s.constants.K2;
}

void StoreSaturation(const SampleOptions& o, SampleState& s, DerivedResults& derived) {
  const Saturation omega = ComputeSaturation(o.constantsChoice, o.shifts, s.conditions.sal, s.tempNow,
                                             s.presNow, s.input.tc, s.workPh, s.k1, s.k2, s.hydrogen);
  derived.omegaCa = omega.omegaCa;
  derived.omegaAr = omega.omegaAr;
}

void StoreXco2In(SampleState& s) { s.derivedIn.xco2 = StoreQuotient(s.input.pco2, s.dryAirFraction); }

void SolvePhOutUnit(const SampleOptions& o, SampleState& s) {
  // The Revelle factor at output conditions starts from TA raised again (choice 7).
  const float raised = IsPeng(o) ? RaiseTaByTpUnchecked(s.input.ta, s.totals) : s.input.ta;
  s.workPh = SolvePhFromTaTc(s.input.ta, s.input.tc, s.constants, s.totals, o.constantsChoice, raised,
                             s.solvesAhead);
}

void KeepOutputValues(SampleState& s) {
  s.phOut = s.workPh;
  s.fco2Out = s.workFco2;
  s.pco2Out = s.workPco2;
}

void StoreXco2Out(SampleState& s) { s.derivedOut.xco2 = StoreQuotient(s.pco2Out, s.dryAirFraction); }

SampleOutcome ComputeSample(const SampleOptions& o, const SampleConditions& conditions, float given1,
                            float given2, SampleState& s, InputCheck check) {
  if (check == InputCheck::Refuse && ImpossibleInput(o, conditions, given1, given2) != ImpossibleValue::None) {
    return SampleOutcome::ImpossibleInput;
  }
  const RunDirectly step;
  s.inputTables.kept = false;
  s.conditions = conditions;
  if (o.constantsChoice == kGeosecs) {  // GEOSECS leaves out phosphate and silicate
    s.conditions.tp = 0;
    s.conditions.tsi = 0;
  }
  SetNutrientTotals(s);
  SetInputConditions(s);
  ComputeConstantsNow(o, s);
  TakeGivenValues(o, s, given1, given2);
  SolveSampleAhead(o, s);
  // The constants at input conditions were computed just above.
  if (!SolveGivenPair(o, s, step, PairConstants::JustComputed)) return SampleOutcome::NoSolution;
  DeriveAtInput(o, s, step);
  s.inputTables = {s.constants, s.totals, s.fH, true};
  SolveAtOutput(o, s, step);
  return SampleOutcome::Computed;
}

SampleRangeFlags SampleFitsOutOfRange(const SampleOptions& o, const SampleConditions& conditions) {
  const EngineOptions e = EngineOptionsOf(o);
  return {FitsOutOfRange(e, conditions.sal, conditions.tempIn),
          FitsOutOfRange(e, conditions.sal, conditions.tempOut)};
}

float PK(float k) {
  if (!(k > 0.0f)) throw RunError(kIllegalFunctionCall);
  return StoreQuotient(std::log(static_cast<double>(k)), std::log(static_cast<double>(0.1f)));
}

}  // namespace ventiq

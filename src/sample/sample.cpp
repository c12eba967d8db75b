// The units of the road of one sample. Every sum, product and quotient is
// formed in double and stored once as a single (base/store.h).
#include "sample/sample.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "sample/impossible_values.h"

namespace ventiq {
namespace {

// The one test behind the choice-7 adjustments: under any other choice the helpers below hand TA
// on unchanged.
bool IsPeng(const SampleOptions& o) { return o.constantsChoice == kPeng; }

}  // namespace

// Changes the conditions only. SetNutrientTotals copies TP and TSi from there, so this has to run
// first or the totals keep the nutrients as entered.
void ApplyChoiceRules(ConstantsChoice choice, SampleConditions& c) {
  if (choice == kGeosecs) {  // GEOSECS leaves out phosphate and silicate
    c.tp = 0;
    c.tsi = 0;
  }
}

// Fresh water overrides whatever salinity was entered; the closing call then adds the GEOSECS
// rule, which cannot apply to the same choice.
void ApplyFormRules(ConstantsChoice choice, SampleConditions& c) {
  if (choice == kFreshwater) {
    c.sal = 0;
    c.tp = 0;
    c.tsi = 0;
  }
  ApplyChoiceRules(choice, c);
}

// TP and TSi come from the sample, while the constants computation supplies TB, TF and TS. Both
// halves must be in place before a solve reads the totals.
void SetNutrientTotals(SampleState& s) {
  s.totals.TP = s.conditions.tp;
  s.totals.TSi = s.conditions.tsi;
}

// Moves only the current temperature and pressure. The constants in s still belong to the earlier
// conditions until ComputeConstantsNow runs.
void SetInputConditions(SampleState& s) {
  s.tempNow = s.conditions.tempIn;
  s.presNow = s.conditions.presIn;
}

void SetOutputConditions(SampleState& s) {
  s.tempNow = s.conditions.tempOut;
  s.presNow = s.conditions.presOut;
}


// Built from tempNow and presNow, so its meaning depends on which of the two setters ran last.
// KeepInputTables stores tables under this request, and ReportSample later looks for an equal one.
ConstantsRequest ConstantsRequestNow(const SampleOptions& o, const SampleState& s) {
  return {s.conditions.sal, s.tempNow, s.presNow, EngineOptionsOf(o)};
}

// Offers the tables SolveSampleAhead may have kept for the output conditions. The gas factors and
// the copies k1 and k2 are overwritten here, so anything needing those of the input conditions
// must be done before the second call.
void ComputeConstantsNow(const SampleOptions& o, SampleState& s) {
  const GasFactors gas = ComputeConstantsKept(ConstantsRequestNow(o, s), s.caches.outputTables,
                                              s.caches.unshifted, s.constants, s.totals);
  s.k0 = gas.K0;
  s.fH = gas.fH;
  s.fugacityFactor = gas.fugacityFactor;
  s.dryAirFraction = gas.dryAirFraction;
  s.k1 = s.constants.K1;
  s.k2 = s.constants.K2;
}

// Needs the fugacity factor of the current conditions. With a factor of 0.8, an fCO2 of 400 gives
// a pCO2 of 500.
void Pco2FromFco2(SampleState& s) { s.workPco2 = StoreQuotient(s.workFco2, s.fugacityFactor); }
void Fco2FromPco2(SampleState& s) { s.workFco2 = StoreProduct(s.workPco2, s.fugacityFactor); }


namespace {

// Takes amounts and gas values already scaled to the program's internal fractions. The gas and CO2
// cases divide or multiply by k0 and the fugacity factor, so the constants at input conditions
// must be computed first.
void SetGivenValue(const SampleOptions& o, SampleState& s, GivenKind kind, float value) {
  switch (kind) {
    case GivenKind::Ta: s.input.ta = value; break;
    case GivenKind::Tc: s.input.tc = value; break;
    case GivenKind::Ph: s.workPh = value; break;
    case GivenKind::Gas:
      // Whichever of the two was given, both work values end up filled and consistent.
      if (o.pco2Given) {
        s.workPco2 = value;
        Fco2FromPco2(s);
      } else {
        s.workFco2 = value;
        Pco2FromFco2(s);
      }
      break;
    case GivenKind::Co2:  // CO2* = K0 fCO2
      s.givenCo2 = value;
      // With a K0 of 0.03, a CO2* of 12 umol/kg (0.000012) gives an fCO2 of 0.0004, that is 400
      // uatm. From here the work values stand as if a gas value had been given.
      s.workFco2 = StoreQuotient(value, s.k0);
      Pco2FromFco2(s);
      break;
    case GivenKind::Hco3: s.givenHco3 = value; break;
    case GivenKind::Co3: s.givenCo3 = value; break;
  }
}

}  // namespace

void SetGivenValues(const SampleOptions& o, SampleState& s, float value1, float value2) {
  // A number that is no pair leaves s as it was.
  if (!IsPair(o.inputPair)) return;
  const std::array<GivenKind, 2> kinds = GivenKindsOf(o.inputPair);
  SetGivenValue(o, s, kinds[0], value1);
  SetGivenValue(o, s, kinds[1], value2);
}

void TakeGivenValues(const SampleOptions& o, SampleState& s, float given1, float given2) {
  const std::array<GivenKind, 2> kinds = GivenKindsOf(o.inputPair);
  // pH has no unit to scale and passes as read; the rest are given in millionths, so a TA of 2300
  // is held as 0.0023.
  const auto asRead = [](GivenKind kind, float given) { return kind == GivenKind::Ph ? given : StoreMicro(given); };
  SetGivenValues(o, s, asRead(kinds[0], given1), asRead(kinds[1], given2));
}

// For choice 7 a TA of 2302 with a TP of 2 umol/kg goes to the solver as 2300. May raise RunError;
// TaForSolver is the form that does not.
float TaLoweredForSolver(const SampleOptions& o, float ta, const TotalSet& totals) {
  return IsPeng(o) ? LowerTaByTp(ta, totals) : ta;
}

// Undoes the lowering, but each step is rounded to a single, so the TA that comes back may differ
// in its last bit from the one that went in.
float TaRaisedAfterSolver(const SampleOptions& o, float ta, const TotalSet& totals) {
  return IsPeng(o) ? RaiseTaByTp(ta, totals) : ta;
}

// Lets work done ahead give up quietly: the error is left for the unit that meets the same TA in
// its proper turn.
std::optional<float> TaForSolver(const SampleOptions& o, float ta, const TotalSet& totals) {
  try {
    return TaLoweredForSolver(o, ta, totals);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

std::optional<float> TaAfterSolver(const SampleOptions& o, float ta, const TotalSet& totals) {
  try {
    return TaRaisedAfterSolver(o, ta, totals);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

// Expects s to hold TA, TC, the totals and the constants of the input conditions. It fills caches
// only, and each early return simply leaves more for the units to compute themselves.
void SolveSampleAhead(const SampleOptions& o, SampleState& s) {
  KeptTables& out = s.caches.outputTables;
  // Both caches are emptied before the pair is tested, so a sample of another pair cannot pick up
  // what the previous sample left.
  out.kept = false;
  s.caches.solvesAhead.Clear();
  if (o.inputPair != kPairTaTc) return;
  out.request = {s.conditions.sal, s.conditions.tempOut, s.conditions.presOut, EngineOptionsOf(o)};
  out.totals = s.totals;  // TP and TSi of the sample
  try {
    out.gas = ComputeConstantsFrom(out.request, s.caches.unshifted, out.constants, out.totals);
  } catch (const RunError&) {
    return;  // step 14 computes them again and raises there
  }
  // Set only once the computation has returned, so tables left half written by an error do not
  // count as kept.
  out.kept = true;
  // TA as the units hand it on: for choice 7 lowered for the solve at input
  // conditions, raised after it, lowered for the solve at output conditions
  // and raised again. A TA that cannot be stored is left to the units, which
  // raise it.
  const float tc = s.input.tc;
  // Each step repeats the rounding of the units instead of reusing the first TA, because a
  // difference in the last bit would make a different problem. One nullopt carries through to the
  // end of the chain.
  const std::optional<float> taIn = TaForSolver(o, s.input.ta, s.totals);
  const std::optional<float> taRevelleIn = taIn ? TaAfterSolver(o, *taIn, s.totals) : std::nullopt;
  const std::optional<float> taOut = taRevelleIn ? TaForSolver(o, *taRevelleIn, s.totals) : std::nullopt;
  const std::optional<float> taRevelleOut = taOut ? TaAfterSolver(o, *taOut, s.totals) : std::nullopt;
  if (!taRevelleOut) return;
  // The problems point at the tables and do not copy them, so s.constants must still be those of
  // the input conditions when SolveAhead runs.
  const TaTcProblem phIn{*taIn, tc, &s.constants, &s.totals};
  const TaTcProblem phOut{*taOut, tc, &out.constants, &out.totals};
  if (!o.revelleFactor) {
    const TaTcProblem problems[] = {phIn, phOut};
    s.caches.solvesAhead.SolveAhead(problems, o.solver);
    return;
  }
  std::array<TaTcProblem, 2> revelleIn, revelleOut;
  // If either set of Revelle problems cannot be formed, no solve is made ahead, though the output
  // tables stay kept.
  if (!RevelleProblems(o.constantsChoice, *taRevelleIn, tc, s.constants, s.totals, revelleIn) ||
      !RevelleProblems(o.constantsChoice, *taRevelleOut, tc, out.constants, out.totals, revelleOut)) {
    return;
  }
  // Per condition, one solve for the pH and two for the Revelle factor, six in all.
  const TaTcProblem problems[] = {phIn, revelleIn[0], revelleIn[1], phOut, revelleOut[0], revelleOut[1]};
  s.caches.solvesAhead.SolveAhead(problems, o.solver);
}

// Until RaiseTaAfterSolver runs, s.input.ta is the solver's TA and not the sample's, so the two
// calls belong together.
void LowerTaForSolver(const SampleOptions& o, SampleState& s) {
  s.input.ta = TaLoweredForSolver(o, s.input.ta, s.totals);
}

void RaiseTaAfterSolver(const SampleOptions& o, SampleState& s) {
  s.input.ta = TaRaisedAfterSolver(o, s.input.ta, s.totals);
}

// Like the units after it, reads its operands from s and stores one result there, so the given
// values and the constants must already be in place.
void SolveTcFromTaPhUnit(SampleState& s) {
  s.input.tc = SolveTcFromTaPh(s.input.ta, s.workPh, s.constants, s.totals);
}

void SolvePhFromTaFco2Unit(const SampleOptions& o, SampleState& s) {
  s.workPh = SolvePhFromTaFco2(s.input.ta, s.workFco2, s.k0, s.constants, s.totals, o.solver);
}

void SolveTaFromTcPhUnit(SampleState& s) {
  s.input.ta = SolveTaFromTcPh(s.input.tc, s.workPh, s.constants, s.totals);
}

// Only the carbonate equilibria enter when TC is given, so K0, K1 and K2 suffice and no totals are
// passed.
void SolvePhFromTcFco2Unit(SampleState& s) {
  s.workPh = SolvePhFromTcFco2(s.input.tc, s.workFco2, s.k0, s.k1, s.k2);
}

void SolveTcFromPhFco2Unit(SampleState& s) {
  s.input.tc = SolveTcFromPhFco2(s.workPh, s.workFco2, s.k0, s.k1, s.k2);
}

// Takes the hydrogen ion from the same cache that StoreSpeciation uses for this pH. workPco2 is
// not touched, so Pco2FromFco2 must follow.
void SolveFco2FromTcPhUnit(SampleState& s) {
  s.workFco2 = SolveFco2FromTcH(s.input.tc, s.caches.hydrogen.Of(s.workPh), s.k0, s.k1, s.k2);
}

void SolvePhFromFco2Hco3Unit(SampleState& s) {
  s.workPh = SolvePhFromFco2Hco3(s.workFco2, s.givenHco3, s.k0, s.k1);
}

void SolvePhFromFco2Co3Unit(SampleState& s) {
  s.workPh = SolvePhFromFco2Co3(s.workFco2, s.givenCo3, s.k0, s.k1, s.k2);
}

void SolvePhFromHco3Co3Unit(SampleState& s) { s.workPh = SolvePhFromHco3Co3(s.givenHco3, s.givenCo3, s.k2); }

namespace {

// The solution o.root chooses among those of a pair with two (ascending in
// pH), the other kept in s; kNoSolution where there is none.
float ChosenSolution(const SampleOptions& o, SampleState& s, const PhSolutions& solutions) {
  // kNoSolution is a marker and not a pH; it has to be tested for before workPh is used.
  if (solutions.count == 0) return kNoSolution;
  if (solutions.count == 1) return solutions.pH[0];
  // For solutions 7.1 and 9.3, High takes index 1 and returns 9.3, and 7.1 is kept as the other;
  // Low does the reverse.
  const std::size_t taken = TakenRoot(o) == RootChoice::High ? 1 : 0;
  // Not cleared on the paths above, so the flag must be false when a sample starts.
  s.otherRoot = true;
  s.otherRootPh = solutions.pH[1 - taken];
  return solutions.pH[taken];
}

}  // namespace

// Bicarbonate peaks at a middle pH, so an HCO3 below that peak is met once on either side of it.
void SolvePhFromTcHco3Unit(const SampleOptions& o, SampleState& s) {
  s.workPh = ChosenSolution(o, s, SolvePhFromTcHco3(s.input.tc, s.givenHco3, s.k1, s.k2));
}

// With HCO3 fixed, carbonate, borate and hydroxide all grow with pH, and TA with them, so there is
// no root to choose.
void SolvePhFromTaHco3Unit(SampleState& s) {
  s.workPh = SolvePhFromTaHco3(s.input.ta, s.givenHco3, s.constants, s.totals);
}

// Carbonate first rises with pH, then falls as hydroxide takes up the fixed TA, hence the possible
// second solution.
void SolvePhFromTaCo3Unit(const SampleOptions& o, SampleState& s) {
  s.workPh = ChosenSolution(o, s, SolvePhFromTaCo3(s.input.ta, s.givenCo3, s.constants, s.totals));
}

// The carbonate share of TC only rises with pH, so one solution at most.
void SolvePhFromTcCo3Unit(SampleState& s) { s.workPh = SolvePhFromTcCo3(s.input.tc, s.givenCo3, s.k1, s.k2); }

void SolveTcFromPhHco3Unit(SampleState& s) { s.input.tc = SolveTcFromPhHco3(s.workPh, s.givenHco3, s.k1, s.k2); }

void SolveTcFromPhCo3Unit(SampleState& s) { s.input.tc = SolveTcFromPhCo3(s.workPh, s.givenCo3, s.k1, s.k2); }

namespace {

// pH from TA and TC (TA as lowered for the solver), through the solves made
// ahead: the Revelle factor that follows starts from TA raised again.
void SolvePhFromTaTcAheadUnit(const SampleOptions& o, SampleState& s) {
  // Empty when no Revelle factor is wanted, and also when TA cannot be raised again.
  const std::optional<float> revelleTa =
      o.revelleFactor ? TaAfterSolver(o, s.input.ta, s.totals) : std::nullopt;
  s.workPh = SolvePhFromTaTcAhead(s.input.ta, s.input.tc, s.constants, s.totals, o.constantsChoice,
                                  revelleTa, s.caches.solvesAhead, o.solver);
}

}  // namespace

// Recompute leaves the constants, the choice-7 adjustment and the gas values to SolveFromTaTc. The
// other ways use the constants in s; JustComputed also goes through the solves made ahead.
void SolvePair1Unit(const SampleOptions& o, SampleState& s, PairConstants constants) {
  if (constants == PairConstants::Recompute) {
    // Recomputes the constants at the same conditions and makes the choice-7
    // adjustment itself.
    const PhFco2Pco2 out = SolveFromTaTc(EngineOptionsOf(o), s.input.ta, s.input.tc,
                                         s.conditions.sal, s.constants, s.totals, s.tempNow,
                                         s.presNow, o.solver);
    s.workPh = out.pH;
    s.workFco2 = out.fCO2;
    s.workPco2 = out.pCO2;
    return;
  }
  WithTaLowered(o, s, RunDirectly{}, [&] {
    if (constants == PairConstants::JustComputed) {
      SolvePhFromTaTcAheadUnit(o, s);
    } else {
      s.workPh = SolvePhFromTaTc(s.input.ta, s.input.tc, s.constants, s.totals, o.solver);
    }
  });
  // Needs only TC and the new pH, so it can follow once TA is restored; pCO2 comes last because it
  // is derived from fCO2.
  SolveFco2FromTcPhUnit(s);
  Pco2FromFco2(s);
}

// The default text fits TC given with fCO2 or CO2, but it is returned for any unlisted pair, so
// ask only after a solve found no pH.
std::string_view NoSolutionReason(InputPair pair) {
  switch (pair) {
    case kPairTcHco3: return "no pH between 2 and 12 gives this HCO3 with this TC";
    case kPairTcCo3: return "CO3 alone reaches TC";
    case kPairTaHco3: return "no pH between 2 and 14 gives this TA with this HCO3";
    case kPairTaCo3: return "no pH between 2 and 12 gives this TA with this CO3";
    case kPairFco2Hco3:
    case kPairFco2Co3:
    case kPairCo2Hco3:
    case kPairCo2Co3:
    case kPairHco3Co3: return "a given value of 0 fixes no pH";
    default: return "dissolved CO2 alone exceeds TC";
  }
}

// The output conditions reuse the work values, so these must be saved first. TA and TC already
// live in s.input.
void KeepInputValues(SampleState& s) {
  s.input.ph = s.workPh;
  s.input.fco2 = s.workFco2;
  s.input.pco2 = s.workPco2;
}

// Describes workPh at the conditions whose constants are loaded. The caller picks the derived
// results to fill, but hfree, hso4 and hf have one place in s and hold the latest call's values.
void StoreSpeciation(const SampleOptions& o, SampleState& s, DerivedResults& derived) {
  const Speciation species =
      ComputeSpeciationAtH(s.caches.hydrogen.Of(s.workPh), s.input.tc, s.constants, s.totals);
  derived.hco3 = species.HCO3;
  derived.co3 = species.CO3;
  derived.bAlk = species.BAlk;
  derived.oh = species.OH;
  // Matches the choice-7 TA, which includes TP: a PAlk of 2.1 with a TP of 2 is stored as 4.1.
  derived.pAlk = IsPeng(o) ? StoreSum(species.PAlk, s.totals.TP) : species.PAlk;
  derived.siAlk = species.SiAlk;
  s.hfree = species.Hfree;
  s.hso4 = species.HSO4;
  s.hf = species.HF;
}

void StoreRevelleFactor(const SampleOptions& o, SampleState& s, DerivedResults& derived) {
  if (!o.revelleFactor) {
    RevelleFactorTaRoundTrips(o.constantsChoice, s.input.ta, s.input.tc, s.totals);
    // NaN marks a factor that was not computed; it compares unequal even to itself, so test for it
    // with isnan.
    derived.revelle = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  derived.revelle = ComputeRevelleFactorAhead(o.constantsChoice, s.input.ta, s.input.tc, s.k0,
                                              s.constants, s.totals, s.caches.solvesAhead, o.solver);
}

// k1 and k2 are separate copies, and StoreSaturation reads them rather than the table.
void ReloadK1K2(SampleState& s) {
  s.k1 = s.constants.K1;
  s.k2 = s.constants.K2;
}

// Uses the current temperature, pressure and workPh, so it must run before the conditions move on.
void StoreSaturation(const SampleOptions& o, SampleState& s, DerivedResults& derived) {
  const SolubilityProducts products =
      s.caches.keepSolubility
          ? s.caches.solubility.Of(o.constantsChoice, o.shifts, s.conditions.sal, s.tempNow, s.presNow)
          : ComputeSolubilityProducts(o.constantsChoice, o.shifts, s.conditions.sal, s.tempNow, s.presNow);
  const Saturation omega =
      SaturationFromProducts(products, s.input.tc, s.workPh, s.k1, s.k2, s.caches.hydrogen.Find(s.workPh));
  derived.omegaCa = omega.omegaCa;
  derived.omegaAr = omega.omegaAr;
}

// The dry-air fraction must still be that of the input conditions: 392 uatm over 0.98 gives 400
// ppm.
void StoreXco2In(SampleState& s) { s.derivedIn.xco2 = StoreQuotient(s.input.pco2, s.dryAirFraction); }

// Expects TA already lowered for choice 7, as the solve at input conditions does.
void SolvePhOutUnit(const SampleOptions& o, SampleState& s) { SolvePhFromTaTcAheadUnit(o, s); }

void KeepOutputValues(SampleState& s) {
  s.phOut = s.workPh;
  s.fco2Out = s.workFco2;
  s.pco2Out = s.workPco2;
}

// Reads the kept pCO2, so KeepOutputValues comes first, with the output conditions' constants
// loaded.
void StoreXco2Out(SampleState& s) { s.derivedOut.xco2 = StoreQuotient(s.pco2Out, s.dryAirFraction); }

// Must run while s still holds the input conditions and their constants; ReportSample then reuses
// the tables instead of computing them again. The gas factors are filled by position, so their
// order here matters.
void KeepInputTables(const SampleOptions& o, SampleState& s) {
  s.caches.inputTables.Keep(ConstantsRequestNow(o, s), s.constants, s.totals,
                            {s.k0, s.fH, s.fugacityFactor, s.dryAirFraction});
}

// A refused input returns before s is touched. The given values are handed over as a callback
// because converting a gas or CO2 value needs constants that the road computes first.
SampleOutcome ComputeSample(const SampleOptions& o, const SampleConditions& conditions, float given1,
                            float given2, SampleState& s, InputCheck check) {
  if (check == InputCheck::Refuse && ImpossibleInput(o, conditions, given1, given2) != ImpossibleValue::None) {
    return SampleOutcome::ImpossibleInput;
  }
  return RunSampleRoad(
      o, conditions, s, [&] { TakeGivenValues(o, s, given1, given2); }, [] {});
}

// Judged by salinity and temperature alone, the flag for input conditions first.
SampleRangeFlags SampleFitsOutOfRange(const SampleOptions& o, const SampleConditions& conditions) {
  const EngineOptions e = EngineOptionsOf(o);
  return {FitsOutOfRange(e, conditions.sal, conditions.tempIn),
          FitsOutOfRange(e, conditions.sal, conditions.tempOut)};
}

// Divides by the logarithm of the single 0.1f, which is not exactly a tenth, so a plain -log10
// could change the last digits. A K of 0.000001 gives about 6.
float PK(float k) {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(k > 0.0f)) throw RunError(kIllegalFunctionCall);
  return StoreQuotient(std::log(static_cast<double>(k)), std::log(static_cast<double>(0.1f)));
}

}  // namespace ventiq

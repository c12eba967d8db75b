// The sample computation: from the options, the conditions and the two given
// values of one sample to every result at input and at output conditions.
//
// It is a pure computation on plain records: no console, no files, no run
// state beyond the SampleState it is handed. Each numbered step of the road
// of one sample is a named unit here, and each stretch of the road (the
// rule of the constants choice, the given values, the steps at input
// conditions, those after them, those at output conditions, choice 7's TA
// around a solve) one template over how a unit is run: the interactive
// driver runs every unit inside its own error-trap step (a failed unit is
// abandoned, the next one runs), while RunSampleRoad runs them straight
// through for the batch runs, the command lines and the Python module. The
// sensitivity and pK pages run the same recipes.
//
// Units: concentrations in mol/kg-SW, fCO2 and pCO2 in atm, temperatures in
// deg C, pressures in dbar. Run errors (codes of base/run_error.h) are raised
// as RunError.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/store.h"
#include "chemistry/chemistry.h"
#include "sample/caches.h"

namespace ventiq {

// The given pair: 1 TA,TC  2 TA,pH  3 TA,fCO2  4 TC,pH  5 TC,fCO2  6 pH,fCO2
// are the interactive program's six. The command line and the Python module
// also take dissolved CO2 (CO2*), bicarbonate (HCO3) and carbonate (CO3) as
// given values: pairs 7-20, every two of the seven quantities but CO2* with
// the gas value, which is the same quantity twice (CO2* = K0 fCO2).
using InputPair = std::int16_t;
inline constexpr InputPair kPairTaTc = 1;
inline constexpr InputPair kPairTaPh = 2;
inline constexpr InputPair kPairTaFco2 = 3;
inline constexpr InputPair kPairTcPh = 4;
inline constexpr InputPair kPairTcFco2 = 5;
inline constexpr InputPair kPairPhFco2 = 6;
inline constexpr InputPair kPairTaCo2 = 7;
inline constexpr InputPair kPairTaHco3 = 8;
inline constexpr InputPair kPairTaCo3 = 9;
inline constexpr InputPair kPairTcCo2 = 10;
inline constexpr InputPair kPairTcHco3 = 11;
inline constexpr InputPair kPairTcCo3 = 12;
inline constexpr InputPair kPairPhCo2 = 13;
inline constexpr InputPair kPairPhHco3 = 14;
inline constexpr InputPair kPairPhCo3 = 15;
inline constexpr InputPair kPairFco2Hco3 = 16;
inline constexpr InputPair kPairFco2Co3 = 17;
inline constexpr InputPair kPairCo2Hco3 = 18;
inline constexpr InputPair kPairCo2Co3 = 19;
inline constexpr InputPair kPairHco3Co3 = 20;
inline constexpr InputPair kLastClassicPair = kPairPhFco2;
inline constexpr InputPair kLastPair = kPairHco3Co3;
constexpr bool IsPair(InputPair pair) { return pair >= kPairTaTc && pair <= kLastPair; }

// Which solution a pair with two takes (TC with HCO3, TA with CO3; see
// HasTwoSolutions): by default the one natural waters have, the higher-pH
// one for TC and HCO3, the lower-pH one for TA and CO3.
enum class RootChoice : std::uint8_t { Natural, High, Low };

// What the engine is asked to do for a sample.
struct SampleOptions {
  ConstantsChoice constantsChoice = kRoy;  // 1-8; 9-12 beyond the interactive program
  Kso4Choice kso4Choice = kKso4Dickson;
  PhScale phScale = PhScale::Total;
  InputPair inputPair = kPairTaTc;
  bool pco2Given = false;  // the gas value is pCO2 (else fCO2)
  // Options of the command line and the Python module; the interactive
  // program leaves them as they are, which gives its results bit for bit.
  BoronChoice boronChoice = kBoronUppstrom;
  KfChoice kfChoice = kKfDicksonRiley;
  ConstantShifts shifts;  // none: all 0
  // How the pH solves from TA are made (chemistry.h): the interactive
  // program's Newton iteration, or Newton then the bracketed root finder.
  PhSolver solver = kSolverClassic;
  RootChoice root = RootChoice::Natural;  // pairs 9 and 11 only
  // False: the Revelle factor is not computed (NaN at both conditions), and
  // none of its solves is made; for a caller that does not use it.
  bool revelleFactor = true;
};

// The engine's options of a sample.
inline EngineOptions EngineOptionsOf(const SampleOptions& o) {
  return {o.phScale, o.constantsChoice, o.kso4Choice, o.boronChoice, o.kfChoice, o.shifts};
}

struct SampleConditions {
  float sal = 35, tp = 0, tsi = 0, tempIn = 20, presIn = 0, tempOut = 5, presOut = 0;
};

// The one rule of output conditions for a sample given without the form
// (`ventiq sample`, `ventiq table`, the Python module): a sample has output
// conditions only when they are asked for, by an output temperature, an
// output pressure or both, and the one not given is then the input's.
// Without either, the results are those at the input conditions alone, and
// the sample is carried to its own input conditions. (The form of
// single-input mode and a batch record always give both.)
constexpr bool OutputConditionsAsked(bool tempOutGiven, bool presOutGiven) { return tempOutGiven || presOutGiven; }
struct OutputConditions {
  bool asked = false;
  float temp = 0, pres = 0;
};
constexpr OutputConditions OutputConditionsOf(std::optional<float> tempOut, std::optional<float> presOut,
                                              float tempIn, float presIn) {
  return {OutputConditionsAsked(tempOut.has_value(), presOut.has_value()), tempOut.value_or(tempIn),
          presOut.value_or(presIn)};
}

struct CarbonState {
  float ta = 0, tc = 0, ph = 0, fco2 = 0, pco2 = 0;
};

struct DerivedResults {
  float hco3 = 0, co3 = 0, bAlk = 0, oh = 0, pAlk = 0, siAlk = 0;
  float revelle = 0, omegaCa = 0, omegaAr = 0, xco2 = 0;
};

// Everything the steps of one sample read and write. The interactive program
// keeps it inside its run state, so that the values of one sample are the
// defaults of the next.
struct SampleState {
  SampleConditions conditions;
  CarbonState input{0.0023f, 0.0021f, 7.9f, 0.0006f, 0.0006f};
  float workPh = 7.9f, workFco2 = 0.0006f, workPco2 = 0.0006f;
  float phOut = 0, fco2Out = 0, pco2Out = 0;
  // The species given by pairs 7-20 (a CO2* given also sets workFco2 and
  // workPco2 at input conditions), and the pH at input conditions of the
  // solution not taken where the pair has two.
  float givenCo2 = 0, givenHco3 = 0, givenCo3 = 0;
  bool otherRoot = false;
  float otherRootPh = 0;
  DerivedResults derivedIn, derivedOut;
  float k0 = 0, fH = 0, fugacityFactor = 0, dryAirFraction = 0;
  ConstantSet constants;
  TotalSet totals;
  float k1 = 0, k2 = 0;
  float tempNow = 0, presNow = 0;
  // Returned by ComputeSpeciation; given storage, never read.
  float hfree = 0, hso4 = 0, hf = 0;
  // What the units keep for each other (sample/caches.h): each kept value is
  // taken only by a unit that would compute it from the same bits.
  SampleCaches caches;
};

// ------------------------------------------------------------------ the units

// The rule of the constants choice on the conditions of every sample, in
// every mode: GEOSECS leaves out phosphate and silicate (TP and TSi 0).
void ApplyChoiceRules(ConstantsChoice choice, SampleConditions& c);
// The conditions of a typed sample: the form asks no salinity, TP or TSi for
// fresh water (all 0), and the rule above.
void ApplyFormRules(ConstantsChoice choice, SampleConditions& c);

// Step 2: TP and TSi of the conditions into the totals.
void SetNutrientTotals(SampleState& s);
// Steps 3 and 14: the engine runs at the input or at the output conditions.
void SetInputConditions(SampleState& s);
void SetOutputConditions(SampleState& s);
// What ComputeConstants is given at tempNow and presNow.
ConstantsRequest ConstantsRequestNow(const SampleOptions& o, const SampleState& s);
// Steps 4 and 14: ComputeConstants at tempNow and presNow (the tables made
// ahead when they are those of this very request), then K1 and K2 singly.
void ComputeConstantsNow(const SampleOptions& o, SampleState& s);

// What the given values of a pair are: given1 and given2 in the order TA,
// TC, pH, gas value (fCO2 or pCO2 by the option), CO2*, HCO3, CO3.
enum class GivenKind { Ta, Tc, Ph, Gas, Co2, Hco3, Co3 };
inline constexpr std::array<std::array<GivenKind, 2>, kLastPair> kPairGivens = {{
    {GivenKind::Ta, GivenKind::Tc},    {GivenKind::Ta, GivenKind::Ph},    {GivenKind::Ta, GivenKind::Gas},
    {GivenKind::Tc, GivenKind::Ph},    {GivenKind::Tc, GivenKind::Gas},   {GivenKind::Ph, GivenKind::Gas},
    {GivenKind::Ta, GivenKind::Co2},   {GivenKind::Ta, GivenKind::Hco3},  {GivenKind::Ta, GivenKind::Co3},
    {GivenKind::Tc, GivenKind::Co2},   {GivenKind::Tc, GivenKind::Hco3},  {GivenKind::Tc, GivenKind::Co3},
    {GivenKind::Ph, GivenKind::Co2},   {GivenKind::Ph, GivenKind::Hco3},  {GivenKind::Ph, GivenKind::Co3},
    {GivenKind::Gas, GivenKind::Hco3}, {GivenKind::Gas, GivenKind::Co3},  {GivenKind::Co2, GivenKind::Hco3},
    {GivenKind::Co2, GivenKind::Co3},  {GivenKind::Hco3, GivenKind::Co3},
}};
// The kinds of a pair; TA and TC for a number that is no pair.
constexpr std::array<GivenKind, 2> GivenKindsOf(InputPair pair) {
  return kPairGivens[static_cast<std::size_t>(IsPair(pair) ? pair - 1 : 0)];
}
// The pair of two kinds in either order; nullopt for CO2* with the gas value
// (one quantity twice) or a kind twice.
constexpr std::optional<InputPair> PairOfKinds(GivenKind a, GivenKind b) {
  for (InputPair pair = kPairTaTc; pair <= kLastPair; ++pair) {
    const std::array<GivenKind, 2> kinds = GivenKindsOf(pair);
    if ((kinds[0] == a && kinds[1] == b) || (kinds[0] == b && kinds[1] == a)) return pair;
  }
  return std::nullopt;
}
// The label of a given value in the column labels of the batch output: "TA",
// "TC", "pH", "fCO2" or "pCO2", "CO2", "HCO3", "CO3".
constexpr std::string_view GivenLabel(GivenKind kind, bool pco2) {
  switch (kind) {
    case GivenKind::Ta: return "TA";
    case GivenKind::Tc: return "TC";
    case GivenKind::Ph: return "pH";
    case GivenKind::Gas: return pco2 ? "pCO2" : "fCO2";
    case GivenKind::Co2: return "CO2";
    case GivenKind::Hco3: return "HCO3";
    case GivenKind::Co3: return "CO3";
  }
  return "";
}
// CO2*, HCO3 or CO3: the given values beyond the interactive program's.
constexpr bool IsSpecies(GivenKind kind) {
  return kind == GivenKind::Co2 || kind == GivenKind::Hco3 || kind == GivenKind::Co3;
}
// TC with HCO3 and TA with CO3 can have two solutions between pH 2 and 12.
constexpr bool HasTwoSolutions(InputPair pair) { return pair == kPairTcHco3 || pair == kPairTaCo3; }
// The solution such a pair takes: High or Low (Natural resolved by the pair).
constexpr RootChoice TakenRoot(const SampleOptions& o) {
  if (o.root != RootChoice::Natural) return o.root;
  return o.inputPair == kPairTcHco3 ? RootChoice::High : RootChoice::Low;
}

// Step 5: the two given values in the units of the carbonate state
// (mol/kg-SW, pH, atm) into it, by the pair; a gas value gives the other
// through the input fugacity factor.
void SetGivenValues(const SampleOptions& o, SampleState& s, float value1, float value2);
// Step 5 of a batch record: the two given values as read (umol/kg-SW, pH,
// uatm), concentrations and gas values times 0.000001 in single precision.
void TakeGivenValues(const SampleOptions& o, SampleState& s, float given1, float given2);
// The other gas value of a typed fCO2 or pCO2, through the fugacity factor.
void Pco2FromFco2(SampleState& s);
void Fco2FromPco2(SampleState& s);

// Pair 1, straight through: the tables at output conditions and the six
// TA-TC solves of the sample (pH, and the two solves of the Revelle factor,
// at input and at output conditions; the two of pH alone without the Revelle
// factor) made ahead, side by side, once the
// given values are taken. The units then take them where they would compute
// the very same; a fault met ahead is raised by the unit that meets it, in
// its place. Does nothing for the other pairs.
void SolveSampleAhead(const SampleOptions& o, SampleState& s);

// Choice 7 (Peng et al) counts TP in TA; the solvers work with the
// alkalinity of the other choices. The TA of the sample is lowered by TP
// before a solver that takes TA, and every TA a solver hands back (or that
// was lowered for it) is raised again. TaForSolver and TaAfterSolver give
// the TA these units form (as do TaLoweredForSolver and TaRaisedAfterSolver,
// which raise), nullopt where the unit would raise (a TA that
// cannot be stored): for the solves made ahead of the units.
void LowerTaForSolver(const SampleOptions& o, SampleState& s);
void RaiseTaAfterSolver(const SampleOptions& o, SampleState& s);
float TaLoweredForSolver(const SampleOptions& o, float ta, const TotalSet& totals);
float TaRaisedAfterSolver(const SampleOptions& o, float ta, const TotalSet& totals);
std::optional<float> TaForSolver(const SampleOptions& o, float ta, const TotalSet& totals);
std::optional<float> TaAfterSolver(const SampleOptions& o, float ta, const TotalSet& totals);

// The solves that take TA, each unit through step, with TA lowered before
// them and raised after them (each its own unit, so that TA is raised again
// even when a solve fails).
template <class Step, class Solves>
void WithTaLowered(const SampleOptions& o, SampleState& s, Step&& step, Solves&& solves) {
  step([&] { LowerTaForSolver(o, s); });
  solves();
  step([&] { RaiseTaAfterSolver(o, s); });
}

// The solver units of the pair recipes (step 6).
void SolveTcFromTaPhUnit(SampleState& s);
void SolvePhFromTaFco2Unit(const SampleOptions& o, SampleState& s);
void SolveTaFromTcPhUnit(SampleState& s);
void SolvePhFromTcFco2Unit(SampleState& s);
void SolveTcFromPhFco2Unit(SampleState& s);
void SolveFco2FromTcPhUnit(SampleState& s);
// The solver units of pairs 7-20 (CO2* given has set the gas values, so its
// pairs run those of fCO2). A pH unit without solution leaves workPh at
// kNoSolution; those of the pairs with two solutions take the one o.root
// chooses and keep the other in otherRootPh.
void SolvePhFromFco2Hco3Unit(SampleState& s);
void SolvePhFromFco2Co3Unit(SampleState& s);
void SolvePhFromHco3Co3Unit(SampleState& s);
void SolvePhFromTcHco3Unit(const SampleOptions& o, SampleState& s);
void SolvePhFromTcCo3Unit(SampleState& s);
void SolvePhFromTaHco3Unit(SampleState& s);
void SolvePhFromTaCo3Unit(const SampleOptions& o, SampleState& s);
void SolveTcFromPhHco3Unit(SampleState& s);
void SolveTcFromPhCo3Unit(SampleState& s);
// Pair 1 in one unit. With the constants recomputed (the road of a sample),
// SolveFromTaTc at tempNow and presNow; with the constants as they stand (the
// sensitivity page, which scales K0, K1 or K2), lower TA, solve pH from TA
// and TC, raise TA, then fCO2 and pCO2 from TC and pH. JustComputed: the
// tables and gas factors in s are those ComputeConstantsNow has just
// computed at tempNow and presNow, so the recomputation would give them
// again bit for bit; the solve of SolveFromTaTc runs on them directly, with
// the same results, state and faults as Recompute.
enum class PairConstants { Recompute, AsTheyStand, JustComputed };
void SolvePair1Unit(const SampleOptions& o, SampleState& s, PairConstants constants);

// A pH solve without solution: pair 5 with K0 fCO2 / TC of 1 or more, and
// the pairs 7-20 where no pH gives the two given values.
inline bool HasNoSolution(const SampleState& s) { return s.workPh == kNoSolution; }
// Why the pair's pH solve has no solution (HasNoSolution), in words: "dissolved
// CO2 alone exceeds TC" and the like.
std::string_view NoSolutionReason(InputPair pair);
// Any pair without solution: its solve left TC, fCO2 or pCO2 at input
// conditions below 0 (sample/impossible_values.h), as pair 2 does when TA is
// below the alkalinity of borate, water, phosphate and silicate at its pH.
bool HasImpossibleResult(const SampleState& s);

// The recipe of the pair at input conditions (step 6), each unit through
// step(unit), which runs it (directly, or inside an error-trap step). Returns
// false when the sample has no solution (pair 5, or an impossible result);
// the computation then stops.
template <class Step>
bool SolveGivenPair(const SampleOptions& o, SampleState& s, Step&& step,
                    PairConstants constants = PairConstants::Recompute) {
  const auto raiseTa = [&] { RaiseTaAfterSolver(o, s); };
  const auto fco2FromTcPh = [&] { SolveFco2FromTcPhUnit(s); };
  const auto pco2FromFco2 = [&] { Pco2FromFco2(s); };
  const auto taFromTcPh = [&] { SolveTaFromTcPhUnit(s); };
  const auto tcFromTaPh = [&] { SolveTcFromTaPhUnit(s); };
  // The rest of a recipe once pH and TC are known: TA, then the gas values.
  const auto taFcoFromTcPh = [&] {
    step(taFromTcPh);
    step(raiseTa);
    step(fco2FromTcPh);
    step(pco2FromFco2);
  };
  s.otherRoot = false;
  switch (o.inputPair) {
    case kPairTaTc:
      step([&] { SolvePair1Unit(o, s, constants); });
      break;
    case kPairTaPh:
      WithTaLowered(o, s, step, [&] { step(tcFromTaPh); });
      step(fco2FromTcPh);
      step(pco2FromFco2);
      break;
    case kPairTaFco2:
    case kPairTaCo2:
      WithTaLowered(o, s, step, [&] {
        step([&] { SolvePhFromTaFco2Unit(o, s); });
        step(tcFromTaPh);
      });
      break;
    case kPairTaHco3:
    case kPairTaCo3:
      WithTaLowered(o, s, step, [&] {
        step([&] {
          if (o.inputPair == kPairTaHco3) {
            SolvePhFromTaHco3Unit(s);
          } else {
            SolvePhFromTaCo3Unit(o, s);
          }
        });
        if (!HasNoSolution(s)) step(tcFromTaPh);
      });
      if (HasNoSolution(s)) return false;
      step(fco2FromTcPh);
      step(pco2FromFco2);
      break;
    case kPairTcPh:
      taFcoFromTcPh();
      break;
    case kPairTcFco2:
    case kPairTcCo2:
      step([&] { SolvePhFromTcFco2Unit(s); });
      if (HasNoSolution(s)) return false;
      step(taFromTcPh);
      step(raiseTa);
      break;
    case kPairPhFco2:
    case kPairPhCo2:
      step([&] { SolveTcFromPhFco2Unit(s); });
      step(taFromTcPh);
      step(raiseTa);
      break;
    case kPairFco2Hco3:
    case kPairCo2Hco3:
    case kPairFco2Co3:
    case kPairCo2Co3:
      step([&] {
        if (GivenKindsOf(o.inputPair)[1] == GivenKind::Hco3) {
          SolvePhFromFco2Hco3Unit(s);
        } else {
          SolvePhFromFco2Co3Unit(s);
        }
      });
      if (HasNoSolution(s)) return false;
      step([&] { SolveTcFromPhFco2Unit(s); });
      step(taFromTcPh);
      step(raiseTa);
      break;
    case kPairTcHco3:
    case kPairTcCo3:
      step([&] {
        if (o.inputPair == kPairTcHco3) {
          SolvePhFromTcHco3Unit(o, s);
        } else {
          SolvePhFromTcCo3Unit(s);
        }
      });
      if (HasNoSolution(s)) return false;
      taFcoFromTcPh();
      break;
    case kPairHco3Co3:
      step([&] { SolvePhFromHco3Co3Unit(s); });
      if (HasNoSolution(s)) return false;
      step([&] { SolveTcFromPhHco3Unit(s); });
      taFcoFromTcPh();
      break;
    case kPairPhHco3:
      step([&] { SolveTcFromPhHco3Unit(s); });
      taFcoFromTcPh();
      break;
    case kPairPhCo3:
      step([&] { SolveTcFromPhCo3Unit(s); });
      taFcoFromTcPh();
      break;
    default: break;
  }
  bool impossible = false;
  step([&] { impossible = HasImpossibleResult(s); });
  return !impossible;
}

// How the pair is solved at input conditions: as the interactive run does
// (pair 1 computes the constants again), or, straight through, with the
// solves of the sample made ahead (SolveSampleAhead) on the constants just
// computed: the same results, state and faults.
enum class InputSolve { AsTheRun, Ahead };

// Steps 2 to 6, each unit through step(unit): the totals, the conditions and
// the constants at input conditions, the given values (given(), step 5),
// the pair solved. Returns false when pair 5 has no solution.
template <class Step, class Given>
bool SolveAtInput(const SampleOptions& o, SampleState& s, Step&& step, Given&& given,
                  InputSolve solve = InputSolve::AsTheRun) {
  step([&] { SetNutrientTotals(s); });    // 2
  step([&] { SetInputConditions(s); });   // 3
  step([&] { ComputeConstantsNow(o, s); });  // 4
  step(given);                            // 5
  bool solved = true;
  if (solve == InputSolve::Ahead) {
    step([&] { SolveSampleAhead(o, s); });
    step([&] { solved = SolveGivenPair(o, s, step, PairConstants::JustComputed); });
  } else {
    step([&] { solved = SolveGivenPair(o, s, step); });  // 6
  }
  return solved;
}

// Step 8: the solved values become the sample's values at input conditions.
void KeepInputValues(SampleState& s);
// Steps 9 and 18: speciation at the working pH (choice 7: TP added to PAlk).
void StoreSpeciation(const SampleOptions& o, SampleState& s, DerivedResults& derived);
// Steps 10 and 18.
void StoreRevelleFactor(const SampleOptions& o, SampleState& s, DerivedResults& derived);
// Step 11.
void ReloadK1K2(SampleState& s);
// Steps 12 and 19.
void StoreSaturation(const SampleOptions& o, SampleState& s, DerivedResults& derived);
// Step 13: xCO2 in dry air at input conditions.
void StoreXco2In(SampleState& s);
// Step 15: pH at output conditions from TA and TC (choice 7 adjusted), split
// so that TA is raised again even when the solver fails.
void SolvePhOutUnit(const SampleOptions& o, SampleState& s);
// Step 16 (second half): pCO2 from fCO2 at output conditions, as Pco2FromFco2.
// Step 17.
void KeepOutputValues(SampleState& s);
// Step 20.
void StoreXco2Out(SampleState& s);

// The steps 14 to 20 through step(unit), nested as the road numbers them.
template <class Step>
void SolveAtOutput(const SampleOptions& o, SampleState& s, Step&& step) {
  step([&] {  // 14
    step([&] { SetOutputConditions(s); });
    step([&] { ComputeConstantsNow(o, s); });
  });
  step([&] {  // 15
    WithTaLowered(o, s, step, [&] { step([&] { SolvePhOutUnit(o, s); }); });
  });
  step([&] {  // 16
    step([&] { SolveFco2FromTcPhUnit(s); });
    step([&] { Pco2FromFco2(s); });
  });
  step([&] { KeepOutputValues(s); });  // 17
  step([&] {                           // 18
    step([&] { StoreSpeciation(o, s, s.derivedOut); });
    step([&] { StoreRevelleFactor(o, s, s.derivedOut); });
  });
  step([&] { StoreSaturation(o, s, s.derivedOut); });  // 19
  step([&] { StoreXco2Out(s); });                      // 20
}

// The steps 8 to 13 through step(unit).
template <class Step>
void DeriveAtInput(const SampleOptions& o, SampleState& s, Step&& step) {
  step([&] { KeepInputValues(s); });                       // 8
  step([&] { StoreSpeciation(o, s, s.derivedIn); });       // 9
  step([&] { StoreRevelleFactor(o, s, s.derivedIn); });    // 10
  step([&] { ReloadK1K2(s); });                            // 11
  step([&] { StoreSaturation(o, s, s.derivedIn); });       // 12
  step([&] { StoreXco2In(s); });                           // 13
}

// The tables at input conditions kept for the report (ReportSample).
void KeepInputTables(const SampleOptions& o, SampleState& s);

// Runs a unit directly: a run error ends the whole computation.
struct RunDirectly {
  template <class Unit>
  void operator()(Unit&& unit) const {
    std::forward<Unit>(unit)();
  }
};

// ------------------------------------------------------- the whole computation

// ImpossibleInput: a given value no sample can have (sample/impossible_values.h).
enum class SampleOutcome { Computed, NoSolution, ImpossibleInput };
enum class InputCheck { Refuse, None };

// The road of one sample straight through: the rule of the constants choice
// on the conditions, the constants at input conditions, the given values
// (given(), step 5), the pair solved, afterInputSolve() (step 7: the pair's
// two computed parameters are JustSolved then), the derived quantities at
// input conditions, then everything at output conditions. s is overwritten;
// its conditions are those given, after the rule. Raises RunError.
template <class Given, class AfterInputSolve>
SampleOutcome RunSampleRoad(const SampleOptions& o, const SampleConditions& conditions, SampleState& s,
                            Given&& given, AfterInputSolve&& afterInputSolve) {
  const RunDirectly step;
  s.caches.inputTables.kept = false;
  s.conditions = conditions;
  ApplyChoiceRules(o.constantsChoice, s.conditions);
  if (!SolveAtInput(o, s, step, given, InputSolve::Ahead)) return SampleOutcome::NoSolution;
  afterInputSolve();
  DeriveAtInput(o, s, step);
  KeepInputTables(o, s);
  SolveAtOutput(o, s, step);
  return SampleOutcome::Computed;
}

// The road of one sample as a batch record takes it: the given values as
// read (umol/kg-SW, pH, uatm). A sample given an impossible value is not
// computed (s is left as it was), unless check is None: a step of the
// uncertainty propagation moves TP of 0 or a given value just below 0, and
// the engine computes it all the same.
SampleOutcome ComputeSample(const SampleOptions& o, const SampleConditions& conditions,
                            float given1, float given2, SampleState& s,
                            InputCheck check = InputCheck::Refuse);

// The fits a sample uses outside their published ranges (chemistry.h), at
// its input and at its output temperature; its salinity is the same at both.
struct SampleRangeFlags {
  FitRangeFlags atInput = 0, atOutput = 0;
};
SampleRangeFlags SampleFitsOutOfRange(const SampleOptions& o, const SampleConditions& conditions);


// pK = -log10 K, as ln(K) / ln(0.1) with 0.1 held in single precision; the
// logarithm of a constant that is not positive is run error 5.
float PK(float k);

}  // namespace ventiq

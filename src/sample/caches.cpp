/*
 * Each lookup here falls back from the cheapest source to the full computation. Constants come
 * from tables kept for the same request, then from unshifted tables with the shifts applied, then
 * from ComputeConstants. A pH solve that misses fills the TA-TC store with its own problem and the
 * two of the Revelle factor, so SolvePhFromTaTcAhead has to run before ComputeRevelleFactorAhead
 * for the latter to profit. Without that order the Revelle factor is still computed, only with its
 * solves made anew.
 */
#include "sample/caches.h"

#include <algorithm>

namespace ventiq {

float HydrogenMemo::Form(float pHNow) {
  // HydrogenOfPh may raise, so the memo is written only after it returns; a fault leaves the
  // earlier pH and H in place.
  const float formed = HydrogenOfPh(pHNow);
  *this = {pHNow, formed, true};
  return formed;
}

SolubilityProducts SolubilityMemo::Form(const Key& key, const ConstantShifts& shifts) {
  // SameBits compares keys byte by byte, and padding bytes could differ between equal arguments.
  // With 8-byte doubles and 4-byte floats the sum is 2 * 8 + 4 * 4 = 32 bytes.
  static_assert(sizeof(Key) == 2 * sizeof(double) + 4 * sizeof(float), "a Key has no padding");
  const SolubilityProducts formed =
      ComputeSolubilityProducts(static_cast<ConstantsChoice>(key.choice), shifts, key.S, key.t, key.pressureDbar);
  kept[next] = {key, formed};
  // The two slots take turns: next goes 0, 1, 0, so a third condition replaces the first one
  // formed, however recently that was used.
  next = (next + 1) % kept.size();
  count = std::min(count + 1, kept.size());
  return formed;
}

namespace {

// Copies the totals field by field, because assigning the whole struct would overwrite the
// caller's TP and TSi.
void TakeTables(const KeptTables& kept, ConstantSet& constants, TotalSet& totals) {
  constants = kept.constants;
  totals.TB = kept.totals.TB;
  totals.TF = kept.totals.TF;
  totals.TS = kept.totals.TS;
}

}  // namespace

GasFactors ComputeConstantsFrom(const ConstantsRequest& request, const UnshiftedTables& unshifted,
                                ConstantSet& constants, TotalSet& totals) {
  for (const KeptTables& base : unshifted) {
    if (!base.kept) continue;
    ConstantsRequest withoutShifts = request;
    // Holds compares whole requests, so the shifts are cleared first. Tables made with shifts of
    // their own then do not match and cannot be shifted twice.
    withoutShifts.options.shifts = ConstantShifts{};
    if (!base.Holds(withoutShifts)) continue;
    TakeTables(base, constants, totals);
    GasFactors gas = base.gas;
    ApplyConstantShifts(request.options.shifts, constants, totals, gas);
    return gas;
  }
  return ComputeConstants(request, constants, totals);
}

GasFactors ComputeConstantsKept(const ConstantsRequest& request, const KeptTables& kept,
                                const UnshiftedTables& unshifted, ConstantSet& constants, TotalSet& totals) {
  // The shifts are part of this comparison, so a hit is returned as it stands, with none applied
  // again.
  if (!kept.Holds(request)) return ComputeConstantsFrom(request, unshifted, constants, totals);
  TakeTables(kept, constants, totals);
  return kept.gas;
}

void TaTcSolvesAhead::SolveAhead(std::span<const TaTcProblem> problems, PhSolver solver) {
  const std::size_t n = std::min(problems.size(), kMost);
  const auto solved = SolvePhFromTaTcSideBySide(problems.first(n), solver);
  for (std::size_t i = 0; i < n; ++i) {
    Solve& kept = solves[i];
    kept.TA = problems[i].TA;
    kept.TC = problems[i].TC;
    // Copies the tables themselves: a problem only points to the caller's, which may change before
    // Find compares them.
    kept.constants = *problems[i].constants;
    kept.totals = *problems[i].totals;
    kept.solver = solver;
    kept.result = solved[i];
  }
  // Slots from n on may still hold earlier solves; Find stops at count and does not reach them.
  count = n;
}

const TaTcSolvesAhead::Solve* TaTcSolvesAhead::Find(float TA, float TC, const ConstantSet& constants,
                                                    const TotalSet& totals, PhSolver solver) const {
  for (std::size_t i = 0; i < count; ++i) {
    const Solve& kept = solves[i];
    if (kept.solver == solver && SameBits(kept.TA, TA) && SameBits(kept.TC, TC) &&
        SameBits(kept.constants, constants) && SameBits(kept.totals, totals)) {
      return &kept;
    }
  }
  return nullptr;
}

float SolvePhFromTaTcAhead(float TA, float TC, const ConstantSet& constants, const TotalSet& totals,
                           ConstantsChoice choice, std::optional<float> revelleTA,
                           TaTcSolvesAhead& ahead, PhSolver solver) {
  const TaTcSolvesAhead::Solve* kept = ahead.Find(TA, TC, constants, totals, solver);
  if (kept == nullptr) {
    std::array<TaTcProblem, 3> problems = {TaTcProblem{TA, TC, &constants, &totals}};
    std::array<TaTcProblem, 2> revelle;
    const bool withRevelle =
        revelleTA && RevelleProblems(choice, *revelleTA, TC, constants, totals, revelle);
    if (withRevelle) std::copy(revelle.begin(), revelle.end(), problems.begin() + 1);
    // Replaces everything ahead held. The asked problem goes first, so its result is in slot 0
    // whether one or three were solved.
    ahead.SolveAhead(std::span(problems).first(withRevelle ? 3 : 1), solver);
    kept = &ahead.solves[0];
  }
  // A fault is kept as a code and raised only for the problem asked for; a failed Revelle solve
  // stays silent here.
  if (kept->result.code != 0) RaiseRunError(kept->result.code);
  return kept->result.pH;
}

float ComputeRevelleFactorAhead(ConstantsChoice choice, float& TA, float& TC, float K0,
                                const ConstantSet& constants, const TotalSet& totals,
                                const TaTcSolvesAhead& ahead, PhSolver solver) {
  RevelleSolves solves;
  if (RevelleProblems(choice, TA, TC, constants, totals, solves.problems)) {
    const auto& p = solves.problems;
    const TaTcSolvesAhead::Solve* plus = ahead.Find(p[0].TA, p[0].TC, constants, totals, solver);
    const TaTcSolvesAhead::Solve* minus = ahead.Find(p[1].TA, p[1].TC, constants, totals, solver);
    // Both solves are needed; with only one found, ComputeRevelleFactor gets null and makes its
    // own.
    if (plus != nullptr && minus != nullptr) {
      solves.results = {plus->result, minus->result};
      return ComputeRevelleFactor(choice, TA, TC, K0, constants, totals, &solves, solver);
    }
  }
  return ComputeRevelleFactor(choice, TA, TC, K0, constants, totals, nullptr, solver);
}

}  // namespace ventiq

// What the road of a sample keeps from one unit for the next: results of
// the engine's pure functions (H of a pH, the tables of a ConstantsRequest,
// the pH of a TA-TC problem), each kept with the very arguments that made
// it and taken only where those arguments come again, so that a kept value
// can never stand in for another. The engine itself keeps nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "chemistry/chemistry.h"

namespace ventiq {

// Bit equality of plain records of numbers (a float, a table): the key of a
// result kept for later, which equal bits give again.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// H = 10^-pH (HydrogenOfPh) of the last pH it was formed for. Only an H
// formed without a fault is kept.
struct HydrogenMemo {
  float pH = 0, H = 0;
  bool kept = false;

  // HydrogenOfPh(pH): the kept H when pH is that very single; otherwise
  // formed (raising as HydrogenOfPh does) and kept.
  float Of(float pH) {
    if (const float* known = Find(pH)) return *known;
    return Form(pH);
  }
  float Form(float pH);
  // The kept H of pH, or null.
  const float* Find(float pH) const { return kept && SameBits(this->pH, pH) ? &H : nullptr; }
};

// The solubility products of the last two conditions they were formed for
// (a sample's input and output conditions), each with the arguments that
// made it. Only products formed without a fault are kept.
struct SolubilityMemo {
  // The arguments, packed without padding so that their bits compare at once.
  struct Key {
    double pKspA = 0, pKspC = 0;
    float S = 0, t = 0, pressureDbar = 0;
    std::int32_t choice = 0;
  };
  struct Kept {
    Key key;
    SolubilityProducts products;
  };
  std::array<Kept, 2> kept;
  std::size_t count = 0, next = 0;

  // ComputeSolubilityProducts of these arguments: the kept products when
  // they were formed for these very bits, else formed (raising as it does) and kept.
  SolubilityProducts Of(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t, float pressureDbar) {
    const Key key{shifts.pKspA, shifts.pKspC, S, t, pressureDbar, choice};
    for (std::size_t i = 0; i < count; ++i) {
      if (SameBits(kept[i].key, key)) return kept[i].products;
    }
    return Form(key, shifts);
  }

 private:
  SolubilityProducts Form(const Key& key, const ConstantShifts& shifts);
};

// Tables ComputeConstants computed, with the request that made them.
struct KeptTables {
  bool kept = false;
  ConstantsRequest request;
  ConstantSet constants;
  TotalSet totals;  // TB, TF and TS as computed
  GasFactors gas;

  bool Holds(const ConstantsRequest& r) const { return kept && request == r; }
  void Keep(const ConstantsRequest& r, const ConstantSet& k, const TotalSet& t, const GasFactors& g) {
    kept = true;
    request = r;
    constants = k;
    totals = t;
    gas = g;
  }
};

// Tables of one sample's input and output conditions made without shifts,
// handed to the computations of that sample with shifted constants or moved
// given values (the uncertainty propagation), which then need not compute
// them again.
using UnshiftedTables = std::array<KeptTables, 2>;

// ComputeConstants(request, constants, totals), taken from unshifted tables
// of the same request but for its shifts, with the shifts applied
// (ApplyConstantShifts: the same bits), where there are such: the constants,
// TB, TF and TS and the gas factors the computation would give again (TP
// and TSi are the caller's either way).
GasFactors ComputeConstantsFrom(const ConstantsRequest& request, const UnshiftedTables& unshifted,
                                ConstantSet& constants, TotalSet& totals);
// The same, taken first from kept when it holds the request.
GasFactors ComputeConstantsKept(const ConstantsRequest& request, const KeptTables& kept,
                                const UnshiftedTables& unshifted, ConstantSet& constants, TotalSet& totals);

// TA-TC solves made ahead of the solves that need them, side by side
// (SolvePhFromTaTcSideBySide), each kept with the TA, TC, tables and solver
// it was made for; a solve takes a kept one only when it is asked for those
// very bits by the same solver.
struct TaTcSolvesAhead {
  static constexpr std::size_t kMost = kMostSideBySide;
  struct Solve {
    float TA = 0, TC = 0;
    ConstantSet constants;
    TotalSet totals;
    PhSolver solver = kSolverClassic;
    PhOrRunError result;
  };
  std::array<Solve, kMost> solves;
  std::size_t count = 0;

  // Solves the problems (the first kMost) in place of what it held.
  void SolveAhead(std::span<const TaTcProblem> problems, PhSolver solver);
  // The kept solve of TA, TC on these tables by solver; null when there is none.
  const Solve* Find(float TA, float TC, const ConstantSet& constants, const TotalSet& totals,
                    PhSolver solver) const;
  void Clear() { count = 0; }
};

// SolvePhFromTaTc(TA, TC, ...), bit for bit and faults included, taken from
// ahead when it holds it; otherwise solved beside the two solves of the
// Revelle factor that will be computed from revelleTA and TC (choice as
// given; none without revelleTA), which are then kept in ahead.
float SolvePhFromTaTcAhead(float TA, float TC, const ConstantSet& constants, const TotalSet& totals,
                           ConstantsChoice choice, std::optional<float> revelleTA,
                           TaTcSolvesAhead& ahead, PhSolver solver);

// ComputeRevelleFactor, with its two solves taken from ahead when it holds them.
float ComputeRevelleFactorAhead(ConstantsChoice choice, float& TA, float& TC, float K0,
                                const ConstantSet& constants, const TotalSet& totals,
                                const TaTcSolvesAhead& ahead, PhSolver solver);

// Everything the road of one sample keeps.
struct SampleCaches {
  // The H of the last pH: the fCO2, speciation and saturation units of one
  // pH form it once.
  HydrogenMemo hydrogen;
  // The solubility products of the saturation units, kept where a caller
  // computes one sample again and again at the same conditions (the
  // uncertainty propagation sets keepSolubility), which then forms them once.
  bool keepSolubility = false;
  SolubilityMemo solubility;
  // A pH solve keeps the two solves of the Revelle factor after it, and
  // SolveSampleAhead all six solves of a sample.
  TaTcSolvesAhead solvesAhead;
  // The tables at output conditions, made by SolveSampleAhead.
  KeptTables outputTables;
  // The tables at input conditions, kept by ComputeSample once the input
  // solve is done, so that a report need not compute them again.
  KeptTables inputTables;
  // Set by a caller that computes one sample again and again with shifted
  // constants; none otherwise.
  UnshiftedTables unshifted;
};

}  // namespace ventiq

// Internal pieces of the engine: the fits of the equilibrium constants, the
// pressure correction, the pH-scale factors and the alkalinity terms. Each
// function evaluates its formula in the numbered stored steps of the fit (see
// single.h for the precision policy). Not part of the engine's public API;
// the engine's own tests use it to check fits against published values.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "chemistry/chemistry.h"
#include "chemistry/power_of_ten.h"
#include "chemistry/single.h"

namespace ventiq::chem {

// The ten constants and five totals as stored singles, in the public order.
struct Constants {
  Single K1, K2, KW, KB, KF, KSO4, KP1, KP2, KP3, KSi;
};
struct Totals {
  Single TB, TF, TS, TP, TSi;
};
Constants Load(const ConstantSet& c);
Totals Load(const TotalSet& t);
void Save(const Constants& from, ConstantSet& to);

// Quantities every fit at one temperature, salinity and pressure shares.
struct Common {
  Single S;      // practical salinity
  Single t;      // deg C
  Single TK;     // K
  Single RT;     // cm3 bar / mol
  Single sqrtS;  // sqrt(S)
  Single lnTK;   // ln(TK)
  Single P;      // bar
};
Common CommonQuantities(Single S, Single t, Single pressureDbar);

// The three whole-seawater totals from salinity, mol/kg-SW. Total boron of
// the seawater set by the boron choice (the first form: Uppstrom 1974).
Single TotalBoron(ConstantsChoice choice, Single S);
Single TotalBoron(ConstantsChoice choice, BoronChoice boronChoice, Single S);
Single TotalBoronLee(Single S);
Single TotalFluoride(Single S);
Single TotalSulfate(Single S);

// Ionic strength, mol/kg-H2O.
Single IonicStrength(Single S);

// Bisulfate and hydrogen fluoride constants, free scale, mol/kg-SW.
Single Kso4Dickson(const Common& c, Single I);
Single Kso4Khoo(const Common& c, Single I);
Single KfDicksonRiley(const Common& c, Single I);
// Perez and Fraga (1987) is a total-scale fit: brought to the free scale with
// the TS and the (1-atm) KSO4 of the same conditions.
Single KfPerezFraga(const Common& c, Single TS, Single KSO4);

// Htot/Hfree and Htot/Hsws from the totals and constants of one condition.
struct ScaleFactors {
  Single freeToTotal;
  Single seawaterToTotal;
};
ScaleFactors PhScaleFactors(Single TS, Single TF, Single KSO4, Single KF);

// Activity coefficient of H+ by constants choice.
Single ActivityCoefficientH(ConstantsChoice choice, const Common& c);

// CO2 solubility and the gas-phase conversions at 1 atm.
Single K0Weiss(const Common& c);
Single FugacityFactorWeiss(ConstantsChoice choice, const Common& c);
Single DryAirFractionWeissPrice(const Common& c);

// K1 and K2 on the seawater scale at 1 atm, mol/kg-SW.
struct CarbonicPair {
  Single K1, K2;
};
CarbonicPair CarbonicConstants(ConstantsChoice choice, const Common& c, Single seawaterToTotal,
                               Single fH);
// The fits of choices 9-12 one by one, each on the seawater scale.
CarbonicPair K1K2Lueker(const Common& c, Single seawaterToTotal);
CarbonicPair K1K2Millero2010(const Common& c);
CarbonicPair K1K2Waters2014(const Common& c);
CarbonicPair K1K2Sulpis(const Common& c, Single seawaterToTotal);

// KB, KW, the phosphoric acid constants and KSi on the seawater scale at 1 atm.
Single KBoric(ConstantsChoice choice, const Common& c, Single seawaterToTotal, Single fH);
Single KWater(ConstantsChoice choice, const Common& c);
struct PhosphateSilicate {
  Single KP1, KP2, KP3, KSi;
};
PhosphateSilicate PhosphateSilicateConstants(ConstantsChoice choice, const Common& c, Single I,
                                             Single fH);

// Multiplies all ten constants by their pressure factors exp(lnFac).
void ApplyPressure(ConstantsChoice choice, const Common& c, Constants& k);

// The alkalinity terms at one H, in the order they are stored.
struct AlkalinityTerms {
  Single BAlk, OH, PhosTop, PhosBot, PAlk, SiAlk, FreeToTotal, Hfree, HSO4, HF;
};

// The parts of the alkalinity terms (and of the TA-TC Newton step) that do not
// depend on H, formed once per table instead of at every step. The products
// are the very doubles the expressions form from left to right (a product of
// two singles is exact in double; KP1 KP2 KP3 is rounded once, as there).
// FreeToTotal = TS / KSO4 + 1 is a stored step: it is kept when it is formed
// without a fault; otherwise each evaluation forms it again at its place in
// the sequence and raises there, as the plain sequence does.
struct AlkalinityInvariants {
  Wide K1K2{0.0}, KP1KP2{0.0}, KP1KP2KP3{0.0};
  Single freeToTotal;
  bool freeToTotalKept = false;
};
inline AlkalinityInvariants InvariantsOf(const Constants& k, const Totals& t) {
  AlkalinityInvariants inv;
  inv.K1K2 = k.K1 * k.K2;
  inv.KP1KP2 = k.KP1 * k.KP2;
  inv.KP1KP2KP3 = inv.KP1KP2 * k.KP3;
  if (k.KSO4.value() != 0.0f) {
    const double freeToTotal = (Wide(t.TS) / Wide(k.KSO4) + 1).value();
    const auto stored = static_cast<float>(freeToTotal);
    if (std::isfinite(stored)) {
      inv.freeToTotal = stored;
      inv.freeToTotalKept = true;
    }
  }
  return inv;
}

// Inline: the Newton iterations evaluate it at every step.
inline AlkalinityTerms ComputeAlkalinityTerms(Single H, const Constants& k, const Totals& t,
                                              const AlkalinityInvariants& inv) {
  AlkalinityTerms a;
  a.BAlk = (t.TB / (k.KB + H)) * k.KB;
  a.OH = SingleDivide(k.KW, H);
  a.PhosTop = inv.KP1KP2 * H + (inv.KP1KP2KP3 * 2 - H * H * H);
  a.PhosBot = ((H * H * H + k.KP1 * H * H) + inv.KP1KP2 * H) + inv.KP1KP2KP3;
  a.PAlk = (t.TP * a.PhosTop) / a.PhosBot;
  a.SiAlk = (t.TSi / (k.KSi + H)) * k.KSi;
  a.FreeToTotal = inv.freeToTotalKept ? inv.freeToTotal : Single(t.TS / k.KSO4 + 1);
  a.Hfree = SingleDivide(H, a.FreeToTotal);
  a.HSO4 = t.TS / (k.KSO4 / a.Hfree + 1);
  a.HF = t.TF / (k.KF / a.Hfree + 1);
  return a;
}

// The same at a single H: the invariants formed on the spot.
inline AlkalinityTerms ComputeAlkalinityTerms(Single H, const Constants& k, const Totals& t) {
  AlkalinityInvariants inv;
  inv.KP1KP2 = k.KP1 * k.KP2;
  inv.KP1KP2KP3 = inv.KP1KP2 * k.KP3;
  return ComputeAlkalinityTerms(H, k, t, inv);
}

// 10^x stored as a single, for a single x: Pow10OfSingle (power_of_ten.h).

// e^x stored as a single, for a double x: bit for bit (faults included) what
// Single(Exp(x)) gives, formed without the library's exp for almost every x
// (exponential.cpp). For the fits whose exponential is stored at once.
Single StoredExp(Wide x);

// H = 10^(-pH), stored.
inline Single HydrogenFromPh(Single pH) { return Pow10OfSingle(-pH.value()); }

// The same through a memo (chemistry.h): the kept H when pH is the single it
// was formed from.
inline Single HydrogenFromPh(Single pH, HydrogenMemo& memo) {
  const float p = pH.value();
  if (memo.kept && std::bit_cast<std::uint32_t>(memo.pH) == std::bit_cast<std::uint32_t>(p)) return memo.H;
  const Single H = HydrogenFromPh(pH);
  memo = {p, H.value(), true};
  return H;
}

// A pH, or the run error that ended its solve.
struct PhOrRunError {
  float pH = 0.0f;
  std::int16_t code = 0;  // 0: no run error
};

// Up to six TA-TC problems, each on its own tables, solved side by side in
// the lanes of double vectors: slot i holds what SolvePhFromTaTc gives for
// problem i, bit for bit, or its run error. Problems past the sixth are not
// solved.
inline constexpr std::size_t kMostTaTcLanes = 6;
std::array<PhOrRunError, kMostTaTcLanes> SolvePhFromTaTcInLanes(std::span<const TaTcProblem> problems);

// A Newton step on pH, halved until it is at most one pH unit long.
inline Single LimitPhStep(Single deltapH) {
  while (Abs(deltapH) > 1) deltapH = SingleDivide(deltapH, 2.0f);
  return deltapH;
}

}  // namespace ventiq::chem

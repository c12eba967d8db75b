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
#include <optional>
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
// (Inline: the solves load their tables at every call.)
inline Constants Load(const ConstantSet& c) {
  return {c.K1, c.K2, c.KW, c.KB, c.KF, c.KSO4, c.KP1, c.KP2, c.KP3, c.KSi};
}
inline Totals Load(const TotalSet& t) { return {t.TB, t.TF, t.TS, t.TP, t.TSi}; }
inline void Save(const Constants& from, ConstantSet& to) {
  to = {from.K1.value(),  from.K2.value(),  from.KW.value(),  from.KB.value(),
        from.KF.value(),  from.KSO4.value(), from.KP1.value(), from.KP2.value(),
        from.KP3.value(), from.KSi.value()};
}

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
// FreeToTotal as the invariants keep it: formed from the stored TS and KSO4;
// nothing where KSO4 is 0 or the stored step is not finite.
inline std::optional<float> KeptFreeToTotal(float TS, float KSO4) {
  if (KSO4 == 0.0f) return std::nullopt;
  const double freeToTotal = (Wide(static_cast<double>(TS)) / Wide(static_cast<double>(KSO4)) + 1).value();
  const auto stored = static_cast<float>(freeToTotal);
  if (!std::isfinite(stored)) return std::nullopt;
  return stored;
}

inline AlkalinityInvariants InvariantsOf(const Constants& k, const Totals& t) {
  AlkalinityInvariants inv;
  inv.K1K2 = k.K1 * k.K2;
  inv.KP1KP2 = k.KP1 * k.KP2;
  inv.KP1KP2KP3 = inv.KP1KP2 * k.KP3;
  if (const std::optional<float> freeToTotal = KeptFreeToTotal(t.TS.value(), k.KSO4.value())) {
    inv.freeToTotal = *freeToTotal;
    inv.freeToTotalKept = true;
  }
  return inv;
}

// The alkalinity terms (and the Newton step of SolvePhFromTaTc, solvers.cpp)
// are written over an arithmetic A: A::Value is a value in flight (a
// double), A::Quotient forms a quotient, A::Stored rounds a value to the
// single it is stored as, A::StoredQuotient both at once for two stored
// values, and A::FreeToTotal gives the stored FreeToTotal step. The scalar
// arithmetic below raises every fault where it happens. The side-by-side
// solves of solvers.cpp write the same expressions out for the lanes of
// double vectors, which kept whole batch runs faster than the template in
// the lanes did; a seeded sweep of random problems in the solver tests ties
// the two bit for bit.

// What the terms and the step read, as values of an arithmetic: the
// constants and totals, the invariants, and the TA and TC of a TA-TC problem.
template <class V>
struct StepTables {
  V K1, K2, KW, KB, KF, KSO4, KP1, KSi, TB, TF, TS, TP, TSi;
  V K1K2, KP1KP2, KP1KP2KP3, freeToTotal;
  V ta, tc;
};

// f(a.x, b.x, ...) for every field x of the tables a, b, ..., in one list.
template <class F, class... Tables>
void EachStepTable(F f, Tables&&... tables) {
  f(tables.K1...);
  f(tables.K2...);
  f(tables.KW...);
  f(tables.KB...);
  f(tables.KF...);
  f(tables.KSO4...);
  f(tables.KP1...);
  f(tables.KSi...);
  f(tables.TB...);
  f(tables.TF...);
  f(tables.TS...);
  f(tables.TP...);
  f(tables.TSi...);
  f(tables.K1K2...);
  f(tables.KP1KP2...);
  f(tables.KP1KP2KP3...);
  f(tables.freeToTotal...);
  f(tables.ta...);
  f(tables.tc...);
}

inline StepTables<Wide> StepTablesOf(const Constants& k, const Totals& t, const AlkalinityInvariants& inv,
                                     Single ta = 0.0f, Single tc = 0.0f) {
  return {k.K1,   k.K2,   k.KW,   k.KB,   k.KF,        k.KSO4,        k.KP1,
          k.KSi,  t.TB,   t.TF,   t.TS,   t.TP,        t.TSi,         inv.K1K2,
          inv.KP1KP2, inv.KP1KP2KP3, inv.freeToTotal, ta, tc};
}

template <class V>
struct TermsIn {
  V BAlk, OH, PhosTop, PhosBot, PAlk, SiAlk, FreeToTotal, Hfree, HSO4, HF;
};

// The ten alkalinity terms at H, in the order they are stored. Always
// inlined: the Newton iterations evaluate it at every step, and the lanes
// keep their values in registers only inside one function.
template <class A>
[[gnu::always_inline]] inline TermsIn<typename A::Value> AlkalinityTermsWith(A& a, typename A::Value H,
                                               const StepTables<typename A::Value>& l) {
  using V = typename A::Value;
  const V one = A::Constant(1), two = A::Constant(2);
  const V BAlk = a.Stored(a.Quotient(l.TB, l.KB + H) * l.KB);
  const V OH = a.StoredQuotient(l.KW, H);
  const V PhosTop = a.Stored(l.KP1KP2 * H + (l.KP1KP2KP3 * two - H * H * H));
  const V PhosBot = a.Stored(((H * H * H + l.KP1 * H * H) + l.KP1KP2 * H) + l.KP1KP2KP3);
  const V PAlk = a.Stored(a.Quotient(l.TP * PhosTop, PhosBot));
  const V SiAlk = a.Stored(a.Quotient(l.TSi, l.KSi + H) * l.KSi);
  const V FreeToTotal = a.FreeToTotal(l);
  const V Hfree = a.StoredQuotient(H, FreeToTotal);
  const V HSO4 = a.Stored(a.Quotient(l.TS, a.Quotient(l.KSO4, Hfree) + one));
  const V HF = a.Stored(a.Quotient(l.TF, a.Quotient(l.KF, Hfree) + one));
  return {BAlk, OH, PhosTop, PhosBot, PAlk, SiAlk, FreeToTotal, Hfree, HSO4, HF};
}

// The value of a Wide that holds a stored single.
inline Single StoredValue(Wide x) { return static_cast<float>(x.value()); }

// The arithmetic of single.h: every fault raised where it happens.
struct ScalarArithmetic {
  using Value = Wide;
  // FreeToTotal as kept in the invariants; otherwise formed anew at its place.
  bool freeToTotalKept = false;

  static Wide Constant(int n) { return n; }
  static Wide Quotient(Wide a, Wide b) { return a / b; }
  static Wide Stored(Wide x) { return Single(x); }
  // a and b are stored singles: the quotient in single arithmetic (single.h).
  static Wide StoredQuotient(Wide a, Wide b) { return SingleDivide(StoredValue(a), StoredValue(b)); }
  Wide FreeToTotal(const StepTables<Wide>& l) const {
    return freeToTotalKept ? l.freeToTotal : Stored(Quotient(l.TS, l.KSO4) + 1);
  }
};

// Always inlined: the Newton iterations evaluate it at every step, and only
// inlined do the tables it does not read cost nothing.
[[gnu::always_inline]] inline AlkalinityTerms ComputeAlkalinityTerms(Single H, const Constants& k, const Totals& t,
                                              const AlkalinityInvariants& inv) {
  ScalarArithmetic arithmetic{inv.freeToTotalKept};
  const TermsIn<Wide> r = AlkalinityTermsWith(arithmetic, Wide(H), StepTablesOf(k, t, inv));
  return {StoredValue(r.BAlk),  StoredValue(r.OH),    StoredValue(r.PhosTop), StoredValue(r.PhosBot),
          StoredValue(r.PAlk),  StoredValue(r.SiAlk), StoredValue(r.FreeToTotal), StoredValue(r.Hfree),
          StoredValue(r.HSO4),  StoredValue(r.HF)};
}

// The same at a single H: the invariants formed on the spot.
[[gnu::always_inline]] inline AlkalinityTerms ComputeAlkalinityTerms(Single H, const Constants& k, const Totals& t) {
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

// A Newton step on pH, halved until it is at most one pH unit long.
inline Single LimitPhStep(Single deltapH) {
  while (Abs(deltapH) > 1) deltapH = SingleDivide(deltapH, 2.0f);
  return deltapH;
}

}  // namespace ventiq::chem

// The input-pair solvers: any two of TA, TC, pH and fCO2 give the other two.
//
// Alkalinity (Dickson, 1981, Deep-Sea Res. 28A, 609-623, without the sulfide
// and ammonia terms):
//   TA = [HCO3] + 2[CO3] + [B(OH)4] + [OH] + [HPO4] + 2[PO4] - [H3PO4]
//        + [SiO(OH)3] - [H]free - [HSO4] - [HF]
// The same code serves every constants choice: the terms whose constants are
// 0 (GEOSECS, freshwater) vanish by themselves.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace ventiq {
namespace chem {

namespace {

// TA minus the non-carbonate terms, left to right: the carbonate alkalinity
// that a TA implies, or (given CAlk) the residual of the alkalinity equation.
template <class V, class Terms>
V MinusNonCarbonate(V x, const Terms& a) {
  return x - a.BAlk - a.OH - a.PAlk - a.SiAlk + a.Hfree + a.HSO4 + a.HF;
}

// The Newton iteration on pH shared by SolvePhFromTaTc and SolvePhFromTaFco2:
// its state, and the application of one step deltapH = Residual / Slope
// computed at H = 10^(-pH).
//
// Where the alkalinity equation has no root (GEOSECS, no water term, with
// TA >= 2 TC + TB) the pH climbs by up to one unit per step until H^3 falls
// below the single range near pH 15 and the phosphate term divides zero by
// zero, which raises RunError 11 within a few steps. A pH running off in
// either direction ends the same way, with H or H^3 out of the single range.
// What remains is a bounded run that never converges, and it does happen:
// far outside the fitted salinities (Peng et al at S 0.1, where K2 is near
// 1e-14) the capped steps can circle between pH 8.4 and 9.8. Such a run must
// revisit a pH, and the state of the iteration is the pH alone, so a repeated
// pH means the same steps for ever. Brent's cycle detection (one comparison
// per step) recognises that and raises RunError 6; it cannot cut short a run
// that would converge.
//
// With a step limit (the bracketed solver, chemistry.h) a run that has not
// converged after that many steps, or that cycles, ends unfinished instead
// (without an exception, which would cost more than the steps). The
// slope is positive, so the sign of each step is that of the residual at its
// pH: the iteration keeps the narrowest bracket of the root its steps have
// shown, where the bracketed root finder starts (it checks the bracket with
// its own residual first: near the root the stored single residual may have
// the other sign).
inline constexpr std::int16_t kNewtonUnfinished = -1;

enum class Progress { Running, Converged, Unfinished };

// The forms of the iteration:
//   Classic: the classic solver's, without a limit, a cycle raising;
//   Limited: the bracketed solver's, ended unfinished after
//     kNewtonStepLimit steps or at a cycle;
//   Tracked: the same, keeping the bracket its steps have shown.
// Almost every bracketed solve converges within the limit and needs no
// bracket: only one that fails is run again, Tracked, for its bracket (the
// same steps, so the same bracket), and the runs of the classic format and
// the converging bracketed ones carry none of the bracket's work.
enum class NewtonForm { Classic, Limited, Tracked };

template <NewtonForm kForm>
class PhIteration {
  static constexpr bool kLimited = kForm != NewtonForm::Classic;
  static constexpr bool kTracked = kForm == NewtonForm::Tracked;

 public:
  // Every iteration starts at pH 8, so its first H is always the same single,
  // formed once.
  PhIteration() : H_(HAtPh8()) {}

  Single H() const { return H_; }
  Single pH() const { return pH_; }
  // The pH interval its steps have shown to hold the root; pH 2 to 14 when
  // they have shown none inside that range.
  PhInterval Bracket() const
    requires kTracked
  {
    return below_ < above_ ? PhInterval{below_, above_} : kNaturalPhRange;
  }

  // Applies the step computed at H().
  Progress Apply(Single computedStep) {
    if constexpr (kTracked) {
      const float now = pH_.value();
      if (computedStep.value() > 0) {
        if (now > below_) below_ = now;
      } else if (computedStep.value() < 0) {
        if (now < above_) above_ = now;
      }
    }
    const Single deltapH = LimitPhStep(computedStep);
    pH_ = SingleAdd(pH_, deltapH);
    if (Abs(deltapH) <= VQ_LIT(0.0001)) return Progress::Converged;
    if (pH_.value() == cycleMark_.value()) {
      if constexpr (!kLimited) RaiseRunError(kOverflow);
      return Progress::Unfinished;
    }
    if constexpr (kLimited) {
      if (--stepsLeft_ == 0) return Progress::Unfinished;
    }
    if (++length_ == power_) {
      cycleMark_ = pH_;
      power_ *= 2;
      length_ = 0;
    }
    H_ = HydrogenFromPh(pH_);
    return Progress::Running;
  }

 private:
  static Single HAtPh8() {
    static const Single h = HydrogenFromPh(8.0f);
    return h;
  }

  Single pH_ = 8.0f;
  Single H_;
  Single cycleMark_ = 8.0f;
  long power_ = 1;
  long length_ = 0;
  long stepsLeft_ = kNewtonStepLimit;
  double below_ = kNaturalPhRange.low, above_ = kNaturalPhRange.high;
};

// The bracket that the steps of the bracketed solver's iteration show up to
// its end (unfinished, or a fault).
template <class Step>
PhInterval BracketShownBy(Step step) {
  PhIteration<NewtonForm::Tracked> iteration;
  try {
    while (iteration.Apply(step(iteration.H())) == Progress::Running) {
    }
  } catch (const RunError&) {
  }
  return iteration.Bracket();
}

// The iteration to its end, the bracketed solver's (kBracketed) or the
// classic one: the converged pH, or nullopt when it ends unfinished (only the
// bracketed one); where it ends unfinished or raises, *bracket (when not
// null) gets the bracket its steps have shown.
template <bool kBracketed, class Step>
std::optional<Single> IteratePh(Step step, PhInterval* bracket = nullptr) {
  PhIteration<kBracketed ? NewtonForm::Limited : NewtonForm::Classic> iteration;
  Progress progress = Progress::Running;
  try {
    while ((progress = iteration.Apply(step(iteration.H()))) == Progress::Running) {
    }
  } catch (const RunError&) {
    if (bracket != nullptr) *bracket = BracketShownBy(step);
    throw;
  }
  if (progress == Progress::Unfinished) {
    if (bracket != nullptr) *bracket = BracketShownBy(step);
    return std::nullopt;
  }
  return iteration.pH();
}

// The Newton step of SolvePhFromTaTc at H, over an arithmetic A (fits.h):
// the scalar one below (always inlined into the iteration). The lanes of the
// side-by-side solves write it out again (TaTcStepInPair).
template <class A>
[[gnu::always_inline]] inline typename A::Value TaTcStepWith(A& a, typename A::Value H, const StepTables<typename A::Value>& l,
                               typename A::Value ln10) {
  using V = typename A::Value;
  const V two = A::Constant(2), four = A::Constant(4);
  const V Denom = a.Stored((H * H + l.K1 * H) + l.K1K2);
  const V CAlk = a.Stored(a.Quotient(((l.K2 * two + H) * l.tc) * l.K1, Denom));
  const TermsIn<V> t = AlkalinityTermsWith(a, H, l);
  const V Residual = a.Stored(MinusNonCarbonate(l.ta - CAlk, t));
  const V Slope = a.Stored(
      ((((a.Quotient((H * H + l.K1K2) + (H * l.K2) * four, Denom * Denom) * l.tc) * l.K1) * H +
        a.Quotient(t.BAlk, l.KB + H) * H) +
       t.OH + H) *
      ln10);
  return a.StoredQuotient(Residual, Slope);
}

// The scalar step, every fault raised where it happens.
Single TaTcStep(Single H, const StepTables<Wide>& tables, Wide ln10, bool freeToTotalKept) {
  ScalarArithmetic arithmetic{freeToTotalKept};
  return StoredValue(TaTcStepWith(arithmetic, Wide(H), tables, ln10));
}

// ------------------------------------------------------- side-by-side solves
//
// Up to six TA-TC iterations run in the lanes of double vectors: the step is
// that of TaTcStepWith written out for the lanes (TaTcStepInPair), the same
// IEEE double operations in the same order, each stored single formed by the
// same conversion, so that every lane gives the scalar step bit for bit. What the
// vector form does not do is raise. Every quotient and every stored single
// is added into a witness sum per lane, which ends up infinite or NaN when
// any of them was: that covers a zero divisor (its quotient is infinite or
// NaN) and a stored single out of range. When a running lane's witness is
// not finite, the step is done again lane by lane with the scalar step,
// which raises where the plain sequence raises (a quotient that is infinite
// without a zero divisor, a Wide overflow the store would not see, only
// costs that redo). The application of each step (PhIteration::Apply, with
// its H = 10^-pH) is the scalar one, lane by lane.

// Two lanes of doubles, the floats they are stored as, and lane masks: GCC's
// and Clang's vector types, which map onto SSE2 on x86-64.
using DoublePair = double __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));
using MaskPair = std::int64_t __attribute__((vector_size(16)));

constexpr std::size_t kMaxLanes = kMostSideBySide;

// 2 P doubles, operated on pair by pair.
template <std::size_t P>
struct Lanes {
  std::array<DoublePair, P> v;
};
template <std::size_t P>
struct LaneMask {
  std::array<MaskPair, P> m{};
};

template <std::size_t P>
Lanes<P> Broadcast(double x) {
  Lanes<P> r;
  for (auto& p : r.v) p = DoublePair{x, x};
  return r;
}

template <std::size_t P>
double LaneOf(const Lanes<P>& a, std::size_t lane) {
  return a.v[lane / 2][lane % 2];
}
template <std::size_t P>
void SetLane(Lanes<P>& a, std::size_t lane, double x) {
  a.v[lane / 2][lane % 2] = x;
}

// The lanes whose witness is not finite (x - x is 0 exactly for a finite x).
template <std::size_t P>
LaneMask<P> FaultedLanes(const Lanes<P>& witness) {
  LaneMask<P> m;
  for (std::size_t i = 0; i < P; ++i) m.m[i] = (witness.v[i] - witness.v[i]) != 0.0;
  return m;
}

// The constants and totals of each lane, and the invariants TaTcStep uses.
template <std::size_t P>
struct LaneTables {
  Lanes<P> K1, K2, KW, KB, KF, KSO4, KP1, KSi, TB, TF, TS, TP, TSi;
  Lanes<P> K1K2, KP1KP2, KP1KP2KP3, freeToTotal, ta, tc;
};

// A quotient and a rounding store in the two lanes of a pair, each added
// into the lanes' witness.
inline DoublePair DivideInPair(DoublePair a, DoublePair b, DoublePair& witness) {
  const DoublePair q = a / b;
  witness += q;
  return q;
}

inline DoublePair StoreInPair(DoublePair x, DoublePair& witness) {
  const DoublePair r = __builtin_convertvector(__builtin_convertvector(x, FloatPair), DoublePair);
  witness += r;
  return r;
}

// TaTcStepWith in the two lanes of pair i, written out for the lanes: the
// same expressions in the same order, with each quotient and each rounding
// store added into the lanes' witness instead of raising. (Written over the
// arithmetic of the lanes, the step ran measurably slower in whole batch
// runs; the seeded sweep of the solver tests ties the two bit for bit.) A
// pair at a time keeps its intermediate values in registers.
template <std::size_t P>
[[gnu::always_inline]] inline DoublePair TaTcStepInPair(DoublePair H, const LaneTables<P>& l, std::size_t i,
                                                        DoublePair ln10, DoublePair& w) {
  using D = DoublePair;
  const D K1 = l.K1.v[i], K2 = l.K2.v[i], KB = l.KB.v[i], K1K2 = l.K1K2.v[i], tc = l.tc.v[i];
  const D KP1KP2 = l.KP1KP2.v[i], KP1KP2KP3 = l.KP1KP2KP3.v[i];
  const D HH = H * H;
  const D Denom = StoreInPair((HH + K1 * H) + K1K2, w);
  const D CAlk = StoreInPair(DivideInPair(((K2 * 2.0 + H) * tc) * K1, Denom, w), w);
  const D BAlk = StoreInPair(DivideInPair(l.TB.v[i], KB + H, w) * KB, w);
  const D OH = StoreInPair(DivideInPair(l.KW.v[i], H, w), w);
  const D PhosTop = StoreInPair(KP1KP2 * H + (KP1KP2KP3 * 2.0 - HH * H), w);
  const D PhosBot = StoreInPair(((HH * H + (l.KP1.v[i] * H) * H) + KP1KP2 * H) + KP1KP2KP3, w);
  const D PAlk = StoreInPair(DivideInPair(l.TP.v[i] * PhosTop, PhosBot, w), w);
  const D SiAlk = StoreInPair(DivideInPair(l.TSi.v[i], l.KSi.v[i] + H, w) * l.KSi.v[i], w);
  const D Hfree = StoreInPair(DivideInPair(H, l.freeToTotal.v[i], w), w);
  const D HSO4 = StoreInPair(DivideInPair(l.TS.v[i], DivideInPair(l.KSO4.v[i], Hfree, w) + 1.0, w), w);
  const D HF = StoreInPair(DivideInPair(l.TF.v[i], DivideInPair(l.KF.v[i], Hfree, w) + 1.0, w), w);
  const D Residual = StoreInPair(
      (((((((l.ta.v[i] - CAlk) - BAlk) - OH) - PAlk) - SiAlk) + Hfree) + HSO4) + HF, w);
  const D Slope = StoreInPair(
      ((((DivideInPair((HH + K1K2) + (H * K2) * 4.0, Denom * Denom, w) * tc) * K1) * H +
        DivideInPair(BAlk, KB + H, w) * H) +
       OH + H) *
          ln10,
      w);
  return StoreInPair(DivideInPair(Residual, Slope, w), w);
}

template <std::size_t P>
[[gnu::always_inline]] inline Lanes<P> TaTcStepInLanes(const Lanes<P>& H, const LaneTables<P>& l,
                                                        const Lanes<P>& ln10, Lanes<P>& witness) {
  Lanes<P> steps;
  for (std::size_t i = 0; i < P; ++i) steps.v[i] = TaTcStepInPair(H.v[i], l, i, ln10.v[i], witness.v[i]);
  return steps;
}

template <std::size_t P>
LaneTables<P> TablesInLanes(std::span<const TaTcProblem> problems) {
  LaneTables<P> l;
  for (std::size_t lane = 0; lane < 2 * P; ++lane) {
    // Lanes past the problems repeat the first one; they are never running.
    const TaTcProblem& p = problems[lane < problems.size() ? lane : 0];
    const Constants k = Load(*p.constants);
    const Totals t = Load(*p.totals);
    const AlkalinityInvariants inv = InvariantsOf(k, t);
    const auto set = [lane](Lanes<P>& lanes, Wide value) { SetLane(lanes, lane, value.value()); };
    set(l.K1, k.K1);
    set(l.K2, k.K2);
    set(l.KW, k.KW);
    set(l.KB, k.KB);
    set(l.KF, k.KF);
    set(l.KSO4, k.KSO4);
    set(l.KP1, k.KP1);
    set(l.KSi, k.KSi);
    set(l.TB, t.TB);
    set(l.TF, t.TF);
    set(l.TS, t.TS);
    set(l.TP, t.TP);
    set(l.TSi, t.TSi);
    set(l.K1K2, inv.K1K2);
    set(l.KP1KP2, inv.KP1KP2);
    set(l.KP1KP2KP3, inv.KP1KP2KP3);
    set(l.freeToTotal, inv.freeToTotal);
    set(l.ta, Single(p.TA));
    set(l.tc, Single(p.TC));
  }
  return l;
}

// The scalar tables of a problem (FreeToTotal as its invariants keep it).
StepTables<Wide> ScalarTablesOf(const TaTcProblem& p, bool* freeToTotalKept) {
  const Constants k = Load(*p.constants);
  const Totals t = Load(*p.totals);
  const AlkalinityInvariants inv = InvariantsOf(k, t);
  *freeToTotalKept = inv.freeToTotalKept;
  return StepTablesOf(k, t, inv, p.TA, p.TC);
}

// True when the step of every problem takes FreeToTotal from its invariants,
// which the lanes need (otherwise it is a step of its own, formed anew at
// each evaluation).
bool FreeToTotalKept(std::span<const TaTcProblem> problems) {
  for (const TaTcProblem& p : problems) {
    if (!KeptFreeToTotal(p.totals->TS, p.constants->KSO4)) return false;
  }
  return true;
}

template <std::size_t P>
bool AnyLane(const LaneMask<P>& mask) {
  MaskPair any = mask.m[0];
  for (std::size_t i = 1; i < P; ++i) any |= mask.m[i];
  return (any[0] | any[1]) != 0;
}

// One problem alone, with the scalar step: as SolvePhFromTaTc, its run error kept.
PhOrRunError SolveOneKeepingError(const TaTcProblem& p, PhSolver solver) {
  try {
    return {SolvePhFromTaTc(p.TA, p.TC, *p.constants, *p.totals, solver), 0};
  } catch (const RunError& e) {
    return {0.0f, e.code()};
  }
}

// The problems (at most 2 P) in P pairs of lanes, by the iteration of the
// bracketed solver or the classic one. (Not inlined into its caller: there
// the lanes' step was not inlined into the loop, which cost 5 % of a run.)
template <std::size_t P, bool kBracketed>
[[gnu::noinline]] void SolveInLanes(std::span<const TaTcProblem> problems,
                                    std::array<PhOrRunError, kMaxLanes>& result) {
  const std::size_t n = problems.size();
  const LaneTables<P> tables = TablesInLanes<P>(problems);
  const Single ln10 = Ln(10);
  const Lanes<P> ln10Lanes = Broadcast<P>(Wide(ln10).value());
  std::array<PhIteration<kBracketed ? NewtonForm::Limited : NewtonForm::Classic>, 2 * P> iteration;
  std::array<bool, 2 * P> running{};
  LaneMask<P> runningMask;
  for (std::size_t i = 0; i < n; ++i) {
    running[i] = true;
    runningMask.m[i / 2][i % 2] = -1;
  }
  std::size_t left = n;
  Lanes<P> H = Broadcast<P>(Wide(iteration[0].H()).value());
  while (left > 0) {
    Lanes<P> witness = Broadcast<P>(0);
    const Lanes<P> steps = TaTcStepInLanes(H, tables, ln10Lanes, witness);
    LaneMask<P> faults = FaultedLanes(witness);
    for (std::size_t i = 0; i < P; ++i) faults.m[i] &= runningMask.m[i];
    const bool redo = AnyLane(faults);
    for (std::size_t i = 0; i < n; ++i) {
      if (!running[i]) continue;
      try {
        const TaTcProblem& p = problems[i];
        bool kept = false;
        const Single step = redo ? TaTcStep(iteration[i].H(), ScalarTablesOf(p, &kept), ln10, kept)
                                 : Single(static_cast<float>(LaneOf(steps, i)));
        switch (iteration[i].Apply(step)) {
          case Progress::Converged:
            result[i].pH = iteration[i].pH().value();
            running[i] = false;
            break;
          case Progress::Unfinished:
            result[i].code = kNewtonUnfinished;
            running[i] = false;
            break;
          case Progress::Running: SetLane(H, i, Wide(iteration[i].H()).value()); break;
        }
      } catch (const RunError& e) {
        result[i].code = e.code();
        running[i] = false;
      }
      if (!running[i]) {
        runningMask.m[i / 2][i % 2] = 0;
        --left;
      }
    }
  }
}

}  // namespace

}  // namespace chem

using namespace chem;

namespace {

// The pH of a problem whose Newton iteration ended with newtonCode, by the
// bracketed root finder, first on the bracket the iteration's steps have
// shown, then (where its residual does not confirm that bracket) on pH 2 to
// 14: run error 6 when the residual has the same sign at both ends of that
// range (no solution), the iteration's own fault when the residual cannot be
// formed there.
template <class Residual>
float BracketedAfterNewton(Residual&& residual, std::int16_t newtonCode, PhInterval shown) {
  std::optional<double> root;
  if (shown.low != kNaturalPhRange.low || shown.high != kNaturalPhRange.high) root = FindPhRoot(residual, shown);
  if (!root) root = FindPhRoot(residual, kNaturalPhRange);
  if (root) return static_cast<float>(*root);
  const bool formed = std::isfinite(residual(kNaturalPhRange.low)) && std::isfinite(residual(kNaturalPhRange.high));
  RaiseRunError(formed || newtonCode == kNewtonUnfinished ? kOverflow : newtonCode);
}

// The problems (at most kMaxLanes) in as few pairs of lanes as hold them.
template <bool kBracketed>
void SolveInPairsOfLanes(std::span<const TaTcProblem> problems, std::array<PhOrRunError, kMaxLanes>& result) {
  if (problems.size() <= 2) {
    SolveInLanes<1, kBracketed>(problems, result);
  } else if (problems.size() <= 4) {
    SolveInLanes<2, kBracketed>(problems, result);
  } else {
    SolveInLanes<3, kBracketed>(problems, result);
  }
}

// The bracket shown by the bracketed solver's steps on a problem (the lanes'
// steps are the scalar ones, bit for bit).
PhInterval BracketShownFor(const TaTcProblem& p) {
  bool kept = false;
  const StepTables<Wide> tables = ScalarTablesOf(p, &kept);
  const Single ln10 = Ln(10);
  return BracketShownBy([&](Single H) { return TaTcStep(H, tables, ln10, kept); });
}

PhOrRunError BracketedKeepingError(const TaTcProblem& p, std::int16_t newtonCode) {
  try {
    const PhInterval shown = BracketShownFor(p);
    const auto residual = [&](double pH) { return TaTcResidual(pH, p.TA, p.TC, *p.constants, *p.totals); };
    return {BracketedAfterNewton(residual, newtonCode, shown), 0};
  } catch (const RunError& e) {
    return {0.0f, e.code()};
  }
}

}  // namespace

std::array<PhOrRunError, kMostSideBySide> SolvePhFromTaTcSideBySide(std::span<const TaTcProblem> problems,
                                                                    PhSolver solver) {
  std::array<PhOrRunError, kMostSideBySide> result;
  const std::size_t n = std::min(problems.size(), kMaxLanes);
  if (n == 0) return result;
  if (!FreeToTotalKept(problems.first(n))) {
    for (std::size_t i = 0; i < n; ++i) result[i] = SolveOneKeepingError(problems[i], solver);
    return result;
  }
  if (solver == kSolverClassic) {
    SolveInPairsOfLanes<false>(problems.first(n), result);
    return result;
  }
  SolveInPairsOfLanes<true>(problems.first(n), result);
  for (std::size_t i = 0; i < n; ++i) {
    if (result[i].code != 0) result[i] = BracketedKeepingError(problems[i], result[i].code);
  }
  return result;
}

namespace {

float Fco2FromTcH(float TC, Single H, float K0, float K1, float K2) {
  const Single tc = TC, k0 = K0, k1 = K1, k2 = K2;
  const Single fCO2 = ((tc / (((H * H + k1 * H) + k2 * k1) * k0)) * H) * H;
  return fCO2.value();
}

}  // namespace

float SolveFco2FromTcPh(float TC, float pH, float K0, float K1, float K2) {
  return Fco2FromTcH(TC, HydrogenFromPh(pH), K0, K1, K2);
}

float HydrogenOfPh(float pH) { return HydrogenFromPh(pH).value(); }

float SolveFco2FromTcH(float TC, float H, float K0, float K1, float K2) {
  return Fco2FromTcH(TC, H, K0, K1, K2);
}

float SolveTcFromPhFco2(float pH, float fCO2, float K0, float K1, float K2) {
  const Single f = fCO2, k0 = K0, k1 = K1, k2 = K2;
  const Single H = HydrogenFromPh(pH);
  const Single TC = ((((H * H + k1 * H) + k2 * k1) / (H * H)) * k0) * f;
  return TC.value();
}

// The quadratic in H from TC = K0 fCO2 (1 + K1/H + K1 K2/H^2).
float SolvePhFromTcFco2(float TC, float fCO2, float K0, float K1, float K2) {
  const Single tc = TC, f = fCO2, k0 = K0, k1 = K1, k2 = K2;
  const Single RR = (k0 * f) / tc;
  // Dissolved CO2 alone would reach TC: no pH satisfies the pair.
  if (RR >= 1) return kNoSolution;
  const Single Discr = k1 * k1 * RR * RR + (1 - RR) * k2 * k1 * RR * 4;
  const Single H = ((k1 * RR + Sqrt(Discr)) / (1 - RR)) * VQ_LIT(0.5);
  const Single pH = Ln(H) / Ln(VQ_LIT(0.1));
  return pH.value();
}

float SolveTaFromTcPh(float TC, float pH, const ConstantSet& constants, const TotalSet& totals) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single tc = TC;
  const Single H = HydrogenFromPh(pH);
  const Single CAlk = (((k.K2 * 2 + H) / ((H * H + k.K1 * H) + k.K1 * k.K2)) * tc) * k.K1;
  const AlkalinityTerms a = ComputeAlkalinityTerms(H, k, t);
  const Single TA = (((CAlk + a.BAlk) + a.OH) + a.PAlk) + (((a.SiAlk - a.Hfree) - a.HSO4) - a.HF);
  return TA.value();
}

float SolveTcFromTaPh(float TA, float pH, const ConstantSet& constants, const TotalSet& totals) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single H = HydrogenFromPh(pH);
  const AlkalinityTerms a = ComputeAlkalinityTerms(H, k, t);
  const Single CAlk = MinusNonCarbonate(Single(TA), a);
  const Single TC = (((H * H + k.K1 * H) + k.K1 * k.K2) / ((k.K2 * 2 + H) * k.K1)) * CAlk;
  return TC.value();
}

namespace {

// Newton's iteration of a solver, and for the bracketed solver the root
// finder on residual where the iteration ends without a result.
template <class Newton, class Residual>
float NewtonThenBracket(PhSolver solver, Newton&& newton, Residual&& residual) {
  if (solver == kSolverClassic) return newton(std::false_type{}, nullptr).value().value();
  PhInterval shown = kNaturalPhRange;
  std::int16_t code = kNewtonUnfinished;
  try {
    if (const std::optional<Single> pH = newton(std::true_type{}, &shown)) return pH->value();
  } catch (const RunError& e) {
    code = e.code();
  }
  return BracketedAfterNewton(residual, code, shown);
}

// The two Newton iterations, the bracketed solver's or the classic one:
// nullopt where one ends unfinished.
template <bool kBracketed>
std::optional<Single> NewtonPhFromTaTc(float TA, float TC, const ConstantSet& constants, const TotalSet& totals,
                                       PhInterval* shown) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single ta = TA, tc = TC;
  const Single ln10 = Ln(10);
  const AlkalinityInvariants inv = InvariantsOf(k, t);
  const StepTables<Wide> tables = StepTablesOf(k, t, inv, ta, tc);
  return IteratePh<kBracketed>([&](Single H) { return TaTcStep(H, tables, ln10, inv.freeToTotalKept); }, shown);
}

template <bool kBracketed>
std::optional<Single> NewtonPhFromTaFco2(float TA, float fCO2, float K0, const ConstantSet& constants,
                                         const TotalSet& totals, PhInterval* shown) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single ta = TA, f = fCO2, k0 = K0;
  const Single ln10 = Ln(10);
  const AlkalinityInvariants inv = InvariantsOf(k, t);
  return IteratePh<kBracketed>([&](Single H) -> Single {
    const Single HCO3 = ((k0 * f) * k.K1) / H;
    const Single CO3 = (((k0 / (H * H)) * f) * k.K1) * k.K2;
    const Single CAlk = CO3 * 2 + HCO3;
    const AlkalinityTerms a = ComputeAlkalinityTerms(H, k, t, inv);
    const Single Residual = MinusNonCarbonate(ta - CAlk, a);
    const Single Slope =
        ((((CO3 * 4 + HCO3) + (a.BAlk / (k.KB + H)) * H) + a.OH) + H) * ln10;
    return SingleDivide(Residual, Slope);
  }, shown);
}

}  // namespace

float SolvePhFromTaTc(float TA, float TC, const ConstantSet& constants, const TotalSet& totals,
                      PhSolver solver) {
  return NewtonThenBracket(
      solver,
      [&](auto bracketed, PhInterval* shown) {
        return NewtonPhFromTaTc<decltype(bracketed)::value>(TA, TC, constants, totals, shown);
      },
      [&](double pH) { return TaTcResidual(pH, TA, TC, constants, totals); });
}

float SolvePhFromTaFco2(float TA, float fCO2, float K0, const ConstantSet& constants,
                        const TotalSet& totals, PhSolver solver) {
  return NewtonThenBracket(
      solver,
      [&](auto bracketed, PhInterval* shown) {
        return NewtonPhFromTaFco2<decltype(bracketed)::value>(TA, fCO2, K0, constants, totals, shown);
      },
      [&](double pH) { return TaFco2Residual(pH, TA, fCO2, K0, constants, totals); });
}

// ------------------------------------------------ residuals in double precision
//
// The alkalinity equation evaluated straight through in double from the
// singles of the tables, with nothing stored between the terms: a smooth
// function of pH for the root finder, whose sign changes exactly once
// where the equation balances.

double NonCarbonateAlkalinity(double pH, const ConstantSet& k, const TotalSet& t) {
  return NonCarbonateAlkalinityAtH(std::pow(10.0, -pH), k, t);
}

double NonCarbonateAlkalinityAtH(double H, const ConstantSet& k, const TotalSet& t) {
  const double KP1 = k.KP1, KP12 = KP1 * double(k.KP2), KP123 = KP12 * double(k.KP3);
  const double H3 = H * H * H;
  const double BAlk = double(t.TB) * k.KB / (double(k.KB) + H);
  const double OH = double(k.KW) / H;
  const double PAlk = double(t.TP) * (KP12 * H + 2 * KP123 - H3) / (H3 + KP1 * H * H + KP12 * H + KP123);
  const double SiAlk = double(t.TSi) * k.KSi / (double(k.KSi) + H);
  // Without sulfate the free scale is the total scale.
  const double freeToTotal = t.TS == 0 ? 1.0 : 1.0 + double(t.TS) / k.KSO4;
  const double Hfree = H / freeToTotal;
  const double HSO4 = double(t.TS) / (double(k.KSO4) / Hfree + 1);
  const double HF = double(t.TF) / (double(k.KF) / Hfree + 1);
  return BAlk + OH + PAlk + SiAlk - Hfree - HSO4 - HF;
}

double TaTcResidual(double pH, float TA, float TC, const ConstantSet& k, const TotalSet& t) {
  const double H = std::pow(10.0, -pH);
  const double K1 = k.K1, K2 = k.K2;
  const double CAlk = double(TC) * K1 * (H + 2 * K2) / (H * H + K1 * H + K1 * K2);
  return double(TA) - CAlk - NonCarbonateAlkalinityAtH(H, k, t);
}

double TaFco2Residual(double pH, float TA, float fCO2, float K0, const ConstantSet& k, const TotalSet& t) {
  const double H = std::pow(10.0, -pH);
  const double HCO3 = double(K0) * fCO2 * k.K1 / H;
  const double CO3 = HCO3 * k.K2 / H;
  return double(TA) - (HCO3 + 2 * CO3) - NonCarbonateAlkalinityAtH(H, k, t);
}

std::optional<float> PhFromTaTcBracketed(float TA, float TC, const ConstantSet& constants,
                                         const TotalSet& totals, PhInterval interval) {
  const auto root =
      FindPhRoot([&](double pH) { return TaTcResidual(pH, TA, TC, constants, totals); }, interval);
  if (!root) return std::nullopt;
  return static_cast<float>(*root);
}

std::optional<float> PhFromTaFco2Bracketed(float TA, float fCO2, float K0, const ConstantSet& constants,
                                           const TotalSet& totals, PhInterval interval) {
  const auto root = FindPhRoot(
      [&](double pH) { return TaFco2Residual(pH, TA, fCO2, K0, constants, totals); }, interval);
  if (!root) return std::nullopt;
  return static_cast<float>(*root);
}

}  // namespace ventiq

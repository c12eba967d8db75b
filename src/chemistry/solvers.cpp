// The input-pair solvers: any two of TA, TC, pH and fCO2 give the other two.
//
// Alkalinity (Dickson, 1981, Deep-Sea Res. 28A, 609-623, without the sulfide
// and ammonia terms):
//   TA = [HCO3] + 2[CO3] + [B(OH)4] + [OH] + [HPO4] + 2[PO4] - [H3PO4]
//        + [SiO(OH)3] - [H]free - [HSO4] - [HF]
// The same code serves every constants choice: the terms whose constants are
// 0 (GEOSECS, freshwater) vanish by themselves.
#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace ventiq {
namespace chem {

namespace {

// TA minus the non-carbonate terms, left to right: the carbonate alkalinity
// that a TA implies, or (given CAlk) the residual of the alkalinity equation.
Wide MinusNonCarbonate(Wide x, const AlkalinityTerms& a) {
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
class PhIteration {
 public:
  // Every iteration starts at pH 8, so its first H is always the same single,
  // formed once.
  PhIteration() : H_(HAtPh8()) {}

  Single H() const { return H_; }
  Single pH() const { return pH_; }

  // Applies the step computed at H(); true once the iteration has converged.
  bool Apply(Single computedStep) {
    const Single deltapH = LimitPhStep(computedStep);
    pH_ = SingleAdd(pH_, deltapH);
    if (Abs(deltapH) <= VQ_LIT(0.0001)) return true;
    if (pH_.value() == cycleMark_.value()) RaiseRunError(kOverflow);
    if (++length_ == power_) {
      cycleMark_ = pH_;
      power_ *= 2;
      length_ = 0;
    }
    H_ = HydrogenFromPh(pH_);
    return false;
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
};

template <class Step>
Single IteratePh(Step step) {
  PhIteration iteration;
  while (!iteration.Apply(step(iteration.H()))) {
  }
  return iteration.pH();
}

// The Newton step of SolvePhFromTaTc at H.
Single TaTcStep(Single H, Single ta, Single tc, Single ln10, const Constants& k, const Totals& t,
                const AlkalinityInvariants& inv) {
  const Single Denom = (H * H + k.K1 * H) + inv.K1K2;
  const Single CAlk = ((k.K2 * 2 + H) * tc * k.K1) / Denom;
  const AlkalinityTerms a = ComputeAlkalinityTerms(H, k, t, inv);
  const Single Residual = MinusNonCarbonate(ta - CAlk, a);
  const Single Slope =
      ((((H * H + inv.K1K2) + H * k.K2 * 4) / (Denom * Denom)) * tc * k.K1 * H +
       (a.BAlk / (k.KB + H)) * H + a.OH + H) *
      ln10;
  return SingleDivide(Residual, Slope);
}

}  // namespace

std::array<PhOrRunError, 2> SolvePhFromTaTcSideBySide(std::array<float, 2> TA,
                                                       std::array<float, 2> TC,
                                                       const ConstantSet& constants,
                                                       const TotalSet& totals) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single ln10 = Ln(10);
  const AlkalinityInvariants inv = InvariantsOf(k, t);
  std::array<PhOrRunError, 2> result;
  std::array<PhIteration, 2> iteration;
  std::array<bool, 2> running = {true, true};
  while (running[0] || running[1]) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (!running[i]) continue;
      try {
        const Single step = TaTcStep(iteration[i].H(), TA[i], TC[i], ln10, k, t, inv);
        if (iteration[i].Apply(step)) {
          result[i].pH = iteration[i].pH().value();
          running[i] = false;
        }
      } catch (const RunError& e) {
        result[i].code = e.code();
        running[i] = false;
      }
    }
  }
  return result;
}

}  // namespace chem

using namespace chem;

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

float SolveFco2FromTcPh(float TC, float pH, float K0, float K1, float K2, HydrogenMemo& memo) {
  return Fco2FromTcH(TC, HydrogenFromPh(pH, memo), K0, K1, K2);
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

float SolvePhFromTaTc(float TA, float TC, const ConstantSet& constants, const TotalSet& totals) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single ta = TA, tc = TC;
  const Single ln10 = Ln(10);
  const AlkalinityInvariants inv = InvariantsOf(k, t);
  const Single pH = IteratePh([&](Single H) { return TaTcStep(H, ta, tc, ln10, k, t, inv); });
  return pH.value();
}

float SolvePhFromTaFco2(float TA, float fCO2, float K0, const ConstantSet& constants,
                        const TotalSet& totals) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single ta = TA, f = fCO2, k0 = K0;
  const Single ln10 = Ln(10);
  const AlkalinityInvariants inv = InvariantsOf(k, t);
  const Single pH = IteratePh([&](Single H) -> Single {
    const Single HCO3 = ((k0 * f) * k.K1) / H;
    const Single CO3 = (((k0 / (H * H)) * f) * k.K1) * k.K2;
    const Single CAlk = CO3 * 2 + HCO3;
    const AlkalinityTerms a = ComputeAlkalinityTerms(H, k, t, inv);
    const Single Residual = MinusNonCarbonate(ta - CAlk, a);
    const Single Slope =
        ((((CO3 * 4 + HCO3) + (a.BAlk / (k.KB + H)) * H) + a.OH) + H) * ln10;
    return SingleDivide(Residual, Slope);
  });
  return pH.value();
}

}  // namespace ventiq

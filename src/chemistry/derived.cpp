// Quantities derived from a solved sample: the composite TA-TC solve, the
// speciation, the saturation states of calcite and aragonite, the Revelle
// factor and the pH on all four scales.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace ventiq {

using namespace chem;

float LowerTaByTp(float TA, const TotalSet& totals) { return Single(Single(TA) - Single(totals.TP)).value(); }
float RaiseTaByTp(float TA, const TotalSet& totals) { return Single(Single(totals.TP) + Single(TA)).value(); }

namespace {

// The solve of SolveFromTaTc once the constants are computed.
PhFco2Pco2 SolveWithConstants(ConstantsChoice choice, const GasFactors& gas, float& TA, float TC,
                              const ConstantSet& constants, const TotalSet& totals, PhSolver solver) {
  const float K1 = constants.K1;
  const float K2 = constants.K2;
  // Peng et al count phosphate in TA: it is taken out around the solve and put
  // back in single precision, so TA may return changed in its last bit.
  if (choice == kPeng) TA = LowerTaByTp(TA, totals);
  PhFco2Pco2 r;
  r.pH = SolvePhFromTaTc(TA, TC, constants, totals, solver);
  if (choice == kPeng) TA = RaiseTaByTp(TA, totals);
  r.fCO2 = SolveFco2FromTcPh(TC, r.pH, gas.K0, K1, K2);
  r.pCO2 = Single(Single(r.fCO2) / Single(gas.fugacityFactor)).value();
  return r;
}

}  // namespace

PhFco2Pco2 SolveFromTaTc(PhScale scale, ConstantsChoice choice, Kso4Choice kso4Choice, float& TA,
                         float TC, float S, ConstantSet& constants, TotalSet& totals, float t,
                         float pressureDbar) {
  const GasFactors gas =
      ComputeConstants(scale, choice, kso4Choice, S, t, pressureDbar, constants, totals);
  return SolveWithConstants(choice, gas, TA, TC, constants, totals, kSolverClassic);
}

PhFco2Pco2 SolveFromTaTc(const EngineOptions& options, float& TA, float TC, float S,
                         ConstantSet& constants, TotalSet& totals, float t, float pressureDbar,
                         PhSolver solver) {
  const GasFactors gas = ComputeConstants(options, S, t, pressureDbar, constants, totals);
  return SolveWithConstants(options.choice, gas, TA, TC, constants, totals, solver);
}

namespace {

// The bodies of ComputeSpeciation and ComputeSaturation; formH(pH) stores
// H = 10^-pH, at the point of the sequence where each forms it.
template <class FormH>
Speciation SpeciationAt(float pH, float TC, const ConstantSet& constants, const TotalSet& totals,
                        FormH formH) {
  const Constants k = Load(constants);
  const Totals t = Load(totals);
  const Single tc = TC;
  const Single H = formH(pH);
  const Single HCO3 = ((tc / ((k.K1 * H + H * H) + k.K1 * k.K2)) * k.K1) * H;
  const Single CO3 = ((tc / ((k.K1 * H + H * H) + k.K1 * k.K2)) * k.K1) * k.K2;
  const AlkalinityTerms a = ComputeAlkalinityTerms(H, k, t);
  return {HCO3.value(),    CO3.value(),     a.BAlk.value(), a.OH.value(), a.PAlk.value(),
          a.SiAlk.value(), a.Hfree.value(), a.HSO4.value(), a.HF.value()};
}

template <class FormH>
Saturation SaturationAt(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                        float pressureDbar, float TC, float pH, float K1, float K2, FormH formH);

Single PlainH(Single pH) { return HydrogenFromPh(pH); }

}  // namespace

Speciation ComputeSpeciation(float pH, float TC, const ConstantSet& constants,
                             const TotalSet& totals) {
  return SpeciationAt(pH, TC, constants, totals, PlainH);
}

Speciation ComputeSpeciationAtH(float H, float TC, const ConstantSet& constants,
                                const TotalSet& totals) {
  return SpeciationAt(H, TC, constants, totals, [](Single h) { return h; });
}

// Omega = [Ca] [CO3] / Ksp for calcite and aragonite.
// Ksp: Mucci (1983), Am. J. Sci. 283, 780-799, with the pressure correction
// of Millero (1995) in the form used for the acid constants. GEOSECS and Peng
// et al (choices 6 and 7) use the values of Takahashi et al (1982) instead,
// with the aragonite product 1.45 times the calcite one. [Ca] is
// proportional to salinity (Riley and Tongudai, 1967).
Saturation ComputeSaturation(ConstantsChoice choice, float S, float t, float pressureDbar,
                             float TC, float pH, float K1, float K2) {
  return ComputeSaturation(choice, ConstantShifts{}, S, t, pressureDbar, TC, pH, K1, K2);
}

Saturation ComputeSaturation(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                             float pressureDbar, float TC, float pH, float K1, float K2) {
  return SaturationAt(choice, shifts, S, t, pressureDbar, TC, pH, K1, K2, PlainH);
}

Saturation ComputeSaturation(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                             float pressureDbar, float TC, float pH, float K1, float K2,
                             const float* hOfPh) {
  if (hOfPh == nullptr) return SaturationAt(choice, shifts, S, t, pressureDbar, TC, pH, K1, K2, PlainH);
  const float H = *hOfPh;
  return SaturationAt(choice, shifts, S, t, pressureDbar, TC, pH, K1, K2, [H](Single) { return Single(H); });
}

namespace {

SolubilityProducts ProductsAt(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                              float pressureDbar) {
  const Single s = S;
  const Common c = CommonQuantities(S, t, pressureDbar);

  Single Ca = s * VQ_LIT(0.00029384482);

  Single logKCa = (-VQ_LIT(171.9065) - c.TK * VQ_LIT(0.077993)) + VQ_LIT(2839.319) / c.TK;
  logKCa = (c.lnTK / Ln(10)) * VQ_LIT(71.595) + logKCa;
  logKCa = ((c.TK * VQ_LIT(0.0028426) + (-VQ_LIT(0.77712))) + VQ_LIT(178.34) / c.TK) * c.sqrtS +
           logKCa;
  logKCa = (logKCa - s * VQ_LIT(0.07711)) + s * c.sqrtS * VQ_LIT(0.0041249);
  Single KCa = Pow10OfSingle(logKCa);

  Single logKAr = (-VQ_LIT(171.945) - c.TK * VQ_LIT(0.077993)) + VQ_LIT(2903.293) / c.TK;
  logKAr = (c.lnTK / Ln(10)) * VQ_LIT(71.595) + logKAr;
  logKAr = ((c.TK * VQ_LIT(0.0017276) + (-VQ_LIT(0.068393))) + VQ_LIT(88.135) / c.TK) * c.sqrtS +
           logKAr;
  logKAr = (logKAr - s * VQ_LIT(0.10018)) + s * c.sqrtS * VQ_LIT(0.0059415);
  Single KAr = Pow10OfSingle(logKAr);

  const Single tt = t;
  const Single deltaVKCa = tt * VQ_LIT(0.5304) + (-VQ_LIT(48.76));
  const Single KappaKCa = (tt * VQ_LIT(0.3692) + (-VQ_LIT(11.76))) / 1000;
  KCa = Exp(((-Wide(deltaVKCa) + KappaKCa * c.P * VQ_LIT(0.5)) * c.P) / c.RT) * KCa;
  const Single deltaVKAr = deltaVKCa + VQ_LIT(2.8);
  const Single KappaKAr = KappaKCa;
  KAr = Exp(((-Wide(deltaVKAr) + KappaKAr * c.P * VQ_LIT(0.5)) * c.P) / c.RT) * KAr;

  if (UsesGeosecsSet(choice)) {
    Ca = (s * VQ_LIT(0.01026)) / 35;
    KCa = ((-VQ_LIT(34.452) - Pow(s, VQ_LIT(0.33333334)) * VQ_LIT(39.866)) +
           ((Ln(s) / Ln(10)) * VQ_LIT(110.21) - c.TK * c.TK * VQ_LIT(0.0000075752))) *
          VQ_LIT(0.0000001);
    KAr = KCa * VQ_LIT(1.45);
    KCa = Exp(((36 - tt * VQ_LIT(0.2)) * c.P) / c.RT) * KCa;
    KAr = Exp(((VQ_LIT(33.3) - tt * VQ_LIT(0.22)) * c.P) / c.RT) * KAr;
  }

  // pKsp raised by its shift: Ksp times 10^-shift, stored; none when 0.
  if (shifts.pKspC != 0) KCa = KCa * Pow10(Wide(-shifts.pKspC));
  if (shifts.pKspA != 0) KAr = KAr * Pow10(Wide(-shifts.pKspA));

  return {Ca.value(), KCa.value(), KAr.value()};
}

template <class FormH>
Saturation OmegasAt(const SolubilityProducts& products, float TC, float pH, float K1, float K2, FormH formH) {
  const Single tc = TC, k1 = K1, k2 = K2;
  const Single Ca = products.Ca, KCa = products.KCa, KAr = products.KAr;
  const Single H = formH(pH);
  const Single CO3 = ((tc / ((k1 * H + H * H) + k2 * k1)) * k1) * k2;
  Saturation r;
  r.omegaCa = Single((CO3 * Ca) / KCa).value();
  r.omegaAr = Single((CO3 * Ca) / KAr).value();
  return r;
}

template <class FormH>
Saturation SaturationAt(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                        float pressureDbar, float TC, float pH, float K1, float K2, FormH formH) {
  return OmegasAt(ProductsAt(choice, shifts, S, t, pressureDbar), TC, pH, K1, K2, formH);
}

}  // namespace

SolubilityProducts ComputeSolubilityProducts(ConstantsChoice choice, const ConstantShifts& shifts, float S,
                                             float t, float pressureDbar) {
  return ProductsAt(choice, shifts, S, t, pressureDbar);
}

Saturation SaturationFromProducts(const SolubilityProducts& products, float TC, float pH, float K1, float K2,
                                  const float* hOfPh) {
  if (hOfPh == nullptr) return OmegasAt(products, TC, pH, K1, K2, PlainH);
  const float H = *hOfPh;
  return OmegasAt(products, TC, pH, K1, K2, [H](Single) { return Single(H); });
}

// Revelle factor (dfCO2/dTC) / (fCO2/TC) at constant TA, by a central
// difference of 1 umol/kg-SW in TC. The caller's TC (and for Peng et al its
// TA) is changed during the call and restored.
namespace {

// The step of TC in the difference quotient of the Revelle factor.
const Single kRevelleDtc = VQ_LIT(0.000001);

// A TA lowered or raised by TP without the store's overflow check (a TA that
// cannot be stored comes out infinite): the TA the Revelle factor's sequence
// will hand its solves, formed ahead of the sequence, which raises in its place.
float LowerTaByTpUnchecked(float TA, const TotalSet& totals) {
  return static_cast<float>(double(TA) - double(totals.TP));
}
float RaiseTaByTpUnchecked(float TA, const TotalSet& totals) {
  return static_cast<float>(double(totals.TP) + double(TA));
}

}  // namespace

float ComputeRevelleFactor(ConstantsChoice choice, float& TA, float& TC, float K0,
                           const ConstantSet& constants, const TotalSet& totals,
                           const RevelleSolves* solvedBefore, PhSolver solver) {
  if (TC == 0.0f) return 0.0f;
  const float K1 = constants.K1;
  const float K2 = constants.K2;
  const Single TC0 = TC;
  const bool peng = choice == kPeng;

  // The two pH solves are independent, so they run side by side, on the TA
  // and TC that the sequence below hands them. Their results are then taken
  // up in sequence, so that a run error leaves TA and TC as a solve-by-solve
  // run would.
  RevelleSolves own;
  const bool sideBySide =
      solvedBefore != nullptr || RevelleProblems(choice, TA, TC, constants, totals, own.problems);
  if (solvedBefore == nullptr && sideBySide) {
    const auto both = SolvePhFromTaTcSideBySide(own.problems, solver);
    own.results = {both[0], both[1]};
  }
  const RevelleSolves& solves = solvedBefore != nullptr ? *solvedBefore : own;
  const auto& problems = solves.problems;
  const auto& solved = solves.results;
  auto fco2AtCurrentTc = [&](std::size_t which) -> Single {
    if (peng) TA = LowerTaByTp(TA, totals);
    float pH;
    if (sideBySide) {
      if (solved[which].code != 0) RaiseRunError(solved[which].code);
      pH = solved[which].pH;
    } else {
      pH = SolvePhFromTaTc(TA, TC, constants, totals, solver);
    }
    if (peng) TA = RaiseTaByTp(TA, totals);
    return SolveFco2FromTcPh(TC, pH, K0, K1, K2);
  };

  TC = problems[0].TC;
  const Single fCO2plus = fco2AtCurrentTc(0);
  TC = problems[1].TC;
  const Single fCO2minus = fco2AtCurrentTc(1);
  // The difference quotient is scaled with the TC then in effect, TC0 - dTC.
  const Single Revelle =
      ((fCO2plus - fCO2minus) / ((fCO2plus + fCO2minus) * kRevelleDtc)) * Single(TC);
  TC = TC0.value();
  return Revelle.value();
}

void RevelleFactorTaRoundTrips(ConstantsChoice choice, float& TA, float TC, const TotalSet& totals) {
  if (TC == 0.0f || choice != kPeng) return;
  for (int solve = 0; solve < 2; ++solve) TA = RaiseTaByTp(LowerTaByTp(TA, totals), totals);
}

// Formed without the overflow check of the store: a TA that cannot be stored
// sends the solves to the sequence, which raises it there.
bool RevelleProblems(ConstantsChoice choice, float TA, float TC, const ConstantSet& constants,
                     const TotalSet& totals, std::array<TaTcProblem, 2>& problems) {
  if (TC == 0.0f) return false;
  const bool peng = choice == kPeng;
  const float taPlus = peng ? LowerTaByTpUnchecked(TA, totals) : TA;
  const float taMinus = peng ? LowerTaByTpUnchecked(RaiseTaByTpUnchecked(taPlus, totals), totals) : TA;
  const Single tc0 = TC;
  const Single tcPlus = tc0 + kRevelleDtc;
  const Single tcMinus = tc0 - kRevelleDtc;
  problems = {TaTcProblem{taPlus, tcPlus.value(), &constants, &totals},
              TaTcProblem{taMinus, tcMinus.value(), &constants, &totals}};
  return std::isfinite(taPlus) && std::isfinite(taMinus);
}

// pH on the total, seawater, free and NBS scales from a pH on the scale
// `scale`, with log10 x written as -ln(x) / ln(0.1).
PhOnAllScales ConvertPhToAllScales(PhScale scale, float pH, const ConstantSet& constants,
                                   const TotalSet& totals, float fH) {
  const Single ph = pH, fh = fH;
  const ScaleFactors f = PhScaleFactors(totals.TS, totals.TF, constants.KSO4, constants.KF);
  const Wide ln01 = Ln(VQ_LIT(0.1));
  Single offset = 0.0f;
  switch (scale) {
    case PhScale::Nbs: offset = -Ln(f.seawaterToTotal) / ln01 + Ln(fh) / ln01; break;
    case PhScale::Free: offset = -Ln(f.freeToTotal) / ln01; break;
    case PhScale::Seawater: offset = -Ln(f.seawaterToTotal) / ln01; break;
    case PhScale::Total:
    case PhScale::Fresh: break;
  }
  const Single pHtot = ph - offset;
  PhOnAllScales r;
  r.pHtot = pHtot.value();
  r.pHNBS = Single((pHtot - Ln(f.seawaterToTotal) / ln01) + Ln(fh) / ln01).value();
  r.pHfree = Single(pHtot - Ln(f.freeToTotal) / ln01).value();
  r.pHsws = Single(pHtot - Ln(f.seawaterToTotal) / ln01).value();
  return r;
}

}  // namespace ventiq

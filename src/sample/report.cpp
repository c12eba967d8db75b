#include "sample/report.h"

#include <limits>

namespace ventiq {
namespace {

constexpr float kNotShown = std::numeric_limits<float>::quiet_NaN();

ConditionReport ReportAt(const SampleOptions& o, const ScalesAndPk& scales, const CarbonState& carbon,
                         const DerivedResults& d, float t, float p) {
  const bool geosecs = o.constantsChoice == kGeosecs;
  const bool freshwater = o.constantsChoice == kFreshwater;
  ConditionReport r;
  r.ta = ShownPerMillion(carbon.ta);
  r.tc = ShownPerMillion(carbon.tc);
  r.ph = carbon.ph;
  r.fco2 = ShownPerMillion(carbon.fco2);
  r.pco2 = ShownPerMillion(carbon.pco2);
  r.xco2 = ShownPerMillion(d.xco2);
  // The breakdown page: contributions formed in double, then scaled.
  r.hco3 = ShownPerMillion(d.hco3);
  r.co3 = ShownPerMillion(d.co3);
  r.co2 = ShownPerMillion(static_cast<double>(carbon.tc) - d.hco3 - d.co3);
  r.alkCarbonate = ShownPerMillion(2.0 * d.co3 + d.hco3);
  r.alkBorate = freshwater ? kNotShown : ShownPerMillion(d.bAlk);
  r.alkHydroxide = geosecs ? kNotShown : ShownPerMillion(d.oh);
  r.alkPhosphate = geosecs || freshwater ? kNotShown : ShownPerMillion(d.pAlk);
  r.alkSilicate = geosecs || freshwater ? kNotShown : ShownPerMillion(d.siAlk);
  r.revelle = d.revelle;
  r.omegaCalcite = freshwater ? kNotShown : d.omegaCa;
  r.omegaAragonite = freshwater ? kNotShown : d.omegaAr;
  // The pH-scale page.
  r.phTotal = freshwater ? kNotShown : scales.scales.pHtot;
  r.phSeawater = freshwater ? kNotShown : scales.scales.pHsws;
  r.phFree = freshwater ? kNotShown : scales.scales.pHfree;
  r.phNbs = freshwater ? kNotShown : scales.scales.pHNBS;
  r.fH = freshwater ? kNotShown : scales.fH;
  r.pK1 = scales.pK1;
  r.pK2 = scales.pK2;
  r.pKW = geosecs ? kNotShown : scales.pKW;
  r.pKB = freshwater ? kNotShown : scales.pKB;
  r.temperature = t;
  r.pressure = p;
  return r;
}

}  // namespace

// solvedPh, when given, is a pH the computation has already solved from
// these very TA, TC and tables.
ScalesAndPk ScalesAndPkOf(const SampleOptions& o, float ta, float tc, const ConstantSet& constants,
                          const TotalSet& totals, float fH, const float* solvedPh = nullptr) {
  ScalesAndPk r;
  r.fH = fH;
  if (solvedPh != nullptr) {
    r.pH = *solvedPh;
  } else {
    // Peng et al's alkalinity includes TP; the solver works without it.
    const float taSolved = TaLoweredForSolver(o, ta, totals);
    r.pH = SolvePhFromTaTc(taSolved, tc, constants, totals, o.solver);
  }
  r.scales = ConvertPhToAllScales(o.phScale, r.pH, constants, totals, r.fH);
  r.pK1 = PK(constants.K1);
  r.pK2 = PK(constants.K2);
  if (o.constantsChoice != kFreshwater) r.pKB = PK(constants.KB);
  if (o.constantsChoice != kGeosecs) r.pKW = PK(constants.KW);
  return r;
}

ScalesAndPk EvaluatePhScalesAndPk(const SampleOptions& o, float ta, float tc, float sal,
                                  ConstantSet& constants, TotalSet& totals, float t, float p) {
  // The options form of the engine: for choices 1-8 with the default boron,
  // KF and no shifts, bit for bit the page's classic computation.
  const GasFactors gas = ComputeConstants(EngineOptionsOf(o), sal, t, p, constants, totals);
  return ScalesAndPkOf(o, ta, tc, constants, totals, gas.fH);
}

SampleReport ReportSample(const SampleOptions& o, SampleState& s) {
  const SampleConditions& c = s.conditions;
  ScalesAndPk in, out;
  const KeptTables& k = s.caches.inputTables;
  const ConstantsRequest atInput{c.sal, c.tempIn, c.presIn, EngineOptionsOf(o)};
  if (k.Holds(atInput)) {
    // ComputeSample kept the input-condition tables and left those of the
    // output conditions in s: the very tables the page would compute again.
    // Except for choice 7, whose TA comes back from each solve changed in its
    // last bit, the pH solved from TA and TC at output conditions (and at
    // input conditions for pair 1) is the page's pH: the same solve of the
    // same values.
    const bool sameTa = o.constantsChoice != kPeng;
    const bool solvedFromTaTc = sameTa && o.inputPair == kPairTaTc;
    in = ScalesAndPkOf(o, s.input.ta, s.input.tc, k.constants, k.totals, k.gas.fH,
                       solvedFromTaTc ? &s.input.ph : nullptr);
    out = ScalesAndPkOf(o, s.input.ta, s.input.tc, s.constants, s.totals, s.fH, sameTa ? &s.phOut : nullptr);
  } else {
    in = EvaluatePhScalesAndPk(o, s.input.ta, s.input.tc, c.sal, s.constants, s.totals, c.tempIn, c.presIn);
    out = EvaluatePhScalesAndPk(o, s.input.ta, s.input.tc, c.sal, s.constants, s.totals, c.tempOut,
                                c.presOut);
  }
  const CarbonState atOutput{s.input.ta, s.input.tc, s.phOut, s.fco2Out, s.pco2Out};
  SampleReport report;
  report.in = ReportAt(o, in, s.input, s.derivedIn, c.tempIn, c.presIn);
  report.out = ReportAt(o, out, atOutput, s.derivedOut, c.tempOut, c.presOut);
  if (s.otherRoot) report.otherRootPh = s.otherRootPh;
  return report;
}

}  // namespace ventiq

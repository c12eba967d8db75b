// The fourth result page: the sample's pH on all four pH scales, the activity
// coefficient fH and the pK values of the main equilibria, at input and output
// conditions. Unlike the other pages it recomputes the constants and pH from TA
// and TC at both sets of conditions.
#include <string>
#include <string_view>

#include "chemistry/chemistry.h"
#include "console/console.h"
#include "sample/sample.h"
#include "screens/result_pages.h"

namespace ventiq {
namespace {

struct ScalesAndPk {
  float pH = 0;
  PhOnAllScales scales;
  float fH = 0;
  float pK1 = 0, pK2 = 0, pKW = 0, pKB = 0;
};

ScalesAndPk EvaluateAt(PhScale phScale, ConstantsChoice constantsChoice, Kso4Choice kso4Choice,
                       float ta, float tc, float sal, ConstantSet& constants, TotalSet& totals,
                       float t, float p) {
  ScalesAndPk r;
  const GasFactors gas =
      ComputeConstants(phScale, constantsChoice, kso4Choice, sal, t, p, constants, totals);
  r.fH = gas.fH;
  const float k1 = constants.K1;
  const float k2 = constants.K2;
  // Peng et al's alkalinity includes TP; the solver works without it.
  const float taSolved = constantsChoice == kPeng ? LowerTaByTp(ta, totals) : ta;
  r.pH = SolvePhFromTaTc(taSolved, tc, constants, totals);
  r.scales = ConvertPhToAllScales(phScale, r.pH, constants, totals, r.fH);
  r.pK1 = PK(k1);
  r.pK2 = PK(k2);
  if (constantsChoice != kFreshwater) r.pKB = PK(constants.KB);
  if (constantsChoice != kGeosecs) r.pKW = PK(constants.KW);
  return r;
}

constexpr std::string_view kValuePair = "      ##.###                  ##.### ";

void PrintScaleLine(Console& console, std::string_view label, float in, float out) {
  PrintText(console, label);
  PrintUsing(console, kValuePair, {in, out}, Ending::LineEnd);
}

// 10 blanks, the 6-character label, 10 blanks: the first value then stands in
// the columns of the scale lines.
void PrintPkLine(Console& console, std::string_view label, float in, float out) {
  PrintText(console, Blanks(10));
  PrintText(console, label);
  PrintText(console, Blanks(10));
  PrintUsing(console, kValuePair, {in, out}, Ending::LineEnd);
}

}  // namespace

void ShowPhScalesAndPk(Console& console, PhScale phScale, ConstantsChoice constantsChoice,
                       Kso4Choice kso4Choice, float ta, float tc, float sal,
                       ConstantSet& constants, TotalSet& totals, float tempIn, float presIn,
                       float tempOut, float presOut) {
  const ScalesAndPk in = EvaluateAt(phScale, constantsChoice, kso4Choice, ta, tc, sal, constants,
                                    totals, tempIn, presIn);
  const ScalesAndPk out = EvaluateAt(phScale, constantsChoice, kso4Choice, ta, tc, sal, constants,
                                     totals, tempOut, presOut);

  if (constantsChoice == kFreshwater) {
    PrintPkLine(console, "  pH  ", in.pH, out.pH);
    PrintText(console, "", Ending::LineEnd);
    PrintPkLine(console, "  pK1 ", in.pK1, out.pK1);
    PrintPkLine(console, "  pK2 ", in.pK2, out.pK2);
    PrintPkLine(console, "  pKW ", in.pKW, out.pKW);
    return;
  }

  PrintScaleLine(console, "       pHtot (mol/kg-SW)  ", in.scales.pHtot, out.scales.pHtot);
  PrintScaleLine(console, "       pHsws (mol/kg-SW)  ", in.scales.pHsws, out.scales.pHsws);
  PrintScaleLine(console, "       pHfree (mol/kg-SW) ", in.scales.pHfree, out.scales.pHfree);
  PrintScaleLine(console, "       pHNBS (mol/kg-H2O) ", in.scales.pHNBS, out.scales.pHNBS);
  PrintScaleLine(console, "       fH                 ", in.fH, out.fH);
  PrintText(console, "", Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  PrintText(console, "    These are on the ");
  PrintText(console, PhScaleText(phScale));
  PrintText(console, " scale ");
  PrintText(console, phScale == PhScale::Nbs ? "(mol/kg-H2O): " : "(mol/kg-SW): ",
            Ending::LineEnd);
  PrintPkLine(console, "  pK1 ", in.pK1, out.pK1);
  PrintPkLine(console, "  pK2 ", in.pK2, out.pK2);
  if (constantsChoice != kGeosecs) PrintPkLine(console, "  pKW ", in.pKW, out.pKW);
  PrintPkLine(console, "  pKB ", in.pKB, out.pKB);
}

}  // namespace ventiq

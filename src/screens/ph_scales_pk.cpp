// The fourth result page: the sample's pH on all four pH scales, the activity
// coefficient fH and the pK values of the main equilibria, at input and output
// conditions. Unlike the other pages it recomputes the constants and pH from TA
// and TC at both sets of conditions.
#include <string>
#include <string_view>

#include "chemistry/chemistry.h"
#include "console/console.h"
#include "sample/report.h"
#include "screens/result_pages.h"

namespace ventiq {
namespace {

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
  SampleOptions o;
  o.phScale = phScale;
  o.constantsChoice = constantsChoice;
  o.kso4Choice = kso4Choice;
  const ScalesAndPk in = EvaluatePhScalesAndPk(o, ta, tc, sal, constants, totals, tempIn, presIn);
  const ScalesAndPk out = EvaluatePhScalesAndPk(o, ta, tc, sal, constants, totals, tempOut, presOut);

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

// The second result page: total alkalinity split into its carbonate, borate,
// hydroxide, phosphate and silicate contributions, and total inorganic carbon
// into bicarbonate, carbonate and dissolved CO2, at input and output
// conditions. The contributions are printed as stored; the terms of the
// alkalinity without a line here (free hydrogen ion, bisulfate, fluoride) are
// not shown.
#include <string_view>

#include "base/store.h"
#include "chemistry/chemistry.h"
#include "console/console.h"
#include "number_text/format.h"
#include "screens/result_pages.h"

namespace ventiq {
namespace {

constexpr std::string_view kValuePair = "     ####.#                  ####.# ";
constexpr std::string_view kSeparator = "      ------                  ------ ";

// A contribution line: 13 blanks, the 14-character label, the two values in umol/kg-SW.
void PrintContribution(Console& console, std::string_view label, double in, double out) {
  PrintText(console, Blanks(13));
  PrintText(console, label);
  PrintUsing(console, kValuePair, {ShownPerMillion(in), ShownPerMillion(out)},
             Ending::LineEnd);
}

void PrintSeparator(Console& console) {
  PrintText(console, Blanks(26));
  PrintText(console, kSeparator, Ending::LineEnd);
}

void PrintTotal(Console& console, std::string_view label, float total) {
  PrintText(console, label);
  const float shown = ShownPerMillion(total);
  PrintUsing(console, kValuePair, {shown, shown}, Ending::LineEnd);
}

}  // namespace

void ShowAlkalinityBreakdown(Console& console, ConstantsChoice constantsChoice, float ta,
                             float tc, const DerivedResults& in, const DerivedResults& out) {
  const bool geosecs = constantsChoice == kGeosecs;
  const bool freshwater = constantsChoice == kFreshwater;
  PrintContribution(console, "C Alk         ", 2.0 * in.co3 + in.hco3, 2.0 * out.co3 + out.hco3);
  if (!freshwater) PrintContribution(console, "Boron Alk     ", in.bAlk, out.bAlk);
  if (!geosecs) PrintContribution(console, "OH            ", in.oh, out.oh);
  if (!geosecs && !freshwater) {
    PrintContribution(console, "Phos Alk      ", in.pAlk, out.pAlk);
    PrintContribution(console, "Sili Alk      ", in.siAlk, out.siAlk);
  }
  PrintSeparator(console);
  PrintTotal(console, "        Total Alkalinity:  ", ta);
  PrintText(console, "", Ending::LineEnd);
  if (geosecs) {
    PrintText(console, "        GEOSECS does not include OH, phosphate, or silicate. ",
              Ending::LineEnd);
    PrintText(console, "", Ending::LineEnd);
  }
  PrintText(console, "", Ending::LineEnd);
  PrintContribution(console, "HCO3-         ", in.hco3, out.hco3);
  PrintContribution(console, "CO3--         ", in.co3, out.co3);
  // Dissolved CO2 is what is left of TC, subtracted in this order.
  PrintContribution(console, "CO2*          ", static_cast<double>(tc) - in.hco3 - in.co3,
            static_cast<double>(tc) - out.hco3 - out.co3);
  PrintSeparator(console);
  PrintTotal(console, "        Total Inorganic C: ", tc);
}

}  // namespace ventiq

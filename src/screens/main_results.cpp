// The result header, the main results page, the notes on the constants and the
// no-solution message. These only print; they compute nothing.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/store.h"
#include "chemistry/chemistry.h"
#include "console/console.h"
#include "number_text/format.h"
#include "screens/result_pages.h"
#include "screens/screens.h"

namespace ventiq {
namespace {


// The blank at the end of each phrase is part of the text, and PrintHeaderLine puts the phrase
// straight after the pH value. Fresh gives an empty phrase, so a freshwater pH stands without a
// scale.
std::string_view ScalePhrase(PhScale phScale) {
  switch (phScale) {
    case PhScale::Total: return "on the total scale ";
    case PhScale::Seawater: return "on the seawater scale ";
    case PhScale::Free: return "on the free scale ";
    case PhScale::Nbs: return "on the NBS scale ";
    case PhScale::Fresh: return "";
  }
  // Reached only by a value outside the enumerators, since each case above returns; such a pH
  // prints without a scale.
  return "";
}

// Gas stands for fCO2 and pCO2 alike. Which of the two is shown is settled at printing time from
// co2Choice, so kGivenLines needs one row per pair and not one per gas.
enum class HeaderLine { Ta, Tc, Ph, Gas };

// Prints one given parameter on a row of its own. The amounts are scaled for display, so a TA held
// as 0.0023 mol/kg-SW reads 2300.0; pH is printed as it is.
void PrintHeaderLine(Console& console, HeaderLine line, PhScale phScale,
                     std::string_view co2Choice, const CarbonState& given) {
  switch (line) {
    case HeaderLine::Ta:
      PrintUsing(console, "TA = ####.# umol/kg-SW ", {ShownPerMillion(given.ta)}, Ending::LineEnd);
      break;
    case HeaderLine::Tc:
      PrintUsing(console, "TC = ####.# umol/kg-SW ", {ShownPerMillion(given.tc)}, Ending::LineEnd);
      break;
    case HeaderLine::Ph:
      // No line end here: the scale phrase completes the same row and ends it, even when the
      // phrase is empty.
      PrintUsing(console, "pH = #.#### ", {given.ph});
      PrintText(console, ScalePhrase(phScale), Ending::LineEnd);
      break;
    case HeaderLine::Gas:
      // Whole-text comparison in either case; any other text, an empty one included, shows the
      // fCO2 field.
      if (co2Choice == "p" || co2Choice == "P") {
        PrintUsing(console, "pCO2 = ####.# uatm ", {ShownPerMillion(given.pco2)},
                   Ending::LineEnd);
      } else {
        PrintUsing(console, "fCO2 = ####.# uatm ", {ShownPerMillion(given.fco2)},
                   Ending::LineEnd);
      }
      break;
  }
}

// The two given parameters of each input pair, rows 1 and 2 of the header.
constexpr std::array<std::array<HeaderLine, 2>, 6> kGivenLines = {{
    {HeaderLine::Ta, HeaderLine::Tc},
    {HeaderLine::Ta, HeaderLine::Ph},
    {HeaderLine::Ta, HeaderLine::Gas},
    {HeaderLine::Tc, HeaderLine::Ph},
    {HeaderLine::Tc, HeaderLine::Gas},
    {HeaderLine::Ph, HeaderLine::Gas},
}};

// These pictures rely on the length of the label before them: 16 characters for the wide one, 24
// for the narrow one. The first numbers then end in column 37 (16 + 15 + 6 and 24 + 8 + 5) and the
// second ones in column 62, so a label of another length shifts its row.
constexpr std::string_view kWidePair = "               ####.#                   ####.# ";
constexpr std::string_view kNarrowPair = "        ##.##                    ##.## ";

void PrintValuePair(Console& console, std::string_view label, std::string_view picture, float in,
                    float out) {
  PrintText(console, label);
  PrintUsing(console, picture, {in, out}, Ending::LineEnd);
}

// The precision line of each constants choice, 1 to 8.
constexpr std::array<std::string_view, 8> kPrecisionLines = {
    "Roy's K1, K2; 2s PRECISION about 2% in K1, 1.5% in K2.",
    "Goyet and Poisson's K1, K2; 2s PRECISION about 2.5% in K1, 4.5% in K2. ",
    "Hansson's K1, K2; 2s PRECISION about 3% in K1, 4% in K2. ",
    "Mehrbach's K1, K2; 2s PRECISION about 2.5% in K1, 4.5% in K2. ",
    "Dickson and Millero's K1, K2; 2s PRECISION about 4% in K1, 6% in K2. ",
    "GEOSECS choice; Mehrbach's K1, K2; 2s PRECISION about 1.2% in K1, 2.0% in K2. ",
    "Peng choice; Mehrbach's K1, K2; 2s PRECISION about 1.2% in K1, 2.0% in K2. ",
    "Freshwater; K1, K2 from Millero; 2s PRECISION about .5% in K1, .7% in K2.",
};

}  // namespace

// Clears the screen, so it must run before the body of a page, which continues from the row where
// this leaves the cursor. The rows are fixed: the two given values on 1 and 2, salinity on 3, the
// rule on 4.
void ShowResultHeader(Console& console, InputPair pair, PhScale phScale,
                      std::string_view co2Choice, const CarbonState& given,
                      const SampleConditions& conditions) {
  console.ClearScreen();
  // Pairs count from 1 and the table from 0: pair 5 reads index 4, TC and the gas. A pair outside
  // 1 to 6 makes at() throw std::out_of_range; a 0 wraps to a huge index and throws too.
  const auto& lines = kGivenLines.at(static_cast<std::size_t>(pair - 1));
  PrintHeaderLine(console, lines[0], phScale, co2Choice, given);
  PrintHeaderLine(console, lines[1], phScale, co2Choice, given);
  PrintUsing(console, "Sal = ##.## ", {conditions.sal}, Ending::LineEnd);
  if (phScale != PhScale::Fresh) {
    // Goes back up to fill the right-hand side of rows 1 and 2, beside the given values already
    // printed there.
    console.MoveCursor(1, 53);
    PrintUsing(console, "Phos =  ##.# umol/kg-SW ", {ShownPerMillion(conditions.tp)});
    console.MoveCursor(2, 53);
    PrintUsing(console, "Sili = ###.# umol/kg-SW ", {ShownPerMillion(conditions.tsi)});
    // The cursor is still on row 2 after the silicate. Ending the line from row 3 brings it to row
    // 4, where the salinity line had left it; without this the rule would overwrite the header.
    console.MoveCursor(3, 53);
    console.LineEnd();
  }
  PrintText(console, std::string(80, '-'), Ending::LineEnd);
  PrintText(console, Blanks(27));
  PrintText(console, "Input conditions:        Output conditions: ", Ending::LineEnd);
  PrintText(console, Blanks(27));
  PrintUsing(console, "Temp = ##.## deg C       Temp = ##.## deg C ",
             {conditions.tempIn, conditions.tempOut}, Ending::LineEnd);
  PrintText(console, Blanks(27));
  PrintUsing(console, "Pres = ##### dbar        Pres = ##### dbar ",
             {conditions.presIn, conditions.presOut}, Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
}

// Prints from the current cursor position, below the header. Gas values are scaled for display (an
// xCO2 of 0.0004 reads 400.0), while the Revelle factor and the saturation states are plain ratios
// and go out unscaled.
void ShowMainResults(Console& console, ConstantsChoice constantsChoice, const MainResults& in,
                     const MainResults& out) {
  PrintValuePair(console, "    fCO2 (uatm) ", kWidePair, ShownPerMillion(in.fco2),
                 ShownPerMillion(out.fco2));
  PrintValuePair(console, "    pCO2 (uatm) ", kWidePair, ShownPerMillion(in.pco2),
                 ShownPerMillion(out.pco2));
  // Has a picture of its own because the unit follows each number; the blanks are counted so that
  // the numbers start in columns 32 and 57, as in the two rows above.
  PrintUsing(console, "    xCO2 in dry air at 1 atm   ####.# ppm               ####.# ppm ",
             {ShownPerMillion(in.xco2), ShownPerMillion(out.xco2)}, Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  // GEOSECS and Peng et al take the fugacity factor as 1.
  if (constantsChoice == kGeosecs) {
    PrintText(console, "    GEOSECS does not distinguish between fCO2 and pCO2. ",
              Ending::LineEnd);
    PrintText(console, "", Ending::LineEnd);
  } else if (constantsChoice == kPeng) {
    PrintText(console, "    Peng et al do not distinguish between fCO2 and pCO2. ",
              Ending::LineEnd);
    PrintText(console, "", Ending::LineEnd);
  }
  PrintText(console, "", Ending::LineEnd);
  PrintValuePair(console, "    Revelle factor      ", kNarrowPair, in.revelle, out.revelle);
  PrintText(console, "", Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  // Fresh water has no calcium fit, so no saturation states.
  if (constantsChoice == kFreshwater) return;
  PrintValuePair(console, "    Omega for calcite   ", kNarrowPair, in.omegaCa, out.omegaCa);
  PrintValuePair(console, "    Omega for aragonite ", kNarrowPair, in.omegaAr, out.omegaAr);
}

// Follows the sensitivities on page 1, and only when these were completed; after a no-solution
// message BrowseResults returns without it.
void ShowConstantsNote(Console& console, ConstantsChoice constantsChoice) {
  PrintText(console, "", Ending::LineEnd);
  PrintText(console,
            "There will be additional uncertainties due to constants at output conditions. ",
            Ending::LineEnd);
  PrintText(console, "K0 from Weiss, 1974. Estimates of its ACCURACY vary from .2% to .5%. ",
            Ending::LineEnd);
  // Choices count from 1, so choice 8 reads index 7, the freshwater line. A choice outside 1 to 8
  // throws std::out_of_range.
  PrintText(console, kPrecisionLines.at(static_cast<std::size_t>(constantsChoice - 1)),
            Ending::LineEnd);
}

namespace {

// Why a sample has no solution: the lines between two empty ones, then the
// retry prompt, which waits for Enter.
void ShowWhyNoSolution(Console& console, std::initializer_list<std::string_view> lines) {
  PrintText(console, "", Ending::LineEnd);
  for (const std::string_view line : lines) PrintText(console, line, Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  // Keys pressed before the message appeared would otherwise answer the prompt and the explanation
  // could pass unread.
  console.DiscardPendingKeys();
  // The reply is dropped: whatever is typed, control goes back to the caller, which decides what
  // follows.
  console.ReadLine("    Please retry - hit <enter> to continue. ");
}

}  // namespace

// For pairs giving TC and a gas. With TC at 2000 and fCO2 * K0 at 2100 umol/kg-SW, HCO3 + CO3
// would have to be -100, which no sample can have.
void ShowNoSolution(Console& console) {
  ShowWhyNoSolution(console, {"    Since TC = HCO3 + CO3 + (fCO2 * K0), (fCO2 * K0) must be < TC. ",
                              "    For the combination of TC and fCO2 (or pCO2) entered this condition ",
                              "    is violated or else is so close that it becomes so when calculating ",
                              "    sensitivity to input conditions. "});
}

// An empty name gives the general wording "a result", as the sensitivity page asks for; a name
// such as "fCO2" gives "the computed fCO2".
void ShowImpossibleResult(Console& console, std::string_view name) {
  const std::string first = "    For the values entered, " +
                            (name.empty() ? std::string("a result") : "the computed " + std::string(name)) +
                            " would be below 0, which no ";
  // The list holds views, not copies, so the local string first has to live until the call
  // returns.
  ShowWhyNoSolution(console, {first, "    sample can have: there is no solution.  With TA and pH given, TA must ",
                              "    exceed the alkalinity of borate, water, phosphate and silicate at that ",
                              "    pH (or else is so close that it does not when calculating sensitivity ",
                              "    to input conditions). "});
}

}  // namespace ventiq

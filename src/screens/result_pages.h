// The bodies of the single-input result pages and the header that heads each.
#pragma once

#include <string_view>

#include "core/program_state.h"

namespace ventiq {

class Console;

// Clears the screen and prints the sample summary on rows 1 to 8: the two given
// parameters of the pair, salinity, nutrients (not for fresh water) and the
// input and output conditions. Leaves the cursor at column 1 of row 9.
void ShowResultHeader(Console& console, InputPair pair, PhScale phScale,
                      std::string_view co2Choice, const CarbonState& given,
                      const SampleConditions& conditions);

// The quantities of the main results page at one set of conditions.
struct MainResults {
  float fco2 = 0, pco2 = 0, xco2 = 0;  // atm, atm, mole fraction
  float revelle = 0, omegaCa = 0, omegaAr = 0;
};

// fCO2, pCO2, xCO2, Revelle factor and the saturation states, input and output
// conditions side by side, from the cursor on.
void ShowMainResults(Console& console, ConstantsChoice constantsChoice, const MainResults& in,
                     const MainResults& out);

// The notes on the uncertainty of the constants, from the cursor on.
void ShowConstantsNote(Console& console, ConstantsChoice constantsChoice);

// The contributions to TA and to TC at input and output conditions, from the cursor on.
void ShowAlkalinityBreakdown(Console& console, ConstantsChoice constantsChoice, float ta,
                             float tc, const DerivedResults& in, const DerivedResults& out);

// pH on all four scales, fH and the pK values at input and output conditions,
// recomputed from TA and TC. Rewrites the constants and the TB, TF and TS totals
// (they are left as computed for the output conditions).
void ShowPhScalesAndPk(Console& console, PhScale phScale, ConstantsChoice constantsChoice,
                       Kso4Choice kso4Choice, float ta, float tc, float sal,
                       ConstantSet& constants, TotalSet& totals, float tempIn, float presIn,
                       float tempOut, float presOut);

}  // namespace ventiq

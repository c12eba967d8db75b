// Single-input mode: the sample entry prompts and the four result pages.
#pragma once

#include <string_view>

#include "core/program_state.h"

namespace ventiq {

class Console;

// The conditions form (rows 1 to 14; the salinity warning on rows 15 to 17).
void EnterSampleConditions(Console& console, ConstantsChoice constantsChoice,
                           SampleConditions& conditions);
// The prompts for the given parameters, on the cursor's row.
void EnterTa(Console& console, float& ta);
void EnterTc(Console& console, float& tc);
void EnterPh(Console& console, PhScale phScale, float& ph);
void EnterFco2(Console& console, float& fco2);
void EnterPco2(Console& console, float& pco2);

// The no-solution text for pair 5, then waits for Enter.
void ShowNoSolution(Console& console);
// The no-solution text for a solve whose result (named, or "a result" for an
// empty name) would be below 0, then waits for Enter.
void ShowImpossibleResult(Console& console, std::string_view name);

// Pages through the four result pages. Returns when the user asks for another
// sample; "E" throws EndProgram with the page left on the screen.
void BrowseResults(Console& console, ProgramState& state);

}  // namespace ventiq

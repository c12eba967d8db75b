// The option menus: the options overview, the five choosers and the input-pair chooser.
#pragma once

#include <string>

#include "core/program_state.h"

namespace ventiq {

class Console;

// Returns when the user continues; "E" clears the screen and throws EndProgram.
void ShowOptionsOverview(Console& console, RunOptions& options);
void PrintCurrentOptions(Console& console, const RunOptions& options);

void ChooseInputMode(Console& console, std::string& inputMode);
void ChooseConstants(Console& console, ConstantsChoice& constantsChoice, PhScale& phScale);
void ChooseCo2Choice(Console& console, std::string& co2Choice);
void ChooseKso4(Console& console, Kso4Choice& kso4Choice);
void ChoosePhScale(Console& console, PhScale& phScale);

void ChooseInputPair(Console& console, InputPair& inputPair, const std::string& co2Choice);

}  // namespace ventiq

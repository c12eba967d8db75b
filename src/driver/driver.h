// The run driver: program start, the main loop and the sample computation.
#pragma once

#include "driver/program_state.h"

namespace ventiq {

class Console;

// Runs the program until it ends; returns the exit status (always 0).
int RunProgram(Console& console);

// Steps 1 to 13 of the sample computation. Returns false when pair 5 has no
// solution (the no-solution screen or filler line has then been shown/written).
bool SolveAtInputConditions(Console& console, ProgramState& state);
// Steps 14 to 20.
void SolveAtOutputConditions(Console& console, ProgramState& state);

// The end-of-batch question "    ANOTHER? (Y): ". Returns for another run;
// any other answer clears the screen and throws EndProgram.
void AskAnotherRun(Console& console, ProgramState& state);

// The start-up banner.
void ShowBanner(Console& console);

}  // namespace ventiq

// The run driver: program start, the main loop, the end-of-batch question and
// the banner.
#pragma once

#include "core/program_state.h"
#include "core/sample_road.h"

namespace ventiq {

class Console;

// Runs the program until it ends; returns the exit status (always 0).
int RunProgram(Console& console);

// Steps 1 to 13 of the sample computation in single-input mode: the given
// values from the prompts of the pair. Returns false when pair 5 has no
// solution (the no-solution screen has then been shown). Steps 14 to 20 are
// SolveAtOutputConditions (core/sample_road.h).
bool SolveAtInputConditions(Console& console, ProgramState& state);

// The start-up banner.
void ShowBanner(Console& console);

}  // namespace ventiq

// The sensitivity page: how the two results at input conditions and pH and
// fCO2 (or pCO2) at output conditions change when each input is stepped.
#pragma once

#include "core/program_state.h"
#include "sample/sensitivity.h"

namespace ventiq {

class Console;

// Recomputes the sample of state.options.inputPair once per stepped input and
// prints the table of changes from the cursor on. TA, TC and salinity are
// stepped in state.input and state.conditions and hold their base values again
// on return; the constants and the TB, TF and TS totals hold whatever the last
// recomputation left. Pair 5 sets state.noSolution and prints nothing when a
// stepped input has no solution.
void ShowSensitivities(Console& console, ProgramState& state);

}  // namespace ventiq

// The road of one sample inside the run: the units of the sample computation,
// each run as a step of the error trap (core/control.h), with the pieces that
// differ between the modes (the given values, the line written after the
// input solve, the report of a sample without solution) supplied by the mode.
#pragma once

#include "core/program_state.h"

namespace ventiq {

class Console;

// What single-input mode and batch mode do differently on the road.
class SampleRoadMode {
 public:
  virtual ~SampleRoadMode() = default;
  // Step 5: the two given values (typed at the prompts, or from the record).
  virtual void TakeGivenValues(Console& console, ProgramState& state) = 0;
  // Step 7: after the input solve (batch: the two computed parameters).
  virtual void AfterInputSolve(Console& console, ProgramState& state) = 0;
  // Pair 5 without solution (the screen, or a line of -999 values).
  virtual void ReportNoSolution(Console& console, ProgramState& state) = 0;
};

// Steps 1 to 13 of the sample computation. Returns false when pair 5 has no
// solution (which the mode has then reported).
bool SolveAtInputConditions(Console& console, ProgramState& state, SampleRoadMode& mode);
// Steps 14 to 20.
void SolveAtOutputConditions(Console& console, ProgramState& state);

}  // namespace ventiq

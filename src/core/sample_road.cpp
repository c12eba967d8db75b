// Every unit of the sample computation is one RunStep: a run error inside it
// abandons that unit only, the trap reports it, and on its continue choice the
// road goes on with the next unit. Where a numbered step holds several units
// that must survive each other's failure (lowering TA by TP, the solver,
// raising TA again), each is a nested step of its own, so a failed solver
// still gets TA restored.
#include "core/sample_road.h"

#include "core/control.h"

namespace ventiq {

bool SolveAtInputConditions(Console& console, ProgramState& state, SampleRoadMode& mode) {
  ProgramState& s = state;
  const SampleOptions o = SampleOptionsOf(s.options);
  const auto step = [&](auto&& unit) { RunStep(console, s, unit); };
  bool solved = true;

  step([&] { s.runStage = kStageComputing; });                 // 1
  step([&] { SetNutrientTotals(s); });                         // 2
  step([&] { SetInputConditions(s); });                        // 3
  step([&] { ComputeConstantsNow(o, s); });                    // 4
  step([&] { mode.TakeGivenValues(console, s); });             // 5
  step([&] { solved = SolveGivenPair(o, s, step); });          // 6
  if (!solved) {
    step([&] { mode.ReportNoSolution(console, s); });
    return false;
  }
  step([&] { mode.AfterInputSolve(console, s); });             // 7
  DeriveAtInput(o, s, step);                                   // 8 to 13
  return true;
}

void SolveAtOutputConditions(Console& console, ProgramState& state) {
  const SampleOptions o = SampleOptionsOf(state.options);
  SolveAtOutput(o, state, [&](auto&& unit) { RunStep(console, state, unit); });
}

}  // namespace ventiq

// Every unit of the sample computation is one RunStep: a run error inside it
// abandons that unit only, the trap reports it, and on its continue choice the
// road goes on with the next unit. Where a numbered step holds several units
// that must survive each other's failure (lowering TA by TP, the solver,
// raising TA again), each is a nested step of its own, so a failed solver
// still gets TA restored.
#include "core/sample_road.h"

#include "core/control.h"

namespace ventiq {
namespace {

// A unit of the computation as a step; a unit that fails marks the sample, so
// that a batch line never carries values the failed unit did not compute.
template <class Unit>
void RunComputationStep(Console& console, ProgramState& state, Unit&& unit) {
  RunStep(console, state, [&] {
    try {
      unit();
    } catch (const RunError&) {
      state.sampleFailed = true;
      throw;
    }
  });
}

}  // namespace

bool SolveAtInputConditions(Console& console, ProgramState& state, SampleRoadMode& mode) {
  ProgramState& s = state;
  const SampleOptions o = SampleOptionsOf(s.options);
  const auto step = [&](auto&& unit) { RunComputationStep(console, s, unit); };
  const auto modeStep = [&](auto&& body) { RunStep(console, s, body); };

  step([&] { s.runStage = kStageComputing; });  // 1
  const bool solved = SolveAtInput(o, s, step, [&] { mode.TakeGivenValues(console, s); });  // 2 to 6
  if (!solved) {
    modeStep([&] { mode.ReportNoSolution(console, s); });
    return false;
  }
  modeStep([&] { mode.AfterInputSolve(console, s); });         // 7
  DeriveAtInput(o, s, step);                                   // 8 to 13
  return true;
}

void SolveAtOutputConditions(Console& console, ProgramState& state) {
  const SampleOptions o = SampleOptionsOf(state.options);
  SolveAtOutput(o, state, [&](auto&& unit) { RunComputationStep(console, state, unit); });
}

}  // namespace ventiq

// The run driver: program start, the main loop and single-input mode's road
// of one sample.
//
// Every procedure here is written as the sequence of its numbered steps, and
// each numbered step is one RunStep call (see core/control.h): a run error
// inside a step abandons the rest of that step only, the error trap reports
// it, and on its continue choice the procedure goes on with the next step.
#include "driver/driver.h"

#include <string>

#include "batch/batch.h"
#include "console/console.h"
#include "core/control.h"
#include "core/sample_road.h"
#include "help/help.h"
#include "options/options.h"
#include "sample/impossible_values.h"
#include "screens/screens.h"

namespace ventiq {
namespace {

// The typed gas value, and the other one through the input-condition fugacity factor.
void EnterGasValue(Console& console, ProgramState& state) {
  if (state.options.co2Choice == "f") {
    RunStep(console, state, [&] { EnterFco2(console, state.workFco2); });
    RunStep(console, state, [&] { Pco2FromFco2(state); });
  } else if (state.options.co2Choice == "p") {
    RunStep(console, state, [&] { EnterPco2(console, state.workPco2); });
    RunStep(console, state, [&] { Fco2FromPco2(state); });
  }
}

// Single-input mode on the road of a sample: the prompts of the pair, in the
// order of the pair, and the no-solution screen.
class SingleInputMode : public SampleRoadMode {
 public:
  void TakeGivenValues(Console& console, ProgramState& state) override {
    const InputPair pair = state.options.inputPair;
    if (pair < kPairTaTc || pair > kPairPhFco2) return;
    for (const GivenKind kind : GivenKindsOf(pair)) {
      RunStep(console, state, [&] {
        switch (kind) {
          case GivenKind::Ta: EnterTa(console, state.input.ta); break;
          case GivenKind::Tc: EnterTc(console, state.input.tc); break;
          case GivenKind::Ph: EnterPh(console, state.options.phScale, state.workPh); break;
          case GivenKind::Gas: EnterGasValue(console, state); break;
          case GivenKind::Co2:  // pairs beyond the chooser's six
          case GivenKind::Hco3:
          case GivenKind::Co3: break;
        }
      });
    }
  }
  void AfterInputSolve(Console&, ProgramState&) override {}
  void ReportNoSolution(Console& console, ProgramState& state) override {
    if (HasNoSolution(state)) {
      ShowNoSolution(console);
    } else {
      ShowImpossibleResult(console, ImpossibleValueName(ImpossibleResult(state)));
    }
  }
};

// Main loop step 6: one sample typed at the keyboard.
void RunSingleSample(Console& console, ProgramState& state) {
  bool solved = true;
  RunStep(console, state,
          [&] { EnterSampleConditions(console, state.options.constantsChoice, state.conditions); });
  RunStep(console, state, [&] { solved = SolveAtInputConditions(console, state); });
  if (!solved) return;  // back to step 1 of the main loop
  RunStep(console, state, [&] { SolveAtOutputConditions(console, state); });
  RunStep(console, state, [&] { BrowseResults(console, state); });
}

// One pass of the main loop.
void RunMainLoopPass(Console& console, ProgramState& state) {
  // 1. The next sample's defaults are the last sample's values at input conditions.
  RunStep(console, state, [&] {
    state.workPh = state.input.ph;
    state.workFco2 = state.input.fco2;
    state.workPco2 = state.input.pco2;
  });
  // 2.
  RunStep(console, state, [&] { state.runStage = kStageMenus; });
  // 3.
  RunStep(console, state, [&] { ShowOptionsOverview(console, state.options); });
  // 4.
  RunStep(console, state,
          [&] { ChooseInputPair(console, state.options.inputPair, state.options.co2Choice); });
  // 5.
  if (IsBatchMode(state.options)) {
    RunStep(console, state, [&] { RunBatchBranch(console, state); });
    return;
  }
  // 6.
  RunStep(console, state, [&] { RunSingleSample(console, state); });
}

[[noreturn]] void RunMainLoop(Console& console, ProgramState& state) {
  for (;;) {
    try {
      // The pass as a whole is a step too, so that nothing between its steps
      // can escape the trap.
      RunStep(console, state, [&] { RunMainLoopPass(console, state); });
    } catch (const RestartMainLoop&) {
      // The trap has closed every file; the next pass starts at step 1.
    } catch (const RunError&) {
      // A failure inside the trap's own dialog at the outermost level: start
      // the pass again, as the trap's restart would.
      state.files.CloseAll();
    }
  }
}

}  // namespace

bool SolveAtInputConditions(Console& console, ProgramState& state) {
  SingleInputMode mode;
  return SolveAtInputConditions(console, state, mode);
}

int RunProgram(Console& console) {
  ProgramState state;
  try {
    try {
      // 1. The trap is armed: from here on every step runs inside RunStep.
      // 2.
      RunStep(console, state, [&] { ShowBanner(console); });
      // 3.
      RunStep(console, state, [&] {
        state.helpTopic = "General";
        ShowHelp(console, state.helpTopic);
      });
      // 4.
      RunStep(console, state, [&] { SetDefaults(state); });
    } catch (const RestartMainLoop&) {
      // A restart chosen during start-up leads to the main loop as well; the
      // state already holds its start values.
    }
    // 5.
    RunMainLoop(console, state);
  } catch (const EndProgram&) {
    // Whoever ended the program has left the screen as it should stay.
  } catch (const InputExhausted&) {
    // The answers have run out: end as "E" at the options overview does.
    console.ClearScreen();
  }
  state.files.CloseAll();
  return 0;
}

}  // namespace ventiq

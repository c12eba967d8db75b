/*
 * Translates the run options for the sample computation and sets the start values of a run.
 */
#include "core/program_state.h"

namespace ventiq {

SampleOptions SampleOptionsOf(const RunOptions& options) {
  SampleOptions o;
  o.constantsChoice = options.constantsChoice;
  o.kso4Choice = options.kso4Choice;
  o.phScale = options.phScale;
  o.inputPair = options.inputPair;
  o.pco2Given = options.co2Choice == "p";
  return o;
}

// Leaves files, runStage and the work values alone; step 1 of the main loop copies pH, fCO2 and
// pCO2 from input.
void SetDefaults(ProgramState& state) {
  state.options = RunOptions{};
  state.batch = BatchSettings{};
  state.conditions = SampleConditions{};
  // The singles nearest to 2300 and 2100 umol/kg-SW, pH 7.9 and 600 uatm.
  state.input = CarbonState{0.0023f, 0.0021f, 7.9f, 0.0006f, 0.0006f};
}

}  // namespace ventiq

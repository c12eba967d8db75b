// The batch branch of the main loop: set-up, the two files, one result line
// per record, and the question whether to run again. Each numbered step is a
// RunStep, so that the error trap's continue resumes with the next step.
#include "batch/batch.h"
#include "batch/batch_output.h"
#include "batch/batch_reader.h"
#include "driver/console/console.h"
#include "driver/control.h"
#include "driver/driver.h"

namespace ventiq {

void RunBatchBranch(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  state.files.CloseAll();

  step([&] { RunBatchSetup(console, state.batch); });  // 1
  state.runStage = 1;                                  // 2
  step([&] { OpenBatchInput(state); });
  step([&] { SkipHeaderLines(state); });
  state.runStage = 2;  // 3
  step([&] { OpenBatchOutput(console, state); });
  step([&] { WriteBatchHeader(console, state); });
  state.recordNumber = 1;  // 4
  state.files.recordsRead = 0;
  for (;;) {
    state.runStage = 3;  // 5
    bool atEnd = false;
    step([&] { atEnd = BatchInputAtEnd(state); });
    if (atEnd) break;
    state.skipSample = false;  // 6
    step([&] { ReadBatchRecord(console, state); });
    state.recordNumber = static_cast<std::int16_t>(state.recordNumber + 1);
    ++state.files.recordsRead;
    if (state.skipSample) continue;
    if (state.options.constantsChoice == 6) {  // 7: GEOSECS leaves out phosphate and silicate
      state.conditions.tp = 0;
      state.conditions.tsi = 0;
    }
    step([&] {  // 8
      if (SolveAtInputConditions(console, state)) {
        SolveAtOutputConditions(console, state);
        WriteResultTail(console, state);
      }
    });
  }
  step([&] { CloseBatchFiles(state); });  // 9
  step([&] { AskAnotherRun(console, state); });
}

}  // namespace ventiq

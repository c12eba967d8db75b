// The batch branch of the main loop: set-up, the two files, one result line
// per record, and the question whether to run again. Each numbered step is a
// RunStep, so that the error trap's continue resumes with the next step.
#include "batch/batch.h"
#include "batch/batch_output.h"
#include "batch/batch_reader.h"
#include "console/console.h"
#include "core/control.h"
#include "core/sample_road.h"

namespace ventiq {
namespace {

// Batch mode on the road of a sample: the given values come from the record,
// the two parameters computed at input conditions are written after the
// input solve, and a sample without solution gets a line of -999 values. A
// sample whose computation failed (the trap continued) gets the missing-value
// designator for every result still to be written, and lineEnded tells the
// branch that its line is complete.
class BatchMode : public SampleRoadMode {
 public:
  explicit BatchMode(bool& lineEnded) : lineEnded_(lineEnded) {}
  void TakeGivenValues(Console&, ProgramState& state) override { ventiq::TakeGivenValues(state); }
  void AfterInputSolve(Console& console, ProgramState& state) override {
    if (state.sampleFailed) {
      FillWithDesignator(console, state);
    } else {
      WritePairValues(console, state);
    }
  }
  void ReportNoSolution(Console& console, ProgramState& state) override {
    if (state.sampleFailed) {
      FillWithDesignator(console, state);
    } else {
      lineEnded_ = true;
      WriteFillerLine(console, state, kNoSolution, FillerCount(state.batch));
    }
  }

 private:
  void FillWithDesignator(Console& console, ProgramState& state) {
    lineEnded_ = true;
    state.flagValue = state.batch.mvd;
    WriteFillerLine(console, state, state.batch.mvd, FillerCount(state.batch));
  }
  bool& lineEnded_;
};

}  // namespace

bool SolveRecordAtInputConditions(Console& console, ProgramState& state) {
  bool lineEnded = false;
  BatchMode mode(lineEnded);
  return SolveAtInputConditions(console, state, mode);
}

void RunBatchBranch(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  state.files.CloseAll();

  step([&] { RunBatchSetup(console, state.batch); });  // 1
  state.runStage = kStageOpeningInput;                 // 2
  step([&] { OpenBatchInput(state); });
  step([&] { SkipHeaderLines(state); });
  state.runStage = kStageOpeningOutput;  // 3
  step([&] { OpenBatchOutput(console, state); });
  step([&] { WriteBatchHeader(console, state); });
  state.recordNumber = 1;  // 4
  state.files.recordsRead = 0;
  for (;;) {
    state.runStage = kStageReading;  // 5
    bool atEnd = false;
    step([&] { atEnd = BatchInputAtEnd(state); });
    if (atEnd) break;
    state.skipSample = false;  // 6
    step([&] { ReadBatchRecord(console, state); });
    state.recordNumber = static_cast<std::int16_t>(state.recordNumber + 1);
    ++state.files.recordsRead;
    if (state.skipSample) continue;
    if (state.options.constantsChoice == kGeosecs) {  // 7: GEOSECS leaves out phosphate and silicate
      state.conditions.tp = 0;
      state.conditions.tsi = 0;
    }
    step([&] {  // 8
      state.sampleFailed = false;
      bool lineEnded = false;
      BatchMode mode(lineEnded);
      if (SolveAtInputConditions(console, state, mode)) {
        SolveAtOutputConditions(console, state);
        if (!lineEnded) WriteResultTail(console, state);
      }
    });
  }
  step([&] { CloseBatchFiles(state); });  // 9
  step([&] { AskAnotherRun(console, state); });
}

void AskAnotherRun(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  step([&] { console.DiscardPendingKeys(); });  // 1
  step([&] {                                    // 2: rows 23 and 24 blank, no scroll
    console.MoveCursor(23, 1);
    PrintText(console, Blanks(80), Ending::LineEnd);
    PrintText(console, Blanks(80));
  });
  step([&] {  // 3
    console.MoveCursor(24, 1);
    state.answer = console.ReadLine("    ANOTHER? (Y): ");
  });
  step([&] {  // 4
    if (!state.answer.empty() && state.answer != "y" && state.answer != "Y") {
      console.ClearScreen();
      throw EndProgram{};
    }
  });
}

}  // namespace ventiq

// The batch branch of the main loop: set-up, the two files, one result line
// per record, and the question whether to run again. Each numbered step is a
// RunStep, so that the error trap's continue resumes with the next step.
#include "batch/batch.h"

#include <exception>
#include <new>

#include "batch/batch_output.h"
#include "batch/batch_reader.h"
#include "batch/record_pipeline.h"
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

// Steps 6 to 8 for a record the pipeline computed without a failure: the
// same steps, writing its pieces. A trap met while a piece is written sees
// the run state as the road of a sample leaves it at that point.
void WriteCleanRecord(Console& console, ProgramState& state, RecordPipeline& pipeline, const RecordTurn& turn) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  const auto writeStep = [&](RecordPoint point, auto&& write) {
    RunStep(console, state, [&] {
      try {
        write();
      } catch (const RunError&) {
        pipeline.SyncState(state, point);
        throw;
      } catch (const std::bad_alloc&) {
        pipeline.SyncState(state, point);
        throw;
      }
    });
  };
  pipeline.BeginCleanRecord(state, turn);
  step([&] {  // 6: the record read, its echo written
    writeStep(RecordPoint::AsRead, [&] { WriteEchoPiece(console, state, turn.echo); });
  });
  state.recordNumber = static_cast<std::int16_t>(state.recordNumber + 1);
  ++state.files.recordsRead;
  step([&] {  // 8
    state.sampleFailed = false;
    state.runStage = kStageComputing;
    writeStep(RecordPoint::InputSolved, [&] { WritePairPiece(console, state, turn.pair); });
    writeStep(RecordPoint::Done, [&] { WriteTailPieces(console, state, turn.tail, turn.flag); });
  });
}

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
  RecordPipeline pipeline(state);
  for (;;) {
    // An input that may wait for its writer (a FIFO, a device, a pipe):
    // what is written so far reaches the output before the wait, so that a
    // reader of the output sees each line as its record comes.
    if (!BatchInput(state).IsRegularFile()) step([&] { state.files.output->FlushWholeLines(); });
    state.runStage = kStageReading;  // 5
    bool atEnd = false;
    RecordTurn* turn = nullptr;
    step([&] {
      turn = &pipeline.NextTurn(BatchInput(state), state.files.layout);
      if (turn->endTestFailure) {
        pipeline.SyncState(state);
        std::rethrow_exception(turn->endTestFailure);
      }
      atEnd = turn->atEnd;
    });
    if (atEnd) break;
    state.skipSample = false;  // 6
    if (turn != nullptr && turn->clean) {
      WriteCleanRecord(console, state, pipeline, *turn);
      continue;
    }
    pipeline.SyncState(state);
    step([&] {
      if (turn != nullptr) {
        ReadBatchRecord(console, state, turn->fields, turn->readFailure);
      } else {
        RecordFields fields;
        std::exception_ptr failure;
        try {
          pipeline.ReadRecord(BatchInput(state), state.files.layout, fields);
        } catch (const RunError&) {
          failure = std::current_exception();
        } catch (const std::bad_alloc&) {
          failure = std::current_exception();
        }
        ReadBatchRecord(console, state, fields, failure);
      }
    });
    state.recordNumber = static_cast<std::int16_t>(state.recordNumber + 1);
    ++state.files.recordsRead;
    if (state.skipSample) continue;
    ApplyChoiceRules(state.options.constantsChoice, state.conditions);  // 7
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
  pipeline.SyncState(state);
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

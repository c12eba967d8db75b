// The record pipeline of a batch run. The main thread reads the turns of the
// record loop ahead from the input file (the end test, then the record), in
// blocks of the ordered block pipeline (base/ordered_pipeline.h); worker
// threads compute each record the way the road of a sample
// does and make the pieces of its line; the main thread takes the turns back
// in the order of the file and writes them. So the output, the screen and
// every trap are those of a run that computes record after record, and
// nothing of a record is written before everything in front of it is.
//
// A record that computes without any failure (the common case) is written
// from its pieces, and its values reach the run state only when something
// looks at them: a trap met while writing it, the next record that takes the
// road of a sample, or the end of the run. The state after such a record
// depends on that record alone, so the pipeline keeps the values of the last
// two and computes them again then (SyncState). Every other record (a read
// failure, a missing given value, a failed unit, no solution) takes the road
// of a sample on the main thread, with its error-trap steps, from the state
// the records before it left.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "records/record_reader.h"

namespace ventiq {

class BatchInputFile;

// One turn of the record loop as the input gave it.
struct RecordTurn {
  bool atEnd = false;                 // the end test found no byte left
  std::exception_ptr endTestFailure;  // what the end test raised (it then read on)
  RecordFields fields;                // the record read after the end test
  std::exception_ptr readFailure;     // what the read raised, after reading fields
  // The record computed without any failure: its line is the four pieces.
  bool clean = false;
  std::array<float, kRecordNumbers> values{};
  std::string echo, pair, tail, flag;
};

// How far the run state holds a record written from its pieces: as the road
// of a sample leaves it after the read of the record, the missing-value rules
// (and choice 6's nutrients), the input solve, or the whole computation.
enum class RecordPoint { None, AsRead, RulesApplied, InputSolved, Done };

class RecordPipeline {
 public:
  // The options and batch settings of the run are taken from state now.
  explicit RecordPipeline(const ProgramState& state);
  ~RecordPipeline();
  RecordPipeline(const RecordPipeline&) = delete;
  RecordPipeline& operator=(const RecordPipeline&) = delete;

  // The next turn of the loop, read ahead from input (whose records lie on
  // its lines as layout says) as room allows. Valid until the next call.
  RecordTurn& NextTurn(BatchInputFile& input, RecordLayout& layout);

  // The next record read here, after what the turns have read (when the
  // turns cannot be had, as after a lack of memory the trap continued from).
  void ReadRecord(BatchInputFile& input, RecordLayout& layout, RecordFields& fields);

  // A clean record begins to be written from its pieces.
  void BeginCleanRecord(ProgramState& state, const RecordTurn& turn);
  // The run state as the road of a sample leaves it at point of the clean
  // record being written (all of it for the records before).
  void SyncState(ProgramState& state, RecordPoint point = RecordPoint::Done);

 private:
  struct Block;
  struct Job;
  class Pipeline;
  struct Pending {
    std::array<float, kRecordNumbers> values{};
    RecordPoint reached = RecordPoint::None;
    bool present = false;
  };

  void Apply(ProgramState& state, Pending& record, RecordPoint point) const;

  SampleOptions options_;
  BatchSettings batch_;
  std::unique_ptr<Job> job_;
  std::unique_ptr<Pipeline> pipeline_;
  Block* current_ = nullptr;
  std::size_t next_ = 0;  // the next turn of current_
  RecordTurn endTurn_;  // the turn at the end of the input
  Pending previous_, record_;
};

}  // namespace ventiq

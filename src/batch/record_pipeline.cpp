#include "batch/record_pipeline.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "base/ordered_pipeline.h"
#include "batch/batch.h"
#include "batch/batch_reader.h"
#include "files/file_io.h"
#include "records/line_chunks.h"
#include "records/result_line.h"
#include "sample/impossible_values.h"

namespace ventiq {
namespace {

// Turns per block read here: enough to keep every core busy while the main
// thread writes (the main thread is the slower side). A chunk of lines gives
// as many records at most, and the blank end of the input after them.
constexpr std::size_t kBlockTurns = kChunkLines;

}  // namespace

struct RecordPipeline::Block {
  std::vector<RecordTurn> turns = std::vector<RecordTurn>(kBlockTurns + 1);
  std::size_t used = 0;
  // Where the records fill one line each: a chunk of lines, scanned into
  // turns by the worker.
  std::string chunk;
  bool chunked = false;
  bool lastChunk = false;
};

namespace {

// A worker's computation of the records of a block: the units of the road
// of a sample, straight through, as the run state would go through them.
struct ComputeRecords {
  SampleOptions options;
  BatchSettings batch;

  template <class Block>
  void operator()(Block& block, SampleState& s) const {
    if (block.chunked) Scan(block);
    for (std::size_t i = 0; i < block.used; ++i) Compute(block.turns[i], s);
  }

  // The turns of a chunk: a record each (the end test found bytes left),
  // and at the end of the input the blank end after them, as a turn of its
  // own as the reading gives it.
  template <class Block>
  void Scan(Block& block) const {
    const ChunkScan scan = ScanChunk(block.chunk, block.lastChunk, batch.idFields, [&](std::size_t i) -> RecordFields& {
      if (i == block.turns.size()) block.turns.emplace_back();
      RecordTurn& turn = block.turns[i];
      turn.atEnd = false;
      turn.endTestFailure = nullptr;
      turn.readFailure = nullptr;
      turn.clean = false;
      return turn.fields;
    });
    block.used = scan.records + (scan.blankEnd ? 1 : 0);
  }

  void Compute(RecordTurn& turn, SampleState& s) const {
    turn.clean = false;
    if (turn.atEnd || turn.readFailure) return;
    ConvertRecord(turn.fields);
    // Fields dropped from the record's line flag it: the road of a sample does that.
    if (turn.fields.error != 0 || turn.fields.droppedFields > 0) return;
    const float mvd = batch.mvd;
    turn.values = ValuesAsRead(turn.fields, mvd);
    SampleConditions c = ConditionsAsRead(turn.values);
    float flag = 0;
    const float given1 = turn.values[kGiven1], given2 = turn.values[kGiven2];
    if (given1 == mvd || given2 == mvd) return;
    try {
      ApplyMissingValueRules(c, mvd, flag);
      // A value no sample can have takes the road of a sample, which writes it as missing.
      if (ImpossibleInput(options, c, given1, given2) != ImpossibleValue::None) return;
      const auto given = [&] { TakeGivenValues(options, s, given1, given2); };
      const auto writePair = [&] {  // step 7
        turn.pair.clear();
        if (!PairPicture(options.inputPair).empty()) AppendPairValues(turn.pair, options, JustSolved(s));
      };
      if (RunSampleRoad(options, c, s, given, writePair) == SampleOutcome::NoSolution) return;
      turn.tail.clear();
      AppendResultTail(turn.tail, options, s);
    } catch (const RunError&) {
      return;
    } catch (const std::bad_alloc&) {
      return;
    }
    turn.echo.clear();
    AppendEcho(turn.echo, turn.fields, turn.values);
    turn.flag.clear();
    if (batch.mvFlag == "Y") AppendFlagField(turn.flag, flag);
    turn.clean = true;
  }
};

}  // namespace

// The blocks of turns through the ordered block pipeline: the main thread
// reads them from the input NextTurn was given, the workers compute them.
struct RecordPipeline::Job {
  using Block = RecordPipeline::Block;
  using State = SampleState;
  ComputeRecords compute;
  int idFields = 0;
  // The input file, as the reading takes it (chunks of lines, or turns read
  // here), from the first NextTurn on.
  std::optional<LineChunker<BatchInputFile>> source;
  RecordLayout* layout = nullptr;

  ReadEnd Read(Block& block);
  bool TakeChunk(Block& block);
  bool WouldWait() const { return source->WouldWait(); }
  void Process(Block& block, SampleState& s) const { compute(block, s); }
};

class RecordPipeline::Pipeline : public OrderedPipeline<Job> {
  using OrderedPipeline::OrderedPipeline;
};

RecordPipeline::RecordPipeline(const ProgramState& state)
    : options_(SampleOptionsOf(state.options)),
      batch_(state.batch),
      job_(std::make_unique<Job>(Job{ComputeRecords{options_, batch_}, batch_.idFields, std::nullopt, nullptr})),
      pipeline_(std::make_unique<Pipeline>(*job_, WorkersOnEveryCore())) {}

RecordPipeline::~RecordPipeline() = default;

// The turns of the loop as the run would meet them: the end test, then (when
// bytes are left) one record. What the end test or the read raises is kept
// with its turn, and the reading goes on where it stopped, as the run does
// after the trap's continue; a signal ends the run at once. An input that
// would wait for its writer (a FIFO, a device) ends the block, so that the
// records that have come are written before the next is waited for.
ReadEnd RecordPipeline::Job::Read(Block& block) {
  block.used = 0;
  block.chunked = block.lastChunk = false;
  if (layout->lines == RecordLayout::Lines::OnePerLine && TakeChunk(block)) {
    return block.lastChunk ? ReadEnd::Last : ReadEnd::More;
  }
  LineChunker<BatchInputFile>& input = *source;
  while (block.used < kBlockTurns) {
    if (block.used > 0 && input.WouldWait()) return ReadEnd::More;
    RecordTurn& turn = block.turns[block.used++];
    turn.atEnd = false;
    turn.endTestFailure = nullptr;
    turn.readFailure = nullptr;
    turn.clean = false;
    try {
      turn.atEnd = input.Peek() == kEndOfBytes;
    } catch (const RunError&) {
      turn.endTestFailure = std::current_exception();
    } catch (const std::bad_alloc&) {
      turn.endTestFailure = std::current_exception();
    }
    if (turn.atEnd) return ReadEnd::Last;
    try {
      ScanRecord(input, idFields, *layout, turn.fields);
    } catch (const std::bad_alloc&) {
      // The read stopped inside the record: what it read stays, unconverted.
      // The block ends here, and nothing more is read ahead until the run
      // has met this failure (its trap may end the run): each read that
      // fails so would hold memory, and its exception, while the run is
      // short of both.
      turn.readFailure = std::current_exception();
      turn.fields.numbers.fill(0);
      turn.fields.present.fill(false);
      return ReadEnd::Held;
    }
  }
  return ReadEnd::More;
}

// A chunk of lines into block; false when the turns are read here instead. A
// failed read there is met by the turns read after it, at its place.
bool RecordPipeline::Job::TakeChunk(Block& block) {
  ChunkTaken taken = ChunkTaken::Serial;
  try {
    taken = source->TakeLines(block.chunk);
  } catch (const RunError&) {
  } catch (const std::bad_alloc&) {
  }
  if (taken == ChunkTaken::Serial) return false;
  block.chunked = true;
  block.lastChunk = taken == ChunkTaken::Last;
  return true;
}

void RecordPipeline::ReadRecord(BatchInputFile& input, RecordLayout& layout, RecordFields& fields) {
  if (!job_->source) job_->source.emplace(input, batch_.idFields);
  ParseRecord(*job_->source, batch_.idFields, layout, fields);
}

RecordTurn& RecordPipeline::NextTurn(BatchInputFile& input, RecordLayout& layout) {
  if (current_ != nullptr && next_ < current_->used) return current_->turns[next_++];
  if (!job_->source) job_->source.emplace(input, batch_.idFields);
  job_->layout = &layout;
  current_ = pipeline_->Next();
  next_ = 0;
  if (current_ == nullptr || current_->used == 0) {  // nothing left: the end test finds the end again
    current_ = nullptr;
    endTurn_ = RecordTurn{};
    endTurn_.atEnd = true;
    return endTurn_;
  }
  return current_->turns[next_++];
}

void RecordPipeline::BeginCleanRecord(ProgramState& state, const RecordTurn& turn) {
  if (record_.present && record_.reached != RecordPoint::None) {
    // A trap brought the record before part of the way: the rest of it now.
    Apply(state, record_, RecordPoint::Done);
  }
  previous_ = record_.reached == RecordPoint::None ? record_ : Pending{};
  record_ = {turn.values, RecordPoint::None, true};
}

void RecordPipeline::SyncState(ProgramState& state, RecordPoint point) {
  if (previous_.present) Apply(state, previous_, RecordPoint::Done);
  previous_ = {};
  if (record_.present) Apply(state, record_, point);
}

// The steps of the road of a sample for a record that computed without a
// failure, from where the state holds it to point, straight through.
void RecordPipeline::Apply(ProgramState& state, Pending& record, RecordPoint point) const {
  const RunDirectly step;
  const auto& v = record.values;
  for (auto at = static_cast<int>(record.reached) + 1; at <= static_cast<int>(point); ++at) {
    switch (static_cast<RecordPoint>(at)) {
      case RecordPoint::AsRead:
        state.conditions = ConditionsAsRead(v);
        state.given1 = v[kGiven1];
        state.given2 = v[kGiven2];
        break;
      case RecordPoint::RulesApplied:
        ApplyMissingValueRules(state.conditions, batch_.mvd, state.flagValue);
        ApplyChoiceRules(options_.constantsChoice, state.conditions);
        break;
      case RecordPoint::InputSolved:
        SolveAtInput(options_, state, step, [&] { TakeGivenValues(state); });
        break;
      case RecordPoint::Done:
        DeriveAtInput(options_, state, step);
        SolveAtOutput(options_, state, step);
        break;
      case RecordPoint::None: break;
    }
  }
  if (point > record.reached) record.reached = point;
  if (record.reached == RecordPoint::Done) record.present = false;
}

}  // namespace ventiq

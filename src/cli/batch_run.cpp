#include "cli/batch_run.h"

#include <iostream>

#include "base/run_error.h"
#include "cli/batch_blocks.h"
#include "base/ordered_pipeline.h"
#include "records/record_layout.h"

namespace ventiq::cli {
namespace {

// Writes one finished block; false when the run stops after it.
bool WriteBlock(const Block& block, OutputFile& output, RunTotals& totals) {
  output.WriteLines(block.text);
  if (!block.warnings.empty()) {
    // One write for the block's warnings: standard error is unbuffered.
    std::string text;
    for (const std::string& warning : block.warnings) {
      text += "ventiq batch: warning: ";
      text += warning;
      text += '\n';
    }
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  totals.records += static_cast<long long>(block.used);
  totals.outOfRange += block.outOfRange;
  if (totals.firstOutOfRange.empty()) totals.firstOutOfRange = block.firstOutOfRange;
  if (block.failed) totals.warned = true;
  if (block.readFailed) {
    totals.readFailed = true;
    totals.readError = block.readError;
  }
  if (block.stopped) {
    totals.stopped = true;
    return false;
  }
  return !block.endOfInput;
}

// The blocks of the run through the ordered block pipeline: the calling
// thread scans, the workers convert, compute and format.
struct BatchJob {
  using Block = cli::Block;
  using State = SampleState;
  const BatchConfig& c;
  BatchInputFile& input;
  RecordLayout layout;
  long long next = 1;  // the number of the next record

  ReadEnd Read(Block& block) {
    block.firstRecord = next;
    block.endOfInput = block.readFailed = false;
    ParseBlock(c, input, layout, block);
    next += static_cast<long long>(block.used);
    return block.endOfInput ? ReadEnd::Last : ReadEnd::More;
  }
  bool WouldWait() const { return input.WouldWait(); }
  void Process(Block& block, SampleState& s) const { ProcessBlock(c, block, s); }
};

}  // namespace

void RunBlocks(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals,
               ProgressLine& progress) {
  BatchJob job{c, input, {}};
  // -j 1: the calling thread computes too.
  OrderedPipeline<BatchJob> pipeline(job, c.jobs > 1 ? c.jobs : 0);
  const auto whileWaiting = [&] {
    output.FlushWholeLines();
    progress.Update(totals.records, input.BytesTaken());
  };
  while (const Block* block = pipeline.Next(whileWaiting)) {
    const bool more = WriteBlock(*block, output, totals);
    progress.Update(totals.records, input.BytesTaken());
    if (!more) break;
  }
}

}  // namespace ventiq::cli

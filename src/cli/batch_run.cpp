#include "cli/batch_run.h"

#include <iostream>

#include "base/run_error.h"
#include "cli/batch_blocks.h"
#include "cli/ordered_run.h"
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

// The threaded run: the reader thread scans, the workers convert, compute
// and format, the calling thread writes in order (cli/ordered_run.h).
struct BatchJob {
  using Block = cli::Block;
  using State = SampleState;
  const BatchConfig& c;
  BatchInputFile& input;
  RecordLayout layout;  // read by the reader thread alone

  void Read(Block& block, long long first) {
    block.firstRecord = first;
    block.endOfInput = block.readFailed = false;
    ParseBlock(c, input, layout, block);
  }
  static long long Rows(const Block& block) { return static_cast<long long>(block.used); }
  static bool AtEnd(const Block& block) { return block.endOfInput; }
  void Process(Block& block, SampleState& s) const { ProcessBlock(c, block, s); }
};

}  // namespace

void RunInline(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals, ProgressLine& progress) {
  SampleState s;
  Block block;
  RecordLayout layout;
  for (bool more = true; more;) {
    block.firstRecord = totals.records + 1;
    ParseBlock(c, input, layout, block);
    ProcessBlock(c, block, s);
    more = WriteBlock(block, output, totals);
    progress.Update(totals.records, input.BytesTaken());
    if (more && input.WouldWait()) output.FlushWholeLines();
  }
}

bool RunThreaded(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals,
                 ProgressLine& progress) {
  BatchJob job{c, input, {}};
  OrderedRun<BatchJob> run(job, input, c.jobs);
  const bool ran = run.Run(
      [&](const Block& block) {
        const bool more = WriteBlock(block, output, totals);
        progress.Update(totals.records, run.BytesTaken());
        return more;
      },
      [&] {
        output.FlushWholeLines();
        progress.Update(totals.records, run.BytesTaken());
      });
  if (ran && run.OutOfMemory() && !totals.stopped && !totals.readFailed) {
    totals.readFailed = true;
    totals.readError = kOutOfMemory;
  }
  return ran;
}

}  // namespace ventiq::cli

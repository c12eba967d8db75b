#include "cli/batch_run.h"

#include <iostream>

#include "base/ordered_pipeline.h"
#include "base/run_error.h"
#include "cli/batch_blocks.h"
#include "records/record_layout.h"

namespace ventiq::cli {
namespace {

// Writes one finished block; false when the run stops after it.
bool WriteBlock(const Block& block, OutputFile& output, RunTotals& totals) {
  output.WriteLines(block.text);
  const auto described = [&](const BlockWarning& warning) {
    return "record " + std::to_string(totals.records + 1 + static_cast<long long>(warning.record)) + warning.text;
  };
  if (!block.warnings.empty()) {
    // One write for the block's warnings: standard error is unbuffered.
    std::string text;
    for (const BlockWarning& warning : block.warnings) {
      text += "ventiq batch: warning: ";
      text += described(warning);
      text += '\n';
    }
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  if (totals.firstOutOfRange.empty() && block.firstOutOfRange) {
    totals.firstOutOfRange = described(*block.firstOutOfRange);
  }
  totals.records += static_cast<long long>(block.used);
  totals.outOfRange += block.outOfRange;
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
// thread takes them from the input (chunks of lines, or records scanned
// there), the workers scan the chunks, convert, compute and format.
struct BatchJob {
  using Block = cli::Block;
  using State = SampleState;
  const BatchConfig& c;
  BatchSource input;
  RecordLayout layout;

  ReadEnd Read(Block& block) {
    block.endOfInput = block.readFailed = false;
    ReadBlock(c, input, layout, block);
    return block.endOfInput ? ReadEnd::Last : ReadEnd::More;
  }
  bool WouldWait() const { return input.WouldWait(); }
  void Process(Block& block, SampleState& s) const { ProcessBlock(c, block, s); }
};

}  // namespace

void RunBlocks(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals,
               ProgressLine& progress) {
  BatchJob job{c, BatchSource(input, c.idFields), {}};
  // One thread: the serial scan straight from the input, where chunks would
  // be scanned on the same thread after a copy.
  if (c.jobs <= 1) job.input.ScanSerially();
  WriteBlocksInOrder(
      job, c.jobs, input, output, progress, [&](const Block& block) { return WriteBlock(block, output, totals); },
      [&] { return totals.records; });
}

}  // namespace ventiq::cli

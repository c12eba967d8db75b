// The run of `ventiq batch` over the blocks of its input: the calling thread
// scans them and writes the finished blocks in input order, the workers
// convert, compute and format them (base/ordered_pipeline.h).
#pragma once

#include <string>

#include "cli/batch_command.h"
#include "cli/command_output.h"
#include "files/file_io.h"

namespace ventiq::cli {

struct RunTotals {
  long long records = 0;
  long long outOfRange = 0;
  std::string firstOutOfRange;
  bool warned = false;
  bool stopped = false;
  bool readFailed = false;
  int readError = 0;
};

// The blocks of the input after its header, written in input order: with
// -j 1 on the calling thread alone, else computed on c.jobs worker threads
// (base/ordered_pipeline.h).
void RunBlocks(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals,
               ProgressLine& progress);

}  // namespace ventiq::cli

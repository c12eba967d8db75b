// The runs of `ventiq batch` over the blocks of its input: on the calling
// thread alone, or threaded, the reader thread scanning, the workers
// converting, computing and formatting and the calling thread writing the
// finished blocks in input order (cli/ordered_run.h).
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

void RunInline(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals, ProgressLine& progress);

// False, with nothing read, when the system gives no thread for the reader.
bool RunThreaded(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals,
                 ProgressLine& progress);

}  // namespace ventiq::cli

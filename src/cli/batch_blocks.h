// The blocks of `ventiq batch`: a block of records scanned from the input on
// the reading thread, then converted, computed and formatted on a worker into
// the block's text and warnings.
#pragma once

#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "files/file_io.h"
#include "records/record_layout.h"

namespace ventiq::cli {

struct Block {
  long long firstRecord = 1;
  std::vector<RecordFields> records;
  std::size_t used = 0;
  std::string text;
  std::vector<std::string> warnings;
  long long outOfRange = 0;     // records outside a fit's published range
  std::string firstOutOfRange;  // the first of them, described, with its warning
  bool failed = false;    // a record warned
  bool stopped = false;   // --strict: text holds the records before the one that failed
  bool readFailed = false;
  int readError = 0;
  bool endOfInput = false;
};

// Scans the next records into block; a failed read (or no memory for a
// record) ends the input after the records read before it, which are
// computed and written.
void ParseBlock(const BatchConfig& c, BatchInputFile& input, RecordLayout& layout, Block& block);

// Converts, computes and formats the block's records into its text and
// warnings; s is the worker's scratch state.
void ProcessBlock(const BatchConfig& c, Block& block, SampleState& s);

}  // namespace ventiq::cli

// The blocks of `ventiq batch`: a block of records taken from the input on
// the reading thread, then scanned (where the records fill one line each),
// converted, computed and formatted on a worker into the block's text and
// warnings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "files/file_io.h"
#include "records/line_chunks.h"
#include "records/record_layout.h"

namespace ventiq::cli {

// The input as the reading thread takes it: chunks of whole lines, or
// records scanned serially.
using BatchSource = LineChunker<BatchInputFile>;

// A warning of a record of a block: its place in the block (the record's
// number is known only where the blocks are written in order) and the text
// after "record N".
struct BlockWarning {
  std::size_t record = 0;
  std::string text;
};

struct Block {
  std::vector<RecordFields> records;
  std::size_t used = 0;
  // A chunk of whole lines, scanned into records by the worker.
  std::string chunk;
  bool chunked = false;
  bool lastChunk = false;
  std::string text;
  std::vector<BlockWarning> warnings;
  long long outOfRange = 0;                     // records outside a fit's published range
  std::optional<BlockWarning> firstOutOfRange;  // the first of them, with its warning
  bool failed = false;    // a record warned
  bool stopped = false;   // --strict: text holds the records before the one that failed
  bool readFailed = false;
  int readError = 0;
  bool endOfInput = false;
};

// Takes the next records into block: a chunk of lines where the records fill
// one line each (layout, found from the first record), else up to a block's
// worth scanned here. A failed read (or no memory for a record) ends the
// input after the records read before it, which are computed and written.
void ReadBlock(const BatchConfig& c, BatchSource& input, RecordLayout& layout, Block& block);

// Scans a chunk, then converts, computes and formats the block's records into
// its text and warnings; s is the worker's scratch state.
void ProcessBlock(const BatchConfig& c, Block& block, SampleState& s);

}  // namespace ventiq::cli

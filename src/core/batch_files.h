// The two files of a batch run: the input file and the output target.
// Owned by ProgramState; opened and closed by the batch branch of the driver,
// closed (after a flush) by the error trap on restart and on end.
//
// The classes themselves are in core/output_target.h and files/file_io.h;
// this header stays light because every user of ProgramState includes it.
#pragma once

#include <memory>
#include <string>

#include "records/record_layout.h"

namespace ventiq {

class BatchInputFile;
class OutputTarget;

struct BatchFiles {
  BatchFiles();
  ~BatchFiles();  // flushes what is still buffered, so unwinding loses nothing
  BatchFiles(BatchFiles&&) noexcept;
  BatchFiles& operator=(BatchFiles&&) noexcept;

  std::unique_ptr<BatchInputFile> input;
  std::unique_ptr<OutputTarget> output;
  // How the records of the open input lie on its lines (found from its first record).
  RecordLayout layout;

  // The result piece or record echo being assembled. Kept here and reused, so
  // that a sample costs no allocation once the first lines have been written.
  std::string piece;

  // Records read in this run. The driver's recordNumber is a 16-bit integer
  // and wraps after 32767 records; this count does not, and the error trap
  // reports it.
  long long recordsRead = 0;

  // Flushes the output and closes both files; never throws.
  void CloseAll() noexcept;
};

}  // namespace ventiq

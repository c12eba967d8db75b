// The two files of a batch run: the input file and the output target.
// Owned by ProgramState; opened and closed by the batch branch of the driver,
// closed (after a flush) by the error trap on restart and on end.
#pragma once

#include <memory>

namespace ventiq {

class BatchInputFile;
class OutputTarget;

struct BatchFiles {
  BatchFiles();
  ~BatchFiles();
  BatchFiles(BatchFiles&&) noexcept;
  BatchFiles& operator=(BatchFiles&&) noexcept;

  std::unique_ptr<BatchInputFile> input;
  std::unique_ptr<OutputTarget> output;

  // Flushes the output and closes both files; never throws.
  void CloseAll() noexcept;
};

}  // namespace ventiq

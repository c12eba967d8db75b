// What the commands that stream a table (batch, table) share around their
// rows: the input opened and checked, the output opened through the file
// layer with its care (never the input itself, locked against a second run,
// whole lines, every write checked), the blocks written in input order, the
// messages of a failed output, the progress line on a terminal and the end by
// a signal.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ordered_pipeline.h"
#include "base/signals.h"
#include "files/file_io.h"

namespace ventiq::cli {

// "ventiq COMMAND: WHAT: the system's reason".
void ReportSystemFailure(std::string_view command, const std::string& what, int error);

// The input of a command: "-" is standard input. On failure the message
// ("ventiq COMMAND: cannot open ...") is on standard error and the exit status
// is returned instead.
struct CommandInput {
  std::unique_ptr<BatchInputFile> file;
  struct stat info {};
  std::string shown;  // "standard input" or the name
};
std::optional<int> OpenCommandInput(std::string_view command, const std::string& input, CommandInput& opened);

// The output of a command: empty or "-" is standard output, else the file,
// created or emptied. Refused, with the message and kExitOutput, when it is
// the input file, locked by another run or cannot be opened.
struct CommandOutput {
  std::unique_ptr<OutputFile> file;
  std::string shown;  // "standard output" or the name
};
std::optional<int> OpenCommandOutput(std::string_view command, const std::string& output, const CommandInput& input,
                                     CommandOutput& opened);

// The message of a write that failed for good (the file keeps its whole
// lines); closes the output.
void ReportOutputFailure(std::string_view command, CommandOutput& output, const RunError& error);

// SIGINT, SIGTERM and SIGHUP end a run as they end the interactive program:
// the output keeps its whole lines in input order (the header always), and
// the program ends by the signal.
template <class Run>
int RunEndedBySignals(Run&& run) {
  InstallSignalHandlers(BrokenPipe::EndsProgram);
  try {
    return run();
  } catch (const SignalReceived& received) {
    RaiseWithDefaultAction(received.signal);
  }
}

// The progress of a run on standard error, at most five times a second after
// the first second: the rows, rows per second and the time left when the
// input's size is known.
class ProgressLine {
 public:
  ProgressLine(std::string_view command, std::string_view rows, bool enabled, std::uint64_t totalBytes)
      : command_(command), rows_(rows), enabled_(enabled), total_(totalBytes) {}
  ~ProgressLine() { Finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void Update(long long records, std::uint64_t bytes);
  void Finish();

 private:
  std::string command_, rows_;
  bool enabled_;
  std::uint64_t total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_{};
};

// The blocks of a streaming command through the ordered block pipeline
// (base/ordered_pipeline.h), written in input order: with jobs 1 on the
// calling thread alone, else on jobs worker threads. While the next block is
// not ready the whole lines written so far go out and the progress line is
// drawn. write(block) writes a finished block and returns false when the run
// stops after it; rows() is the count the progress line shows.
template <class Job, class Write, class Rows>
void WriteBlocksInOrder(Job& job, unsigned jobs, BatchInputFile& input, OutputFile& output, ProgressLine& progress,
                        Write&& write, Rows&& rows) {
  OrderedPipeline<Job> pipeline(job, jobs > 1 ? jobs : 0);
  const auto whileWaiting = [&] {
    output.FlushWholeLines();
    progress.Update(rows(), input.BytesTaken());
  };
  while (const auto* block = pipeline.Next(whileWaiting)) {
    const bool more = write(*block);
    progress.Update(rows(), input.BytesTaken());
    if (!more) break;
  }
}

}  // namespace ventiq::cli

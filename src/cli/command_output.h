// What the commands that stream a table (batch, table) share around their
// rows: the input opened and checked, the output opened (never the input
// itself) and written through a buffer with the system's reason for a
// failure, and the progress line on a terminal.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_io.h"

namespace ventiq::cli {

struct OutputFailure {
  int error;
};

// The output: standard output or a file, written through a buffer with the
// system's reason for a failure.
class Sink {
 public:
  explicit Sink(int fd) : fd_(fd) {}
  ~Sink();
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void Write(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Flush();
  void Close();

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  int fd_;
  std::string buffer_;
};

// The input of a command: "-" is standard input. On failure the message
// ("ventiq COMMAND: cannot open ...") is on standard error and the exit status
// is returned instead.
struct CommandInput {
  std::unique_ptr<BatchInputFile> file;
  struct stat info {};
  std::string shown;  // "standard input" or the name
};
std::optional<int> OpenCommandInput(std::string_view command, const std::string& input, CommandInput& opened);

// The output of a command: empty or "-" is standard output; a file is created
// or emptied, and refused when it is the input file. Returns the descriptor,
// or the exit status after the message.
struct CommandOutput {
  int fd = -1;
  std::string shown;  // "standard output" or the name
};
std::optional<int> OpenCommandOutput(std::string_view command, const std::string& output, const CommandInput& input,
                                     CommandOutput& opened);

// "ventiq COMMAND: WHAT: the system's reason".
void ReportSystemFailure(std::string_view command, const std::string& what, int error);

// The progress of a run on standard error, at most five times a second after
// the first second: rows, rows per second and the time left when the input's
// size is known.
class ProgressLine {
 public:
  ProgressLine(std::string_view command, std::string_view rows, bool enabled, std::uint64_t totalBytes)
      : command_(command), rows_(rows), enabled_(enabled), total_(totalBytes) {}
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

}  // namespace ventiq::cli

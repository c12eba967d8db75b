/*
 * Opens the input and output of a streaming command and words their failures on standard error.
 * Both open functions return nothing on success, or the exit status once the message is out. The
 * input comes first, because its open file is handed on when the output is opened. During the run
 * ProgressLine redraws one line of standard error.
 */
#include "cli/command_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli.h"

namespace ventiq::cli {

void ReportSystemFailure(std::string_view command, const std::string& what, int error) {
  std::cerr << "ventiq " << command << ": " << what << ": " << std::strerror(error) << '\n';
}

std::optional<int> OpenCommandInput(std::string_view command, const std::string& input, CommandInput& opened) {
  const std::string path = input == "-" ? "/dev/stdin" : input;
  opened.shown = input == "-" ? "standard input" : input;
  if (input == "-" && !StandardDescriptorUsable(STDIN_FILENO)) {
    std::cerr << "ventiq " << command << ": standard input is closed; name the input file or give it on standard input\n";
    return kExitInput;
  }
  {
    // This first open is a probe: it yields the system's reason for a failure and the file's
    // status. Its descriptor is closed again, and BatchInputFile opens the path anew.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportSystemFailure(command, "cannot open " + opened.shown, errno);
      return kExitInput;
    }
    const bool statOk = fstat(fd, &opened.info) == 0;
    // Kept before close, which may overwrite errno.
    const int statError = errno;
    close(fd);
    if (!statOk) {
      ReportSystemFailure(command, "cannot open " + opened.shown, statError);
      return kExitInput;
    }
    // A directory opens for reading without error, so it has to be caught here.
    if (S_ISDIR(opened.info.st_mode)) {
      ReportSystemFailure(command, "cannot read " + opened.shown, EISDIR);
      return kExitInput;
    }
  }
  try {
    std::string name;
    opened.file = BatchInputFile::Open(path, name);
  } catch (const RunError& error) {
    std::cerr << "ventiq " << command << ": cannot open " << opened.shown << " (error " << error.code() << ")\n";
    return kExitInput;
  }
  return std::nullopt;
}

std::optional<int> OpenCommandOutput(std::string_view command, const std::string& output, const CommandInput& input,
                                     CommandOutput& opened) {
  const bool toStandardOutput = output.empty() || output == "-";
  opened.shown = toStandardOutput ? "standard output" : output;
  try {
    opened.file = toStandardOutput ? OutputFile::ForStandardOutput(input.file.get())
                                   : OutputFile::OpenFile(output, input.file.get());
  } catch (const OutputRefused& refused) {
    const std::string prefix = "ventiq " + std::string(command) + ": ";
    if (refused.systemError() == EBADF) {
      std::cerr << prefix << "standard output is closed; name the output with -o\n";
    } else if (refused.code() == kFileAlreadyOpen) {
      std::cerr << prefix << opened.shown << " is the input file; not written\n";
    } else if (refused.systemError() == EWOULDBLOCK) {
      std::cerr << prefix << opened.shown << " is being written by another run (locked); not written\n";
    } else {
      ReportSystemFailure(command, "cannot write " + opened.shown, refused.systemError());
    }
    return kExitOutput;
  }
  return std::nullopt;
}

void ReportOutputFailure(std::string_view command, CommandOutput& output, const RunError& error) {
  // Read before the reset below, which destroys the file that holds the reason.
  const int reason = output.file ? output.file->LastSystemError() : 0;
  output.file.reset();
  if (reason != 0) {
    ReportSystemFailure(command, "cannot write " + output.shown, reason);
  } else {
    std::cerr << "ventiq " << command << ": cannot write " << output.shown << " (" << RunErrorText(error.code())
              << ")\n";
  }
}

void ProgressLine::Update(long long records, std::uint64_t bytes) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Calls may come far more often than drawing is worth; these two limits make extra ones cheap.
  if (elapsed < 1.0 || now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  const double rate = static_cast<double>(records) / elapsed;
  char text[200];
  int n = std::snprintf(text, sizeof text, "\rventiq %s: %lld %s, %.0f %s/s", command_.c_str(), records,
                        rows_.c_str(), rate, rows_.c_str());
  // Without a known size there is no estimate. Zero bytes would divide by zero, and more bytes
  // than the total would wrap the unsigned difference. Example: 25 of 100 bytes after 10 s gives
  // 10 * 75 / 25 = 30 s left.
  if (total_ > 0 && bytes > 0 && bytes <= total_) {
    const double left = elapsed * static_cast<double>(total_ - bytes) / static_cast<double>(bytes);
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", about %.0f s left", left);
  }
  // The text starts with a carriage return and the escape clears the rest of the line, so a
  // shorter text leaves no remains of a longer one.
  std::fprintf(stderr, "%s\033[K", text);
  shown_ = true;
}

// Erases the line only if one was drawn, so a second call, such as the destructor's, prints
// nothing.
void ProgressLine::Finish() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
  shown_ = false;
}

}  // namespace ventiq::cli

#include "cli/command_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli.h"

namespace ventiq::cli {

Sink::~Sink() {
  if (fd_ > STDERR_FILENO) close(fd_);
}

void Sink::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OutputFailure{errno};
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void Sink::Close() {
  Flush();
  if (fd_ > STDERR_FILENO) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) throw OutputFailure{errno};
  }
}

void ReportSystemFailure(std::string_view command, const std::string& what, int error) {
  std::cerr << "ventiq " << command << ": " << what << ": " << std::strerror(error) << '\n';
}

std::optional<int> OpenCommandInput(std::string_view command, const std::string& input, CommandInput& opened) {
  const std::string path = input == "-" ? "/dev/stdin" : input;
  opened.shown = input == "-" ? "standard input" : input;
  {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportSystemFailure(command, "cannot open " + opened.shown, errno);
      return kExitInput;
    }
    const bool statOk = fstat(fd, &opened.info) == 0;
    const int statError = errno;
    close(fd);
    if (!statOk) {
      ReportSystemFailure(command, "cannot open " + opened.shown, statError);
      return kExitInput;
    }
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
  opened.fd = STDOUT_FILENO;
  opened.shown = output.empty() || output == "-" ? "standard output" : output;
  if (output.empty() || output == "-") return std::nullopt;
  struct stat outputInfo {};
  if (stat(output.c_str(), &outputInfo) == 0 && outputInfo.st_dev == input.info.st_dev &&
      outputInfo.st_ino == input.info.st_ino && S_ISREG(outputInfo.st_mode)) {
    std::cerr << "ventiq " << command << ": " << output << " is the input file; not overwritten\n";
    return kExitOutput;
  }
  opened.fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (opened.fd < 0) {
    ReportSystemFailure(command, "cannot write " + opened.shown, errno);
    return kExitOutput;
  }
  return std::nullopt;
}

void ProgressLine::Update(long long records, std::uint64_t bytes) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  if (elapsed < 1.0 || now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  const double rate = static_cast<double>(records) / elapsed;
  char text[200];
  int n = std::snprintf(text, sizeof text, "\rventiq %s: %lld %s, %.0f %s/s", command_.c_str(), records,
                        rows_.c_str(), rate, rows_.c_str());
  if (total_ > 0 && bytes > 0 && bytes <= total_) {
    const double left = elapsed * static_cast<double>(total_ - bytes) / static_cast<double>(bytes);
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", about %.0f s left", left);
  }
  std::fprintf(stderr, "%s\033[K", text);
  shown_ = true;
}

void ProgressLine::Finish() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
  shown_ = false;
}

}  // namespace ventiq::cli

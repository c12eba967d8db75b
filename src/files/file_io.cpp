#include "files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "base/signals.h"

namespace ventiq {

std::int16_t CodeForErrno(int error, FileOperation operation) {
  if (operation == FileOperation::OpenDevice) return kDeviceUnavailable;
  switch (error) {
    case ENOENT:
      return operation == FileOperation::OpenInput ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case EISDIR:
    case ETXTBSY:
    case ELOOP:
      return kPathFileAccessError;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EIO:
      return kDeviceIoError;
    case EBADF:
      return kBadFileNameOrNumber;
    case EAGAIN:
      return kDeviceTimeout;
    default:
      break;
  }
  const bool opening = operation == FileOperation::OpenInput || operation == FileOperation::OpenOutput;
  return opening ? kPathFileAccessError : kDeviceIoError;
}

void KeepStandardDescriptorsTaken() noexcept {
  constexpr int kModes[] = {O_WRONLY, O_RDONLY, O_WRONLY};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd itself.
    const int opened = open("/dev/null", kModes[fd]);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

bool StandardDescriptorUsable(int fd) noexcept {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int mode = flags & O_ACCMODE;
  return fd == STDIN_FILENO ? mode != O_WRONLY : mode != O_RDONLY;
}

namespace {

// An empty name, or one with a NUL that the system would cut short, names no file.
void RequireUsableName(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) throw RunError(kBadFileName);
}

// The entry of directory whose name equals name apart from letter case; when
// several do, the first in byte order, so the choice does not depend on the
// order the directory lists them in. Empty when there is none.
std::string FindIgnoringCase(const std::string& directory, const std::string& name) {
  std::string found;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && (found.empty() || found > entry->d_name)) {
      found = entry->d_name;
    }
  }
  closedir(dir);
  return found;
}

// An interrupted open or read is retried, unless the interruption was a signal
// that ends the program: a FIFO without a writer, or one whose writer has
// stalled, would otherwise keep the program waiting through SIGINT, SIGTERM
// and SIGHUP alike.
bool RetryAfterInterruption() {
  ThrowIfSignalReceived();
  return true;
}

int OpenForReading(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && RetryAfterInterruption());
  return fd;
}

}  // namespace

// ---------------------------------------------------------------- input file

BatchInputFile::BatchInputFile(int fd, dev_t device, ino_t inode, bool regular)
    : fd_(fd), device_(device), inode_(inode), regular_(regular), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

BatchInputFile::~BatchInputFile() { close(fd_); }

std::unique_ptr<BatchInputFile> BatchInputFile::Open(const std::string& path, std::string& openedPath) {
  RequireUsableName(path);
  openedPath = path;
  int fd = OpenForReading(path);
  if (fd < 0 && errno == ENOENT) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string match = last.empty() ? std::string() : FindIgnoringCase(directory, last);
    if (match.empty()) {
      errno = ENOENT;
    } else {
      openedPath = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + match;
      fd = OpenForReading(openedPath);
    }
  }
  if (fd < 0) throw RunError(CodeForErrno(errno, FileOperation::OpenInput));

  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    throw RunError(CodeForErrno(error, FileOperation::OpenInput));
  }
  // A directory opens like a file but cannot be read as one: that is a
  // Path/File access error rather than a missing file.
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    throw RunError(kPathFileAccessError);
  }
  return std::unique_ptr<BatchInputFile>(new BatchInputFile(fd, info.st_dev, info.st_ino, S_ISREG(info.st_mode)));
}

bool BatchInputFile::WouldWait() const {
  if (regular_ || atEof_ || next_ != end_) return false;
  pollfd ready{fd_, POLLIN, 0};
  return poll(&ready, 1, 0) == 0;
}

namespace {

// How often a wait for a pipe or device looks for a signal: a thread that
// blocks the ending signals is not interrupted by them.
constexpr int kSignalLookMilliseconds = 100;

}  // namespace

bool BatchInputFile::Fill() {
  // An endless line or field (an input that is a link to /dev/zero) never
  // blocks and never ends: a signal is noticed here, once per buffer.
  ThrowIfSignalReceived();
  if (atEof_) return false;
  if (!regular_) {
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      const int polled = poll(&ready, 1, kSignalLookMilliseconds);
      if (polled > 0 || (polled < 0 && errno != EINTR)) break;  // the read tells what a failure was
      ThrowIfSignalReceived();
    }
  }
  ssize_t got;
  do {
    got = read(fd_, buffer_.get(), kBufferSize);
  } while (got < 0 && errno == EINTR && RetryAfterInterruption());
  if (got < 0) throw RunError(CodeForErrno(errno, FileOperation::Read));
  next_ = 0;
  end_ = static_cast<std::size_t>(got);
  filled_ += static_cast<std::uint64_t>(got);
  if (got == 0) atEof_ = true;
  return got > 0;
}

// --------------------------------------------------------------- output file

namespace {

// After a signal, the time a pipe or device reader is given to take the
// complete lines still buffered. A reader that still reads takes them in far
// less; one that has stopped reading costs the program no more than this.
constexpr std::chrono::milliseconds kGraceAfterSignal{250};

// Hands size bytes to the system, retrying interrupted and partial writes,
// and stops when a signal that ends the program has been received (so a
// write blocked on a pipe whose reader has stopped ends at once). Returns the
// bytes handed over; error is the errno of a failed write, 0 otherwise.
std::size_t PutBytes(int fd, const char* data, std::size_t size, int& error) {
  std::size_t done = 0;
  error = 0;
  while (done < size && ReceivedSignal() == 0) {
    const ssize_t put = write(fd, data + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

// The end of a piece of at most PIPE_BUF bytes of whole lines from data[from]
// on (a pipe takes such a write whole or not at all), or of the one line when
// it is longer; data[size - 1] is a line end.
std::size_t PieceOfWholeLines(const char* data, std::size_t from, std::size_t size) {
  if (size - from <= PIPE_BUF) return size;
  const void* lastEnd = memrchr(data + from, '\n', PIPE_BUF);
  if (lastEnd != nullptr) return static_cast<std::size_t>(static_cast<const char*>(lastEnd) - data) + 1;
  const void* nextEnd = std::memchr(data + from + PIPE_BUF, '\n', size - from - PIPE_BUF);
  return static_cast<std::size_t>(static_cast<const char*>(nextEnd) - data) + 1;
}

}  // namespace

OutputFile::OutputFile(int fd, bool regular, std::uint64_t start) : fd_(fd), regular_(regular), start_(start) {
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() { CloseQuietly(); }

std::unique_ptr<OutputFile> OutputFile::OpenFile(const std::string& path, const BatchInputFile* input) {
  RequireUsableName(path);
  // Opened without emptying it: the identity and the lock are checked first,
  // so that the input file, or a file another run is writing, is left as it
  // is.
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && RetryAfterInterruption());
  if (fd < 0) throw OutputRefused(CodeForErrno(errno, FileOperation::OpenOutput), errno);
  return Take(fd, input, true);
}

std::unique_ptr<OutputFile> OutputFile::ForStandardOutput(const BatchInputFile* input) {
  if (!StandardDescriptorUsable(STDOUT_FILENO)) throw OutputRefused(kBadFileNameOrNumber, EBADF);
  return Take(STDOUT_FILENO, input, false);
}

std::unique_ptr<OutputFile> OutputFile::Take(int fd, const BatchInputFile* input, bool empty) {
  // A refused standard descriptor stays open: the program keeps 0, 1 and 2
  // taken, so that no file it opens later becomes one of them.
  const auto refuse = [fd](std::int16_t code, int error) {
    if (fd > STDERR_FILENO) close(fd);
    throw OutputRefused(code, error);
  };
  struct stat info {};
  if (fstat(fd, &info) != 0) refuse(CodeForErrno(errno, FileOperation::OpenOutput), errno);
  const bool regular = S_ISREG(info.st_mode);
  // Writing into the file being read would read the output back as input,
  // until the disk is full.
  if (regular && input != nullptr && info.st_dev == input->Device() && info.st_ino == input->Inode()) {
    refuse(kFileAlreadyOpen, EEXIST);
  }
  std::uint64_t start = 0;
  if (regular) {
    // A record lock on the whole file, held by the process: another run (or
    // any program that locks the file the same way) is refused, while this
    // run may open its output again before the old target is gone. Refused
    // with 70 "Permission denied", the table's code for a file that another
    // program holds locked; 55 "File already open" would bring the trap's
    // advice that the output is the input file, which is not the case. A file
    // system without locks does not stop the run.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int locked;
    do {
      locked = fcntl(fd, F_SETLK, &whole);
    } while (locked != 0 && errno == EINTR && RetryAfterInterruption());
    if (locked != 0 && (errno == EACCES || errno == EAGAIN)) refuse(kPermissionDenied, EWOULDBLOCK);
    // A file already empty (a new one) is not truncated: ext4 takes a
    // truncation to 0 for the replacement of a file's contents and then
    // flushes the whole output at close (tens of ms for a large run).
    if (empty && info.st_size > 0 && ftruncate(fd, 0) != 0) {
      refuse(CodeForErrno(errno, FileOperation::OpenOutput), errno);
    }
    if (!empty) {
      // Standard output may append (>>) or start inside a file (1<>): the
      // stream starts where the first byte will go.
      const int flags = fcntl(fd, F_GETFL);
      const off_t at = flags >= 0 && (flags & O_APPEND) != 0 ? lseek(fd, 0, SEEK_END) : lseek(fd, 0, SEEK_CUR);
      if (at > 0) start = static_cast<std::uint64_t>(at);
    }
  }
  // A FIFO or a device named as a file is written as it is: nothing to empty
  // or lock.
  return std::unique_ptr<OutputFile>(new OutputFile(fd, regular, start));
}

std::unique_ptr<OutputFile> OutputFile::OpenDevice(const std::string& devicePath) {
  // Opened without waiting for a carrier or a printer that is off line; then
  // back to blocking writes, so that every byte is handed over in order.
  int fd;
  do {
    fd = open(devicePath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw RunError(kDeviceUnavailable);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    close(fd);
    throw RunError(kDeviceUnavailable);
  }
  return std::unique_ptr<OutputFile>(new OutputFile(fd, false, 0));
}

void OutputFile::NoteLineEnds(std::string_view text, std::uint64_t offset) {
  if (text.empty()) return;  // memrchr must not see the null pointer of an empty view
  const void* last = memrchr(text.data(), '\n', text.size());
  if (last != nullptr) lineStart_ = offset + static_cast<std::size_t>(static_cast<const char*>(last) - text.data()) + 1;
}

std::size_t OutputFile::WholeLinesBuffered() const {
  return lineStart_ > written_ ? static_cast<std::size_t>(lineStart_ - written_) : 0;
}

void OutputFile::Write(std::string_view text) {
  if (fd_ < 0) throw RunError(kBadFileNameOrNumber);
  const auto append = [&] {
    NoteLineEnds(text, written_ + buffer_.size());
    buffer_.append(text);
  };
  if (buffer_.size() + text.size() < flushAt_) {
    append();
    return;
  }
  try {
    if (text.size() >= kBufferSize) {
      // Too large for the buffer: what is buffered goes first, then the piece
      // itself; if either cannot be written, the piece is kept behind the rest.
      try {
        WriteOut(buffer_.size());
      } catch (const RunError&) {
        append();
        throw;
      }
      WriteDirect(text);
    } else {
      append();
      // Whole lines go out; the line being written waits for its end, unless
      // it alone fills the buffer.
      const std::size_t whole = WholeLinesBuffered();
      WriteOut(whole > 0 ? whole : buffer_.size());
    }
  } catch (const RunError& error) {
    // Everything is kept. The failure is raised once the line being written
    // is complete (LineEnd), so that continuing after it loses no part of the
    // line; a line longer than the buffer is not waited for.
    if (written_ + buffer_.size() - lineStart_ >= kBufferSize) throw;
    deferred_ = error.code();
  }
}

void OutputFile::RaiseDeferred() {
  if (deferred_ != 0) {
    const std::int16_t code = deferred_;
    deferred_ = 0;
    throw RunError(code);
  }
}

void OutputFile::LineEnd() {
  Write("\r\n");
  RaiseDeferred();
}

void OutputFile::WriteLines(std::string_view text) {
  Write(text);
  RaiseDeferred();
}

void OutputFile::Handed(const char* data, std::size_t size) {
  const void* last = memrchr(data, '\n', size);
  if (last != nullptr) wholeWritten_ = written_ + static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
  written_ += size;
}

void OutputFile::KeepAfterFailure(int error) {
  ThrowIfSignalReceived();
  // Kept, and tried again once another buffer's worth has been collected (or
  // at the next Flush or Close): a disk that has filled up is not tried at
  // every piece of every line.
  failed_ = true;
  lastError_ = error;
  deferred_ = 0;  // raised now
  flushAt_ = buffer_.size() + kBufferSize;
  throw RunError(CodeForErrno(error, FileOperation::Write));
}

void OutputFile::WriteOut(std::size_t count) {
  if (count == 0) return;
  int error = 0;
  const std::size_t done = PutBytes(fd_, buffer_.data(), count, error);
  Handed(buffer_.data(), done);
  buffer_.erase(0, done);
  if (done < count) KeepAfterFailure(error);
  failed_ = false;
  flushAt_ = kBufferSize;
}

void OutputFile::WriteDirect(std::string_view text) {
  NoteLineEnds(text, written_);
  int error = 0;
  const std::size_t done = PutBytes(fd_, text.data(), text.size(), error);
  Handed(text.data(), done);
  if (done == text.size()) return;
  buffer_.append(text.substr(done));
  KeepAfterFailure(error);
}

void OutputFile::Flush() {
  if (fd_ < 0) return;
  WriteOut(buffer_.size());
}

void OutputFile::FlushWholeLines() {
  if (fd_ < 0) return;
  WriteOut(WholeLinesBuffered());
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    WriteOut(buffer_.size());
  } catch (const RunError&) {
    // What cannot be written is lost with the file; the file keeps its
    // whole lines.
    CloseOnWholeLine();
    throw;
  }
  // A signal (SignalReceived) leaves the file open for CloseQuietly, which
  // ends it on a whole line.
  fd_ = -1;
  // A close can report a write that failed late (network or full file systems).
  if (close(fd) != 0 && errno != EINTR) throw RunError(CodeForErrno(errno, FileOperation::Write));
}

void OutputFile::CloseAfterSignal() noexcept {
  if (fd_ < 0) return;
  const std::size_t whole = WholeLinesBuffered();
  std::size_t done = 0;
  if (regular_) {
    // A file can be cut back: the complete lines are written, and whatever
    // follows the last line end written (the start of the line being
    // written, part of which may have gone out with a full buffer) is removed.
    while (done < whole) {
      const ssize_t put = write(fd_, buffer_.data() + done, whole - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    Handed(buffer_.data(), done);
    CloseOnWholeLine();
    return;
  }
  if (whole > 0) {
    // A pipe or device: the complete lines, in pieces a pipe takes whole,
    // while the reader takes them; a reader that has stopped, or a second
    // signal, ends the wait.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + kGraceAfterSignal;
    while (done < whole) {
      const std::size_t end = PieceOfWholeLines(buffer_.data(), done, whole);
      const ssize_t put = write(fd_, buffer_.data() + done, end - done);
      if (put > 0) {
        done += static_cast<std::size_t>(put);
        continue;
      }
      if (put < 0 && errno != EAGAIN) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLOUT, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    }
  }
  close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void OutputFile::CloseOnWholeLine() noexcept {
  if (fd_ < 0) return;
  struct stat info {};
  if (regular_ && written_ > wholeWritten_ && fstat(fd_, &info) == 0 &&
      static_cast<std::uint64_t>(info.st_size) == start_ + written_) {
    const int ignored = ftruncate(fd_, static_cast<off_t>(start_ + wholeWritten_));
    (void)ignored;
  }
  close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void OutputFile::FlushQuietly() noexcept {
  try {
    Flush();
  } catch (const RunError&) {
  } catch (const SignalReceived&) {
  }
}

void OutputFile::CloseQuietly() noexcept {
  if (ReceivedSignal() != 0) {
    CloseAfterSignal();
    return;
  }
  try {
    Close();
  } catch (const RunError&) {
  } catch (const SignalReceived&) {
    CloseAfterSignal();
  }
}

}  // namespace ventiq

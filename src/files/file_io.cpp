#include "files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

BatchInputFile::BatchInputFile(int fd, dev_t device, ino_t inode)
    : fd_(fd), device_(device), inode_(inode), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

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
  return std::unique_ptr<BatchInputFile>(new BatchInputFile(fd, info.st_dev, info.st_ino));
}

bool BatchInputFile::Fill() {
  if (atEof_) return false;
  ssize_t got;
  do {
    got = read(fd_, buffer_.get(), kBufferSize);
  } while (got < 0 && errno == EINTR && RetryAfterInterruption());
  if (got < 0) throw RunError(CodeForErrno(errno, FileOperation::Read));
  next_ = 0;
  end_ = static_cast<std::size_t>(got);
  if (got == 0) atEof_ = true;
  return got > 0;
}

// --------------------------------------------------------------- output file

OutputFile::OutputFile(int fd) : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

OutputFile::~OutputFile() { CloseQuietly(); }

std::unique_ptr<OutputFile> OutputFile::OpenFile(const std::string& path) {
  RequireUsableName(path);
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && RetryAfterInterruption());
  if (fd < 0) throw RunError(CodeForErrno(errno, FileOperation::OpenOutput));
  return std::unique_ptr<OutputFile>(new OutputFile(fd));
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
  return std::unique_ptr<OutputFile>(new OutputFile(fd));
}

void OutputFile::Write(std::string_view text) {
  if (fd_ < 0) throw RunError(kBadFileNameOrNumber);
  if (text.size() > kBufferSize - used_) {
    Flush();
    if (text.size() > kBufferSize) {
      WriteOut(text.data(), text.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
}

void OutputFile::LineEnd() {
  Write("\r\n");
}

void OutputFile::WriteOut(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw RunError(CodeForErrno(errno, FileOperation::Write));
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void OutputFile::Flush() {
  if (fd_ < 0 || used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;  // dropped even when the write fails: the failure is reported once
  WriteOut(buffer_.get(), size);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    Flush();
  } catch (...) {
    fd_ = -1;
    close(fd);
    throw;
  }
  fd_ = -1;
  // A close can report a write that failed late (network or full file systems).
  if (close(fd) != 0 && errno != EINTR) throw RunError(CodeForErrno(errno, FileOperation::Write));
}

void OutputFile::FlushQuietly() noexcept {
  try {
    Flush();
  } catch (const RunError&) {
  }
}

void OutputFile::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const RunError&) {
  }
}

}  // namespace ventiq

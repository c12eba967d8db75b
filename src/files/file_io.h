// The POSIX file layer: the buffered input file read byte by byte by the
// record reader, and an output file or character device written through a
// large buffer. Every platform failure is turned into a RunError with the code
// the error trap reports.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/run_error.h"

namespace ventiq {

enum class FileOperation { OpenInput, OpenOutput, OpenDevice, Read, Write };

// The trap's code for a failed system call (errno) during one kind of operation.
std::int16_t CodeForErrno(int error, FileOperation operation);

// The batch input file. Reads through a large buffer, so a file of any size is
// streamed with the same small memory.
class BatchInputFile {
 public:
  static constexpr int kEnd = -1;

  // Opens path for reading. When no file of that name exists, the last path
  // component is looked up case-insensitively in its directory (files come
  // from systems where DATA.INP and data.inp are the same file); openedPath
  // receives the name actually opened. Raises 53 when nothing is found.
  static std::unique_ptr<BatchInputFile> Open(const std::string& path, std::string& openedPath);

  ~BatchInputFile();
  BatchInputFile(const BatchInputFile&) = delete;
  BatchInputFile& operator=(const BatchInputFile&) = delete;

  // The next byte (0..255) without consuming it, or kEnd at the end of the file.
  int Peek() {
    if (next_ == end_ && !Fill()) return kEnd;
    return static_cast<unsigned char>(buffer_[next_]);
  }
  // The next byte, consumed, or kEnd.
  int Get() {
    if (next_ == end_ && !Fill()) return kEnd;
    return static_cast<unsigned char>(buffer_[next_++]);
  }
  bool AtEnd() { return Peek() == kEnd; }

  // Identity of the open file, to tell whether an output name reaches it.
  dev_t Device() const { return device_; }
  ino_t Inode() const { return inode_; }

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  BatchInputFile(int fd, dev_t device, ino_t inode);
  bool Fill();  // false at the end of the file; raises a RunError on a read failure

  int fd_;
  dev_t device_;
  ino_t inode_;
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0, end_ = 0;
  bool atEof_ = false;
};

// An output file or device. Lines end in CR LF. Output is collected in a
// large buffer and written when the buffer is full, on Flush and on Close;
// the destructor flushes too, so that leaving the program by any path (an
// exception unwinding after a signal included) keeps what was written.
class OutputFile {
 public:
  // A file, created or emptied. Raises 76 for a missing directory, 70 when
  // access is refused, and the other file codes.
  static std::unique_ptr<OutputFile> OpenFile(const std::string& path);
  // A character device (printer or serial port); any failure is 68.
  static std::unique_ptr<OutputFile> OpenDevice(const std::string& devicePath);

  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view text);
  void LineEnd();

  // Writes out the buffer; raises 61 on a full disk, 57 on a device fault.
  // What could not be written is dropped after the failure has been raised.
  void Flush();
  // Flush, then close the file; raises like Flush and on a failed close.
  void Close();
  // Flush and Close without raising: for the trap and for destructors.
  void FlushQuietly() noexcept;
  void CloseQuietly() noexcept;

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  explicit OutputFile(int fd);
  void WriteOut(const char* data, std::size_t size);

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace ventiq

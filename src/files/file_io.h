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
#include <vector>

#include "base/run_error.h"

namespace ventiq {

enum class FileOperation { OpenInput, OpenOutput, OpenDevice, Read, Write };

// A run error of an output that could not be opened, with the system's
// reason (errno; EWOULDBLOCK when another run holds the file locked), for
// the command line's message.
class OutputRefused : public RunError {
 public:
  OutputRefused(std::int16_t code, int systemError) noexcept : RunError(code), systemError_(systemError) {}
  int systemError() const noexcept { return systemError_; }

 private:
  int systemError_;
};

// Keeps descriptors 0, 1 and 2 taken, before any file is opened: a closed one
// gets /dev/null, so that no file the program opens becomes standard output
// or standard error (and receives its messages). A closed standard input is
// opened for writing only and a closed standard output for reading only, so
// that reading or writing them still fails (EBADF) as on a closed
// descriptor; a closed standard error is opened for writing.
void KeepStandardDescriptorsTaken() noexcept;

// Whether descriptor fd is open and can be read (0) or written (1): false
// for one that KeepStandardDescriptorsTaken found closed.
bool StandardDescriptorUsable(int fd) noexcept;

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
  // The bytes read in and not yet taken (none before the first Peek or Get,
  // and at the end of a buffer), and taking n of them.
  std::string_view Available() const { return std::string_view(buffer_.get() + next_, end_ - next_); }
  void Skip(std::size_t n) { next_ += n; }
  // The bytes consumed so far.
  std::uint64_t BytesTaken() const { return filled_ - (end_ - next_); }

  // Identity of the open file, to tell whether an output name reaches it.
  dev_t Device() const { return device_; }
  ino_t Inode() const { return inode_; }
  // A regular file: reading it never waits for a writer (a FIFO or device may).
  bool IsRegularFile() const { return regular_; }
  // True when the next byte is not read in yet and the input has none ready
  // now: a pipe whose writer is slow. A reader that has something to hand on
  // hands it on before it waits.
  bool WouldWait() const;

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  BatchInputFile(int fd, dev_t device, ino_t inode, bool regular);
  bool Fill();  // false at the end of the file; raises a RunError on a read failure

  int fd_;
  dev_t device_;
  ino_t inode_;
  bool regular_;
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0, end_ = 0;
  std::uint64_t filled_ = 0;  // bytes read into the buffer so far
  bool atEof_ = false;
};

// An output file or device. Lines end in CR LF. Output is collected in a
// large buffer and written out, whole lines at a time, when the buffer is
// full, on Flush and on Close; the destructor closes too, so that leaving the
// program by any path (an exception unwinding after a signal included) keeps
// what was written.
//
// Faults do not lose output: bytes that a failed write (a full disk) could not
// hand over stay buffered, in order, and go out with the next attempt, which
// comes once another buffer's worth has been collected, or at Flush or Close.
// A failure met by Write is raised by the LineEnd that completes the line, so
// that continuing after it (the error trap) loses no part of the line.
//
// After a signal the file ends on a whole line: closing then writes out the
// complete lines only and removes the start of a line that was cut (see
// CloseQuietly).
//
// After a write that failed for good (Close raising, or CloseQuietly after a
// failure), a regular file also ends on its last whole line: what a full disk
// took of the line being written is removed again.
class OutputFile {
 public:
  // A regular file, created or emptied, and held under an exclusive advisory
  // lock while it is open, so that a second run naming the same output is
  // refused (70) before anything is emptied. When input is given, a name
  // that reaches the input file itself (by a link, another spelling or
  // letter case) is refused with 55 before anything is emptied. Raises 76 for
  // a missing directory, 70 when access is refused, and the other file
  // codes, as OutputRefused.
  static std::unique_ptr<OutputFile> OpenFile(const std::string& path, const BatchInputFile* input = nullptr);
  // A character device (printer or serial port); any failure is 68.
  static std::unique_ptr<OutputFile> OpenDevice(const std::string& devicePath);
  // Standard output as it was handed to the program: nothing is emptied (the
  // shell has done so, or appends), but the same care as for a named file:
  // refused with 55 when it is the input file (`>> data.inp`), with 70 when
  // it is a regular file that another run holds locked; a regular file is
  // locked while it is written. Closing it closes descriptor 1.
  static std::unique_ptr<OutputFile> ForStandardOutput(const BatchInputFile* input = nullptr);

  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view text);
  void LineEnd();
  // Text of whole lines, its own line ends included (the command line's
  // blocks of result lines, in either line end): written as Write does, and
  // a failure is raised at once, as LineEnd raises it.
  void WriteLines(std::string_view text);

  // Writes out the buffer; raises 61 on a full disk, 57 on a device fault.
  // What could not be written stays buffered. Throws SignalReceived when a
  // signal interrupts a blocked write.
  void Flush();
  // The same for the complete lines only: the line still being written stays
  // until it is complete or the file is closed.
  void FlushWholeLines();
  // Writes out everything, then closes the file; raises like Flush and on a
  // failed close.
  void Close();
  // Flush and Close without raising: for the trap and for destructors. Once
  // a signal has been received, CloseQuietly ends the file on a whole line and
  // does not wait on a reader that has stopped.
  void FlushQuietly() noexcept;
  void CloseQuietly() noexcept;

  // True while bytes are buffered that a failed write could not hand over,
  // and that failure has been raised already.
  bool HoldsFailedWrite() const { return failed_ && deferred_ == 0; }

  // The errno of the last failed write, for a message; 0 when none failed.
  int LastSystemError() const { return lastError_; }

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  OutputFile(int fd, bool regular, std::uint64_t start);
  // Checks, locks and wraps an open descriptor; closes it on a refusal.
  static std::unique_ptr<OutputFile> Take(int fd, const BatchInputFile* input, bool empty);

  // Bytes at the front of the buffer that form complete lines.
  std::size_t WholeLinesBuffered() const;
  // Hands the first count buffered bytes to the system and drops them from
  // the buffer; on a failure keeps what was not written and raises its code.
  void WriteOut(std::size_t count);
  // Writes text past the buffer (a piece larger than the buffer itself).
  void WriteDirect(std::string_view text);
  // Notes the line ends of text, which starts at offset of the stream.
  void NoteLineEnds(std::string_view text, std::uint64_t offset);
  // Counts size bytes of data as handed to the system.
  void Handed(const char* data, std::size_t size);
  // After a failed write: keeps the rest for later and raises the code
  // (or SignalReceived when a signal stopped the write).
  [[noreturn]] void KeepAfterFailure(int error);
  // Raises the failure that Write kept for the end of its line.
  void RaiseDeferred();
  void CloseAfterSignal() noexcept;
  // Removes from a regular file what follows its last whole line, when the
  // file holds exactly what this object wrote; then closes it.
  void CloseOnWholeLine() noexcept;

  int fd_;
  bool regular_;                       // a regular file: it can be cut back
  std::uint64_t start_;                // where the stream starts in the file (appending)
  std::string buffer_;                 // bytes not yet handed to the system (appended to piece by piece)
  std::uint64_t written_ = 0;          // bytes handed to the system so far
  std::uint64_t lineStart_ = 0;        // offset in the stream of the line being written
  std::uint64_t wholeWritten_ = 0;     // end of the last line end handed to the system
  std::size_t flushAt_ = kBufferSize;  // buffered size that starts a write
  bool failed_ = false;
  std::int16_t deferred_ = 0;  // a failure of Write, raised at the line end
  int lastError_ = 0;
};
}  // namespace ventiq

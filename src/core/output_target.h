// The output target of a batch run as a channel of the console layer: an
// output file or device of the file layer, or the console screen ("CON",
// "SCRN"). Writes and flushes raise the file layer's run errors.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "files/file_io.h"

namespace ventiq {

class OutputTarget : public Channel {
 public:
  // A file, never the input file (see OutputFile::OpenFile).
  static std::unique_ptr<OutputTarget> OpenFile(const std::string& path, const BatchInputFile* input = nullptr);
  static std::unique_ptr<OutputTarget> OpenDevice(const std::string& devicePath);
  static std::unique_ptr<OutputTarget> ForScreen(Console& console);

  void Write(std::string_view text) override;
  void LineEnd() override;

  // See OutputFile; on the screen there is nothing to flush or close.
  void Flush();
  void FlushWholeLines();
  void Close();
  void FlushQuietly() noexcept;
  void CloseQuietly() noexcept;

  // Bytes a failed write left buffered, that failure raised already (see
  // OutputFile); never on the screen.
  bool HoldsFailedWrite() const { return file_ && file_->HoldsFailedWrite(); }

 private:
  OutputTarget(std::unique_ptr<OutputFile> file, Console* screen)
      : file_(std::move(file)), screen_(screen) {}

  std::unique_ptr<OutputFile> file_;
  Console* screen_;
};

}  // namespace ventiq

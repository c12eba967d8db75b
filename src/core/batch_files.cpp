#include "core/batch_files.h"

#include "core/output_target.h"
#include "files/file_io.h"

namespace ventiq {

// ------------------------------------------------------------- output target

std::unique_ptr<OutputTarget> OutputTarget::OpenFile(const std::string& path, const BatchInputFile* input) {
  return std::unique_ptr<OutputTarget>(new OutputTarget(OutputFile::OpenFile(path, input), nullptr));
}

std::unique_ptr<OutputTarget> OutputTarget::OpenDevice(const std::string& devicePath) {
  return std::unique_ptr<OutputTarget>(new OutputTarget(OutputFile::OpenDevice(devicePath), nullptr));
}

std::unique_ptr<OutputTarget> OutputTarget::ForScreen(Console& console) {
  return std::unique_ptr<OutputTarget>(new OutputTarget(nullptr, &console));
}

void OutputTarget::Write(std::string_view text) {
  if (screen_ != nullptr) {
    screen_->Write(text);
  } else if (file_) {
    file_->Write(text);
  } else {
    throw RunError(kBadFileNameOrNumber);
  }
}

void OutputTarget::LineEnd() {
  if (screen_ != nullptr) {
    screen_->LineEnd();
  } else if (file_) {
    file_->LineEnd();
  } else {
    throw RunError(kBadFileNameOrNumber);
  }
}

void OutputTarget::Flush() {
  if (file_) file_->Flush();
}
void OutputTarget::FlushWholeLines() {
  if (file_) file_->FlushWholeLines();
}
void OutputTarget::Close() {
  if (file_) file_->Close();
}
void OutputTarget::FlushQuietly() noexcept {
  if (file_) file_->FlushQuietly();
}
void OutputTarget::CloseQuietly() noexcept {
  if (file_) file_->CloseQuietly();
}

// ---------------------------------------------------------------- BatchFiles

BatchFiles::BatchFiles() = default;
BatchFiles::~BatchFiles() { CloseAll(); }
BatchFiles::BatchFiles(BatchFiles&&) noexcept = default;
BatchFiles& BatchFiles::operator=(BatchFiles&& other) noexcept {
  if (this != &other) {
    // The old output must be closed before the moves: replacing the pointer alone would destroy it
    // without CloseQuietly. The self-check keeps an assignment to itself from closing its own
    // files.
    CloseAll();
    input = std::move(other.input);
    output = std::move(other.output);
    piece = std::move(other.piece);
    recordsRead = other.recordsRead;
  }
  return *this;
}

void BatchFiles::CloseAll() noexcept {
  // Closing comes before the reset, which destroys the target. Both pointers end null, so a second
  // call, such as the destructor's after the trap's, does nothing.
  if (output) output->CloseQuietly();
  output.reset();
  input.reset();
}

}  // namespace ventiq

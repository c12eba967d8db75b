// Plain mode: screens out as text, answers in as lines.
#include <istream>
#include <ostream>

#include "console/backends.h"
#include "base/signals.h"

namespace ventiq {

PlainBackend::PlainBackend(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

void PlainBackend::Show(const ScreenModel& screen, bool waitingForKey) {
  // Screens are written only when an answer is due.
  (void)screen;
  (void)waitingForKey;
}

std::optional<std::string> PlainBackend::EditLine(ScreenModel& screen) {
  out_ << screen.Text() << kAwaitsInputLine << '\n';
  out_.flush();
  std::string line;
  if (!std::getline(in_, line)) {
    // A signal interrupts the blocking read; tell it apart from the end of input.
    ThrowIfSignalReceived();
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLongestLine) line.resize(kLongestLine);
  screen.Write(line);
  return line;
}

void PlainBackend::Finish(const ScreenModel& screen) {
  (void)screen;
  out_.flush();
}

}  // namespace ventiq

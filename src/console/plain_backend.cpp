// Plain mode: screens out as text, answers in as lines.
#include <istream>
#include <ostream>
#include <string>

#include "console/backends.h"
#include "base/signals.h"

namespace ventiq {

std::string ShownRowTrimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  for (char& c : text) c = ShownCharacter(c);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

PlainBackend::PlainBackend(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

void PlainBackend::Show(const ScreenModel& screen, bool waitingForKey) {
  // Screens are written only when an answer is due.
  (void)screen;
  (void)waitingForKey;
}

std::optional<std::string> PlainBackend::EditLine(ScreenModel& screen) {
  std::string dump;
  for (int row = 1; row <= ScreenModel::kRows; ++row) (dump += ShownRowTrimmed(screen, row)) += '\n';
  out_ << dump << kAwaitsInputLine << '\n';
  out_.flush();
  // A signal that came while the screen was written (a write to a full pipe
  // returns early for it) would otherwise wait for the next line of input.
  ThrowIfSignalReceived();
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

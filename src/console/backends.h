// The two backends of the real program: the terminal (ncurses) when standard
// input and output are a terminal, and plain text lines otherwise.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace ventiq {

// The longest line that line entry accepts; longer answers are cut there.
inline constexpr std::size_t kLongestLine = 255;

// The separator line that follows every screen written in plain mode.
inline constexpr std::string_view kAwaitsInputLine = "=== VENTIQ awaits input ===";

// A screen cell as both backends show it: control characters (ESC, BEL, CR,
// DEL...) as blanks and bytes outside ASCII as '?', so that text taken from
// files never reaches the terminal as a control sequence.
constexpr char ShownCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x20 || code == 0x7f) return ' ';
  if (code >= 0x80) return '?';
  return c;
}

// A row of the screen as shown, trailing blanks removed.
std::string ShownRowTrimmed(const ScreenModel& screen, int row);

// Plain mode, for scripts: answers are lines of `in` (LF or CR LF). Each time
// an answer is needed, the 25 rows of the screen as shown (ShownRowTrimmed)
// and the separator line are written to `out`; the answer is then placed on
// the screen as if typed. Answers waiting in the stream are not typed-ahead
// keys, so nothing is ever discarded and pauses do not wait.
class PlainBackend : public ConsoleBackend {
 public:
  PlainBackend(std::istream& in, std::ostream& out);

  void Show(const ScreenModel& screen, bool waitingForKey) override;
  std::optional<std::string> EditLine(ScreenModel& screen) override;
  void Bell() override {}
  void DiscardPendingKeys() override {}
  void Pause(int seconds) override { (void)seconds; }
  void Finish(const ScreenModel& screen) override;

 private:
  std::istream& in_;
  std::ostream& out_;
};

// The terminal, through ncurses. Throws std::runtime_error, with the text of a
// one-line note, when the terminal cannot be set up: an unknown TERM, or a
// terminal without cursor addressing (TERM=dumb).
class TerminalBackend : public ConsoleBackend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Show(const ScreenModel& screen, bool waitingForKey) override;
  std::optional<std::string> EditLine(ScreenModel& screen) override;
  void Bell() override;
  void DiscardPendingKeys() override;
  void Pause(int seconds) override;
  // Leaves curses mode and writes the last screen on the normal screen, so it
  // stays readable after the program has ended.
  void Finish(const ScreenModel& screen) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ventiq

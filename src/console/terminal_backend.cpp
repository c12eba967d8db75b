// The terminal backend, through ncurses.
//
// What it asks of the terminal, and why:
// - The terminfo entry of TERM must know cursor addressing (cup); without it
//   (TERM=dumb, a printing terminal) the constructor throws, so the program
//   runs in plain mode instead of drawing rows that run together. The entry
//   is looked at with setupterm on /dev/null before curses starts, so such a
//   terminal receives nothing and keeps its modes (and a failed newterm,
//   which leaks inside ncurses, is never tried for an unknown TERM).
// - newterm on stdout/stdin with the terminfo entry of TERM. On terminals that
//   have an alternate screen (smcup), curses mode runs there, so Finish draws
//   the last screen again on the normal screen after leaving it.
// - cbreak: keys arrive one at a time, while Ctrl-C, Ctrl-\ and Ctrl-Z still
//   send their signals; noecho: typed keys appear only through the model.
// - nonl: Enter arrives as CR and output line feeds are not translated.
// - keypad: arrows, Home, End, Delete and Backspace arrive as KEY_* codes;
//   set_escdelay(25) keeps a lone Escape from stalling input.
// - wtimeout(50 ms): waiting for a key wakes up regularly to look for a
//   recorded SIGINT, SIGTERM or SIGHUP.
// - KEY_RESIZE from ncurses' own SIGWINCH handling; beep for the bell;
//   curs_set(1) for a visible cursor.
// Drawing: every cell of the model is copied into stdscr, but only rows that
// changed since the last draw are touched, and wrefresh sends only the cells
// that differ from what the terminal shows. While output streams, drawing is
// limited to one refresh per 30 ms; before any wait the screen is drawn at once.
#define NCURSES_NOMACROS
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <curses.h>

#include "console/backends.h"
#include "base/signals.h"

namespace ventiq {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawInterval = std::chrono::milliseconds(30);
constexpr int kPollMilliseconds = 50;
constexpr int kMinimumRows = ScreenModel::kTextAreaRows;
constexpr int kMinimumColumns = ScreenModel::kColumns;

struct CursorPosition {
  int row = 1, column = 1;
};

std::string ShownRow(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  for (char& c : text) c = ShownCharacter(c);
  return text;
}

// The cursor while a line is edited: at the insertion point, counted back from
// the end of the typed text (which is where the model's cursor stands).
CursorPosition InsertionCursor(const ScreenModel& screen, std::size_t length, std::size_t insertion) {
  if (insertion >= length) return {screen.Row(), screen.Column()};
  const int end = (screen.Row() - 1) * ScreenModel::kColumns + (screen.Column() - 1) + (screen.WrapPending() ? 1 : 0);
  const int offset = end - static_cast<int>(length - insertion);
  if (offset < 0) return {1, 1};  // scrolled off the top
  return {offset / ScreenModel::kColumns + 1, offset % ScreenModel::kColumns + 1};
}

bool HasCapability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// Throws when the terminfo entry of TERM is unknown or has no cursor
// addressing. Defined at the end of this file, next to the terminfo header.
void RequireCursorAddressing();

// Editing keys that arrive as control characters.
constexpr int kCtrlA = 1, kCtrlB = 2, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6, kCtrlH = 8, kCtrlU = 21;
constexpr int kDeleteCharacter = 127;

}  // namespace

struct TerminalBackend::Impl {
  SCREEN* terminal = nullptr;
  bool hasAlternateScreen = false;
  bool tooSmall = false;
  // The rows as last drawn into stdscr; an empty text means unknown.
  std::array<std::string, ScreenModel::kRows> drawn;
  Clock::time_point lastDraw{};
  // The last model drawn and its cursor, to draw again after a resize.
  ScreenModel last;
  CursorPosition lastCursor;

  void Forget() { drawn.fill(std::string()); }

  void Draw(const ScreenModel& screen, CursorPosition cursor) {
    last = screen;
    lastCursor = cursor;
    lastDraw = Clock::now();
    if (LINES < kMinimumRows || COLS < kMinimumColumns) {
      ShowTooSmall();
      return;
    }
    if (tooSmall) {
      tooSmall = false;
      Forget();
      wclear(stdscr);
    }
    const int rows = std::min(ScreenModel::kRows, LINES);
    for (int row = 1; row <= rows; ++row) {
      std::string text = ShownRow(screen, row);
      if (text == drawn[row - 1]) continue;
      // The bottom-right cell cannot advance the cursor and reports an error
      // after it has been written; that is expected.
      mvwaddnstr(stdscr, row - 1, 0, text.data(), ScreenModel::kColumns);
      drawn[row - 1] = text;
    }
    wmove(stdscr, std::min(cursor.row, rows) - 1, cursor.column - 1);
    wrefresh(stdscr);
  }

  void ShowTooSmall() {
    tooSmall = true;
    Forget();
    werase(stdscr);
    const std::string size = "This one has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    const std::string lines[] = {"VENTIQ needs a terminal of at least", "80 columns and 24 rows.", size,
                                 "Please enlarge it to go on."};
    int row = 0;
    for (const std::string& line : lines)
      if (row < LINES) mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
  }

  void Resized() {
    Forget();
    wclear(stdscr);
    Draw(last, lastCursor);
  }

  // The next key that counts. Wakes up every 50 ms to look for a signal;
  // draws again after a resize; while the terminal is too small, keys are
  // refused with the bell.
  int WaitForKey() {
    for (;;) {
      ThrowIfSignalReceived();
      const int key = wgetch(stdscr);
      if (key == ERR) continue;
      if (key == KEY_RESIZE) {
        Resized();
        continue;
      }
      if (tooSmall) {
        beep();
        continue;
      }
      return key;
    }
  }

  void Close() {
    if (terminal == nullptr) return;
    endwin();
    delscreen(terminal);
    terminal = nullptr;
  }
};

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
  RequireCursorAddressing();
  impl_->terminal = newterm(nullptr, stdout, stdin);
  if (impl_->terminal == nullptr) throw std::runtime_error("the terminal cannot be used (check TERM)");
  set_term(impl_->terminal);
  impl_->hasAlternateScreen = HasCapability("smcup");
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  wtimeout(stdscr, kPollMilliseconds);
  curs_set(1);
}

TerminalBackend::~TerminalBackend() { impl_->Close(); }

void TerminalBackend::Show(const ScreenModel& screen, bool waitingForKey) {
  if (impl_->terminal == nullptr) return;
  if (!waitingForKey && Clock::now() - impl_->lastDraw < kRedrawInterval) return;
  impl_->Draw(screen, {screen.Row(), screen.Column()});
}

std::optional<std::string> TerminalBackend::EditLine(ScreenModel& screen) {
  const ScreenModel before = screen;
  std::string text;
  std::size_t insertion = 0;
  for (;;) {
    screen = before;
    screen.Write(text);
    impl_->Draw(screen, InsertionCursor(screen, text.size(), insertion));
    const int key = impl_->WaitForKey();
    switch (key) {
      case '\r':
      case '\n':
      case KEY_ENTER:
        return text;
      case KEY_BACKSPACE:
      case kDeleteCharacter:
      case kCtrlH:
        if (insertion > 0) text.erase(--insertion, 1);
        break;
      case KEY_DC:
      case kCtrlD:
        if (insertion < text.size()) text.erase(insertion, 1);
        break;
      case KEY_LEFT:
      case kCtrlB:
        if (insertion > 0) --insertion;
        break;
      case KEY_RIGHT:
      case kCtrlF:
        if (insertion < text.size()) ++insertion;
        break;
      case KEY_HOME:
      case kCtrlA:
        insertion = 0;
        break;
      case KEY_END:
      case kCtrlE:
        insertion = text.size();
        break;
      case kCtrlU:
        text.clear();
        insertion = 0;
        break;
      default:
        if (key >= 0x20 && key < 0x7f) {
          if (text.size() < kLongestLine)
            text.insert(insertion++, 1, static_cast<char>(key));
          else
            beep();
        }
        break;
    }
  }
}

void TerminalBackend::Bell() {
  if (impl_->terminal != nullptr) beep();
}

void TerminalBackend::DiscardPendingKeys() {
  if (impl_->terminal == nullptr) return;
  wtimeout(stdscr, 0);
  bool resized = false;
  for (int key = wgetch(stdscr); key != ERR; key = wgetch(stdscr))
    if (key == KEY_RESIZE) resized = true;
  wtimeout(stdscr, kPollMilliseconds);
  if (resized) impl_->Resized();
}

void TerminalBackend::Pause(int seconds) {
  if (impl_->terminal == nullptr) return;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    ThrowIfSignalReceived();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    wtimeout(stdscr, static_cast<int>(std::min<long long>(left, kPollMilliseconds)));
    const int key = wgetch(stdscr);
    if (key == ERR) continue;
    if (key == KEY_RESIZE) {
      impl_->Resized();
      continue;
    }
    // The key ends the pause and stays pending: the next entry discards it
    // with the other typed-ahead keys.
    ungetch(key);
    break;
  }
  wtimeout(stdscr, kPollMilliseconds);
}

void TerminalBackend::Finish(const ScreenModel& screen) {
  if (impl_->terminal == nullptr) return;
  impl_->Draw(screen, {screen.Row(), screen.Column()});
  impl_->Close();
  if (!impl_->hasAlternateScreen) return;
  // The alternate screen is gone with curses mode: write the last screen on
  // the normal one, down to its last non-blank row (nothing after a clear).
  int lastRow = 0;
  for (int row = 1; row <= ScreenModel::kRows; ++row)
    if (!ShownRowTrimmed(screen, row).empty()) lastRow = row;
  for (int row = 1; row <= lastRow; ++row) {
    std::string text = ShownRowTrimmed(screen, row);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
}

}  // namespace ventiq

// term.h defines a macro for every terminfo capability name (lines, columns,
// bell, ...), so it comes after all other code of this file.
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

namespace ventiq {
namespace {

void RequireCursorAddressing() {
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink < 0) return;  // newterm then reports any fault with TERM
  int found = 0;
  const bool known = setupterm(nullptr, sink, &found) == OK;
  const bool addressable = known && HasCapability("cup");
  if (known) del_curterm(cur_term);
  close(sink);
  if (!known) throw std::runtime_error("the terminal cannot be used (check TERM)");
  if (!addressable) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error("the terminal (TERM=" + std::string(term == nullptr ? "" : term) +
                             ") cannot move the cursor");
  }
}

}  // namespace
}  // namespace ventiq

// The console layer: a 25 x 80 screen model with a cursor, output channels
// (the screen or an open file), line entry with editing, the bell and pauses.
// Every screen of the program is drawn into the model; a backend only shows
// the model and delivers keys (terminal, plain text for scripts, or scripted
// for tests).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/signals.h"
#include "number_text/format.h"

namespace ventiq {

enum class Ending { None, LineEnd };

// Where text goes: the screen, or the batch output target.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual void Write(std::string_view text) = 0;  // characters without line breaks
  virtual void LineEnd() = 0;                     // CR LF in a file
};

// The screen: rows and columns count from 1. Writing past column 80 wraps to
// the next row; a line end on the last row of the text area (row 24) scrolls
// rows 1 to 24 up by one. A line of exactly 80 characters followed by a line
// end advances one row only (the wrap is deferred until the next character).
class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kTextAreaRows = 24;

  ScreenModel();
  void Clear();
  void Write(std::string_view text);
  void LineEnd();
  // The cursor move of the Enter key that ends a line entry. It is a line end,
  // except that on the bottom row of the text area the scroll waits for the
  // next output: a prompt on row 24 that is followed by a cleared screen or by
  // the end of the program leaves the screen unscrolled.
  void LineEndAfterEntry();
  // Where a line entry starts: blanks the cursor's row from the cursor to
  // column 80, so the field shows only what is typed, never the remains of an
  // older answer on the same row (and makes a deferred scroll happen first).
  void ClearEntryField();
  void MoveCursor(int row, int column);
  int Row() const;
  int Column() const;
  // True after a character was written in column 80: the cursor stays there
  // until the next character moves it to the next row.
  bool WrapPending() const { return pendingWrap_; }
  // The 80 characters of a row, trailing blanks included.
  std::string RowText(int row) const;
  // All 25 rows with trailing blanks removed, each followed by '\n'.
  std::string Text() const;

 private:
  // Row r of the screen: rows 1-24 start at cells_[top_] and wrap around,
  // row 25 is the last.
  std::array<char, kColumns>& Cells(int row) { return cells_[Slot(row)]; }
  const std::array<char, kColumns>& Cells(int row) const { return cells_[Slot(row)]; }
  std::size_t Slot(int row) const {
    return row > kTextAreaRows ? static_cast<std::size_t>(row - 1)
                               : static_cast<std::size_t>((top_ + row - 1) % kTextAreaRows);
  }

  std::array<std::array<char, kColumns>, kRows> cells_;
  int top_ = 0;  // the slot of row 1
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
  bool pendingScroll_ = false;
};

// Thrown by the console when the answer stream has ended (plain and scripted
// backends). The driver ends the program as on "E" at the options overview.
struct InputExhausted {};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // The model changed; show it. waitingForKey forces an immediate redraw;
  // otherwise a backend may delay (the terminal redraws at most every ~30 ms).
  virtual void Show(const ScreenModel& screen, bool waitingForKey) = 0;
  // Line entry at the model's cursor: the typed text is written into the model
  // as it is typed. Returns the line as typed, or nothing at the end of input.
  // The caller moves the cursor to the next row afterwards.
  virtual std::optional<std::string> EditLine(ScreenModel& screen) = 0;
  virtual void Bell() = 0;
  virtual void DiscardPendingKeys() = 0;
  virtual void Pause(int seconds) = 0;
  // The final screen when the program ends (restores the terminal).
  virtual void Finish(const ScreenModel& screen) { (void)screen; }
};

// The screen channel and the keyboard.
class Console : public Channel {
 public:
  explicit Console(ConsoleBackend& backend);

  void Write(std::string_view text) override;
  void LineEnd() override;

  void ClearScreen();
  void MoveCursor(std::int16_t row, std::int16_t column);
  std::int16_t CursorRow() const;
  std::int16_t CursorColumn() const;
  // Line end first when the cursor is at or beyond the column, then blanks up to it.
  void TabTo(std::int16_t column);
  void Beep();
  void Pause(int seconds);
  void DiscardPendingKeys();
  // Line entry: the prompt, one field (quotes, comma rule, "Redo from start").
  std::string ReadLine(std::string_view prompt);
  // Integer entry: a number rounded to the nearest integer, "Overflow" outside 16 bits.
  std::int16_t ReadInteger(std::string_view prompt);
  // A whole line exactly as typed, commas and quotes included (no prompt).
  std::string ReadWholeLine();

  const ScreenModel& Screen() const { return screen_; }
  void Finish();

 private:
  ConsoleBackend& backend_;
  ScreenModel screen_;
};

// Output operations on any channel.
void PrintText(Channel& channel, std::string_view text, Ending ending = Ending::None);
void PrintNumber(Channel& channel, float number, Ending ending = Ending::None);
void PrintNumber(Channel& channel, std::int16_t number, Ending ending = Ending::None);
void PrintUsing(Channel& channel, std::string_view picture, std::initializer_list<PictureItem> items,
                Ending ending = Ending::None);
void PrintUsing(Channel& channel, std::string_view picture, std::span<const PictureItem> items,
                Ending ending = Ending::None);
std::string Blanks(int n);

}  // namespace ventiq

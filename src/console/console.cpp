// The screen channel, line entry and the output operations on any channel.
#include "console/console.h"

#include <cmath>

#include "base/run_error.h"
#include "base/signals.h"

namespace ventiq {
namespace {

constexpr std::string_view kRedoFromStart = "Redo from start";
constexpr std::string_view kOverflowMessage = "Overflow";

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool OnlyBlanks(std::string_view text) {
  for (char c : text)
    if (!IsBlank(c)) return false;
  return true;
}

std::string_view SkipLeadingSpace(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsLeadingSpace(line[i])) ++i;
  return line.substr(i);
}

// One field of an entered line, or nothing when the line must be refused.
// A field in double quotes runs to the closing quote (or the end of the line);
// any other field runs to the first comma and loses its trailing blanks.
// Only blanks may follow the field.
std::optional<std::string> FieldOfLine(std::string_view line) {
  line = SkipLeadingSpace(line);
  std::string_view field, rest;
  if (!line.empty() && line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) {
      field = line.substr(1);
    } else {
      field = line.substr(1, close - 1);
      rest = line.substr(close + 1);
    }
  } else {
    const std::size_t comma = line.find(',');
    field = line.substr(0, comma);
    if (comma != std::string_view::npos) rest = line.substr(comma);
    while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
  }
  if (!OnlyBlanks(rest)) return std::nullopt;
  return std::string(field);
}

// Reads one edited line. The backend types it into the model; Enter then
// moves the cursor to column 1 of the next row, which is also the first line
// end of a refusal.
std::string EnterLine(ConsoleBackend& backend, ScreenModel& screen) {
  ThrowIfSignalReceived();
  screen.ClearEntryField();
  backend.Show(screen, true);
  std::optional<std::string> line = backend.EditLine(screen);
  ThrowIfSignalReceived();
  if (!line) throw InputExhausted{};
  screen.LineEndAfterEntry();
  backend.Show(screen, false);
  return std::move(*line);
}

}  // namespace

Console::Console(ConsoleBackend& backend) : backend_(backend) {}

void Console::Write(std::string_view text) {
  ThrowIfSignalReceived();
  screen_.Write(text);
  backend_.Show(screen_, false);
}

void Console::LineEnd() {
  ThrowIfSignalReceived();
  screen_.LineEnd();
  backend_.Show(screen_, false);
}

void Console::ClearScreen() {
  ThrowIfSignalReceived();
  screen_.Clear();
  backend_.Show(screen_, false);
}

void Console::MoveCursor(std::int16_t row, std::int16_t column) {
  if (row < 1 || row > ScreenModel::kRows || column < 1 || column > ScreenModel::kColumns)
    throw RunError(kIllegalFunctionCall);
  screen_.MoveCursor(row, column);
}

std::int16_t Console::CursorRow() const { return static_cast<std::int16_t>(screen_.Row()); }
std::int16_t Console::CursorColumn() const { return static_cast<std::int16_t>(screen_.Column()); }

void Console::TabTo(std::int16_t column) {
  if (column < 1 || column > ScreenModel::kColumns) throw RunError(kIllegalFunctionCall);
  if (screen_.Column() >= column) LineEnd();
  if (screen_.Column() < column) Write(Blanks(column - screen_.Column()));
}

void Console::Beep() { backend_.Bell(); }

void Console::Pause(int seconds) {
  backend_.Show(screen_, true);
  backend_.Pause(seconds);
  ThrowIfSignalReceived();
}

void Console::DiscardPendingKeys() { backend_.DiscardPendingKeys(); }

std::string Console::ReadLine(std::string_view prompt) {
  for (;;) {
    Write(prompt);
    const std::string line = EnterLine(backend_, screen_);
    if (std::optional<std::string> field = FieldOfLine(line)) return std::move(*field);
    Write(kRedoFromStart);
    LineEnd();
  }
}

std::int16_t Console::ReadInteger(std::string_view prompt) {
  for (;;) {
    Write(prompt);
    const std::string line = EnterLine(backend_, screen_);
    if (SkipLeadingSpace(line).empty()) return 0;
    std::size_t consumed = 0;
    const double value = NumberFromText(line, &consumed);
    if (consumed > 0 && OnlyBlanks(std::string_view(line).substr(consumed))) {
      // Halves go to the even neighbour, as NearestInteger rounds them.
      const double rounded = std::nearbyint(value);
      if (rounded >= -32768.0 && rounded <= 32767.0) return NearestInteger(value);
      Write(kOverflowMessage);
      LineEnd();
    }
    Write(kRedoFromStart);
    LineEnd();
  }
}

std::string Console::ReadWholeLine() { return EnterLine(backend_, screen_); }


void Console::Finish() { backend_.Finish(screen_); }

void PrintText(Channel& channel, std::string_view text, Ending ending) {
  channel.Write(text);
  if (ending == Ending::LineEnd) channel.LineEnd();
}

void PrintNumber(Channel& channel, float number, Ending ending) {
  std::string text;
  FormatFree(text, number);
  PrintText(channel, text, ending);
}

void PrintNumber(Channel& channel, std::int16_t number, Ending ending) {
  std::string text;
  FormatFree(text, number);
  PrintText(channel, text, ending);
}

void PrintUsing(Channel& channel, std::string_view picture, std::initializer_list<PictureItem> items,
                Ending ending) {
  PrintUsing(channel, picture, std::span<const PictureItem>(items.begin(), items.size()), ending);
}

void PrintUsing(Channel& channel, std::string_view picture, std::span<const PictureItem> items, Ending ending) {
  std::string text;
  FormatUsing(text, picture, items);
  PrintText(channel, text, ending);
}

std::string Blanks(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

}  // namespace ventiq

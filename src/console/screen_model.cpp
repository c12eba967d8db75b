// The 25 x 80 screen model: cells, cursor, wrap and scroll.
//
// Every character the program shows passes through Write, so the hot path
// copies whole runs of a row at once instead of going character by character.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "console/console.h"

namespace ventiq {

ScreenModel::ScreenModel() { Clear(); }

void ScreenModel::Clear() {
  for (auto& row : cells_) row.fill(' ');
  top_ = 0;
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
  pendingScroll_ = false;
}

void ScreenModel::Write(std::string_view text) {
  if (pendingScroll_ && !text.empty()) {
    pendingScroll_ = false;
    LineEnd();
  }
  while (!text.empty()) {
    // A character after column 80 starts the next row (and may scroll).
    if (pendingWrap_) LineEnd();
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::size_t n = std::min(room, text.size());
    std::memcpy(Cells(row_).data() + (column_ - 1), text.data(), n);
    text.remove_prefix(n);
    column_ += static_cast<int>(n);
    if (column_ > kColumns) {
      // Deferred wrap: a line end that follows now advances one row only,
      // and 80 characters on row 24 do not scroll by themselves.
      column_ = kColumns;
      pendingWrap_ = true;
    }
  }
}

void ScreenModel::LineEnd() {
  if (pendingScroll_) {
    pendingScroll_ = false;
    LineEnd();
  }
  pendingWrap_ = false;
  column_ = 1;
  if (row_ < kTextAreaRows) {
    ++row_;
    return;
  }
  // Bottom of the text area (row 24; row 25 lies outside it and a line end
  // there behaves the same): rows 2-24 move up, row 24 becomes blank. The
  // rows of the text area are a ring, so the move is a turn of its top.
  top_ = (top_ + 1) % kTextAreaRows;
  Cells(kTextAreaRows).fill(' ');
  row_ = kTextAreaRows;
}

void ScreenModel::LineEndAfterEntry() {
  if (pendingScroll_) {
    pendingScroll_ = false;
    LineEnd();
  }
  if (row_ < kTextAreaRows) {
    LineEnd();
    return;
  }
  pendingWrap_ = false;
  column_ = 1;
  pendingScroll_ = true;
}

void ScreenModel::ClearEntryField() {
  // An entry right after an Enter on the bottom row starts on a fresh row:
  // the deferred scroll happens now, so the cursor stands where typing goes.
  if (pendingScroll_) {
    pendingScroll_ = false;
    LineEnd();
  }
  // After a deferred wrap the entry starts on the next row.
  if (pendingWrap_) return;
  auto& cells = Cells(row_);
  std::fill(cells.begin() + (column_ - 1), cells.end(), ' ');
}

void ScreenModel::MoveCursor(int row, int column) {
  pendingScroll_ = false;
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  pendingWrap_ = false;
}

int ScreenModel::Row() const { return row_; }
int ScreenModel::Column() const { return column_; }

std::string ScreenModel::RowText(int row) const {
  if (row < 1 || row > kRows) throw std::out_of_range("screen row outside 1..25");
  const auto& cells = Cells(row);
  return std::string(cells.begin(), cells.end());
}

std::string ScreenModel::Text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(kRows) * (kColumns + 1));
  for (int r = 1; r <= kRows; ++r) {
    const auto& cells = Cells(r);
    std::string_view row(cells.data(), cells.size());
    const auto last = row.find_last_not_of(' ');
    if (last != std::string_view::npos) text.append(row.substr(0, last + 1));
    text.push_back('\n');
  }
  return text;
}

}  // namespace ventiq

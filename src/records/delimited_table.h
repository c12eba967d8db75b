// A spreadsheet's own table as text: one header row, then one row per line,
// cells separated by a comma, a tab or a semicolon. Quoting as RFC 4180
// writes it: a cell that begins with a double quote runs to the closing quote,
// and may hold the delimiter, a line break and quotes written twice. Lines
// end in CR LF or LF; a UTF-8 byte-order mark before the header is kept
// apart. The reader hands out each row's bytes as they were, so that a
// writer can copy the user's cells unchanged, and the text of each cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_reader.h"

namespace ventiq {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One cell: where it lies in the row's bytes (quotes included) and its text
// (quotes removed, a doubled quote as one).
struct TableCell {
  std::size_t begin = 0, end = 0;
  std::string text;
};

struct TableRow {
  std::string bytes;          // the row as read, without its line end
  std::string_view lineEnd;   // "\r\n", "\n", "\r" or "" (the input ended)
  std::vector<TableCell> cells;
  bool unclosedQuote = false;  // the input ended inside a quoted cell
  // A row with no byte at all: an empty line.
  bool Blank() const { return bytes.empty(); }
};

// The delimiter of a header row: of tab, semicolon and comma, the one found
// most often outside quotes (tab before semicolon before comma on a tie); a
// comma when none is found (a table of one column).
char DetectDelimiter(std::string_view headerBytes);

// Splits the bytes of one row (no line end; line breaks only inside quotes)
// into cells. A quote inside an unquoted cell is part of its text; text after
// a closing quote, up to the delimiter, is added to the cell.
void SplitTableRow(std::string_view bytes, char delimiter, std::vector<TableCell>& cells);

// Reads the next row from source: bytes up to a line end outside quotes,
// and with split its cells (a reader that hands rows to other threads
// leaves the split to them). False when the source has no byte left.
enum class SplitCells { Now, Later };
template <class Source>
bool ReadTableRow(Source& in, char delimiter, TableRow& row, SplitCells split = SplitCells::Now) {
  row.bytes.clear();
  row.lineEnd = "";
  row.unclosedQuote = false;
  if (in.Peek() == kEndOfBytes) return false;
  bool quoted = false;
  for (;;) {
    if constexpr (BufferedSource<Source>) {
      // The bytes before the next quote or line end, taken at once.
      const std::string_view ahead = in.Available();
      const std::size_t run = ahead.find_first_of(quoted ? std::string_view("\"") : std::string_view("\"\r\n"));
      const std::size_t take = run == std::string_view::npos ? ahead.size() : run;
      row.bytes.append(ahead.data(), take);
      in.Skip(take);
    }
    const int c = in.Get();
    if (c == kEndOfBytes) break;
    if (c == '"') {
      quoted = !quoted;  // a doubled quote turns it off and on again
    } else if (!quoted && (c == '\n' || c == '\r')) {
      if (c == '\r' && in.Peek() == '\n') {
        in.Get();
        row.lineEnd = "\r\n";
      } else {
        row.lineEnd = c == '\n' ? "\n" : "\r";
      }
      break;
    }
    row.bytes.push_back(static_cast<char>(c));
  }
  row.unclosedQuote = quoted;
  if (split == SplitCells::Now) SplitTableRow(row.bytes, delimiter, row.cells);
  return true;
}

// Appends text in double quotes, a quote inside doubled (RFC 4180).
void AppendQuotedCell(std::string& out, std::string_view text);

// Appends text as one cell: quoted (quotes doubled) when it holds the
// delimiter, a quote or a line break, or a blank at either end.
void AppendTableCell(std::string& out, std::string_view text, char delimiter);

}  // namespace ventiq

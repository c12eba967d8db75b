/*
 * Picks a table's delimiter from its header, cuts a row into cells and writes cells back as text.
 * No state is shared: the delimiter is passed in, and a written cell splits back to its text only
 * under the same one.
 */
#include "records/delimited_table.h"

#include <algorithm>
#include <array>

namespace ventiq {

char DetectDelimiter(std::string_view headerBytes) {
  static constexpr std::array<char, 3> kCandidates = {'\t', ';', ','};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (const char c : headerBytes) {
    // A doubled quote flips this twice, so the count stays off after it, inside the cell.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) counts[k] += c == kCandidates[k] ? 1 : 0;
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kCandidates.size(); ++k) {
    // Strictly greater, so a tie keeps the earlier candidate.
    if (counts[k] > counts[best]) best = k;
  }
  return counts[best] > 0 ? kCandidates[best] : ',';
}

void SplitTableRow(std::string_view bytes, char delimiter, std::vector<TableCell>& cells) {
  // The cells of the last row are reused, with the storage of their texts.
  std::size_t used = 0;
  std::size_t at = 0;
  for (;;) {
    if (used == cells.size()) cells.emplace_back();
    TableCell& cell = cells[used++];
    cell.text.clear();
    cell.begin = at;
    if (at < bytes.size() && bytes[at] == '"') {
      ++at;
      for (; at < bytes.size(); ++at) {
        if (bytes[at] != '"') {
          cell.text.push_back(bytes[at]);
        } else if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
          cell.text.push_back('"');
          ++at;
        } else {
          ++at;  // the closing quote
          break;
        }
      }
    }
    const std::size_t end = std::min(bytes.find(delimiter, at), bytes.size());
    // Takes a whole unquoted cell, or what follows a closing quote: "a"b gives ab.
    cell.text.append(bytes.substr(at, end - at));
    at = end;
    cell.end = at;
    // Tested before the delimiter is stepped over, so "a," gives two cells, the second empty, and
    // an empty row gives one empty cell.
    if (at >= bytes.size()) {
      // Drops cells left from a longer earlier row.
      cells.resize(used);
      return;
    }
    ++at;  // the delimiter
  }
}

void AppendQuotedCell(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendTableCell(std::string& out, std::string_view text, char delimiter) {
  const bool quote = text.find_first_of("\"\r\n") != std::string_view::npos ||
                     text.find(delimiter) != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (quote) {
    AppendQuotedCell(out, text);
  } else {
    out += text;
  }
}

}  // namespace ventiq

#include "records/delimited_table.h"

#include <array>

namespace ventiq {

char DetectDelimiter(std::string_view headerBytes) {
  static constexpr std::array<char, 3> kCandidates = {'\t', ';', ','};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (const char c : headerBytes) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) counts[k] += c == kCandidates[k] ? 1 : 0;
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kCandidates.size(); ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  return counts[best] > 0 ? kCandidates[best] : ',';
}

void SplitTableRow(std::string_view bytes, char delimiter, std::vector<TableCell>& cells) {
  cells.clear();
  std::size_t at = 0;
  for (;;) {
    TableCell cell;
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
    for (; at < bytes.size() && bytes[at] != delimiter; ++at) cell.text.push_back(bytes[at]);
    cell.end = at;
    cells.push_back(std::move(cell));
    if (at >= bytes.size()) return;
    ++at;  // the delimiter
  }
}

void AppendTableCell(std::string& out, std::string_view text, char delimiter) {
  const bool quote = text.find_first_of("\"\r\n") != std::string_view::npos ||
                     text.find(delimiter) != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace ventiq

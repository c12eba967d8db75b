// The scan of a batch input on many threads. Where the records of an input
// fill one line each (record_layout.h), a record begins at the start of a
// line, so the input can be cut at line ends into chunks of whole lines that
// are scanned each on its own, on any thread, with the records they give the
// same as one scan of the whole input gives: the reading thread only moves
// bytes and finds a line end, and the scanning goes with the rest of the work
// on the records.
//
// A chunk ends after an LF that is followed, before the end of the bytes at
// hand, by something other than blanks: a short line at the end of a chunk
// is then not the end of the input, as it would be if only blanks followed
// it (record_reader.h: "a short last line"). A quoted field may hold line
// ends (a record may then run over lines): a chunk is cut only where every
// quote lies in an ID field quoted whole on its line (QuotesStayOnTheirLines);
// from the first line that has another quote on, and after a line longer
// than kLongestLine, the input is scanned serially, from the same byte on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_reader.h"

namespace ventiq {

// A chunk is cut once it holds this many lines, or this many bytes (the
// work of a block on a worker; a reader that keeps room for a block's
// records keeps it for kChunkLines).
inline constexpr std::size_t kChunkLines = 1024;
inline constexpr std::size_t kChunkBytes = 128 * 1024;
// No chunk is cut in a line longer than this; the scan goes on serially.
inline constexpr std::size_t kLongestLine = 1024 * 1024;

// Whether the quotes of one line (its bytes without the LF) certainly end
// on it in the scan of a record of idFields IDs that begins at its start:
// each quote opens one of the ID fields, after blanks, and the next quote on
// the line closes it, followed by blanks and a comma, a tab or the line's
// end; an unquoted ID and everything after the IDs hold no quote. A line of
// other quotes may be right as well, but is not told apart here.
inline bool QuotesStayOnTheirLine(std::string_view line, int idFields) {
  if (line.find('"') == std::string_view::npos) return true;
  const auto noQuoteFrom = [&](std::size_t at) { return line.find('"', at) == std::string_view::npos; };
  std::size_t at = 0;
  for (int k = 0; k < idFields; ++k) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size() || line[at] == '\r') return noQuoteFrom(at);  // the line ends: the rest are missing
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return false;
      at = close + 1;
      while (at < line.size() && line[at] == ' ') ++at;
      if (at == line.size() || line[at] == '\r') return noQuoteFrom(at);
      if (line[at] != ',' && line[at] != '\t') return false;  // text after the closing quote
      ++at;
      continue;
    }
    const std::size_t end = line.find_first_of(",\t\r", at);
    const std::string_view text = line.substr(at, end == std::string_view::npos ? line.npos : end - at);
    if (text.find('"') != std::string_view::npos) return false;
    if (end == std::string_view::npos || line[end] == '\r') return noQuoteFrom(at);
    at = end + 1;
  }
  return noQuoteFrom(at);
}

// The same for every line of bytes.
inline bool QuotesStayOnTheirLines(std::string_view bytes, int idFields) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    if (!QuotesStayOnTheirLine(bytes.substr(at, end - at), idFields)) return false;
    at = end + 1;
  }
  return true;
}

// What TakeLines gave.
enum class ChunkTaken {
  Lines,   // whole lines; more of the input follows
  Last,    // the rest of the input, up to its end (perhaps nothing)
  Serial,  // no chunk is cut here: the caller scans a block from the source serially
           // (after a quote or a line too long, every block from here on)
};

// A byte source over an input (Peek, Get, Available, Skip, WouldWait): the
// bytes it has taken from the input and not handed on, then the input's.
// The serial scan reads through it; TakeLines hands on chunks of whole lines.
template <class Input>
class LineChunker {
 public:
  // idFields: the IDs of a record. Sizes other than kChunkLines, kChunkBytes
  // and kLongestLine: for tests that cut at many places.
  LineChunker(Input& input, int idFields, std::size_t chunkLines = kChunkLines, std::size_t chunkBytes = kChunkBytes,
              std::size_t longestLine = kLongestLine)
      : in_(input), idFields_(idFields), chunkLines_(chunkLines), chunkBytes_(chunkBytes), longestLine_(longestLine) {}

  int Peek() { return at_ < kept_.size() ? static_cast<unsigned char>(kept_[at_]) : in_.Peek(); }
  int Get() {
    if (at_ < kept_.size()) return static_cast<unsigned char>(kept_[at_++]);
    return in_.Get();
  }
  std::string_view Available() const {
    return at_ < kept_.size() ? std::string_view(kept_).substr(at_) : in_.Available();
  }
  void Skip(std::size_t n) {
    if (at_ < kept_.size()) {
      at_ += n;
    } else {
      in_.Skip(n);
    }
  }
  bool WouldWait() const { return at_ >= kept_.size() && in_.WouldWait(); }

  // From here on no chunk is cut: TakeLines gives Serial.
  void ScanSerially() { serial_ = true; }
  // The input itself once every byte taken from it has been read through
  // this source (a serial scan may then read it directly); null before.
  Input* Drained() { return at_ >= kept_.size() ? &in_ : nullptr; }

  // The next chunk of whole lines into chunk, of kChunkLines lines at most.
  // An input that would wait (a
  // slow pipe) ends the chunk early, at its last line end, when it holds
  // one. A failed read raises its run error with the bytes read before it
  // kept, so that a serial scan meets it at its place.
  ChunkTaken TakeLines(std::string& chunk) {
    chunk.clear();
    if (serial_) return ChunkTaken::Serial;
    Compact();
    for (;;) {
      const bool waits = !kept_.empty() && in_.WouldWait();
      if (kept_.size() >= chunkBytes_ || keptLines_ > chunkLines_ || waits) {
        if (const std::size_t end = ChunkEnd(); end != std::string::npos) {
          if (!QuotesStayOnTheirLines(std::string_view(kept_).substr(0, end), idFields_)) return Serially();
          chunk.assign(kept_, 0, end);
          kept_.erase(0, end);
          keptLines_ = LinesIn(kept_);
          return ChunkTaken::Lines;
        }
        if (kept_.size() >= longestLine_) return Serially();
        // The lines that have come hold no cut (what follows the last is
        // still to come): they are scanned serially, and handed on.
        if (waits) return ChunkTaken::Serial;
      }
      if (in_.Peek() == kEndOfBytes) {
        // Cut at the line limit first, on the next turn.
        if (keptLines_ > chunkLines_ && ChunkEnd() != std::string::npos) continue;
        if (!QuotesStayOnTheirLines(kept_, idFields_)) return Serially();
        chunk.swap(kept_);
        kept_.clear();
        keptLines_ = 0;
        return ChunkTaken::Last;
      }
      // What the chunk still needs: its bytes, in steps of a few kilobytes
      // at least while its last line runs on, up to the line end after the
      // line that follows its last (so that the cut is seen followed).
      const std::string_view bytes = in_.Available();
      const std::size_t wanted = chunkBytes_ - std::min(chunkBytes_, kept_.size());
      const std::size_t most = std::min(bytes.size(), std::max(wanted, std::min(chunkBytes_, kSmallestTake)));
      const std::size_t lines = chunkLines_ + 1 - std::min(keptLines_, chunkLines_);
      std::size_t take = 0, found = 0;
      while (found < lines) {
        const void* lf = std::memchr(bytes.data() + take, '\n', most - take);
        if (lf == nullptr) {
          take = most;
          break;
        }
        take = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        ++found;
      }
      kept_.append(bytes.data(), take);
      in_.Skip(take);
      keptLines_ += found;
    }
  }

 private:
  ChunkTaken Serially() {
    serial_ = true;
    return ChunkTaken::Serial;
  }

  static std::size_t LinesIn(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  }

  void Compact() {
    if (at_ > 0) {
      kept_.erase(0, std::min(at_, kept_.size()));
      at_ = 0;
      keptLines_ = LinesIn(kept_);
    }
  }

  // The length of the longest start of kept_ of chunkLines_ lines at most
  // that ends after an LF followed by something other than blanks; npos
  // when there is none.
  std::size_t ChunkEnd() const {
    const std::size_t last = kept_.find_last_not_of(' ');
    if (last == std::string::npos || last == 0) return std::string::npos;
    std::size_t from = last - 1;
    if (keptLines_ > chunkLines_) {  // no further than the chunkLines_-th LF
      std::size_t lf = std::string::npos;
      for (std::size_t n = 0; n < chunkLines_; ++n) lf = kept_.find('\n', lf + 1);
      from = std::min(from, lf);
    }
    const std::size_t lf = kept_.rfind('\n', from);
    return lf == std::string::npos ? std::string::npos : lf + 1;
  }

  static constexpr std::size_t kSmallestTake = 4096;

  Input& in_;
  int idFields_;
  std::size_t chunkLines_, chunkBytes_, longestLine_;
  std::string kept_;
  std::size_t keptLines_ = 0;  // the LFs in kept_
  std::size_t at_ = 0;  // kept_ before at_ has been read by the serial scan
  bool serial_ = false;
};

// What the scan of a chunk found: its records, and in the last chunk of an
// input whether a record that ended before any field (blank lines at the
// end) follows them, which is no record.
struct ChunkScan {
  std::size_t records = 0;
  bool blankEnd = false;
};

// The records of one chunk of whole lines (of an input of one record per
// line), each into fieldsAt(i) for i from 0 on (the blank end, if any, into
// fieldsAt(records)). last: the chunk ends the input. Inside the input,
// blank lines at the end of a chunk are no record either: the scan of the
// whole input takes them with the next record.
template <class FieldsAt>
ChunkScan ScanChunk(std::string_view chunk, bool last, int idFields, FieldsAt&& fieldsAt) {
  ByteView view(chunk);
  RecordLayout layout;
  layout.lines = RecordLayout::Lines::OnePerLine;
  ChunkScan scan;
  while (view.Peek() != kEndOfBytes) {
    RecordFields& fields = fieldsAt(scan.records);
    ScanRecord(view, idFields, layout, fields);
    if (last && fields.EndedBeforeAnyField()) {
      scan.blankEnd = true;
      break;
    }
    if (!last && fields.error == kInputPastEndOfFile && fields.fieldsOnLine == 0) break;
    // Inside the input, the end of the chunk after a short line is not the
    // end of the input (more than blanks follow it).
    if (!last && fields.error == kInputPastEndOfFile) {
      fields.error = 0;
      fields.shortLine = true;
    }
    ++scan.records;
  }
  return scan;
}

// The same into records from records[0] on, growing it as needed; returns
// how many records (the blank end is none).
inline std::size_t ScanChunkRecords(std::string_view chunk, bool last, int idFields,
                                    std::vector<RecordFields>& records) {
  return ScanChunk(chunk, last, idFields, [&](std::size_t i) -> RecordFields& {
           if (i == records.size()) records.emplace_back();
           return records[i];
         }).records;
}

}  // namespace ventiq

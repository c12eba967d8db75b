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
// it (record_reader.h: "a short last line"). A double quote may hold line
// ends inside a field (a record may then run over lines): from the first
// quote on, and after a line longer than kLongestLine, the input is scanned
// serially, from the same byte on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
  // Sizes other than kChunkLines, kChunkBytes and kLongestLine: for tests
  // that cut at many places.
  explicit LineChunker(Input& input, std::size_t chunkLines = kChunkLines, std::size_t chunkBytes = kChunkBytes,
                       std::size_t longestLine = kLongestLine)
      : in_(input), chunkLines_(chunkLines), chunkBytes_(chunkBytes), longestLine_(longestLine) {}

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
        chunk.swap(kept_);
        kept_.clear();
        keptLines_ = 0;
        return ChunkTaken::Last;
      }
      const std::string_view bytes = in_.Available();
      // What the chunk still needs, in steps of a few kilobytes at least
      // while its last line runs on.
      const std::size_t wanted = chunkBytes_ - std::min(chunkBytes_, kept_.size());
      const std::size_t take = std::min(bytes.size(), std::max(wanted, std::min(chunkBytes_, kSmallestTake)));
      kept_.append(bytes.data(), take);
      in_.Skip(take);
      const std::string_view taken = std::string_view(kept_).substr(kept_.size() - take);
      keptLines_ += LinesIn(taken);
      if (taken.find('"') != std::string_view::npos) return Serially();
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

// The scan of an input of one record per line in chunks of whole lines gives
// the records one serial scan of the whole input gives, wherever the chunks
// are cut, however the input's bytes arrive and wherever a slow input would
// wait: short lines at a chunk's end, blank lines and lines of blanks, lines
// that begin with blanks, fields beyond the record, quoted IDs, the last
// line with and without a line end, and other quotes or a long line, from
// which the scan goes on serially.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "records/line_chunks.h"
#include "records/record_reader.h"

namespace ventiq {
namespace {

constexpr int kIdFields = 1;

// Bytes in memory handed out window bytes at a time, as a file's buffer
// does; WouldWait is true at the window boundaries listed in pauses.
class WindowedBytes {
 public:
  WindowedBytes(std::string_view bytes, std::size_t window, std::size_t pauseEvery)
      : bytes_(bytes), window_(window), pauseEvery_(pauseEvery) {}
  int Peek() const { return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_]) : kEndOfBytes; }
  int Get() { return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_++]) : kEndOfBytes; }
  std::string_view Available() const {
    const std::size_t windowEnd = (next_ / window_ + 1) * window_;
    return bytes_.substr(next_, std::min(windowEnd, bytes_.size()) - next_);
  }
  void Skip(std::size_t n) { next_ += n; }
  bool WouldWait() const {
    return pauseEvery_ > 0 && next_ < bytes_.size() && next_ % window_ == 0 && (next_ / window_) % pauseEvery_ == 0;
  }

 private:
  std::string_view bytes_;
  std::size_t window_, pauseEvery_;
  std::size_t next_ = 0;
};

// Scans records from source as a block does (ScanBlock): until the end, a
// record that ends before any field, or (after one record at least) a
// source that would wait; at most most records.
template <class Source>
bool ScanSerially(Source& source, RecordLayout& layout, std::size_t most, std::vector<RecordFields>& out) {
  for (std::size_t n = 0; n < most; ++n) {
    if (n > 0 && source.WouldWait()) return false;
    if (source.Peek() == kEndOfBytes) return true;
    RecordFields fields;
    ScanRecord(source, kIdFields, layout, fields);
    if (fields.EndedBeforeAnyField()) return true;
    out.push_back(fields);
  }
  return false;
}

std::vector<RecordFields> Serial(std::string_view bytes) {
  WindowedBytes view(bytes, bytes.size() + 1, 0);
  RecordLayout layout;
  std::vector<RecordFields> records;
  ScanSerially(view, layout, std::size_t(-1), records);
  return records;
}

// As the command reads: a first block of records scanned serially (the
// layout is found from the first), then chunks wherever the layout is one
// record per line and the chunker cuts them.
std::vector<RecordFields> Chunked(std::string_view bytes, std::size_t chunkLines, std::size_t chunkBytes,
                                  std::size_t window, std::size_t pauseEvery, std::size_t longestLine = kLongestLine) {
  WindowedBytes source(bytes, window, pauseEvery);
  LineChunker<WindowedBytes> chunker(source, kIdFields, chunkLines, chunkBytes, longestLine);
  RecordLayout layout;
  std::vector<RecordFields> records;
  std::string chunk;
  for (;;) {
    if (layout.lines == RecordLayout::Lines::OnePerLine) {
      const ChunkTaken taken = chunker.TakeLines(chunk);
      if (taken != ChunkTaken::Serial) {
        // A chunk of chunkLines lines at most.
        if (static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\n')) > chunkLines) return {};
        std::vector<RecordFields> scanned;
        scanned.resize(ScanChunkRecords(chunk, taken == ChunkTaken::Last, kIdFields, scanned));
        records.insert(records.end(), scanned.begin(), scanned.end());
        if (taken == ChunkTaken::Last) return records;
        continue;
      }
    }
    if (ScanSerially(chunker, layout, 3, records)) return records;
  }
}

// What a record gives, as one text, for comparing and for the message.
std::string Shown(RecordFields fields) {
  ConvertRecord(fields);
  std::string text = "[";
  for (const std::string& id : fields.ids) text += id + "|";
  for (std::size_t k = 0; k < kRecordNumbers; ++k) {
    text += fields.present[k] ? std::to_string(fields.numbers[k]) : std::string("-");
    text += ' ';
  }
  text += "e" + std::to_string(fields.error) + " n" + std::to_string(fields.notNumbers) + " s" +
          std::to_string(fields.shortLine) + " f" + std::to_string(fields.fieldsOnLine) + " d" +
          std::to_string(fields.droppedFields) + "]";
  return text;
}

std::vector<std::string> Shown(const std::vector<RecordFields>& records) {
  std::vector<std::string> shown;
  for (const RecordFields& fields : records) shown.push_back(Shown(fields));
  return shown;
}

// Lines a file of one record per line may hold, in any order after a first
// full record.
const char* const kLines[] = {
    "st1, 35, 1, 5, 20, 100, 5, 0, 2300, 2100",         // a full record
    "st2,35,1,5,20,100,5,0,2300,2100,  ",               // blanks and a comma after it
    "st3, 35, 1, 5",                                    // short: the rest missing
    "st4",                                              // an ID alone
    "",                                                 // blank
    "     ",                                            // blanks
    "   st5, 34, 0, 0, 10, 0, 2, 0, 2200, 2000",        // blanks before it
    "st6, 35, 1, 5, 20, 100, 5, 0, 2300, 2100, 7, x",   // fields beyond the record
    "st7, 35, 3 5, 5, 20, 100, 5, 0, 2300, 2100",       // a cell of two numbers
    "st8, 1e39, n.d., 5, 20, 100, 5, 0, 2300, 2100",    // overflow and text
    "st9\t35\t1\t5\t20\t100\t5\t0\t2300\t2100",         // tabs
    ",,,",                                              // empty fields, short
    "\"st11\", 35, 1, 5, 20, 100, 5, 0, 2300, 2100",     // a quoted ID
    "  \"a, b\"  ,35,1,5,20,100,5,0,2300,2100",           // a quoted ID with a comma, blanks around
    "\"st12\"",                                         // a quoted ID alone
};
// Lines whose quotes are not IDs quoted whole: from them on the scan is serial.
const char* const kOtherQuotes[] = {
    "\"x\"y, 35, 1, 5, 20, 100, 5, 0, 2300, 2100",         // text after the closing quote
    "st\"13, 35, 1, 5, 20, 100, 5, 0, 2300, 2100",         // a quote inside an unquoted ID
    "st14, 35, 1, 5, 20, 100, 5, 0, 2300, 2100, \"a note\r\nover two lines\", 7",  // beyond the record
    "\"st15\r\nover two lines\", 35, 1, 5, 20, 100, 5, 0, 2300, 2100",
};
const char* const kLineEnds[] = {"\r\n", "\n", "\r\n", "\n", "\r"};

// A file of count lines drawn by seed; the line ends are CR LF or LF, and a
// lone CR now and then (a file of old line ends has no chunk cut in it).
std::string Generated(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::string file = std::string(kLines[0]) + "\r\n";
  for (int i = 0; i < count; ++i) {
    file += kLines[random() % std::size(kLines)];
    const bool cr = seed % 4 == 0;
    file += kLineEnds[random() % (cr ? std::size(kLineEnds) : std::size(kLineEnds) - 1)];
  }
  if (seed % 3 == 0) file += std::string(kOtherQuotes[seed / 3 % std::size(kOtherQuotes)]) + "\r\n" + kLines[0] + "\n";
  // The end: with or without its line end, blanks or blank lines after.
  const char* const endings[] = {"", "\r\n", "   ", "\r\n\r\n  ", "st10, 35"};
  file += endings[seed % std::size(endings)];
  return file;
}

TEST(LineChunksTest, ChunksGiveTheRecordsOfOneSerialScanWhereverTheyAreCut) {
  std::vector<std::string> files = {
      "a, 35, 1, 5, 20, 100, 5, 0, 2300, 2100\r\nb, 35, 1\r\n   \r\nc, 36, 2, 5, 20, 100, 5, 0, 2300, 2100",
      "a, 35, 1, 5, 20, 100, 5, 0, 2300, 2100\nb, 35\n   ",   // a short line, then blanks to the end
      "a, 35, 1, 5, 20, 100, 5, 0, 2300, 2100\nb, 35\n\n\n",  // a short line, then blank lines
      // A quote that holds a line end: from it on, the scan is serial.
      "a, 35, 1, 5, 20, 100, 5, 0, 2300, 2100\nb, 35\nc\nd\ne\nf\n\"g\r\nh\", 35, 1, 5, 20, 100, 5, 0, 2300, 2100\ni, 1\n",
      // A first record over two lines: a flow of fields throughout.
      "a, 35, 1, 5, 20\n100, 5, 0, 2300, 2100\nb, 35, 1, 5, 20, 100, 5, 0, 2300, 2100\n",
  };
  for (unsigned seed = 0; seed < 40; ++seed) files.push_back(Generated(seed, 60));
  for (const std::string& file : files) {
    const std::vector<std::string> expected = Shown(Serial(file));
    struct Chunks {
      std::size_t lines, bytes;
    } const chunkSizes[] = {{1000, 1}, {1000, 9}, {1000, 50}, {1000, 333}, {1, 1000}, {3, 1000}, {5, 64},
                            {kChunkLines, kChunkBytes}};
    for (const Chunks chunks : chunkSizes) {
      for (const std::size_t window : {1, 7, 64, 1 << 18}) {
        for (const std::size_t pauseEvery : {0, 1, 3}) {
          SCOPED_TRACE(testing::Message() << "chunks of " << chunks.lines << " lines, " << chunks.bytes
                                          << " bytes, windows of " << window << ", pause every " << pauseEvery << ": "
                                          << file);
          ASSERT_EQ(Shown(Chunked(file, chunks.lines, chunks.bytes, window, pauseEvery)), expected);
        }
      }
    }
  }
}

TEST(LineChunksTest, QuotesEndOnTheirLineOnlyInIdsQuotedWhole) {
  struct Case {
    const char* line;
    int idFields;
    bool stay;
  } const cases[] = {
      {"st1, 35, 2300", 1, true},     {"\"st1\", 35, 2300", 1, true},  {" \"a, b\" ,\"c\"\t35", 2, true},
      {"\"st1\"\r", 1, true},        {"\"st1\", \"35\"", 1, false},   {"\"st1\", \"x\", 35", 1, false},
      {"\"st1\"x, 35", 1, false},     {"s\"t, 35", 1, false},        {"\"st1, 35", 1, false},
      {"\"st1\", 35", 0, false},      {"a, 35\r\"b\", 35", 1, false}, {"\"a\",\"b\",\"c\"", 2, false},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotesStayOnTheirLine(c.line, c.idFields), c.stay) << c.line;
}

// A line longer than the longest a chunk may be cut after: the records from
// it on are scanned serially, and are the same.
TEST(LineChunksTest, ALineTooLongForAChunkIsScannedSerially) {
  const std::string file = "a, 35, 1, 5, 20, 100, 5, 0, 2300, 2100\n" + std::string(300, 'x') +
                           ", 35, 1, 5, 20, 100, 5, 0, 2300, 2100\nb, 36\n";
  EXPECT_EQ(Shown(Chunked(file, 1000, 16, 8, 0, 64)), Shown(Serial(file)));
}

}  // namespace
}  // namespace ventiq

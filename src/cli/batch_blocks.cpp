#include "cli/batch_blocks.h"

#include <cstdint>
#include <new>
#include <unordered_map>

#include "base/run_error.h"
#include "records/record_reader.h"

namespace ventiq::cli {
namespace {

constexpr std::size_t kBlockRecords = 1024;

// The IDs of a record, as its warnings name it after "record N".
std::string DescribedIds(const RecordFields& fields) {
  std::string text;
  if (!fields.ids.empty()) {
    text += " (";
    for (std::size_t i = 0; i < fields.ids.size(); ++i) {
      if (i > 0) text += ", ";
      text += '"' + fields.ids[i] + '"';
    }
    text += ')';
  }
  return text;
}

// Scans up to kBlockRecords records into block (their numbers are converted
// with the rest of the work on a record, by ProcessBlock).
template <class Source>
void ScanBlock(const BatchConfig& c, Source& input, RecordLayout& layout, Block& block) {
  block.records.resize(kBlockRecords);
  while (block.used < kBlockRecords) {
    // A slow pipe: the records that have come are computed and written
    // before the next ones are waited for.
    if (block.used > 0 && input.WouldWait()) return;
    if (input.Peek() == kEndOfBytes) {
      block.endOfInput = true;
      return;
    }
    RecordFields& fields = block.records[block.used];
    ScanRecord(input, c.idFields, layout, fields);
    const int error = fields.error;
    if (error != 0 && error != kOverflow && error != kInputPastEndOfFile) {
      block.readFailed = true;
      block.readError = error;
      block.endOfInput = true;
      return;
    }
    if (fields.EndedBeforeAnyField()) {  // blank lines at the end: no record
      block.endOfInput = true;
      return;
    }
    ++block.used;
  }
}

// The range warnings of a run's records, by their flags: the text depends on
// the flags alone, and cold or brackish files repeat a few of them.
class RangeWarnings {
 public:
  explicit RangeWarnings(const SampleOptions& o) : options_(o) {}
  const std::string& For(const SampleRangeFlags& flags) {
    const std::uint32_t key = (std::uint32_t{flags.atInput} << 16) | flags.atOutput;
    auto found = texts_.find(key);
    if (found == texts_.end()) found = texts_.emplace(key, RangeWarning(options_, flags)).first;
    return found->second;
  }

 private:
  const SampleOptions& options_;
  std::unordered_map<std::uint32_t, std::string> texts_;
};

}  // namespace

void ReadBlock(const BatchConfig& c, BatchSource& input, RecordLayout& layout, Block& block) {
  block.used = 0;
  block.chunked = block.lastChunk = false;
  try {
    if (layout.lines == RecordLayout::Lines::OnePerLine) {
      const ChunkTaken taken = input.TakeLines(block.chunk);
      if (taken != ChunkTaken::Serial) {
        block.chunked = true;
        block.lastChunk = block.endOfInput = taken == ChunkTaken::Last;
        return;
      }
    }
    // Straight from the input where the chunker holds nothing.
    if (BatchInputFile* direct = input.Drained()) {
      ScanBlock(c, *direct, layout, block);
    } else {
      ScanBlock(c, input, layout, block);
    }
  } catch (const RunError& error) {
    block.readFailed = true;
    block.readError = error.code();
    block.endOfInput = true;
  } catch (const std::bad_alloc&) {
    block.readFailed = true;
    block.readError = kOutOfMemory;
    block.endOfInput = true;
  }
}

void ProcessBlock(const BatchConfig& c, Block& block, SampleState& s) {
  block.text.clear();
  block.warnings.clear();
  block.failed = block.stopped = false;
  block.outOfRange = 0;
  block.firstOutOfRange.reset();
  if (block.chunked) block.used = ScanChunkRecords(block.chunk, block.lastChunk, c.idFields, block.records);
  RangeWarnings rangeWarnings(c.options);
  for (std::size_t i = 0; i < block.used; ++i) {
    ConvertRecord(block.records[i]);
    const std::size_t lineStart = block.text.size();
    const RecordResult result = FormatRecord(c, block.records[i], s, block.text);
    const auto warning = [&](const std::string& text) {
      return BlockWarning{i, DescribedIds(block.records[i]) + ": " + text};
    };
    if (c.rangeWarnings != RangeWarningMode::None && AnyOutOfRange(result.range)) {
      ++block.outOfRange;
      if (c.rangeWarnings == RangeWarningMode::EachRecord) {
        block.warnings.push_back(warning(rangeWarnings.For(result.range)));
      } else if (!block.firstOutOfRange) {
        block.firstOutOfRange = warning(rangeWarnings.For(result.range));
      }
    }
    if (result.failed) {
      block.failed = true;
      block.warnings.push_back(warning(result.warning));
      if (c.strict) {  // the line of the record that failed is not written
        block.text.resize(lineStart);
        block.stopped = true;
        return;
      }
    }
  }
}

}  // namespace ventiq::cli

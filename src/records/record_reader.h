// The batch input format as a pure reading of bytes: the field scanner and the
// parse of one record (the ID fields and the nine numbers), over any byte
// source. The interactive batch mode reads its open input file through it, the
// command line reads standard input or a file through it, so both read every
// file the same way.
//
// After its header lines the input is a stream of fields:
//   - blanks before a field are skipped; a comma, a tab or a line end (CR,
//     CR LF or LF) ends a field, so two of them in a row give an empty field;
//   - a text field in double quotes runs to the next double quote (commas,
//     tabs, blanks and line ends inside belong to it);
//   - an unquoted text field runs to the next comma, tab or line end; blanks
//     inside belong to it, blanks at its end are dropped;
//   - a numeric field also ends at a blank, so numbers may be separated by
//     blanks alone; its text is read by the number reader of number_text,
//     and a text that is not wholly a number (NaN, n.d., <LOD, a word,
//     2300a) is a missing value, never 0;
//   - after a field, blanks are skipped, then one comma, tab or line end.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "base/store.h"
#include "number_text/format.h"
#include "records/record_layout.h"
#include "sample/sample.h"

namespace ventiq {

// What a byte source returns once its bytes are used up.
inline constexpr int kEndOfBytes = -1;

// A byte source over bytes in memory. A source has int Peek() and int Get(),
// each giving the next byte (0..255) or kEndOfBytes.
class ByteView {
 public:
  explicit ByteView(std::string_view bytes) : bytes_(bytes) {}
  int Peek() const { return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_]) : kEndOfBytes; }
  int Get() { return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_++]) : kEndOfBytes; }
  std::size_t Position() const { return next_; }
  // The bytes not yet taken, and taking n of them.
  std::string_view Available() const { return bytes_.substr(next_); }
  void Skip(std::size_t n) { next_ += n; }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// A numeric field: its value, or empty (nothing but blanks between two
// separators), or text that is not a number.
struct NumberField {
  float value = 0;
  bool empty = true;
  bool number = true;  // false: the text is not wholly a number (value 0)
};

// Whether the number reader takes the whole of text, which holds no blank.
// The reader itself stops at the first character that cannot continue a
// number ("2300a" would give 2300) and skips blanks inside one ("3 5" would
// give 35): a field that is not wholly a number is no number at all, rather
// than a different one.
inline bool WhollyANumber(std::string_view text, double& value) {
  if (ReadPlainDecimal(text, value)) return true;
  std::size_t consumed = 0;
  value = NumberFromText(text, &consumed);
  return consumed == text.size() && text.find_first_of(" \t\r\n") == std::string_view::npos;
}

// The value of a numeric field's text: stored as its nearest single; one
// whose nearest single would be infinite is an Overflow (run error 6), so
// "3.40282347E+38" still reads as the largest single. Empty text is an empty
// field; text that is not wholly a number is not a number.
inline NumberField NumberFromField(std::string_view text) {
  if (text.empty()) return {};
  double value = 0;
  if (!WhollyANumber(text, value)) return {0, false, false};
  return {StoreSingle(value), false, true};
}

// A source whose next bytes lie in memory: the scanner finds a field's end
// there in one pass and takes the field at once, instead of byte by byte.
// When the field runs past those bytes, it goes on byte by byte.
template <class Source>
concept BufferedSource = requires(Source& source, std::size_t n) {
  { source.Available() } -> std::convertible_to<std::string_view>;
  source.Skip(n);
};

// What ended the last field: a comma or tab, a line end, the end of the
// input, or nothing (the next field follows after blanks, or right after a
// closing quote).
enum class FieldEnd : std::uint8_t { Separator, LineEnd, InputEnd, Adjacent };

template <class Source>
class FieldScanner {
 public:
  explicit FieldScanner(Source& source) : in_(source) {}

  // What ended the last field read.
  FieldEnd LastEnd() const { return lastEnd_; }
  bool LineEnded() const { return lastEnd_ == FieldEnd::LineEnd || lastEnd_ == FieldEnd::InputEnd; }

  // Skips blanks; true when a line end or the end of the input follows.
  bool AtLineEnd() {
    SkipBlanks();
    const int c = in_.Peek();
    return IsLineEnd(c) || c == kEndOfBytes;
  }
  // Skips blanks; true at the end of the input.
  bool AtInputEnd() {
    SkipBlanks();
    return in_.Peek() == kEndOfBytes;
  }
  // Consumes one line end (CR LF, CR or LF) at the next byte, if there is one.
  void SkipLineEnd() { ConsumeLineEnd(); }
  // Consumes one comma or tab at the next byte; false when there is none.
  bool SkipSeparator() {
    if (!IsSeparator(in_.Peek())) return false;
    in_.Get();
    return true;
  }

  // A text field appended to out, without its quotes. Returns whether the
  // field held anything (a quote or a character that is not a blank). Raises
  // 62 at the end of the input before the field starts.
  bool ReadText(std::string& out) {
    RequireField();
    bool content = false;
    if (in_.Peek() == '"') {
      in_.Get();
      content = true;
      if constexpr (BufferedSource<Source>) {
        const std::string_view bytes = in_.Available();
        const std::size_t quote = bytes.find('"');
        if (quote != std::string_view::npos) {
          out.append(bytes.data(), quote);
          in_.Skip(quote + 1);
          EndField();
          return content;
        }
      }
      for (int c = in_.Get(); c != '"' && c != kEndOfBytes; c = in_.Get()) out.push_back(static_cast<char>(c));
    } else {
      if constexpr (BufferedSource<Source>) {
        const std::string_view bytes = in_.Available();
        std::size_t end = 0;
        while (end < bytes.size() && !EndsText(static_cast<unsigned char>(bytes[end]))) ++end;
        if (end < bytes.size()) {
          std::size_t kept = end;  // without the trailing blanks
          while (kept > 0 && IsBlank(static_cast<unsigned char>(bytes[kept - 1]))) --kept;
          out.append(bytes.data(), kept);
          in_.Skip(end);
          EndField();
          return kept > 0;
        }
      }
      const std::size_t start = out.size();
      std::size_t kept = start;  // length without the trailing blanks
      for (int c = in_.Peek(); !EndsText(c); c = in_.Peek()) {
        out.push_back(static_cast<char>(in_.Get()));
        if (!IsBlank(c)) kept = out.size();
      }
      content = kept > start;
      out.resize(kept);
    }
    EndField();
    return content;
  }

  // The number reader looks at no more than 128 characters of a field.
  static constexpr std::size_t kNumberTextLimit = 128;

  // A numeric field. Raises 62 like ReadText, and 6 (after the field has been
  // consumed) for a value whose nearest single is beyond the single range.
  NumberField ReadNumber() {
    char text[kNumberTextLimit];
    return NumberFromField(std::string_view(text, ReadNumberText(text)));
  }

  // The text of a numeric field (a longer field is read to its end, but only
  // its start is kept): its length, 0 for an empty field. Raises 62 like ReadText.
  std::size_t ReadNumberText(char (&text)[kNumberTextLimit]) { return ReadNumberTextAt(text); }

  // The same into text, which has room for kNumberTextLimit characters.
  std::size_t ReadNumberTextAt(char* text) {
    RequireField();
    if constexpr (BufferedSource<Source>) {
      const std::string_view bytes = in_.Available();
      std::size_t end = 0;
      while (end < bytes.size() && !kEndsNumber[static_cast<unsigned char>(bytes[end])]) ++end;
      if (end < bytes.size()) {
        const std::size_t length = end < kNumberTextLimit ? end : kNumberTextLimit;
        std::memcpy(text, bytes.data(), length);
        in_.Skip(end);
        EndField();
        return length;
      }
    }
    std::size_t length = 0;
    for (int c = in_.Peek(); !EndsNumber(c); c = in_.Peek()) {
      in_.Get();
      if (length < kNumberTextLimit) text[length++] = static_cast<char>(c);
    }
    EndField();
    return length;
  }

  // A whole header line up to and including its line end; 62 at the end of the input.
  void SkipLine() {
    if (in_.Peek() == kEndOfBytes) RaiseRunError(kInputPastEndOfFile);
    for (int c = in_.Peek(); !IsLineEnd(c) && c != kEndOfBytes; c = in_.Peek()) in_.Get();
    ConsumeLineEnd();
  }

 private:
  static constexpr bool IsBlank(int c) { return c == ' '; }
  static constexpr bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }
  static constexpr bool IsSeparator(int c) { return c == ',' || c == '\t'; }
  static constexpr bool EndsText(int c) { return IsSeparator(c) || IsLineEnd(c) || c == kEndOfBytes; }
  static constexpr bool EndsNumber(int c) { return EndsText(c) || IsBlank(c); }
  // EndsNumber of each byte, looked up.
  static constexpr std::array<bool, 256> kEndsNumber = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = EndsNumber(c);
    return table;
  }();

  void SkipBlanks() {
    while (IsBlank(in_.Peek())) in_.Get();
  }

  void RequireField() {
    SkipBlanks();
    if (in_.Peek() == kEndOfBytes) RaiseRunError(kInputPastEndOfFile);
  }
  void ConsumeLineEnd() {
    const int c = in_.Peek();
    if (c == '\r') {
      in_.Get();
      if (in_.Peek() == '\n') in_.Get();
    } else if (c == '\n') {
      in_.Get();
    }
  }
  // Blanks, then one comma, tab or line end; any other character starts the
  // next field. Notes which of them ended the field.
  void EndField() {
    if constexpr (BufferedSource<Source>) {
      // In the bytes at hand when the field's end lies there (a CR at the
      // last of them may be followed by an LF still to be read).
      const std::string_view bytes = in_.Available();
      std::size_t k = 0;
      while (k < bytes.size() && IsBlank(static_cast<unsigned char>(bytes[k]))) ++k;
      if (k + 1 < bytes.size()) {
        const int c = static_cast<unsigned char>(bytes[k]);
        if (IsSeparator(c)) {
          in_.Skip(k + 1);
          lastEnd_ = FieldEnd::Separator;
        } else if (c == '\n') {
          in_.Skip(k + 1);
          lastEnd_ = FieldEnd::LineEnd;
        } else if (c == '\r') {
          in_.Skip(bytes[k + 1] == '\n' ? k + 2 : k + 1);
          lastEnd_ = FieldEnd::LineEnd;
        } else {
          in_.Skip(k);
          lastEnd_ = FieldEnd::Adjacent;
        }
        return;
      }
      in_.Skip(k);
    }
    SkipBlanks();
    const int c = in_.Peek();
    if (IsSeparator(c)) {
      in_.Get();
      lastEnd_ = FieldEnd::Separator;
    } else if (IsLineEnd(c)) {
      ConsumeLineEnd();
      lastEnd_ = FieldEnd::LineEnd;
    } else {
      lastEnd_ = c == kEndOfBytes ? FieldEnd::InputEnd : FieldEnd::Adjacent;
    }
  }

  Source& in_;
  FieldEnd lastEnd_ = FieldEnd::LineEnd;
};

// The nine numbers of a record, in the order of the file.
inline constexpr std::size_t kRecordNumbers = 9;
enum RecordNumber : std::size_t { kSal, kTp, kTsi, kTempIn, kPresIn, kTempOut, kPresOut, kGiven1, kGiven2 };

// One record as read. A number that is not present (an empty field, text
// that is not a number, one beyond the single range, or one the input ended
// before) is a missing value.
struct RecordFields {
  std::vector<std::string> ids;
  std::array<float, kRecordNumbers> numbers{};
  std::array<bool, kRecordNumbers> present{};
  // The numbers whose text is not a number (bit k for number k), set by
  // ConvertRecord.
  std::uint16_t notNumbers = 0;
  // The first run error met inside the record: 0, 6 (a number beyond the
  // single range) or 62 (the input ended inside the record), or the code of
  // a failed read of the source.
  std::int16_t error = 0;
  // No field held anything: only blanks and line ends came before the input
  // ended (the blank lines after the last sample). Such a record is no sample.
  bool blank = true;

  bool EndedBeforeAnyField() const { return error == kInputPastEndOfFile && blank; }

  // Between ScanRecord and ConvertRecord: the texts of the numbers scanned,
  // one after another, and where each ends.
  std::string numberTexts;
  std::array<std::uint16_t, kRecordNumbers> numberEnds{};
  std::size_t numbersScanned = 0;

  // One record per line (record_layout.h): the line ended before the
  // record's last field, after fieldsOnLine of its fields (the rest are
  // missing), or held droppedFields fields beyond it (not read).
  bool shortLine = false;
  std::size_t fieldsOnLine = 0;
  std::size_t droppedFields = 0;
};

namespace record_scan {

// Lines of blanks before a record of a file of one record per line; true
// when the input ends after them (no record).
template <class Source>
bool SkipBlankLines(FieldScanner<Source>& scanner) {
  while (scanner.AtLineEnd()) {
    if (scanner.AtInputEnd()) return true;
    scanner.SkipLineEnd();
  }
  return false;
}

// The rest of a line after a record on it, read as text fields (so a cell
// with blanks, such as a note, is one): those that hold anything are counted.
template <class Source>
std::size_t DropRestOfLine(FieldScanner<Source>& scanner) {
  std::size_t dropped = 0;
  std::string text;
  while (!scanner.AtLineEnd()) {
    text.clear();
    if (scanner.ReadText(text)) ++dropped;
    if (scanner.LineEnded()) return dropped;
  }
  scanner.SkipLineEnd();
  return dropped;
}

// After the first record of a file, which was read as a flow of fields: its
// layout. It fills its line when no line end separated two of its fields
// and nothing but blanks, commas and tabs follow its last field on the line
// (those are consumed; when something else follows, they become the next
// record's empty first fields).
template <class Source>
void FindLayout(FieldScanner<Source>& scanner, bool lineEndInside, RecordLayout& layout) {
  layout.lines = RecordLayout::Lines::Flow;
  if (lineEndInside) return;
  if (scanner.LastEnd() == FieldEnd::Separator) {
    int separators = 0;
    for (;;) {
      if (scanner.AtLineEnd()) {
        scanner.SkipLineEnd();
        break;
      }
      if (!scanner.SkipSeparator()) {
        layout.pendingEmpty = separators;
        return;
      }
      ++separators;
    }
  } else if (!scanner.LineEnded()) {
    return;
  }
  layout.lines = RecordLayout::Lines::OnePerLine;
}

}  // namespace record_scan

// The first half of ParseRecord: the fields are found and the number texts
// kept, but not converted, so that the conversion can run elsewhere (on
// another thread) while the next records are scanned. layout is that of the
// input (record_layout.h): found from its first record, then followed.
template <class Source>
void ScanRecord(Source& source, int idFields, RecordLayout& layout, RecordFields& fields) {
  using Lines = RecordLayout::Lines;
  fields.ids.resize(static_cast<std::size_t>(idFields > 0 ? idFields : 0));
  for (std::string& id : fields.ids) id.clear();
  // The number texts are gathered on the stack and kept with one copy.
  char texts[kRecordNumbers * FieldScanner<Source>::kNumberTextLimit];
  std::size_t used = 0;
  fields.numbersScanned = 0;
  fields.error = 0;
  fields.blank = true;
  fields.shortLine = false;
  fields.fieldsOnLine = 0;
  fields.droppedFields = 0;
  FieldScanner<Source> scanner(source);
  const bool first = layout.lines == Lines::Unknown;
  const bool perLine = layout.lines == Lines::OnePerLine;
  const std::size_t total = fields.ids.size() + kRecordNumbers;
  bool lineEndInside = false;
  // Whether the next field is read: a flow reads every field (a pending
  // empty one is taken as read); one record per line reads none after the
  // line's end, and an empty one after a separator at the end of the input.
  bool lineOver = false;
  const auto take = [&](auto&& read) {
    if (layout.pendingEmpty > 0) {
      --layout.pendingEmpty;
      ++fields.fieldsOnLine;
      return std::size_t{0};
    }
    if (perLine) {
      if (lineOver) {
        fields.shortLine = true;
        return std::size_t{0};
      }
      if (scanner.AtInputEnd()) {
        lineOver = true;
        ++fields.fieldsOnLine;
        return std::size_t{0};
      }
    }
    const std::size_t length = read();
    ++fields.fieldsOnLine;
    if (perLine) lineOver = scanner.LineEnded();
    if (first && fields.fieldsOnLine < total && scanner.LastEnd() == FieldEnd::LineEnd) lineEndInside = true;
    return length;
  };
  // A cell of a comma- or tab-separated line that holds two numbers with a
  // blank between ("3 5") is one field and no number, rather than two
  // numbers that move the rest of the line by one field: a number that
  // follows a comma or tab and ends at a blank is read together with the
  // next one when that one ends at a comma, a tab or the line's end. The
  // next one is otherwise kept as the following field.
  constexpr std::size_t kLimit = FieldScanner<Source>::kNumberTextLimit;
  char ahead[kLimit];
  std::size_t aheadLength = 0;
  bool pending = false;
  FieldEnd before = FieldEnd::LineEnd;  // what ended the field before, on this line
  const auto readNumber = [&](std::size_t k) {
    if (pending) {
      pending = false;
      std::memcpy(texts + used, ahead, aheadLength);
      return aheadLength;
    }
    std::size_t length = scanner.ReadNumberTextAt(texts + used);
    const bool looks = perLine || (first && k + 1 < kRecordNumbers);
    if (looks && before == FieldEnd::Separator && scanner.LastEnd() == FieldEnd::Adjacent) {
      aheadLength = scanner.ReadNumberTextAt(ahead);
      if (scanner.LastEnd() == FieldEnd::Adjacent) {
        pending = true;
      } else if (length < kLimit) {
        texts[used + length++] = ' ';
        const std::size_t room = std::min(aheadLength, kLimit - length);
        std::memcpy(texts + used + length, ahead, room);
        length += room;
      }
    }
    return length;
  };
  try {
    if ((first || perLine) && record_scan::SkipBlankLines(scanner)) RaiseRunError(kInputPastEndOfFile);
    for (std::string& id : fields.ids) {
      take([&] {
        if (scanner.ReadText(id)) fields.blank = false;
        return std::size_t{1};
      });
    }
    if (!fields.ids.empty()) before = scanner.LastEnd();
    for (std::size_t k = 0; k < kRecordNumbers; ++k) {
      const std::size_t length = take([&] { return readNumber(k); });
      if (fields.shortLine) break;
      before = scanner.LastEnd();
      used += length;
      fields.numberEnds[k] = static_cast<std::uint16_t>(used);
      fields.numbersScanned = k + 1;
      if (length > 0) fields.blank = false;
    }
    if (pending && aheadLength > 0) ++fields.droppedFields;  // the one after the last field
    if (perLine && !lineOver) fields.droppedFields += record_scan::DropRestOfLine(scanner);
    // A short last line is the record cut off by the end of the input.
    if (fields.shortLine && scanner.AtInputEnd()) {
      fields.shortLine = false;
      fields.error = kInputPastEndOfFile;
    }
    if (first) record_scan::FindLayout(scanner, lineEndInside, layout);
  } catch (const RunError& error) {
    fields.error = error.code();
    if (first && error.code() != kInputPastEndOfFile) layout.lines = Lines::Flow;
  }
  fields.numberTexts.assign(texts, used);
}

// The same for an input read as a flow of fields throughout.
template <class Source>
void ScanRecord(Source& source, int idFields, RecordFields& fields) {
  RecordLayout flow;
  flow.lines = RecordLayout::Lines::Flow;
  ScanRecord(source, idFields, flow, fields);
}

// The second half: the number texts into values. A number beyond the single
// range is not present, and Overflow becomes the record's error (it comes
// before any end of the input, which cuts the record after it).
inline void ConvertRecord(RecordFields& fields) {
  fields.numbers.fill(0);
  fields.present.fill(false);
  fields.notNumbers = 0;
  std::size_t start = 0;
  bool overflow = false;
  for (std::size_t k = 0; k < fields.numbersScanned; ++k) {
    const std::string_view text(fields.numberTexts.data() + start, fields.numberEnds[k] - start);
    start = fields.numberEnds[k];
    try {
      const NumberField field = NumberFromField(text);
      fields.numbers[k] = field.value;
      fields.present[k] = !field.empty && field.number;
      if (!field.number) fields.notNumbers = static_cast<std::uint16_t>(fields.notNumbers | (1u << k));
    } catch (const RunError& error) {
      if (!overflow) fields.error = error.code();
      overflow = true;
    }
  }
}

// Parses the next record from source: idFields text fields, then the nine
// numbers. Raises nothing: the first failure is kept in fields.error, a number
// beyond the range is skipped over, and at the end of the input the fields
// not reached stay absent. fields is reused, so a run of records allocates
// only while its ID texts grow.
template <class Source>
void ParseRecord(Source& source, int idFields, RecordLayout& layout, RecordFields& fields) {
  ScanRecord(source, idFields, layout, fields);
  ConvertRecord(fields);
}
template <class Source>
void ParseRecord(Source& source, int idFields, RecordFields& fields) {
  ScanRecord(source, idFields, fields);
  ConvertRecord(fields);
}

// The nine values of a record as the echo shows them: a missing one is the
// missing-value designator.
std::array<float, kRecordNumbers> ValuesAsRead(const RecordFields& fields, float mvd);

// The text of number k as the record holds it (its first 128 characters),
// between ScanRecord and the next scan.
std::string_view NumberText(const RecordFields& fields, std::size_t k);

// The name of number k in the column labels of the output: Sal, TP, TSi,
// Tinp, Pinp, Tout, Pout, then the pair's two given values (GivenLabel: TA,
// TC, pH, fCO2 or pCO2, CO2, HCO3, CO3).
std::string_view NumberName(std::size_t k, InputPair pair, bool pco2);

// What the reading of a record met that a run should warn of, in words
// (empty for a record read without such a fault): a line that ends before
// the record does, fields beyond the record on its line, and the numbers
// whose text is not a number, by column and text.
std::string ReadingWarning(const RecordFields& fields, InputPair pair, bool pco2);

// An ID as the output shows it: as read, or in double quotes (a quote inside
// doubled) when it holds a comma, a double quote or a line feed (a quoted
// multi-line cell), so that it stays one column of one row.
void AppendId(std::string& out, std::string_view id);

// The echo of a record: each ID and each of the nine values (free format
// without its trailing blank) followed by a comma.
void AppendEcho(std::string& out, const RecordFields& fields, const std::array<float, kRecordNumbers>& values);

// The missing-value rules, in their order, on conditions as read (exact
// comparison of singles with mvd): salinity 35, TP and TSi 0 (then both in
// mol/kg-SW), input temperature 20, input pressure 0, output temperature and
// pressure those of the input. flag becomes mvd when a value is replaced; it
// is 0 before the first rule, so it is right as far as the rules got when one
// fails (a designator beyond the range makes TP overflow).
void ApplyMissingValueRules(SampleConditions& conditions, float mvd, float& flag);

// The conditions as read, before the rules.
SampleConditions ConditionsAsRead(const std::array<float, kRecordNumbers>& values);

}  // namespace ventiq

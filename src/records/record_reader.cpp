#include "records/record_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ventiq {

std::array<float, kRecordNumbers> ValuesAsRead(const RecordFields& fields, float mvd) {
  // A designator beyond the single range (typed as 1e39) can be held by no
  // field; a missing one (empty, or text) then reads as 0.
  const float missing = std::isfinite(mvd) ? mvd : 0.0f;
  std::array<float, kRecordNumbers> values{};
  for (std::size_t k = 0; k < kRecordNumbers; ++k) values[k] = fields.present[k] ? fields.numbers[k] : missing;
  return values;
}

std::string_view NumberText(const RecordFields& fields, std::size_t k) {
  if (k >= fields.numbersScanned) return {};
  const std::size_t start = k == 0 ? 0 : fields.numberEnds[k - 1];
  return std::string_view(fields.numberTexts).substr(start, fields.numberEnds[k] - start);
}

std::string_view NumberName(std::size_t k, InputPair pair, bool pco2) {
  static constexpr std::array<std::string_view, 7> kConditions{"Sal", "TP", "TSi", "Tinp", "Pinp", "Tout", "Pout"};
  if (k < kConditions.size()) return kConditions[k];
  if (!IsPair(pair) || k >= kRecordNumbers) return "";
  return GivenLabel(GivenKindsOf(pair)[k - kGiven1], pco2);
}

std::string ReadingWarning(const RecordFields& fields, InputPair pair, bool pco2) {
  if (!fields.shortLine && fields.droppedFields == 0 && fields.notNumbers == 0) return {};  // the common case
  std::string text;
  const std::size_t total = fields.ids.size() + kRecordNumbers;
  if (fields.shortLine) {
    text += "its line ends after " + std::to_string(fields.fieldsOnLine) + " of the record's " +
            std::to_string(total) + " fields; the rest are taken as missing";
  }
  if (fields.droppedFields > 0) {
    text += fields.droppedFields == 1 ? "1 field beyond the record on its line is dropped"
                                      : std::to_string(fields.droppedFields) +
                                            " fields beyond the record on its line are dropped";
  }
  std::string numbers;
  int count = 0;
  for (std::size_t k = 0; k < kRecordNumbers; ++k) {
    if ((fields.notNumbers & (1u << k)) == 0) continue;
    if (count++ > 0) numbers += ", ";
    numbers += NumberName(k, pair, pco2);
    numbers += " \"";
    numbers += NumberText(fields, k);
    numbers += '"';
  }
  if (count == 0) return text;
  numbers += count == 1 ? " is not a number, taken as missing" : " are not numbers, taken as missing";
  return text.empty() ? numbers : text + "; " + numbers;
}

void AppendId(std::string& out, std::string_view id) {
  // One pass over the ID. A line break inside (LF or CR LF, from a quoted
  // multi-line cell) is quoted too, so that the row stays one record for a
  // spreadsheet; a lone CR, a control character like any other, is kept as read.
  const bool plain = std::none_of(id.begin(), id.end(), [](char c) { return c == ',' || c == '"' || c == '\n'; });
  if (plain) {
    out += id;
    return;
  }
  out.push_back('"');
  for (const char c : id) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendEcho(std::string& out, const RecordFields& fields, const std::array<float, kRecordNumbers>& values) {
  for (const std::string& id : fields.ids) {
    AppendId(out, id);
    out.push_back(',');
  }
  // The nine numbers composed on the stack and appended at once.
  constexpr std::size_t kFreeRoom = kFreeTextRoom + 1;  // and the comma
  char text[kRecordNumbers * kFreeRoom];
  char* p = text;
  for (const float value : values) {
    p = WriteFree(p, value);
    *p++ = ',';
  }
  out.append(text, static_cast<std::size_t>(p - text));
}

SampleConditions ConditionsAsRead(const std::array<float, kRecordNumbers>& values) {
  SampleConditions c;
  c.sal = values[kSal];
  c.tp = values[kTp];
  c.tsi = values[kTsi];
  c.tempIn = values[kTempIn];
  c.presIn = values[kPresIn];
  c.tempOut = values[kTempOut];
  c.presOut = values[kPresOut];
  return c;
}

void ApplyMissingValueRules(SampleConditions& c, float mvd, float& flag) {
  flag = 0;
  const auto missing = [&](float value) {
    if (value != mvd) return false;
    flag = mvd;
    return true;
  };
  if (missing(c.sal)) c.sal = 35;
  if (missing(c.tp)) c.tp = 0;
  c.tp = StoreQuotient(c.tp, 1000000.0);
  if (missing(c.tsi)) c.tsi = 0;
  c.tsi = StoreQuotient(c.tsi, 1000000.0);
  if (missing(c.tempIn)) c.tempIn = 20;
  if (missing(c.presIn)) c.presIn = 0;
  if (missing(c.tempOut)) c.tempOut = c.tempIn;
  if (missing(c.presOut)) c.presOut = c.presIn;
}

}  // namespace ventiq

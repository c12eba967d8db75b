#include "records/record_reader.h"

#include <algorithm>
#include <cmath>

namespace ventiq {

std::array<float, kRecordNumbers> ValuesAsRead(const RecordFields& fields, float mvd) {
  // A designator beyond the single range (typed as 1e39) can be held by no
  // field; an empty field then reads as 0, as a field of text does.
  const float missing = std::isfinite(mvd) ? mvd : 0.0f;
  std::array<float, kRecordNumbers> values{};
  for (std::size_t k = 0; k < kRecordNumbers; ++k) values[k] = fields.present[k] ? fields.numbers[k] : missing;
  return values;
}

void AppendId(std::string& out, std::string_view id) {
  // One pass over the ID (find_first_of looks each character up in the set).
  const bool plain = std::none_of(id.begin(), id.end(), [](char c) { return c == ',' || c == '"'; });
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

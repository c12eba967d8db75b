// The pictures of the number formats: fields of "#" with an optional point,
// literal text between them, fixed-width and whole text fields, and the
// exponent form of a number that overflows its field.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "number_text/decimal_expansion.h"
#include "number_text/format.h"
#include "number_text/number_field.h"

namespace ventiq {
namespace {

using decimal::AppendDigits;
using decimal::AppendExponent;
using decimal::AppendInteger;
using decimal::Expand;
using decimal::FixedDigits;
using decimal::RoundHalfAway;
using decimal::RoundToPlaces;
using decimal::Significand;

using Field = PictureField;
using FieldKind = PictureField::Kind;

// Recognises a field starting at picture[at], if there is one.
bool FieldAt(std::string_view picture, std::size_t at, Field& field) {
  const std::size_t size = picture.size();
  const char c = picture[at];
  if (c == '#' || (c == '.' && at + 1 < size && picture[at + 1] == '#')) {
    field = Field{FieldKind::Numeric, at, at, 0, 0, false, 0};
    std::size_t p = at;
    while (p < size && picture[p] == '#') ++p;
    field.integerPositions = static_cast<int>(p - at);
    if (p + 1 < size && picture[p] == '.' && picture[p + 1] == '#') {
      field.hasPoint = true;
      const std::size_t decimals = ++p;
      while (p < size && picture[p] == '#') ++p;
      field.decimalPlaces = static_cast<int>(p - decimals);
    }
    field.end = p;
    return true;
  }
  if (c == '&') {
    field = Field{FieldKind::WholeText, at, at + 1, 0, 0, false, 0};
    return true;
  }
  if (c == '\\') {
    std::size_t p = at + 1;
    while (p < size && picture[p] == ' ') ++p;
    if (p < size && picture[p] == '\\') {
      field = Field{FieldKind::FixedText, at, p + 1, 0, 0, false, 0};
      field.width = static_cast<int>(p + 1 - at);
      return true;
    }
  }
  return false;
}

// Writes literal text from picture[at] up to the next field, which is returned
// in field; false when the picture ends first.
bool CopyLiteral(std::string& out, std::string_view picture, std::size_t at, Field& field) {
  std::size_t start = at;
  for (std::size_t p = at; p < picture.size(); ++p) {
    const char c = picture[p];
    if ((c == '#' || c == '.' || c == '&' || c == '\\') && FieldAt(picture, p, field)) {
      out.append(picture.substr(start, p - start));
      return true;
    }
  }
  out.append(picture.substr(start));
  return false;
}

// The exponent form of an overflowing field: "%", a sign position (a blank, or
// a 0 when there are no other integer positions), i - 1 mantissa digits, the
// point and d decimals, then E, sign and two digits. Two shapes have no room
// for that and never occur in the program's pictures: a field without integer
// positions (".##") shows only a "-" for a negative value and no sign position
// otherwise, and a single "#" keeps one mantissa digit after its sign position.
void AppendExponentField(std::string& out, double value, const Field& field) {
  const bool negative = value < 0;
  const int i = field.integerPositions;
  const int mantissaIntegers = i == 0 ? 0 : ((i == 1 && field.decimalPlaces == 0) ? 1 : i - 1);
  const int significant = mantissaIntegers + field.decimalPlaces;
  Significand s = Expand(std::fabs(value), 16);
  if (significant < s.count) RoundHalfAway(s, significant);
  out += '%';
  if (negative) {
    out += '-';
  } else if (i > 0) {
    out += i == 1 ? '0' : ' ';
  }
  for (int k = 0; k < mantissaIntegers; ++k) out += k < s.count ? s.digits[k] : '0';
  if (field.hasPoint) {
    out += '.';
    for (int k = mantissaIntegers; k < significant; ++k) out += k < s.count ? s.digits[k] : '0';
  }
  AppendExponent(out, s.exponent - mantissaIntegers + 1);
}

// The layout of a number field at p, once its value is rounded to the
// field's decimals: the padding blanks (or the overflow mark %), the sign,
// the integer digits (or the lone 0), the point and the decimals. The digits
// come from writeInteger(p) and writeDecimals(p), which write integerDigits
// and d characters. Returns the end, or nullptr when the value needs the
// exponent form (more than four positions too wide). Needs room for
// NumberFieldRoom characters.
template <class WriteInteger, class WriteDecimals>
char* LayOutNumberField(char* p, bool negative, int integerDigits, const Field& field, WriteInteger&& writeInteger,
                        WriteDecimals&& writeDecimals) {
  const int i = field.integerPositions;
  const int d = field.decimalPlaces;
  const int sign = negative ? 1 : 0;
  // A field without a point shows at least the digit 0.
  const int needed = sign + (field.hasPoint ? integerDigits : (integerDigits > 0 ? integerDigits : 1));
  const bool overflow = needed > i;
  if (overflow && needed - i > 4) return nullptr;
  const bool leadingZero = integerDigits == 0 && (!field.hasPoint || needed < i);
  const int length = needed + (leadingZero && field.hasPoint ? 1 : 0) + (field.hasPoint ? d + 1 : 0);
  const int width = i + (field.hasPoint ? d + 1 : 0);
  if (overflow) {
    *p++ = '%';
  } else {
    // The padding blanks eight at a time: the field's room covers the last eight.
    for (int pad = width - length; pad > 0; pad -= 8) {
      std::memcpy(p, "        ", 8);
      p += pad < 8 ? pad : 8;
    }
  }
  if (negative) *p++ = '-';
  if (integerDigits == 0) {
    if (leadingZero) *p++ = '0';
  } else {
    writeInteger(p);
    p += integerDigits;
  }
  if (field.hasPoint) {
    *p++ = '.';
    writeDecimals(p);
    p += d;
  }
  return p;
}

// The most characters a number field's layout writes: its width, up to 5
// more when it overflows, and the reach of the eight-blank stores.
std::size_t NumberFieldRoom(const Field& field) {
  return static_cast<std::size_t>(field.integerPositions + field.decimalPlaces + 1 + 8);
}

constexpr int kMostIntegerDigits = 8;  // a single below 2^24 has at most 8 integer digits

// The fast field from value * 10^D rounded, for a field of D decimals (D is
// a template argument, so that its divisions are multiplications): nullptr
// when the value does not fit the field.
template <int D>
char* LayOutRounded(char* p, std::uint64_t rounded, bool negative, const Field& field) {
  constexpr std::uint64_t kUnit = decimal::PowerOfTen(D);
  const std::uint64_t whole = rounded / kUnit;
  const int i = field.integerPositions;
  if (i < kMostIntegerDigits && whole >= decimal::PowerOfTen(i)) return nullptr;
  int integerDigits = 0;
  while (whole >= decimal::PowerOfTen(integerDigits)) ++integerDigits;
  // As in LayOutNumberField: the sign of the unrounded value, and a field
  // without a point shows at least the digit 0.
  const bool point = field.hasPoint;
  const int sign = negative ? 1 : 0;
  const int needed = sign + (point ? integerDigits : (integerDigits > 0 ? integerDigits : 1));
  if (needed > i) return nullptr;
  const int width = i + (point ? D + 1 : 0);
  for (int at = 0; at < width; at += 8) std::memcpy(p + at, "        ", 8);
  char* q = p + width;
  if (point) {
    q = decimal::WriteDigitsBefore(q, static_cast<std::uint32_t>(rounded - whole * kUnit), D);
    *--q = '.';
  }
  q = decimal::WriteDigitsBefore(q, static_cast<std::uint32_t>(whole), integerDigits);  // below 10^8
  if (integerDigits == 0 && (!point || needed < i)) *--q = '0';
  if (negative) *--q = '-';
  return p + width;
}

}  // namespace

// A field of the common case, in place: a single below 2^24 in magnitude,
// rounded to at most 6 decimals, that fits its field. Such a single is m / 2^s
// with m below 2^24, so m * 10^d fits 44 bits and is rounded half away from
// zero at bit s exactly, with no decimal expansion; the field is then exactly
// its width, written from the right. The characters AppendNumberField writes,
// at p (room for NumberFieldRoom characters); returns their end, or nullptr
// for a value the general path must write (what it wrote at p is then of no
// meaning).
char* WriteNumberField(char* p, float value, const Field& field) {
  constexpr int kFractionBits = 23;
  constexpr int kTwoTo24Biased = 127 + 24;  // the biased exponent of 2^24
  constexpr int kShiftOfZeroBiased = 149;   // a subnormal is its fraction / 2^149
  constexpr int kScaledBits = 44;           // m * 10^6 < 2^44
  const int d = field.decimalPlaces;
  const auto bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  const int biased = static_cast<int>(bits >> kFractionBits);
  if (biased >= kTwoTo24Biased || d > 6) return nullptr;
  const std::uint64_t m = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
  const int shift = biased == 0 ? kShiftOfZeroBiased : kTwoTo24Biased - 1 - biased;
  const std::uint64_t scaled = m * decimal::PowerOfTen(d);
  std::uint64_t rounded = 0;
  if (shift == 0) {
    rounded = scaled;
  } else if (shift <= kScaledBits) {
    rounded = (scaled >> shift) + ((scaled >> (shift - 1)) & 1);
  }
  const bool negative = value < 0;
  switch (d) {
    case 0: return LayOutRounded<0>(p, rounded, negative, field);
    case 1: return LayOutRounded<1>(p, rounded, negative, field);
    case 2: return LayOutRounded<2>(p, rounded, negative, field);
    case 3: return LayOutRounded<3>(p, rounded, negative, field);
    case 4: return LayOutRounded<4>(p, rounded, negative, field);
    case 5: return LayOutRounded<5>(p, rounded, negative, field);
    default: return LayOutRounded<6>(p, rounded, negative, field);
  }
}

void AppendNumberFieldGeneral(std::string& out, double value, const Field& field) {
  const std::size_t room = NumberFieldRoom(field);
  const bool negative = value < 0;  // the sign of the unrounded value
  if (!std::isfinite(value)) {  // never from the program's results: see WriteFreeDigits
    out += '%';
    out += std::isnan(value) ? "NAN" : (negative ? "-INF" : "INF");
    return;
  }
  const int d = field.decimalPlaces;
  const FixedDigits f = RoundToPlaces(std::fabs(value), d);
  const int integerDigits = f.IntegerDigits();
  // The field's characters are written in place: one resize instead of a
  // capacity check per character, and one more to the end written.
  const std::size_t start = out.size();
  out.resize(start + room);
  const char* end = LayOutNumberField(
      out.data() + start, negative, integerDigits, field,
      [&](char* at) {
        for (int place = integerDigits - 1; place >= 0; --place) *at++ = f.DigitAt(place);
      },
      [&](char* at) {
        for (int place = -1; place >= -d; --place) *at++ = f.DigitAt(place);
      });
  if (end == nullptr) {
    out.resize(start);
    AppendExponentField(out, value, field);
    return;
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendNumberField(std::string& out, double value, const Field& field) {
  if (const auto single = static_cast<float>(value); NumberFieldRoom(field) <= 64 && single == value) {
    char text[64];
    if (const char* end = WriteNumberField(text, single, field)) {
      out.append(text, static_cast<std::size_t>(end - text));
      return;
    }
  }
  AppendNumberFieldGeneral(out, value, field);
}

namespace {

void AppendTextField(std::string& out, std::string_view text, const Field& field) {
  if (field.kind == FieldKind::WholeText) {
    out.append(text);
    return;
  }
  const auto width = static_cast<std::size_t>(field.width);
  if (text.size() >= width) {
    out.append(text.substr(0, width));
  } else {
    out.append(text);
    out.append(width - text.size(), ' ');
  }
}

// Writes one item into its field. The program's own pictures always pair
// numbers with numeric fields and texts with text fields; a mismatched pair
// still writes something readable: a number in a text field is written as its
// comma-separated form, a text in a numeric field as it is.
void AppendItem(std::string& out, const PictureItem& item, const Field& field) {
  if (const auto* text = std::get_if<std::string_view>(&item)) {
    if (field.kind == FieldKind::Numeric) {
      out.append(*text);
    } else {
      AppendTextField(out, *text, field);
    }
    return;
  }
  const double value = std::holds_alternative<float>(item) ? static_cast<double>(std::get<float>(item))
                                                           : static_cast<double>(std::get<std::int16_t>(item));
  if (field.kind == FieldKind::Numeric) {
    AppendNumberField(out, value, field);
    return;
  }
  std::string compact;  // at most 14 characters: no heap allocation
  if (std::holds_alternative<float>(item)) {
    FormatCompact(compact, std::get<float>(item));
  } else {
    AppendInteger(compact, std::get<std::int16_t>(item));
  }
  AppendTextField(out, compact, field);
}

}  // namespace

// ---------------------------------------------------------------------------

void FormatUsing(std::string& out, std::string_view picture, std::span<const PictureItem> items) {
  Field field{};
  std::size_t next = 0;
  std::size_t at = 0;
  bool anyField = false;
  for (;;) {
    if (!CopyLiteral(out, picture, at, field)) {
      // End of the picture: start it again for the items left, if it has a field.
      if (next >= items.size() || !anyField) return;
      at = 0;
      continue;
    }
    anyField = true;
    if (next >= items.size()) return;
    AppendItem(out, items[next++], field);
    at = field.end;
  }
}

// The pieces are found by the same scan FormatUsing makes: from the start,
// each field and the literal before it, up to the literal after the last.
ParsedPicture::ParsedPicture(std::string_view picture) : picture_(picture) {
  std::size_t at = 0;
  Field field{};
  for (;;) {
    std::string literal;
    if (!CopyLiteral(literal, picture_, at, field)) break;
    pieces_.push_back({at, field});
    if (field.kind != FieldKind::Numeric) numericOnly_ = false;
    passRoom_ += (field.begin - at) + NumberFieldRoom(field);
    at = field.end;
  }
  trailingBegin_ = at;
  passRoom_ += picture_.size() - at;
  padded_ = picture_;
  padded_.append(kLiteralReach, '\0');
}

void ParsedPicture::Format(std::string& out, std::span<const PictureItem> items) const {
  const std::string_view picture(picture_);
  if (pieces_.empty()) {  // no field: the text once
    out.append(picture);
    return;
  }
  std::size_t next = 0;
  for (;;) {
    for (const Piece& piece : pieces_) {
      out.append(picture.substr(piece.literalBegin, piece.field.begin - piece.literalBegin));
      if (next >= items.size()) return;
      AppendItem(out, items[next++], piece.field);
    }
    // The end of the picture: it starts again for the items left.
    out.append(picture.substr(trailingBegin_));
    if (next >= items.size()) return;
  }
}

void ParsedPicture::FormatNumbers(std::string& out, std::span<const float> values) const {
  // The common case: one pass of the picture (as many items as fields, or
  // fewer) composed on the stack. Anything else takes Format.
  constexpr std::size_t kRoom = 512;
  if (!numericOnly_ || pieces_.empty() || values.size() > pieces_.size() || passRoom_ > kRoom) {
    std::vector<PictureItem> items(values.begin(), values.end());
    Format(out, items);
    return;
  }
  // Literals are copied eight characters at a time: the padded copy of the
  // picture can be read 8 past any literal, and the text has room for 8 more.
  char text[kRoom + kLiteralReach];
  char* p = text;
  const char* picture = padded_.data();
  const auto literal = [&p, picture](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; k += kLiteralReach) std::memcpy(p + (k - begin), picture + k, kLiteralReach);
    p += end - begin;
  };
  std::size_t next = 0;
  for (const Piece& piece : pieces_) {
    literal(piece.literalBegin, piece.field.begin);
    if (next >= values.size()) break;
    char* end = WriteNumberField(p, values[next], piece.field);
    if (end == nullptr) {  // the general path, after what is composed so far
      out.append(text, static_cast<std::size_t>(p - text));
      p = text;
      AppendNumberField(out, static_cast<double>(values[next]), piece.field);
    } else {
      p = end;
    }
    ++next;
  }
  if (next == pieces_.size()) literal(trailingBegin_, picture_.size());
  out.append(text, static_cast<std::size_t>(p - text));
}

void ParsedPicture::FormatFieldsTrimmed(std::string& out, std::span<const float> values, char separator) const {
  const std::size_t n = std::min(values.size(), pieces_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const PictureField& field = pieces_[i].field;
    out.push_back(separator);
    char text[64];
    const char* end = field.kind == FieldKind::Numeric && NumberFieldRoom(field) <= sizeof text
                          ? WriteNumberField(text, values[i], field)
                          : nullptr;
    if (end != nullptr) {  // right-aligned in its width: blanks before it only
      const char* begin = text;
      while (begin < end && *begin == ' ') ++begin;
      out.append(begin, static_cast<std::size_t>(end - begin));
      continue;
    }
    std::string general;
    const PictureItem item = values[i];
    AppendItem(general, item, field);
    const std::size_t first = general.find_first_not_of(" %");
    const std::size_t last = general.find_last_not_of(' ');
    if (first != std::string::npos) out.append(general, first, last + 1 - first);
  }
}

std::string FormatUsing(std::string_view picture, std::initializer_list<PictureItem> items) {
  std::string out;
  FormatUsing(out, picture, std::span<const PictureItem>(items.begin(), items.size()));
  return out;
}

}  // namespace ventiq

// Text formats of the console layer.
//
// Every number the program shows or writes passes through here, about 25 per
// sample in a batch run, so the formatters work on small stack buffers and
// append straight to the caller's string: no iostreams, no locale, no heap
// allocation beyond the growth of that string. Decimal expansions come from
// std::to_chars, which is exact and locale-independent.
#include "console/format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace ventiq {
namespace {

// ---------------------------------------------------------------------------
// Decimal expansions

// The leading significant digits of a positive finite value: value is
// 0.d[0]d[1]... times 10^(exponent + 1), that is d[0].d[1]... times 10^exponent,
// with d[0] never '0'.
struct Significand {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// Expands a positive finite value to `count` significant digits (1 to 17),
// correctly rounded by std::to_chars (ties to even on the exact binary value).
Significand Expand(double value, int count) {
  char text[48];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, count - 1);
  Significand s;
  const char* p = text;
  s.digits[s.count++] = *p++;
  if (*p == '.') {
    for (++p; *p != 'e'; ++p) s.digits[s.count++] = *p;
  }
  ++p;  // 'e'
  const bool negative = *p == '-';
  ++p;
  int exponent = 0;
  for (; p < result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  s.exponent = negative ? -exponent : exponent;
  return s;
}

// Rounds the digits to `keep` significant digits (keep < count), half away
// from zero on the digits as they stand. A carry out of the first digit
// ("999" to "100") raises the exponent by one.
void RoundHalfAway(Significand& s, int keep) {
  const bool up = s.digits[keep] >= '5';
  s.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && s.digits[i] == '9') s.digits[i--] = '0';
  if (i >= 0) {
    ++s.digits[i];
  } else {
    s.digits[0] = '1';  // all nines: 10^(exponent + 1); the rest are zeros already
    ++s.exponent;
  }
}

// Exact integer arithmetic on a stored single: a float is m * 2^k with m below
// 2^24, so magnitude * 10^p rounded half away from zero can be computed without
// any decimal expansion while it fits 64 bits. This is the fast path of both
// formatters; the expansions above remain for the values it cannot take.
struct ScaledInteger {
  std::uint64_t truncated = 0;
  std::uint64_t rounded = 0;
};

constexpr std::uint64_t kPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// magnitude (a non-negative finite single widened to double) times 10^power, for
// power from -19 to 12; false when the result does not fit.
bool ScaleExactly(double magnitude, int power, ScaledInteger& result) {
  // The fields of the single: magnitude = m * 2^k.
  const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(magnitude));
  const int biased = static_cast<int>(bits >> 23);
  std::uint64_t m = bits & 0x7FFFFFu;
  int k = -149;  // subnormal
  if (biased != 0) {
    m |= 0x800000u;
    k = biased - 150;
  }
  if (power >= 0) {
    if (power > 12) return false;
    const std::uint64_t n = m * kPowersOfTen[power];  // below 2^24 * 10^12 < 2^64
    if (k >= 0) {
      if (k >= 64 || n > (~0ULL >> k)) return false;
      result.truncated = result.rounded = n << k;
      return true;
    }
    // n / 2^s, rounded half away from zero: up exactly when bit s - 1 is set.
    const int shift = -k;
    result.truncated = shift >= 64 ? 0 : n >> shift;
    const bool up = shift <= 64 && ((n >> (shift - 1)) & 1) != 0;
    result.rounded = result.truncated + (up ? 1 : 0);
    return true;
  }
  if (power < -19 || k < 0 || k > 39) return false;
  const std::uint64_t whole = m << k;  // below 2^63
  const std::uint64_t divisor = kPowersOfTen[-power];
  result.truncated = whole / divisor;
  const std::uint64_t remainder = whole % divisor;
  result.rounded = result.truncated + (remainder >= divisor - remainder ? 1 : 0);
  return true;
}

// The value, rounded to 16 significant digits, then rounded half away from zero
// to `places` decimal places, kept as a run of digits whose last one stands at
// 10^low: value = digits * 10^low. An empty run is zero. Digits beyond the run
// (to the right of it, down to 10^-places) are zeros.
struct FixedDigits {
  char digits[24];
  int count = 0;
  int low = 0;
  int High() const { return low + count - 1; }  // the place of the first digit
  int IntegerDigits() const { return count == 0 || High() < 0 ? 0 : High() + 1; }
  char DigitAt(int place) const {
    if (place < low || place > High()) return '0';
    return digits[High() - place];
  }
};

FixedDigits RoundToPlaces(double magnitude, int places) {
  FixedDigits f;
  if (magnitude == 0) return f;
  // Below 2^24 and with at most 6 places, rounding the exact value gives the
  // same digits as rounding its 16-digit expansion: a single m * 2^k that is
  // not exactly on a half lies at least 1 / (2 m 10^places), over 2.9e-14 of
  // its size, away from it, while the expansion moves it by at most 5e-16.
  ScaledInteger scaled;
  if (magnitude < 16777216.0 && places <= 6 && ScaleExactly(magnitude, places, scaled)) {
    if (scaled.rounded == 0) return f;
    const auto written = std::to_chars(f.digits, f.digits + sizeof f.digits, scaled.rounded);
    f.count = static_cast<int>(written.ptr - f.digits);
    f.low = -places;
    return f;
  }
  Significand s = Expand(magnitude, 16);
  // Number of digits from the first significant one down to 10^-places.
  const int keep = s.exponent + 1 + places;
  if (keep < 0) return f;
  if (keep == 0) {
    // The first digit stands just right of the last decimal place.
    if (s.digits[0] >= '5') {
      f.digits[0] = '1';
      f.count = 1;
      f.low = -places;
    }
    return f;
  }
  if (keep < s.count) RoundHalfAway(s, keep);
  std::memcpy(f.digits, s.digits, static_cast<std::size_t>(s.count));
  f.count = s.count;
  f.low = s.exponent - s.count + 1;
  return f;
}

void AppendDigits(std::string& out, const char* digits, int count) { out.append(digits, static_cast<std::size_t>(count)); }

// Appends the exponent part "E+06", "E-08": the letter, the sign and at least
// two digits.
void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
  out += static_cast<char>('0' + magnitude / 10 % 10);
  out += static_cast<char>('0' + magnitude % 10);
}

// ---------------------------------------------------------------------------
// Free format

// Whether value == mantissa * 10^exponent exactly, for a mantissa below 10^8.
bool IsExactly(double value, std::uint64_t mantissa, int exponent) {
  if (exponent >= 0) {
    // A float equal to D * 10^j has 5^j dividing its 24-bit significand,
    // which rules out j > 10; D * 10^10 < 2^64.
    if (exponent > 10) return false;
    std::uint64_t scaled = mantissa;
    for (int i = 0; i < exponent; ++i) scaled *= 10;
    if (value >= 18446744073709551616.0) return false;
    const auto whole = static_cast<std::uint64_t>(value);
    return static_cast<double>(whole) == value && whole == scaled;
  }
  // mantissa / 10^b is a binary fraction only when 5^b divides the mantissa;
  // the quotient is then below 2^27 and ldexp of it is exact.
  std::uint64_t odd = mantissa;
  for (int i = 0; i < -exponent; ++i) {
    if (odd % 5 != 0) return false;
    odd /= 5;
  }
  return std::ldexp(static_cast<double>(odd), exponent) == value;
}

// The fast path for 1e-6 <= magnitude < 1e19: the decimal exponent E is found
// by comparison and checked on the truncated digits, then magnitude * 10^(6-E)
// is rounded exactly.
bool SevenDigitsExactly(double magnitude, Significand& s) {
  if (!(magnitude >= 1e-6 && magnitude < 1e19)) return false;
  int exponent = 0;
  while (exponent < 18 && magnitude >= static_cast<double>(kPowersOfTen[exponent + 1])) ++exponent;
  if (exponent == 0) {
    double power = 1;
    while (exponent > -6 && magnitude < power) {
      --exponent;
      power /= 10;
    }
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    ScaledInteger scaled;
    if (!ScaleExactly(magnitude, 6 - exponent, scaled)) return false;
    if (scaled.truncated >= kPowersOfTen[7]) {
      ++exponent;
    } else if (scaled.truncated < kPowersOfTen[6]) {
      --exponent;
    } else {
      std::uint64_t digits = scaled.rounded;
      if (digits == kPowersOfTen[7]) {  // 9999999.5 and the like carry into a new digit
        digits = kPowersOfTen[6];
        ++exponent;
      }
      std::to_chars(s.digits, s.digits + 7, digits);
      s.count = 7;
      s.exponent = exponent;
      return true;
    }
  }
  return false;
}

// A positive finite value rounded half away from zero to 7 significant digits
// on its exact stored value, trailing zeros dropped.
//
// Outside the fast path: std::to_chars rounds correctly but breaks ties to
// even, so the value is first expanded to 8 digits. If the 8th digit is not 5,
// it decides the rounding by itself (it was itself correctly rounded, and a
// carry into the 7th digit leaves a 0). If it is 5, the exact value may lie
// above, below or exactly on the half: the correctly rounded 7 digits are then
// taken from to_chars, and replaced by the rounding away from zero only when
// the value is exactly the 8-digit tie.
Significand SevenDigits(double magnitude) {
  Significand s;
  if (SevenDigitsExactly(magnitude, s)) {
    while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
    return s;
  }
  s = Expand(magnitude, 8);
  if (s.digits[7] != '5') {
    RoundHalfAway(s, 7);
  } else {
    std::uint64_t tie = 0;
    for (int i = 0; i < 8; ++i) tie = tie * 10 + static_cast<std::uint64_t>(s.digits[i] - '0');
    if (IsExactly(magnitude, tie, s.exponent - 7)) {
      RoundHalfAway(s, 7);
    } else {
      s = Expand(magnitude, 7);
    }
  }
  while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
  return s;
}

// The free-format text of a value without the surrounding blanks. Infinities
// and NaNs never reach the screens or the output file (arithmetic faults go to
// the error trap); should one arrive it is written as INF, -INF or NAN.
void AppendFreeDigits(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (value < 0) out += '-';
  if (std::isinf(value)) {
    out += "INF";
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  const Significand s = SevenDigits(std::fabs(static_cast<double>(value)));
  const int lastPlace = s.exponent - s.count + 1;
  if (lastPlace >= -7 && s.exponent <= 6) {
    if (s.exponent >= 0) {
      // Integer digits, padded with zeros, then the decimals if any.
      const int integerDigits = s.exponent + 1;
      if (s.count <= integerDigits) {
        AppendDigits(out, s.digits, s.count);
        out.append(static_cast<std::size_t>(integerDigits - s.count), '0');
      } else {
        AppendDigits(out, s.digits, integerDigits);
        out += '.';
        AppendDigits(out, s.digits + integerDigits, s.count - integerDigits);
      }
    } else {
      // Below 1: no 0 before the point.
      out += '.';
      out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
      AppendDigits(out, s.digits, s.count);
    }
    return;
  }
  out += s.digits[0];
  if (s.count > 1) {
    out += '.';
    AppendDigits(out, s.digits + 1, s.count - 1);
  }
  AppendExponent(out, s.exponent);
}

void AppendInteger(std::string& out, std::int16_t value) {
  char text[8];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// ---------------------------------------------------------------------------
// Pictures

enum class FieldKind { Numeric, FixedText, WholeText };

struct Field {
  FieldKind kind;
  std::size_t begin = 0, end = 0;  // picture[begin, end) is the field
  int integerPositions = 0;        // numeric: "#" before the point
  int decimalPlaces = 0;           // numeric: "#" after the point
  bool hasPoint = false;           // numeric
  int width = 0;                   // fixed text: n + 2
};

// Recognises a field starting at picture[at], if there is one.
bool FieldAt(std::string_view picture, std::size_t at, Field& field) {
  const std::size_t size = picture.size();
  const char c = picture[at];
  if (c == '#' || (c == '.' && at + 1 < size && picture[at + 1] == '#')) {
    field = Field{FieldKind::Numeric, at, at};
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
    field = Field{FieldKind::WholeText, at, at + 1};
    return true;
  }
  if (c == '\\') {
    std::size_t p = at + 1;
    while (p < size && picture[p] == ' ') ++p;
    if (p < size && picture[p] == '\\') {
      field = Field{FieldKind::FixedText, at, p + 1};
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

void AppendNumberField(std::string& out, double value, const Field& field) {
  const int i = field.integerPositions;
  const int d = field.decimalPlaces;
  const bool negative = value < 0;  // the sign of the unrounded value
  if (!std::isfinite(value)) {  // never from the program's results: see AppendFreeDigits
    out += '%';
    out += std::isnan(value) ? "NAN" : (negative ? "-INF" : "INF");
    return;
  }
  const FixedDigits f = RoundToPlaces(std::fabs(value), d);
  const int integerDigits = f.IntegerDigits();
  const int sign = negative ? 1 : 0;
  // A field without a point shows at least the digit 0.
  const int needed = sign + (field.hasPoint ? integerDigits : (integerDigits > 0 ? integerDigits : 1));
  const bool overflow = needed > i;
  if (overflow && needed - i > 4) {
    AppendExponentField(out, value, field);
    return;
  }
  const bool leadingZero = integerDigits == 0 && (!field.hasPoint || needed < i);
  const int length = needed + (leadingZero && field.hasPoint ? 1 : 0) + (field.hasPoint ? d + 1 : 0);
  const int width = i + (field.hasPoint ? d + 1 : 0);
  // The field's characters are written in place: one resize instead of a
  // capacity check per character.
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(overflow ? length + 1 : width));
  char* p = out.data() + start;
  if (overflow) {
    *p++ = '%';
  } else {
    for (int k = length; k < width; ++k) *p++ = ' ';
  }
  if (negative) *p++ = '-';
  if (integerDigits == 0) {
    if (leadingZero) *p++ = '0';
  } else {
    for (int place = integerDigits - 1; place >= 0; --place) *p++ = f.DigitAt(place);
  }
  if (field.hasPoint) {
    *p++ = '.';
    for (int place = -1; place >= -d; --place) *p++ = f.DigitAt(place);
  }
}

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

// ---------------------------------------------------------------------------
// Reading numbers

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsInnerBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// &H hexadecimal or &O / & octal; text starts just after the ampersand.
// Returns the count of characters used after the ampersand (0: not a number).
std::size_t ReadBasedInteger(std::string_view text, double& value) {
  std::size_t p = 0;
  int base = 8;
  if (p < text.size() && (text[p] == 'H' || text[p] == 'h')) {
    base = 16;
    ++p;
  } else if (p < text.size() && (text[p] == 'O' || text[p] == 'o')) {
    ++p;
  }
  double result = 0;
  std::size_t used = 0;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    if (IsInnerBlank(c)) continue;
    const int digit = HexDigitValue(c);
    if (digit < 0 || digit >= base) break;
    result = result * base + digit;
    used = p + 1;
  }
  value = result;
  return used;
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

std::string FormatUsing(std::string_view picture, std::initializer_list<PictureItem> items) {
  std::string out;
  FormatUsing(out, picture, std::span<const PictureItem>(items.begin(), items.size()));
  return out;
}

void FormatFree(std::string& out, float value) {
  if (!(value < 0)) out += ' ';  // the "-" comes with the digits
  AppendFreeDigits(out, value);
  out += ' ';
}

void FormatFree(std::string& out, std::int16_t value) {
  if (value >= 0) out += ' ';
  AppendInteger(out, value);
  out += ' ';
}

void FormatCompact(std::string& out, float value) { AppendFreeDigits(out, value); }

// Overflowing exponents ("1E999") give plus or minus infinity and underflowing
// ones ("1E-999") a zero of the number's sign; callers that need a bounded value
// (integer entry, menu numbers) test for it.
double NumberFromText(std::string_view text, std::size_t* consumed) {
  if (consumed) *consumed = 0;
  std::size_t start = 0;
  while (start < text.size() && IsLeadingBlank(text[start])) ++start;
  const std::string_view window = text.substr(start, 128);
  if (window.empty()) return 0;

  if (window[0] == '&') {
    double value = 0;
    const std::size_t used = ReadBasedInteger(window.substr(1), value);
    if (used == 0) return 0;
    if (consumed) *consumed = start + 1 + used;
    return value;
  }

  // Gather the number in a clean form for std::from_chars: sign, digits with
  // at most one point, and the exponent.
  char clean[160];
  std::size_t length = 0;
  bool negative = false;
  std::size_t p = 0;
  std::size_t used = 0;  // characters of window that belong to the number
  auto skipBlanks = [&] {
    while (p < window.size() && IsInnerBlank(window[p])) ++p;
  };
  if (window[p] == '+' || window[p] == '-') {
    negative = window[p] == '-';
    used = ++p;
  }
  int mantissaDigits = 0;
  int integerDigits = 0;  // significant digits before the point, leading zeros dropped
  int leadingFractionZeros = 0;
  bool point = false;
  bool nonzero = false;
  for (;;) {
    if (used > 0) skipBlanks();  // blanks count only inside the number
    if (p >= window.size()) break;
    const char c = window[p];
    if (IsDigit(c)) {
      clean[length++] = c;
      ++mantissaDigits;
      if (c != '0') nonzero = true;
      if (!point && nonzero) ++integerDigits;
      if (point && !nonzero) ++leadingFractionZeros;
    } else if (c == '.' && !point) {
      clean[length++] = '.';
      point = true;
    } else {
      break;
    }
    used = ++p;
  }
  if (mantissaDigits == 0) return 0;

  // Exponent: E or D, either case, an optional sign and digits.
  long exponent = 0;
  skipBlanks();
  if (p < window.size() && (window[p] == 'E' || window[p] == 'e' || window[p] == 'D' || window[p] == 'd')) {
    used = ++p;
    skipBlanks();
    bool negativeExponent = false;
    if (p < window.size() && (window[p] == '+' || window[p] == '-')) {
      negativeExponent = window[p] == '-';
      used = ++p;
    }
    for (;;) {
      skipBlanks();
      if (p >= window.size() || !IsDigit(window[p])) break;
      // Beyond 99999 every exponent overflows or underflows a double alike.
      if (exponent < 100000) exponent = exponent * 10 + (window[p] - '0');
      used = ++p;
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (consumed) *consumed = start + used;

  if (!nonzero) return negative ? -0.0 : 0.0;
  clean[length++] = 'e';
  const auto written = std::to_chars(clean + length, clean + sizeof clean, exponent);
  length = static_cast<std::size_t>(written.ptr - clean);
  double magnitude = 0;
  const auto result = std::from_chars(clean, clean + length, magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    // The decimal exponent of the first significant digit tells overflow from underflow.
    const long firstDigit = exponent + (integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1));
    magnitude = firstDigit > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

std::int16_t NearestInteger(double number) {
  if (std::isnan(number)) return 0;
  if (number >= 32767) return 32767;
  if (number <= -32768) return -32768;
  double whole = std::floor(number);
  const double fraction = number - whole;  // exact for |number| < 2^15
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return static_cast<std::int16_t>(whole);
}

}  // namespace ventiq

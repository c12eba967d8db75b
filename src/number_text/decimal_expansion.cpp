// Decimal expansions and the free format of the number formats.
//
// Every number the program shows or writes passes through here, about 25 per
// sample in a batch run, so the formatters work on small stack buffers and
// append straight to the caller's string: no iostreams, no locale, no heap
// allocation beyond the growth of that string. Decimal expansions come from
// std::to_chars, which is exact and locale-independent.
#include "number_text/decimal_expansion.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "number_text/format.h"

namespace ventiq {
namespace decimal {

// ---------------------------------------------------------------------------
// Decimal expansions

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

namespace {

// Exact integer arithmetic on a stored single: a float is m * 2^k with m below
// 2^24, so magnitude * 10^p rounded half away from zero can be computed without
// any decimal expansion while it fits 64 bits. This is the fast path of both
// formatters; the expansions above remain for the values it cannot take.
struct ScaledInteger {
  std::uint64_t truncated = 0;
  std::uint64_t rounded = 0;
};


}  // namespace

// The count digits of value, leading zeros included, two at a time from the
// table of digit pairs.
void WriteDigits(char* at, std::uint64_t value, int count) {
  const char* const kPairs = kDigitPairs;
  int i = count;
  for (; i >= 2; i -= 2) {
    const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    at[i - 1] = kPairs[pair + 1];
    at[i - 2] = kPairs[pair];
  }
  if (i == 1) at[0] = static_cast<char>('0' + value);
}

int DigitCount(std::uint64_t value) {
  int count = 1;
  while (count < 19 && value >= kPowersOfTen[count]) ++count;
  return count;
}


namespace {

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

}  // namespace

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
    f.count = DigitCount(scaled.rounded);  // below 2^24 * 10^6 + 1: at most 14 digits
    WriteDigits(f.digits, scaled.rounded, f.count);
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

namespace {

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
      WriteDigits(s.digits, digits, 7);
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

// Copies count (at most 8) characters; the destination has room for 8.
char* CopyShort(char* to, const char* from, int count) {
  char eight[8];
  std::memcpy(eight, from, 8);
  std::memcpy(to, eight, 8);
  return to + count;
}

// count (at most 8) zeros; the destination has room for 8.
char* Zeros(char* to, int count) {
  std::memcpy(to, "00000000", 8);
  return to + count;
}

}  // namespace

char* WriteFreeDigitsGeneral(char* p, float value) {
  if (std::isnan(value)) return CopyShort(p, "NAN\0\0\0\0\0", 3);
  if (value < 0) *p++ = '-';
  if (std::isinf(value)) return CopyShort(p, "INF\0\0\0\0\0", 3);
  if (value == 0) {
    *p++ = '0';
    return p;
  }
  const Significand s = SevenDigits(std::fabs(static_cast<double>(value)));
  // s.digits has room for 24 characters: reading 8 from it stays inside.
  const int lastPlace = s.exponent - s.count + 1;
  if (lastPlace >= -7 && s.exponent <= 6) {
    // At most 7 integer digits, or a point, 6 zeros and 7 digits.
    if (s.exponent >= 0) {
      // Integer digits, padded with zeros, then the decimals if any.
      const int integerDigits = s.exponent + 1;
      if (s.count <= integerDigits) {
        p = CopyShort(p, s.digits, s.count);
        p = Zeros(p, integerDigits - s.count);
      } else {
        p = CopyShort(p, s.digits, integerDigits);
        *p++ = '.';
        p = CopyShort(p, s.digits + integerDigits, s.count - integerDigits);
      }
    } else {
      // Below 1: no 0 before the point.
      *p++ = '.';
      p = Zeros(p, -s.exponent - 1);
      p = CopyShort(p, s.digits, s.count);
    }
    return p;
  }
  *p++ = s.digits[0];
  if (s.count > 1) {
    *p++ = '.';
    p = CopyShort(p, s.digits + 1, s.count - 1);
  }
  *p++ = 'E';
  *p++ = s.exponent < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(s.exponent < 0 ? -s.exponent : s.exponent);
  if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return p;
}

namespace {

// The free-format digits of the common singles, 1e-6 <= magnitude < 1e7 (a
// normal single, not negative), without any decimal expansion: with E the
// decimal exponent, the 7 digits are magnitude * 10^(6 - E) rounded half away
// from zero, an integer m * 10^(6 - E) / 2^s of at most 64 bits. E is first
// taken from the binary exponent (floor(b log10 2), too low by one at most)
// and raised by one when the digits come out 8 long. nullptr for a magnitude
// outside that range, which WriteFreeDigitsGeneral writes.
char* WriteFreeDigitsFast(char* p, float magnitude) {
  constexpr int kLog10Of2Times2To18 = 78913;  // log10(2) * 2^18, rounded
  constexpr int kSingleBias = 127;
  constexpr int kFractionBits = 23;
  constexpr int kFixedDigits = 7;
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const int biased = static_cast<int>(bits >> kFractionBits);
  int exponent = ((biased - kSingleBias) * kLog10Of2Times2To18) >> 18;
  // Below 1e-6 the scaled significand no longer fits 64 bits; from 1e7 on
  // the digits need a division.
  if (exponent < -6 || exponent > 6) return nullptr;
  const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int shift = kSingleBias + kFractionBits - biased;  // 0 to 42 here: magnitude = m / 2^shift
  std::uint64_t scaled = m * kPowersOfTen[6 - exponent];
  if ((scaled >> shift) >= kPowersOfTen[kFixedDigits]) {
    if (++exponent > 6) return nullptr;
    scaled = m * kPowersOfTen[6 - exponent];
  }
  const std::uint64_t truncated = scaled >> shift;
  if (truncated < kPowersOfTen[kFixedDigits - 1]) return nullptr;  // an estimate too high: never met
  // Half away from zero on the exact value: up when the first bit shifted out is set.
  std::uint64_t digits = truncated + (shift == 0 ? 0 : (scaled >> (shift - 1)) & 1);
  if (digits == kPowersOfTen[kFixedDigits]) {  // 9999999.5 and the like carry into a new digit
    if (++exponent > 6) return nullptr;
    digits = kPowersOfTen[kFixedDigits - 1];
  }
  // The seven digits, then the count without trailing zeros; reads of 8
  // characters from t stay inside it.
  char t[16];
  WriteSevenDigits(t, static_cast<std::uint32_t>(digits));
  std::memcpy(t + kFixedDigits, "000000000", 9);
  int count = kFixedDigits;
  while (t[count - 1] == '0') --count;
  if (exponent >= 0) {
    // Integer digits (trailing zeros included), then the decimals if any.
    const int integerDigits = exponent + 1;
    std::memcpy(p, t, 8);
    p += integerDigits;
    if (count > integerDigits) {
      *p++ = '.';
      std::memcpy(p, t + integerDigits, 8);
      p += count - integerDigits;
    }
    return p;
  }
  if (exponent - count + 1 >= -7) {
    // Below 1: no 0 before the point.
    *p++ = '.';
    std::memcpy(p, "00000000", 8);
    p += -exponent - 1;
    std::memcpy(p, t, 8);
    return p + count;
  }
  // The exponent form, "1.234567E-05": the exponent here is one digit.
  *p++ = t[0];
  if (count > 1) {
    *p++ = '.';
    std::memcpy(p, t + 1, 8);
    p += count - 1;
  }
  std::memcpy(p, "E-0", 3);
  p[3] = static_cast<char>('0' - exponent);
  return p + 4;
}

}  // namespace

// Infinities and NaNs never reach the screens or the output file (arithmetic
// faults go to the error trap); should one arrive it is written as INF, -INF
// or NAN.
char* WriteFreeDigits(char* p, float value) {
  if (!(value < 0) && !(value > 0)) return WriteFreeDigitsGeneral(p, value);  // zero, NaN
  char* const start = p;
  if (value < 0) *p++ = '-';
  if (char* end = WriteFreeDigitsFast(p, std::fabs(value))) return end;
  return WriteFreeDigitsGeneral(start, value);
}

void AppendInteger(std::string& out, std::int16_t value) {
  char text[8];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

}  // namespace decimal

// ---------------------------------------------------------------------------

char* WriteFree(char* p, float value) {
  if (!(value < 0)) *p++ = ' ';  // the "-" comes with the digits
  return decimal::WriteFreeDigits(p, value);
}

void FormatFree(std::string& out, float value) {
  char text[kFreeTextRoom + 1];
  char* p = WriteFree(text, value);
  *p++ = ' ';
  out.append(text, static_cast<std::size_t>(p - text));
}

void FormatFree(std::string& out, std::int16_t value) {
  if (value >= 0) out += ' ';
  decimal::AppendInteger(out, value);
  out += ' ';
}

void FormatCompact(std::string& out, float value) {
  char text[32];
  const char* end = decimal::WriteFreeDigits(text, value);
  out.append(text, static_cast<std::size_t>(end - text));
}

}  // namespace ventiq

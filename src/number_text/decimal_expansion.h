// The decimal expansions under the number formats: the leading significant
// digits of a value, rounding them half away from zero, a value rounded to a
// number of decimal places, and the pieces of an exponent. Shared by the free
// format and the pictures; not part of this floor's interface
// (number_text/format.h is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ventiq::decimal {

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
Significand Expand(double value, int count);

// Rounds the digits to `keep` significant digits (keep < count), half away
// from zero on the digits as they stand. A carry out of the first digit
// ("999" to "100") raises the exponent by one.
void RoundHalfAway(Significand& s, int keep);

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

FixedDigits RoundToPlaces(double magnitude, int places);

// Writes the `count` decimal digits of value (below 10^count, leading zeros
// included) to at.
void WriteDigits(char* at, std::uint64_t value, int count);

// The number of decimal digits of a value from 1 to 10^19 - 1.
int DigitCount(std::uint64_t value);

// 10^n for n from 0 to 19.
inline constexpr std::uint64_t kPowersOfTen[] = {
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
constexpr std::uint64_t PowerOfTen(int n) { return kPowersOfTen[n]; }

// The two characters of each number from 00 to 99, one after another.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the seven decimal digits of a value below 10^7 (leading zeros
// included) to at.
inline void WriteSevenDigits(char* at, std::uint32_t value) {
  const std::uint32_t high = value / 10000;  // the first three digits
  const std::uint32_t low = value % 10000;
  const auto pair = [](char* to, std::uint32_t twoDigits) {
    to[0] = kDigitPairs[twoDigits * 2];
    to[1] = kDigitPairs[twoDigits * 2 + 1];
  };
  at[0] = static_cast<char>('0' + high / 100);
  pair(at + 1, high % 100);
  pair(at + 3, low / 100);
  pair(at + 5, low % 100);
}

// Writes the count low decimal digits of value (leading zeros included) to
// the count characters before end, two at a time; returns where they begin.
inline char* WriteDigitsBefore(char* end, std::uint32_t value, int count) {
  for (; count >= 2; count -= 2) {
    const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    end -= 2;
    end[0] = kDigitPairs[pair];
    end[1] = kDigitPairs[pair + 1];
  }
  if (count == 1) *--end = static_cast<char>('0' + value % 10);
  return end;
}

// The free-format text of a float without the surrounding blanks ("-3.5",
// ".25", "1.5E+08", "INF"), written at `at`, which has room for 24
// characters; returns the end of the text.
// The common singles take a fast exact path; WriteFreeDigitsGeneral is the
// path for every value, the reference the fast one is checked against.
char* WriteFreeDigits(char* at, float value);
char* WriteFreeDigitsGeneral(char* at, float value);

// Appends count characters of digits.
void AppendDigits(std::string& out, const char* digits, int count);

// Appends the exponent part "E+06", "E-08": the letter, the sign and at least
// two digits.
void AppendExponent(std::string& out, int exponent);

// Appends the decimal digits of value, with a "-" when it is negative.
void AppendInteger(std::string& out, std::int16_t value);

}  // namespace ventiq::decimal

// Reading numbers from text, for the console and the batch records: decimal
// numbers with blanks inside, D and E exponents, &H hexadecimal and &O octal,
// and the rounding of a number to a 16-bit integer.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "number_text/format.h"

namespace ventiq {
namespace {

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
  if (double value = 0; ReadPlainDecimal(window, value)) {
    if (consumed) *consumed = start + window.size();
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

// Number text, below the console and the batch records: picture output,
// free-format numbers, the comma-separated (compact) form, and reading numbers
// from text. Pure functions on strings; the console's channel-level operations
// (console/console.h), the record reader and the result lines are built on them.
// Defined by concern: decimal_expansion.cpp (the free and compact forms, on
// the expansions of decimal_expansion.h), picture.cpp and number_reading.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ventiq {

// One item of a picture: a single-precision number, a 16-bit integer or a text.
using PictureItem = std::variant<float, std::int16_t, std::string_view>;

// Appends the picture output of the items to out (no line end).
void FormatUsing(std::string& out, std::string_view picture, std::span<const PictureItem> items);
std::string FormatUsing(std::string_view picture, std::initializer_list<PictureItem> items);

// One field of a picture, as the picture formatter recognises it.
struct PictureField {
  enum class Kind { Numeric, FixedText, WholeText };
  Kind kind = Kind::Numeric;
  std::size_t begin = 0, end = 0;  // picture[begin, end) is the field
  int integerPositions = 0;        // numeric: "#" before the point
  int decimalPlaces = 0;           // numeric: "#" after the point
  bool hasPoint = false;           // numeric
  int width = 0;                   // fixed text: n + 2
};

// A picture taken apart once, for the lines that use the same picture for
// every record: Format appends exactly what FormatUsing appends for the same
// text and items, without finding the fields again.
class ParsedPicture {
 public:
  explicit ParsedPicture(std::string_view picture);
  void Format(std::string& out, std::span<const PictureItem> items) const;
  // Format for items that are all single-precision numbers: the same text,
  // composed in place and appended at once.
  void FormatNumbers(std::string& out, std::span<const float> values) const;
  // The fields alone, each after separator and without its padding or the
  // overflow marker "%": the text of FormatNumbers' field with its blanks
  // and "%" trimmed (a value too wide for its field written in full), for
  // the first values, as many as the picture has fields.
  void FormatFieldsTrimmed(std::string& out, std::span<const float> values, char separator) const;

 private:
  struct Piece {
    std::size_t literalBegin = 0;  // picture[literalBegin, field.begin) comes before the field
    PictureField field;
  };
  std::string picture_;
  std::vector<Piece> pieces_;
  std::size_t trailingBegin_ = 0;  // the literal after the last field
  // Every field numeric, and the most characters one pass over the picture
  // writes for numbers in the common case (literals and fields).
  bool numericOnly_ = true;
  std::size_t passRoom_ = 0;
  // The picture followed by kLiteralReach NULs, for copies of its literals
  // that read whole words.
  static constexpr std::size_t kLiteralReach = 8;
  std::string padded_;
};

// Free format: a blank (value not negative) or "-", up to 7 significant digits,
// and one trailing blank. 17 gives " 17 ", -3.5 gives "-3.5 ", 0.25 gives " .25 ".
void FormatFree(std::string& out, float value);
// The same text without its trailing blank, written at `at`, which has room
// for kFreeTextRoom characters; returns the end.
inline constexpr std::size_t kFreeTextRoom = 25;
char* WriteFree(char* at, float value);
void FormatFree(std::string& out, std::int16_t value);

// Compact form of one number: free format without the leading and trailing blank.
void FormatCompact(std::string& out, float value);

// Reads a number from the start of text (blanks inside are ignored, D exponents,
// &H hexadecimal, &O octal, at most 128 characters looked at). A text that does
// not begin with a number gives 0. When consumed is given, it receives the count
// of characters of text that belong to the number (leading blanks included), or 0
// when text does not begin with a number.
double NumberFromText(std::string_view text, std::size_t* consumed = nullptr);

// The powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common case of a batch file and the fast path of NumberFromText: a
// non-empty window that is all a plain decimal, an optional sign, digits and
// at most one point, no blanks and no exponent, with at most 15 digits. Its
// digits m are then an integer below 2^53 and the value is m / 10^k with both
// exact in double, so the one correctly rounded division gives the double
// nearest to the decimal, the value std::from_chars gives (Clinger, 1990,
// "How to read floating point numbers accurately"), and the value
// NumberFromText gives for the same text. False for anything else.
inline bool ReadPlainDecimal(std::string_view window, double& value) {
  std::size_t p = 0;
  bool negative = false;
  if (window[0] == '+' || window[0] == '-') {
    negative = window[0] == '-';
    p = 1;
  }
  std::uint64_t digits = 0;
  int count = 0;
  int digitsBeforePoint = -1;  // -1: no point yet
  for (; p < window.size(); ++p) {
    const char c = window[p];
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit < 10) {
      digits = digits * 10 + digit;
      ++count;
    } else if (c == '.' && digitsBeforePoint < 0) {
      digitsBeforePoint = count;
    } else {
      return false;
    }
  }
  if (count == 0 || count > 15) return false;
  const int decimals = digitsBeforePoint < 0 ? 0 : count - digitsBeforePoint;
  const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// Rounds to the nearest integer, halves to the even neighbour; values outside
// the 16-bit range are clamped to -32768 or 32767.
std::int16_t NearestInteger(double number);

}  // namespace ventiq

// NumberFromText over arbitrary bytes. Besides the sanitizers, it checks what
// any caller relies on: no NaN, a consumed count inside the text and the
// 128-character window, the same value from the characters the number took,
// and, for plain decimal numbers, the correctly rounded value.
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "number_text/format.h"
#include "fuzz_support.h"

namespace {

std::size_t LeadingBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t' || text[n] == '\n')) ++n;
  return n;
}

// A number that needs none of the reader's extensions (inner blanks, D
// exponents, & prefixes): the C library reads it the same way.
bool IsPlainDecimal(std::string_view text) {
  static const std::regex plain(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]{1,4})?)");
  return text.size() <= 128 && std::regex_match(text.begin(), text.end(), plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t consumed = 99999;
  const double value = ventiq::NumberFromText(text, &consumed);
  const std::string shown = "text \"" + std::string(text.substr(0, 200)) + "\" value " + std::to_string(value) +
                            " consumed " + std::to_string(consumed);

  FUZZ_CHECK(!std::isnan(value), shown);
  FUZZ_CHECK(consumed <= size, shown);
  FUZZ_CHECK(value == ventiq::NumberFromText(text), shown);
  if (consumed == 0) {
    FUZZ_CHECK(value == 0, shown);
    return 0;
  }
  FUZZ_CHECK(consumed > LeadingBlanks(text), shown);
  FUZZ_CHECK(consumed <= LeadingBlanks(text) + 128, shown);
  // The characters the number took give the number by themselves.
  std::size_t again = 0;
  const double prefixValue = ventiq::NumberFromText(text.substr(0, consumed), &again);
  FUZZ_CHECK(prefixValue == value && again == consumed, shown);
  // Rounding to the nearest integer stays in the 16-bit range for any value.
  const std::int16_t nearest = ventiq::NearestInteger(value);
  if (std::fabs(value) < 32767) FUZZ_CHECK(std::fabs(nearest - value) <= 0.5, shown);

  const std::string_view number = text.substr(LeadingBlanks(text), consumed - LeadingBlanks(text));
  if (consumed == size && IsPlainDecimal(number)) {
    const std::string copy(number);
    errno = 0;
    const double expected = std::strtod(copy.c_str(), nullptr);
    // Values below the normal range may come out as the subnormal or as zero.
    if (std::fabs(expected) >= DBL_MIN || std::fabs(value) >= DBL_MIN) {
      FUZZ_CHECK(value == expected, shown + " strtod " + std::to_string(expected));
    }
  }
  return 0;
}

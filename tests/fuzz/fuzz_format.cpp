// The number formatters over arbitrary values and pictures. Three kinds of case,
// chosen by the first byte:
// - free format and the compact form of any single (NaN, infinities and
//   subnormals included): the shape of the text, and for finite values that it
//   reads back within half a unit of the seventh significant digit;
// - one numeric field of any shape with any value: the width when it fits, and
//   that the digits read back within half a unit of the last decimal place;
// - an arbitrary picture with arbitrary items: no fault and a bounded length.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "number_text/format.h"
#include "fuzz_support.h"

namespace {

using ventiq::fuzz::Input;
using ventiq::NumberFromText;

std::string Describe(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (bits %08x)", static_cast<double>(value),
                static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
  return text;
}

void FreeFormatCase(Input& input) {
  const float value = input.Raw<float>();
  std::string free;
  ventiq::FormatFree(free, value);
  std::string compact;
  ventiq::FormatCompact(compact, value);
  const std::string shown = Describe(value) + " free \"" + free + "\" compact \"" + compact + "\"";

  FUZZ_CHECK(free.size() >= 3 && free.back() == ' ', shown);
  FUZZ_CHECK(free.front() == (value < 0 ? '-' : ' '), shown);
  // Compact is free format without the blanks around it.
  FUZZ_CHECK((value < 0 ? free.substr(0, free.size() - 1) : free.substr(1, free.size() - 2)) == compact, shown);
  FUZZ_CHECK(compact.find(' ') == std::string::npos, shown);
  if (!std::isfinite(value)) return;
  // Seven significant digits at most, so at most 7 digits before an exponent.
  const std::size_t exponent = compact.find('E');
  std::size_t digits = 0;
  for (std::size_t i = 0; i < std::min(exponent, compact.size()); ++i) digits += std::isdigit(static_cast<unsigned char>(compact[i])) ? 1 : 0;
  FUZZ_CHECK(digits >= 1 && digits <= 7, shown);
  if (value != 0 && std::fabs(value) < 1 && exponent == std::string::npos) {
    FUZZ_CHECK(compact[value < 0 ? 1 : 0] == '.', shown);  // no 0 before the point
  }
  std::size_t consumed = 0;
  const double back = NumberFromText(compact, &consumed);
  FUZZ_CHECK(consumed == compact.size(), shown);
  const double exact = static_cast<double>(value);
  FUZZ_CHECK(std::fabs(back - exact) <= 5.000001e-7 * std::fabs(exact), shown + " reads back " + std::to_string(back));

  const auto integer = input.Raw<std::int16_t>();
  std::string integerText;
  ventiq::FormatFree(integerText, integer);
  FUZZ_CHECK(integerText == (integer < 0 ? "" : " ") + std::to_string(integer) + " ", integerText);
}

void NumericFieldCase(Input& input) {
  const int integers = static_cast<int>(input.Pick(14));
  const bool point = input.Flag() || integers == 0;
  // A "." becomes a decimal point only when a "#" follows it.
  const int decimals = point ? 1 + static_cast<int>(input.Pick(11)) : 0;
  const std::string picture = std::string(static_cast<std::size_t>(integers), '#') +
                              (point ? "." + std::string(static_cast<std::size_t>(decimals), '#') : "");
  const bool asInteger = input.Flag();
  const float value = asInteger ? static_cast<float>(input.Raw<std::int16_t>()) : input.Raw<float>();
  const ventiq::PictureItem item =
      asInteger ? ventiq::PictureItem{static_cast<std::int16_t>(value)} : ventiq::PictureItem{value};
  std::string out;
  ventiq::FormatUsing(out, picture, std::span<const ventiq::PictureItem>(&item, 1));
  const std::string shown = "picture \"" + picture + "\" value " + Describe(value) + " gives \"" + out + "\"";

  if (!std::isfinite(value)) {
    FUZZ_CHECK(!out.empty() && out[0] == '%', shown);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(integers + (point ? decimals + 1 : 0));
  const bool overflow = !out.empty() && out[0] == '%';
  if (!overflow) FUZZ_CHECK(out.size() == width, shown);
  FUZZ_CHECK((out.find('-') != std::string::npos) == (value < 0), shown);
  std::string body = overflow ? out.substr(1) : out;
  const std::size_t e = body.find('E');
  if (e == std::string::npos) {
    // Fixed: the value rounded to the decimal places, with exactly that many.
    const std::size_t dot = body.find('.');
    FUZZ_CHECK(point == (dot != std::string::npos), shown);
    if (point) FUZZ_CHECK(body.size() - dot - 1 == static_cast<std::size_t>(decimals), shown);
    std::size_t consumed = 0;
    const double back = NumberFromText(body, &consumed);
    FUZZ_CHECK(consumed == body.size(), shown);
    const double unit = std::pow(10.0, -decimals);
    const double exact = static_cast<double>(value);
    FUZZ_CHECK(std::fabs(back - exact) <= 0.5 * unit * (1 + 1e-9) + std::fabs(exact) * 1e-15, shown);
  } else {
    // Exponent form: only for a field that overflows by more than four positions.
    FUZZ_CHECK(overflow, shown);
    FUZZ_CHECK(body.size() >= e + 4 && (body[e + 1] == '+' || body[e + 1] == '-'), shown);
    const double exact = static_cast<double>(value);
    const double unit = std::pow(10.0, -decimals);
    FUZZ_CHECK(std::fabs(exact) >= std::pow(10.0, integers + 4 - (value < 0 ? 1 : 0)) - unit, shown);
    std::string mantissa = body.substr(0, e);
    if (!mantissa.empty() && mantissa[0] == ' ') mantissa.erase(0, 1);
    const double scale = std::pow(10.0, NumberFromText(body.substr(e + 1)));
    const double back = NumberFromText(mantissa) * scale;
    const int significant = std::max(1, (integers <= 1 ? (point ? 0 : 1) : integers - 1) + decimals);
    // Half a unit of the last mantissa digit, plus the 16-digit expansion and
    // the double arithmetic of reading it back.
    const double tolerance = 5.01 * std::pow(10.0, -significant) + 2e-15;
    FUZZ_CHECK(std::fabs(back - exact) <= std::fabs(exact) * tolerance, shown);
  }
}

void PictureCase(Input& input) {
  const std::string picture = input.Text(48);
  std::vector<std::string> texts;
  std::vector<ventiq::PictureItem> items;
  const unsigned count = input.Pick(8);
  texts.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    switch (input.Pick(3)) {
      case 0: items.emplace_back(input.Raw<float>()); break;
      case 1: items.emplace_back(input.Raw<std::int16_t>()); break;
      default:
        texts.push_back(input.Text(24));
        items.emplace_back(std::string_view(texts.back()));
        break;
    }
  }
  std::string out = "keep";
  ventiq::FormatUsing(out, picture, items);
  FUZZ_CHECK(out.starts_with("keep"), out);
  // Each item brings at most one copy of the picture with its field filled.
  FUZZ_CHECK(out.size() <= 4 + (count + 1) * (picture.size() + 80), "picture \"" + picture + "\" gives " +
                                                                       std::to_string(out.size()) + " characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  switch (input.Pick(3)) {
    case 0: FreeFormatCase(input); break;
    case 1: NumericFieldCase(input); break;
    default: PictureCase(input); break;
  }
  return 0;
}

// The fast paths of the free format and of the number fields against the
// general paths that every value can take: the same text for every single
// tried. bench/check_formats compares them on every single; this test keeps a
// spread of them and the edges of the fast paths in the suite.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "number_text/decimal_expansion.h"
#include "number_text/format.h"
#include "number_text/number_field.h"

namespace ventiq {
namespace {

std::string FastFree(float value) {
  char text[32];
  return std::string(text, decimal::WriteFreeDigits(text, value));
}

std::string GeneralFree(float value) {
  char text[32];
  return std::string(text, decimal::WriteFreeDigitsGeneral(text, value));
}

PictureField NumericField(int integerPositions, int decimalPlaces, bool hasPoint) {
  PictureField field;
  field.integerPositions = integerPositions;
  field.decimalPlaces = hasPoint ? decimalPlaces : 0;
  field.hasPoint = hasPoint;
  return field;
}

std::string FieldText(float value, const PictureField& field, bool general) {
  std::string out;
  if (general) {
    AppendNumberFieldGeneral(out, static_cast<double>(value), field);
  } else {
    AppendNumberField(out, static_cast<double>(value), field);
  }
  return out;
}

// The shapes of the batch result line and a few others: no point, no
// integer positions, the most decimals the fast path takes and one more.
const PictureField kShapes[] = {
    NumericField(1, 4, true), NumericField(4, 1, true), NumericField(2, 4, true), NumericField(2, 2, true),
    NumericField(3, 1, true), NumericField(5, 0, false), NumericField(1, 0, false), NumericField(0, 2, true),
    NumericField(2, 6, true), NumericField(8, 7, true),  NumericField(9, 3, true),  NumericField(3, 0, true),
};

void ExpectSameTexts(float value) {
  EXPECT_EQ(FastFree(value), GeneralFree(value)) << "free format of " << value;
  for (const PictureField& field : kShapes) {
    EXPECT_EQ(FieldText(value, field, false), FieldText(value, field, true))
        << value << " in " << field.integerPositions << "." << field.decimalPlaces;
  }
}

TEST(FastFormats, EdgesOfTheFastPaths) {
  const float edges[] = {
      9999999.0f,   9999999.5f,  10000000.0f,  999999.94f,  999999.95f,  99999.995f, 1e-6f,     9.999999e-7f,
      1.0000001e-6f, 1e-7f,      1.2345678e-6f, 0.1f,       0.5f,        0.95f,      0.99999994f, 1.0f,
      0.004999f,    0.005f,      0.0050001f,  0.00005f,    16777215.0f, 16777216.0f, 8388607.5f, 9.9995f,
      99.995f,      999.95f,     9999.5f,     99999.5f,    1e-45f,      1e-38f,     3.4e38f,    2163.3f,
      37.013f,      -0.67f,      -0.00001f,   -0.5f,       -9.9999f,    -99.99f,    123.456f,   7.8f,
  };
  for (const float value : edges) {
    ExpectSameTexts(value);
    ExpectSameTexts(-value);
  }
}

TEST(FastFormats, SpreadOfSinglesFromTinyToHuge) {
  // Every 49999th bit pattern of the positive singles, and its negative: all
  // binary exponents, every decimal exponent the fast paths serve and beyond.
  constexpr std::uint32_t kStep = 49999;
  constexpr std::uint32_t kPositiveFinite = 0x7F800000u;
  for (std::uint32_t bits = 1; bits < kPositiveFinite; bits += kStep) {
    const float value = std::bit_cast<float>(bits);
    ExpectSameTexts(value);
    ExpectSameTexts(-value);
    if (HasFailure()) return;  // one value's report is enough
  }
}

TEST(FastFormats, EverySingleOfTypicalInputValues) {
  // Every single from 2150 to 2152 (a total alkalinity of the ocean) and from
  // 7.5 to 7.5005 (a pH): the neighbourhoods of values a batch file is full of.
  const float ranges[][2] = {{2150.0f, 2152.0f}, {7.5f, 7.5005f}};
  for (const auto& range : ranges) {
    for (auto bits = std::bit_cast<std::uint32_t>(range[0]); bits <= std::bit_cast<std::uint32_t>(range[1]); ++bits) {
      ExpectSameTexts(std::bit_cast<float>(bits));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace ventiq

// The fast paths of the free format and of the number fields against the
// general paths that every value can take: the same text for every single
// tried; and the free format against a reference written from the exact
// decimal value of each single (support/exact_decimal.h), which shares no
// path with either. bench/check_formats compares them on every single; this
// test keeps a spread of them and the edges of the fast paths in the suite.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "number_text/decimal_expansion.h"
#include "number_text/format.h"
#include "number_text/number_field.h"
#include "support/exact_decimal.h"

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
  EXPECT_EQ(FastFree(value), testing::FreeFormatReference(value)) << "free format of " << value;
  for (const PictureField& field : kShapes) {
    EXPECT_EQ(FieldText(value, field, false), FieldText(value, field, true))
        << value << " in " << field.integerPositions << "." << field.decimalPlaces;
  }
}

// The reference itself on values worked out by hand: 7 digits rounded half
// away from zero on the exact value, the limits of fixed notation.
TEST(FastFormats, ReferenceOfTheFreeFormat) {
  const struct {
    float value;
    const char* text;
  } kCases[] = {
      {17.0f, "17"},
      {-3.5f, "-3.5"},
      {0.25f, ".25"},
      {15000000.0f, "1.5E+07"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},     // 8 integer digits: exponent form
      {1234567.5f, "1234568"},           // exactly on the half: away from zero
      {-1234567.5f, "-1234568"},
      {1234566.5f, "1234567"},           // the other side of even: still away
      {9999999.5f, "1E+07"},             // the carry makes an eighth integer digit
      {0.1f, ".1"},                      // 0.100000001490116...
      {1e-7f, ".0000001"},               // the last kept digit at 10^-7: fixed
      {1.5e-7f, "1.5E-07"},              // its last digit at 10^-8
      {1e-8f, "1E-08"},
      {0x1p-149f, "1.401298E-45"},       // the least subnormal, 1.4012984643...e-45
      {3.4028235e38f, "3.402823E+38"},   // the greatest single, 3.40282346638...e38
      {1e20f, "1E+20"},                  // 100000002004087734272
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(testing::FreeFormatReference(c.value), c.text) << c.value;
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

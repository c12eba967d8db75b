// The precision policy: literals take the precision their written digits
// give, and each formula step is evaluated in double and stored as a single
// once. Each case below is one where the other reading stores a different
// single; the guard lines check that it still is.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"
#include "chemistry/single.h"

namespace ventiq {
namespace {

TEST(Precision, WrittenDigitsDecideALiteralsPrecision) {
  const struct {
    std::string_view text;
    int digits;
  } kCases[] = {
      {"273.15", 5},          {"83.1451", 6},   {"0.0004607", 7}, {"0.0000001", 7},
      {"0.00080944", 8},      {"0.08468345", 8}, {"128375.28", 8}, {"2307.1266", 8},
      {"0.000011878788", 12}, {"9.226508", 7},  {"0.1", 1},       {"10.5", 3},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(chem::WrittenDigits(c.text), c.digits) << c.text;
  }
  EXPECT_EQ(VQ_LIT(273.15).value(), 273.149993896484375);
  EXPECT_EQ(VQ_LIT(0.1).value(), double(0.1f));
  EXPECT_EQ(VQ_LIT(0.00080944).value(), 0.00080944);
}

// Total boron at S = 30: choices 1-5 multiply by a 12-digit (double) literal,
// choices 6 and 7 by a 7-digit (single) one.
TEST(Precision, TotalBoronUsesEachLiteralAtItsOwnPrecision) {
  const float S = 30.0f;
  const float uppstrom = static_cast<float>(S * 0.000011878788);
  const float uppstromAsSingle = static_cast<float>(S * double(0.000011878788f));
  const float culkin = static_cast<float>(S * double(0.0004106f) / 35);
  const float culkinAsDouble = static_cast<float>(S * 0.0004106 / 35);
  ASSERT_NE(uppstrom, uppstromAsSingle);
  ASSERT_NE(culkin, culkinAsDouble);

  ConstantSet k;
  TotalSet totals;
  ComputeConstants(PhScale::Total, 1, 1, S, 20.0f, 0.0f, k, totals);
  EXPECT_EQ(totals.TB, uppstrom);
  ComputeConstants(PhScale::Total, 6, 1, S, 20.0f, 0.0f, k, totals);
  EXPECT_EQ(totals.TB, culkin);
}

// fCO2 = ((TC / (((H H + K1 H) + K2 K1) K0)) H) H is one stored step: in
// float arithmetic it would be rounded after every operation.
TEST(Precision, AStepIsEvaluatedInDoubleAndRoundedOnce) {
  const float K0 = 0x1.097b64p-5f, K1 = 0x1.4fbdbcp-20f, K2 = 0x1.0c794cp-30f;  // S 35, 20 deg C
  const struct {
    float pH, TC;
  } kCases[] = {{7.6f, 0.0019f}, {7.9f, 0.00234f}, {8.2f, 0.0021f}};
  for (const auto& c : kCases) {
    const float H = static_cast<float>(std::pow(10.0, -double(c.pH)));
    const double h = H, k0 = K0, k1 = K1, k2 = K2;
    const float inDouble =
        static_cast<float>(((double(c.TC) / (((h * h + k1 * h) + k2 * k1) * k0)) * h) * h);
    const float inFloat = ((c.TC / (((H * H + K1 * H) + K2 * K1) * K0)) * H) * H;
    ASSERT_NE(inDouble, inFloat) << "pH " << c.pH << " TC " << c.TC;
    EXPECT_EQ(SolveFco2FromTcPh(c.TC, c.pH, K0, K1, K2), inDouble)
        << "pH " << c.pH << " TC " << c.TC;
  }
}

// 10^x of a single x without the general pow stores the single that pow's
// double rounds to: exact powers, values next to a power of ten, the ends of
// its range and beyond them (faults included), and a sweep over the range.
// bench/check_power_of_ten.cpp compares every single of the range.
TEST(Precision, PowerOfTenOfASingleStoresWhatPowGives) {
  const auto outcome = [](auto form) -> std::int64_t {
    try {
      return std::bit_cast<std::uint32_t>(chem::Single(form()).value());
    } catch (const RunError& e) {
      return -e.code();
    }
  };
  const auto same = [&](float x) {
    return outcome([x] { return chem::Pow10OfSingle(x); }) ==
           outcome([x] { return chem::Single(chem::Pow10(chem::Wide(static_cast<double>(x)))); });
  };
  EXPECT_EQ(chem::Pow10OfSingle(2.0f).value(), 100.0f);
  EXPECT_EQ(chem::Pow10OfSingle(-8.0f).value(), 1e-8f);
  EXPECT_EQ(chem::Pow10OfSingle(0.0f).value(), 1.0f);
  for (const float x : {-8.0f, 8.0f, -37.5f, 38.0f, -38.0f, 38.5f, -45.0f, -50.0f, 39.0f, 1e-30f, -1e-30f,
                        std::nextafter(-8.0f, 0.0f), std::nextafter(-8.0f, -9.0f), 7.9f, 8.1f}) {
    EXPECT_TRUE(same(x)) << x;
  }
  EXPECT_THROW(chem::Pow10OfSingle(39.0f), RunError);
  int differences = 0;
  for (float x = -37.5f; x <= 38.0f; x = std::nextafter(x + 0.00037f, 39.0f)) {
    if (!same(x)) ++differences;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace ventiq

// The precision policy: literals take the precision their written digits
// give, and each formula step is evaluated in double and stored as a single
// once. Each case below is one where the other reading stores a different
// single; the guard lines check that it still is.
#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>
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
// its range and beyond them (faults included), a sweep over the range, and
// the x of a pH or a log K whose 10^x pow decides.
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
  // Every single x in +-[0.5, 37] whose 10^x the fast path leaves to pow (its
  // approximation lies too near a midpoint between two singles), found by
  // trying each of them: the path the sweep above never takes.
  const float kLeftToPow[] = {
      0x1.292b78p+0f, 0x1.800d44p+0f, 0x1.d4f15ap+0f, 0x1.1cbcc2p+1f, 0x1.7c876cp+1f,
      0x1.9d1fbp+1f, 0x1.9e07c6p+1f, 0x1.a4434ep+1f, 0x1.b9dd8cp+1f, 0x1.c72e08p+1f, 0x1.de56cp+1f,
      0x1.e30644p+1f, 0x1.faf4e8p+1f, 0x1.116144p+2f, 0x1.c77df4p+2f, 0x1.16bcp+3f, 0x1.2ac7e6p+3f,
      0x1.40fefp+3f, 0x1.5fd8c6p+3f, 0x1.82a8a6p+3f, 0x1.892db6p+3f, 0x1.ac2da6p+3f,
      0x1.deab06p+3f, 0x1.faf302p+3f, 0x1.fafecp+3f, 0x1.1e7044p+4f, 0x1.17e85ap+5f,
      0x1.24c59ep+5f, -0x1.46110cp-1f, -0x1.c20872p-1f, -0x1.e473d8p-1f, -0x1.489da8p+0f,
      -0x1.92fd44p+0f, -0x1.fbb6ap+0f, -0x1.10676p+1f, -0x1.13acdcp+1f, -0x1.6f71bp+1f,
      -0x1.7641e4p+1f, -0x1.ca74f6p+1f, -0x1.da1c1ap+1f, -0x1.e36398p+1f, -0x1.5b45bp+2f,
      -0x1.8c0a54p+2f, -0x1.c9a3p+2f, -0x1.4de862p+3f, -0x1.a4c2fep+3f, -0x1.fa9d22p+3f,
      -0x1.6dfd38p+4f, -0x1.ee0816p+4f, -0x1.f72d3p+4f, -0x1.ffa768p+4f,
  };
  for (const float x : kLeftToPow) {
    float stored = 0;
    EXPECT_FALSE(chem::power_of_ten::FastPow10(x, stored)) << std::hexfloat << x;
    EXPECT_TRUE(same(x)) << std::hexfloat << x;
  }
}

// e^x of a double x stored at once: the single nearest to e^x for known values,
// run error 6 where the library's exp or the store overflows (and for NaN, as
// the plain Exp raises), subnormal and zero results, and elsewhere what the
// plain store of exp gives: at the ends of the fast range, beyond them, at x
// whose e^x lies next to a midpoint between two singles (where the library
// decides), and over a sweep. bench/check_stored_exp.cpp compares billions of x.
TEST(Precision, StoredExponentialStoresWhatExpGives) {
  const auto outcome = [](auto form) -> std::int64_t {
    try {
      return std::bit_cast<std::uint32_t>(chem::Single(form()).value());
    } catch (const RunError& e) {
      return -e.code();
    }
  };
  const auto fast = [&](double x) { return outcome([x] { return chem::StoredExp(chem::Wide(x)); }); };
  const auto plain = [&](double x) {
    return outcome([x] { return chem::Single(chem::Exp(chem::Wide(x))); });
  };
  const auto single = [](float f) -> std::int64_t { return std::bit_cast<std::uint32_t>(f); };
  const struct {
    double x;
    std::int64_t expected;
  } kCases[] = {
      {0.0, single(1.0f)},
      {1.0, single(2.718281828459045f)},  // e
      {-1.0, single(0.36787944117144233f)},
      {std::log(10.0), single(10.0f)},
      {-std::log(1000.0), single(0.001f)},
      {-100.0, single(0x1.bp-145f)},  // e^-100 = 26.55 times the least subnormal, 2^-149
      {-110.0, single(0.0f)},
      {89.0, -kOverflow},   // e^89 = 4.5e38, beyond the greatest single
      {710.0, -kOverflow},  // beyond the greatest double
      {std::nan(""), -kOverflow},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(fast(c.x), c.expected) << c.x;
  }
  const double kEdges[] = {
      -87.0, 88.0, std::nextafter(-87.0, -88.0), std::nextafter(88.0, 89.0), -87.3, 88.72,
      std::log1p(0x1p-24),        // e^x next to the midpoint of 1 and 1 + 2^-23
      std::log(0x1.000003p+100),  // next to that of (1 + 2^-23) 2^100 and (1 + 2^-22) 2^100
      // Two x whose e^x lies within about 2^-50 of a midpoint: there the fast
      // approximation alone may round to the other single.
      -0x1.5bfff55c78999p+6, -0x1.5bfb161e06e79p+6,
  };
  for (const double x : kEdges) {
    EXPECT_EQ(fast(x), plain(x)) << x;
  }
  int differences = 0;
  // From subnormal results to just past the overflow (each fault a thrown error).
  for (double x = -100.0; x <= 88.75; x += 0.000123456789) {
    if (fast(x) != plain(x)) ++differences;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace ventiq

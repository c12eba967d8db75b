// 10^x of a single x, stored as a single (power_of_ten.cpp says how):
// inline, because the Newton iterations form H = 10^-pH at every step.
#pragma once

#include <bit>
#include <cstdint>

#include "chemistry/powers_of_two.h"
#include "chemistry/single.h"

namespace ventiq::chem {

// Single(Pow10(Wide(x))) itself: where the fast path does not decide.
Single Pow10OfSingleByPow(Single x);

namespace power_of_ten {

// log2(10) = hi + lo; hi has 28 significant bits, so x * hi is exact for a single x.
inline constexpr double kLog2TenHi = 0x1.a934f0ap+1;
inline constexpr double kLog2TenLo = -0x1.0cb91d406db50p-28;  // log2(10) - hi, rounded
inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;

// The range of x whose 10^x is a normal single with room to spare
// (1.2e-38 to 3.4e38): outside it pow decides.
inline constexpr float kLowestX = -37.5f;
inline constexpr float kHighestX = 38.0f;

// The fast path alone: true, with the single in stored, when it decides;
// false for an x outside its range or a 10^x too near a midpoint between two
// singles, where pow decides.
inline bool FastPow10(float xf, float& stored) {
  constexpr int kTableSize = powers_of_two::kTableSize;
  if (!(xf >= kLowestX && xf <= kHighestX)) return false;
  const double xd = xf;
  const double tHi = xd * kLog2TenHi;  // exact
  const double tLo = xd * kLog2TenLo;
  // The nearest integer to 256 t (ties to even): |256 t| < 2^51.
  const double k = (tHi * kTableSize + powers_of_two::kRoundingShift) - powers_of_two::kRoundingShift;
  const double r = (tHi - k / kTableSize) + tLo;  // the difference is exact
  const auto n = static_cast<int>(k);
  const double z = r * kLn2;
  // e^z to degree 4, in two halves that the processor forms side by side.
  const double z2 = z * z;
  const double p = (1 + z) + z2 * ((0.5 + z * (1.0 / 6)) + z2 * (1.0 / 24));
  const double y = powers_of_two::TwoToTheNOver256(n) * p;  // times 2^e: exact
  if (!powers_of_two::DecidesItsSingle(y)) return false;
  stored = static_cast<float>(y);
  return true;
}

}  // namespace power_of_ten

// 10^x stored as a single, for a single x: bit for bit (faults included) what
// Single(Pow10(Wide(x))) gives, formed without the general pow for almost
// every x.
inline Single Pow10OfSingle(Single x) {
  float stored = 0;
  if (power_of_ten::FastPow10(x.value(), stored)) [[likely]] return stored;
  return Pow10OfSingleByPow(x);
}

}  // namespace ventiq::chem

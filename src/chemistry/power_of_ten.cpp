// 10^x of a single x, stored as a single, without the general double pow.
//
// The Newton iterations form H = 10^-pH at every step, and the stored H is
// the single nearest to the double that pow(10, x) returns. That double is
// within 2^-52 of 10^x (relative; the C library documents pow as within one
// unit in the last place), so whenever 10^x lies farther than that from every
// midpoint between two singles, any value as close to 10^x rounds to the same
// single. Here 10^x = 2^(x log2 10) is formed to within about 2^-50:
//   - x log2 10 as a sum hi + lo: log2 10 is split so that x times its upper
//     part is exact for a 24-bit x;
//   - 2^t = 2^(n/256) 2^r with n the nearest integer to 256 t and |r| <= 1/512:
//     a table of 2^(j/256) (powers_of_two.h, each correctly rounded), a power of two, and the
//     Taylor polynomial of e^z, z = r ln 2, to degree 4 (remainder below 2^-54);
// and its single taken when it lies more than 2^-46 (relative) from the
// nearest midpoint; otherwise, and for results outside the normal singles,
// pow itself decides. bench/check_power_of_ten.cpp compares every single x
// with the stored single of pow(10, x).
#include <bit>
#include <cstdint>

#include "chemistry/fits.h"
#include "chemistry/powers_of_two.h"

namespace ventiq::chem {
namespace {

// log2(10) = hi + lo; hi has 28 significant bits, so x * hi is exact for a single x.
constexpr double kLog2TenHi = 0x1.a934f0ap+1;
constexpr double kLog2TenLo = -0x1.0cb91d406db50p-28;  // log2(10) - hi, rounded
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
using powers_of_two::kTableSize;

// The range of x whose 10^x is a normal single with room to spare
// (1.2e-38 to 3.4e38): outside it pow decides.
constexpr float kLowestX = -37.5f;
constexpr float kHighestX = 38.0f;

constexpr double kRoundingShift = 0x1.8p52;

// Relative distance from a midpoint below which pow decides.
constexpr double kMidpointMargin = 0x1p-46;

}  // namespace

Single Pow10OfSingle(Single x) {
  const float xf = x.value();
  if (xf >= kLowestX && xf <= kHighestX) {
    const double xd = xf;
    const double tHi = xd * kLog2TenHi;  // exact
    const double tLo = xd * kLog2TenLo;
    // The nearest integer to 256 t (ties to even): |256 t| < 2^51, so adding
    // and taking away 1.5 * 2^52 rounds it to an integer and nothing else.
    const double k = (tHi * kTableSize + kRoundingShift) - kRoundingShift;
    const double r = (tHi - k / kTableSize) + tLo;  // the difference is exact
    const auto n = static_cast<int>(k);
    const double z = r * kLn2;
    // e^z to degree 4, in two halves that the processor forms side by side.
    const double z2 = z * z;
    const double p = (1 + z) + z2 * ((0.5 + z * (1.0 / 6)) + z2 * (1.0 / 24));
    const double y = powers_of_two::TwoToTheNOver256(n) * p;  // times 2^e: exact
    const float f = static_cast<float>(y);
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const double below = (double(f) + double(std::bit_cast<float>(bits - 1))) * 0.5;
    const double above = (double(f) + double(std::bit_cast<float>(bits + 1))) * 0.5;
    const double margin = y * kMidpointMargin;
    if (y - below > margin && above - y > margin) return f;
  }
  const Single stored = Pow10(Wide(x));
  return stored;
}

}  // namespace ventiq::chem

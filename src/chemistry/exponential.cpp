// e^x of a double x, stored at once as a single, without the C library's exp
// for almost every x.
//
// The fits of the constants end in `Single K = StoredExp(lnK)`, which must give
// the bits of Single(Exp(lnK)): the double that exp returns, rounded to
// single (faults included). That double is within one unit in its last
// place of e^x (the C library documents exp so), that is within 2^-52 of e^x,
// relative. Here e^x is formed to within 2^-50 (relative, see below) as y; when
// y lies more than 2^-46 y from every midpoint between two singles, then e^x
// lies more than 2^-46 y - 2^-50 e^x from them, and the library's double more
// than 2^-46 y - 2^-50 e^x - 2^-52 e^x > 0, on the same side as y: both lie
// strictly inside the interval of reals that round to the single of y, so the
// library's double rounds to that single too. Otherwise (about one x in two
// million), and wherever the result is not a normal single with room to
// spare (faults and NaN included), the library decides, as the plain store.
//
// The steps, with L = ln 2 / 256:
//   - x = (n + f) L with n the nearest integer to x / L and |f| <= 1/2 (a hair
//     more, from the rounding of x / L): e^x = 2^(n/256) e^r, r = x - n L;
//   - L = hi + lo with hi of 32 significant bits, so that n hi is exact for
//     |n| < 2^21 (here |n| < 2^15). x - n hi is exact: for n = 0 it is x;
//     otherwise |x| is about L/2 or more, above 2^-10, so x and n hi are
//     whole multiples of 2^-62, and their difference, below 2^-9 in size,
//     fits in 53 bits. Then r = (x - n hi) - n lo is off by at most 2^-62
//     (absolute), and so e^r by 2^-62 (relative);
//   - 2^(n/256) as s, the correctly rounded table entry of n mod 256 (2^-53)
//     times a power of two (exact);
//   - s e^r as s (1 + r) + (s r^2) (1/2 + r/6 + r^2/24), the Taylor polynomial
//     to degree 4: |r| <= 0.00136, so the remainder is below r^5 / 120 <
//     2^-54; the roundings of 1 + r, of s (1 + r) and of the final sum add
//     3 2^-53, those of the second half (below 2^-19 s in size) nothing
//     that counts.
// In all below 4.6 2^-53 < 2^-50. The midpoint test is DecidesItsSingle
// (powers_of_two.h).
//
// bench/check_stored_exp.cpp compares the result with the stored single of
// exp(x) over billions of x.
#include <bit>
#include <cstdint>

#include "chemistry/fits.h"
#include "chemistry/powers_of_two.h"

namespace ventiq::chem {
namespace {

// ln(2) / 256 = hi + lo; hi has 32 significant bits.
constexpr double kStepHi = 0x1.62e42fee00000p-9;
constexpr double kStepLo = 0x1.a39ef35793c76p-41;  // ln(2) / 256 - hi, rounded
constexpr double kStepsPerUnit = 0x1.71547652b82fep+8;  // 256 / ln(2)

// The range of x whose e^x is a normal single with room to spare (e^-87 is
// 1.6e-38 against the least normal 1.2e-38, e^88 is 1.7e38 against the
// greatest 3.4e38): outside it exp decides.
constexpr double kLowestX = -87.0;
constexpr double kHighestX = 88.0;

}  // namespace

Single StoredExp(Wide x) {
  const double xd = x.value();
  if (xd >= kLowestX && xd <= kHighestX) {
    // The nearest integer to x / L (ties to even): |x / L| < 2^51, so adding
    // and taking away 1.5 * 2^52 rounds it to an integer and nothing else.
    const double k = (xd * kStepsPerUnit + powers_of_two::kRoundingShift) - powers_of_two::kRoundingShift;
    const double r = (xd - k * kStepHi) - k * kStepLo;  // the first difference is exact
    const double scale = powers_of_two::TwoToTheNOver256(static_cast<int>(k));
    // 2^(n/256) e^r, e^r to degree 4: the scale multiplies the two halves of
    // the polynomial, so that the processor forms those products side by side
    // with the rest instead of one more product at the end.
    const double r2 = r * r;
    const double y = scale * (1 + r) + (scale * r2) * ((0.5 + r * (1.0 / 6)) + r2 * (1.0 / 24));
    if (powers_of_two::DecidesItsSingle(y)) return static_cast<float>(y);
  }
  const Single stored = Exp(x);
  return stored;
}

}  // namespace ventiq::chem

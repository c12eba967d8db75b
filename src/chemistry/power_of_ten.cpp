// 10^x of a single x, stored as a single, without the general double pow
// (the fast path is inline, in power_of_ten.h).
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
// and its single taken when it lies more than 2^7 units in its last place
// (over 2^-46, relative) from the nearest midpoint (DecidesItsSingle,
// powers_of_two.h); otherwise, and for results outside the normal singles,
// pow itself decides. bench/check_power_of_ten.cpp compares every single x
// with the stored single of pow(10, x).
#include "chemistry/power_of_ten.h"

namespace ventiq::chem {

Single Pow10OfSingleByPow(Single x) {
  const Single stored = Pow10(Wide(x));
  return stored;
}

}  // namespace ventiq::chem

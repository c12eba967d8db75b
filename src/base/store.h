// The store rule. Every quantity of the program is an IEEE single; each value
// is evaluated in double and rounded to single once, when it is stored. A
// value whose nearest single is infinite cannot be stored: that is an
// overflow (run error 6). A NaN, which no checked operation on finite singles
// produces, is an illegal function argument (run error 5) if it ever arises.
#pragma once

#include <cfloat>
#include <cmath>

#include "base/run_error.h"

// The rule holds only when a double expression is evaluated in double and a
// float one in float, each operation rounded as written: no wider evaluation
// (x87), no reassociation or flushing of fast-math. Such a build fails here.
static_assert(FLT_EVAL_METHOD == 0, "VENTIQ needs FLT_EVAL_METHOD 0: every operation rounded to its own type");
#ifdef __FAST_MATH__
#error "VENTIQ must not be built with -ffast-math: its results depend on exact IEEE rounding"
#endif

namespace ventiq {

// The program holds concentrations in mol/kg-SW and gas values in atm, and
// shows and reads them in umol/kg-SW and uatm (xCO2 in ppm).
inline constexpr double kPerMillion = 1000000.0;  // mol/kg-SW to umol/kg-SW, atm to uatm or ppm
// The single nearest to 1e-6: the factor that takes a given value read in
// umol/kg-SW or uatm to the one stored.
inline constexpr float kMicroSingle = 0.000001f;

// The nearest single to value; raises 6 when that is infinite, 5 for a NaN.
inline float StoreSingle(double value) {
  const auto single = static_cast<float>(value);
  if (!std::isfinite(single)) [[unlikely]] {
    RaiseRunError(std::isnan(value) ? kIllegalFunctionCall : kOverflow);
  }
  return single;
}

// numerator / denominator stored; a zero divisor is run error 11.
inline float StoreQuotient(double numerator, double denominator) {
  if (denominator == 0.0) [[unlikely]] RaiseRunError(kDivisionByZero);
  return StoreSingle(numerator / denominator);
}

inline float StoreProduct(double a, double b) { return StoreSingle(a * b); }
inline float StoreSum(double a, double b) { return StoreSingle(a + b); }

// A given value read in umol/kg-SW or uatm as the computation holds it.
inline float StoreMicro(double given) { return StoreProduct(given, kMicroSingle); }

// A value as the pages and the output file show it: value * factor in
// double, rounded to single. Not a store, and without its checks: a value
// not computed (NaN) is shown as such (the designator, a blank, null), and
// what is shown never raises a second error.
inline float ShownTimes(double value, double factor) { return static_cast<float>(value * factor); }
// A value in mol/kg-SW or atm as shown, in umol/kg-SW, uatm or ppm.
inline float ShownPerMillion(double value) { return ShownTimes(value, kPerMillion); }

}  // namespace ventiq

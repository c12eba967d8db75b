// The store rule. Every quantity of the program is an IEEE single; each value
// is evaluated in double and rounded to single once, when it is stored. A
// value whose nearest single is infinite cannot be stored: that is an
// overflow (run error 6). A NaN, which no checked operation on finite singles
// produces, is an illegal function argument (run error 5) if it ever arises.
#pragma once

#include <cmath>

#include "base/run_error.h"

namespace ventiq {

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
inline float StoreDifference(double a, double b) { return StoreSingle(a - b); }

}  // namespace ventiq

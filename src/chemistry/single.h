// The precision policy of the engine, in one place.
//
// Every named quantity of the chemistry is an IEEE single. The right-hand side
// of each formula step is evaluated in double from the stored singles and the
// literals, and rounded to single exactly once, when the step's result is
// stored. Plain C++ would get this wrong silently: float * float is a float
// product, rounded after every operation. So quantities live in `Single`, whose
// arithmetic yields `Wide` (a double), and a `Wide` turns back into a `Single`
// only by assignment, which is the rounding store.
//
// Literals follow one rule: a decimal written with at most 7 digits is the
// float nearest to it (273.15 is 273.149993896484375), a longer one is a
// double. Digits are counted as written, zeros after the decimal point
// included, a lone 0 before the point not (0.00080944 has 8 digits). The macro
// VQ_LIT applies the rule from the literal's own text, so a coefficient is
// copied from the paper once and never hand-classified. Integer literals are
// exact in either precision and may be written bare; a bare decimal does not
// compile, because Wide takes a double only explicitly.
//
// Faults are raised where they happen, never carried along as NaN or infinity:
// division by zero raises RunError 11, ln or sqrt of an invalid argument 5,
// a stored single or an exponential out of range 6.
//
// The build sets -ffp-contract=off: a fused multiply-add would skip the
// rounding of the product and change stored results in their last bit.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <string_view>

#include "base/run_error.h"
#include "base/store.h"

namespace ventiq::chem {

using ventiq::RaiseRunError;
using ventiq::StoreSingle;

// A right-hand side in flight: double precision, never stored.
class Wide {
 public:
  template <std::integral Integer>
  constexpr Wide(Integer n) : v_(static_cast<double>(n)) {}  // NOLINT: exact
  constexpr explicit Wide(double v) : v_(v) {}

  constexpr double value() const { return v_; }

 private:
  double v_;
};

// StoreSingle (base/store.h) rounds a double to the single it is stored as:
// a value beyond the single range is an overflow, a NaN an invalid argument.

// A stored quantity: an IEEE single. Built from a float (exact) or from a
// Wide (the rounding store); reads as Wide, so any arithmetic on it is double.
class Single {
 public:
  constexpr Single() = default;
  template <std::same_as<float> Float>
  constexpr Single(Float f) : f_(f) {}  // NOLINT: exact
  Single(Wide w) : f_(StoreSingle(w.value())) {}  // NOLINT: the rounding store

  constexpr operator Wide() const { return Wide(static_cast<double>(f_)); }  // NOLINT
  constexpr float value() const { return f_; }

 private:
  float f_ = 0.0f;
};

constexpr Wide operator+(Wide a, Wide b) { return Wide(a.value() + b.value()); }
constexpr Wide operator-(Wide a, Wide b) { return Wide(a.value() - b.value()); }
constexpr Wide operator*(Wide a, Wide b) { return Wide(a.value() * b.value()); }
constexpr Wide operator-(Wide a) { return Wide(-a.value()); }
inline Wide operator/(Wide a, Wide b) {
  if (b.value() == 0.0) [[unlikely]] {
    RaiseRunError(kDivisionByZero);
  }
  return Wide(a.value() / b.value());
}
constexpr bool operator==(Wide a, Wide b) { return a.value() == b.value(); }
constexpr auto operator<=>(Wide a, Wide b) { return a.value() <=> b.value(); }

// One division or addition of two singles, stored, done in single arithmetic.
// Double has 53 bits, more than 2 * 24 + 2, so rounding the exact result to
// double and then to single gives the same single as rounding it to single
// directly (Figueroa, 1995, "When is double rounding innocuous?"): these give
// exactly what `Single c = a / b` gives, faults included, without the two
// conversions. The Newton iterations use them on their critical path.
inline Single SingleDivide(Single a, Single b) {
  if (b.value() == 0.0f) [[unlikely]] {
    RaiseRunError(kDivisionByZero);
  }
  const float q = a.value() / b.value();
  if (!std::isfinite(q)) [[unlikely]] {
    RaiseRunError(kOverflow);
  }
  return q;
}

inline Single SingleAdd(Single a, Single b) {
  const float sum = a.value() + b.value();
  if (!std::isfinite(sum)) [[unlikely]] {
    RaiseRunError(kOverflow);
  }
  return sum;
}

constexpr Wide Abs(Wide x) { return Wide(x.value() < 0.0 ? -x.value() : x.value()); }

// ln, defined for positive arguments only.
inline Wide Ln(Wide x) {
  if (!(x.value() > 0.0)) [[unlikely]] {
    RaiseRunError(kIllegalFunctionCall);
  }
  return Wide(std::log(x.value()));
}

inline Wide Sqrt(Wide x) {
  if (x.value() < 0.0) [[unlikely]] {
    RaiseRunError(kIllegalFunctionCall);
  }
  return Wide(std::sqrt(x.value()));
}

inline Wide CheckedExponential(double v) {
  if (!std::isfinite(v)) [[unlikely]] {
    RaiseRunError(kOverflow);
  }
  return Wide(v);
}

inline Wide Exp(Wide x) { return CheckedExponential(std::exp(x.value())); }

// 10^x, formed as pow(10, x) in double.
inline Wide Pow10(Wide x) { return CheckedExponential(std::pow(10.0, x.value())); }

// x^y for a non-integer y: a negative base has no real power.
inline Wide Pow(Wide x, Wide y) {
  if (x.value() < 0.0) [[unlikely]] {
    RaiseRunError(kIllegalFunctionCall);
  }
  return CheckedExponential(std::pow(x.value(), y.value()));
}

// Number of significant digits as written: every digit, except a lone 0
// before the decimal point.
constexpr int WrittenDigits(std::string_view text) {
  int digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') ++digits;
  }
  if (text.size() >= 2 && text[0] == '0' && text[1] == '.') --digits;
  return digits;
}

consteval Wide Literal(std::string_view text, float asSingle, double asDouble) {
  return WrittenDigits(text) <= 7 ? Wide(static_cast<double>(asSingle)) : Wide(asDouble);
}

}  // namespace ventiq::chem

// A decimal coefficient as written in its paper: VQ_LIT(273.15). Write the sign
// outside (-VQ_LIT(4276.1)); integers are written bare.
#define VQ_LIT(x) (::ventiq::chem::Literal(#x, x##f, x))

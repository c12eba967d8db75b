// The bracketed root finder on pH: the pH at which an alkalinity residual
// changes sign, found inside a given pH interval by Brent's method (Brent,
// 1973, Algorithms for Minimization without Derivatives, ch. 4), which keeps
// the root bracketed at every step and falls back to bisection whenever its
// interpolation would leave the bracket or shrink it too slowly. It never
// fails when the residual has opposite signs at the two ends, whatever its
// slope; a residual that has the same sign at both ends brackets no root
// (nullopt).
//
// The residual is a function of pH in double precision, e.g. TA minus the
// alkalinity at that pH for a TA-TC or TA-fCO2 problem: decreasing in pH
// there, with a single root in pH 2 to 14 (Munhoven, 2013, Geosci. Model
// Dev. 6, 1367-1388, shows the uniqueness for TA with TC). A problem that may
// have two roots (TA with CO3, TC with HCO3) passes the sub-interval that
// holds the root it wants.
//
// Header only: the residual is inlined into the iteration.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace ventiq {

// A pH interval [low, high].
struct PhInterval {
  double low = 2.0, high = 14.0;
};
// pH 2 to 14: every natural water, fresh or marine.
inline constexpr PhInterval kNaturalPhRange{2.0, 14.0};

// The width in pH to which a root is narrowed: far below the spacing of
// singles near any pH of the range (2.4e-7 at pH 2), so that the single the
// caller stores is the nearest one to the root.
inline constexpr double kPhRootTolerance = 1e-10;

// The pH in interval at which residual(pH) is 0 (or changes sign), to within
// kPhRootTolerance; nullopt when residual has the same sign at both ends or
// is not a number there. An end at which the residual is exactly 0 is the
// root.
template <class Residual>
std::optional<double> FindPhRoot(Residual&& residual, PhInterval interval) {
  double a = interval.low, b = interval.high;
  double fa = residual(a), fb = residual(b);
  if (std::isnan(fa) || std::isnan(fb)) return std::nullopt;
  if (fa == 0) return a;
  if (fb == 0) return b;
  if ((fa > 0) == (fb > 0)) return std::nullopt;
  constexpr double eps = std::numeric_limits<double>::epsilon();
  double c = a, fc = fa;
  double d = b - a, e = d;
  // Brent's method narrows the bracket [b, c] to the tolerance within
  // (log2(width / tolerance))^2 passes at worst, some 1,400 for pH 2 to 14;
  // the bound only guards against a residual that is not a function.
  for (int pass = 0; pass < 2000; ++pass) {
    if ((fb > 0) == (fc > 0)) {  // the root lies between a and b: c takes a's place
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {  // b is the best estimate so far
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol = 2 * eps * std::fabs(b) + 0.5 * kPhRootTolerance;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0) return b;
    if (std::fabs(e) < tol || std::fabs(fa) <= std::fabs(fb)) {
      d = e = m;  // bisection
    } else {
      const double s = fb / fa;
      double p, q;
      if (a == c) {  // secant
        p = 2 * m * s;
        q = 1 - s;
      } else {  // inverse quadratic interpolation
        const double qa = fa / fc, r = fb / fc;
        p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
        q = (qa - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2 * p < 3 * m * q - std::fabs(tol * q) && p < std::fabs(0.5 * e * q)) {
        e = d;
        d = p / q;
      } else {
        d = e = m;
      }
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
    fb = residual(b);
    if (std::isnan(fb)) return std::nullopt;
  }
  return b;
}

}  // namespace ventiq

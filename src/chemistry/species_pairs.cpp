// The pairs with dissolved CO2, bicarbonate or carbonate given that are
// closed-form: the carbonate equilibria alone fix H (or a quadratic in H
// does), and TC follows from H and the species. Each step is evaluated in
// double from stored singles and stored once (chemistry/single.h).
#include <cmath>
#include <optional>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace ventiq {
namespace chem {
namespace {

// pH = -log10 H, written as ln(H) / ln(0.1) as SolvePhFromTcFco2 does.
float PhOfH(Single H) {
  const Single pH = Ln(H) / Ln(VQ_LIT(0.1));
  return pH.value();
}

bool Positive(float x) { return x > 0.0f; }

bool InSolutionRange(float pH) { return pH >= kLowestSolutionPh && pH <= kHighestSolutionPh; }

// The lowest point of a function of pH that falls and then rises (or only
// does one of the two) on [low, high], by golden-section search (Kiefer,
// 1953; Press et al, Numerical Recipes, 3rd ed., 10.2), to far below the
// spacing of singles.
template <class F>
double LowestPoint(F&& f, double low, double high) {
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = low, b = high;
  double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
  double f1 = f(x1), f2 = f(x2);
  while (b - a > kPhRootTolerance) {
    if (f1 <= f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - ratio * (b - a);
      f1 = f(x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + ratio * (b - a);
      f2 = f(x2);
    }
  }
  return 0.5 * (a + b);
}

float StoredPh(double pH) {
  const Single stored = Wide(pH);
  return stored.value();
}

}  // namespace
}  // namespace chem

using namespace chem;

// H = K1 CO2* / HCO3 with CO2* = K0 fCO2.
float SolvePhFromFco2Hco3(float fCO2, float HCO3, float K0, float K1) {
  if (!Positive(fCO2) || !Positive(HCO3)) return kNoSolution;
  const Single f = fCO2, hco3 = HCO3, k0 = K0, k1 = K1;
  const Single CO2 = k0 * f;
  const Single H = (k1 * CO2) / hco3;
  return PhOfH(H);
}

// H^2 = K1 K2 CO2* / CO3.
float SolvePhFromFco2Co3(float fCO2, float CO3, float K0, float K1, float K2) {
  if (!Positive(fCO2) || !Positive(CO3)) return kNoSolution;
  const Single f = fCO2, co3 = CO3, k0 = K0, k1 = K1, k2 = K2;
  const Single CO2 = k0 * f;
  const Single HH = ((k1 * k2) * CO2) / co3;
  const Single H = Sqrt(HH);
  return PhOfH(H);
}

// H = K2 HCO3 / CO3.
float SolvePhFromHco3Co3(float HCO3, float CO3, float K2) {
  if (!Positive(HCO3) || !Positive(CO3)) return kNoSolution;
  const Single hco3 = HCO3, co3 = CO3, k2 = K2;
  const Single H = (k2 * hco3) / co3;
  return PhOfH(H);
}

// H^2 + K1 H - C = 0 with C = K1 K2 (TC - CO3) / CO3, its positive root
// written as 2 C / (K1 + sqrt(K1^2 + 4 C)), which loses no digits when C is
// small against K1^2.
float SolvePhFromTcCo3(float TC, float CO3, float K1, float K2) {
  if (!Positive(CO3) || !(CO3 < TC)) return kNoSolution;
  const Single tc = TC, co3 = CO3, k1 = K1, k2 = K2;
  const Single C = (((tc - co3) / co3) * k1) * k2;
  const Single H = (C * 2) / (k1 + Sqrt(k1 * k1 + C * 4));
  return PhOfH(H);
}

// H^2 - K1 r H + K1 K2 = 0 with r = (TC - HCO3) / HCO3: the larger root
// (K1 r + sqrt(D)) / 2, D = (K1 r)^2 - 4 K1 K2, and the smaller as
// K1 K2 over it.
PhSolutions SolvePhFromTcHco3(float TC, float HCO3, float K1, float K2) {
  PhSolutions solutions;
  if (!Positive(HCO3) || !(HCO3 < TC)) return solutions;
  const Single tc = TC, hco3 = HCO3, k1 = K1, k2 = K2;
  const Single r = (tc - hco3) / hco3;
  const Single K1r = k1 * r;
  const Single D = K1r * K1r - (k1 * k2) * 4;
  if (D.value() < 0.0f) return solutions;
  const Single Hlarge = (K1r + Sqrt(D)) * VQ_LIT(0.5);
  const Single Hsmall = (k1 * k2) / Hlarge;
  const float low = PhOfH(Hlarge), high = PhOfH(Hsmall);
  for (const float pH : {low, high}) {
    if (!InSolutionRange(pH)) continue;
    if (solutions.count == 1 && solutions.pH[0] == pH) continue;  // a double root
    solutions.pH[static_cast<std::size_t>(solutions.count++)] = pH;
  }
  return solutions;
}

float SolvePhFromTaHco3(float TA, float HCO3, const ConstantSet& constants, const TotalSet& totals) {
  const double K2 = constants.K2, hco3 = HCO3;
  const auto residual = [&](double pH) {
    const double H = std::pow(10.0, -pH);
    return hco3 * (1 + 2 * K2 / H) + NonCarbonateAlkalinity(pH, constants, totals) - double(TA);
  };
  const std::optional<double> pH = FindPhRoot(residual, kNaturalPhRange);
  return pH ? StoredPh(*pH) : kNoSolution;
}

PhSolutions SolvePhFromTaCo3(float TA, float CO3, const ConstantSet& constants, const TotalSet& totals) {
  const double K2 = constants.K2, co3 = CO3;
  const auto residual = [&](double pH) {
    const double H = std::pow(10.0, -pH);
    return co3 * (2 + H / K2) + NonCarbonateAlkalinity(pH, constants, totals) - double(TA);
  };
  PhSolutions solutions;
  if (!(K2 > 0)) return solutions;
  const double low = kLowestSolutionPh, high = kHighestSolutionPh;
  const double lowest = LowestPoint(residual, low, high);
  for (const PhInterval side : {PhInterval{low, lowest}, PhInterval{lowest, high}}) {
    const std::optional<double> pH = FindPhRoot(residual, side);
    if (!pH) continue;
    const float stored = StoredPh(*pH);
    if (solutions.count == 1 && solutions.pH[0] == stored) continue;  // a double root at the lowest point
    solutions.pH[static_cast<std::size_t>(solutions.count++)] = stored;
  }
  return solutions;
}

// TC = HCO3 (H^2 + K1 H + K1 K2) / (K1 H).
float SolveTcFromPhHco3(float pH, float HCO3, float K1, float K2) {
  const Single hco3 = HCO3, k1 = K1, k2 = K2;
  const Single H = HydrogenFromPh(pH);
  const Single TC = (((H * H + k1 * H) + k1 * k2) / (k1 * H)) * hco3;
  return TC.value();
}

// TC = CO3 (H^2 + K1 H + K1 K2) / (K1 K2).
float SolveTcFromPhCo3(float pH, float CO3, float K1, float K2) {
  const Single co3 = CO3, k1 = K1, k2 = K2;
  const Single H = HydrogenFromPh(pH);
  const Single TC = (((H * H + k1 * H) + k1 * k2) / (k1 * k2)) * co3;
  return TC.value();
}

}  // namespace ventiq

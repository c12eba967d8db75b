// The sensitivities of one computed sample: the sample is recomputed once per
// stepped input (each given parameter, salinity, input temperature and
// pressure, K0, K1 and K2), and each result is compared with the sample's own
// by a forward difference. The sensitivity page prints these rows; the command
// line reports them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sample/sample.h"

namespace ventiq {

// The inputs stepped, in the order of PerturbationSizes.
enum class SensitivityStep : std::size_t {
  Ta, Tc, Ph, Fco2, Salinity, Temperature, Pressure, K0, K1, K2
};

// Step sizes, single precision: TA and TC 1 umol/kg-SW and fCO2 1 uatm (held in
// mol/kg-SW and atm), pH 0.001, salinity 1, input temperature 1 deg C, input
// pressure 1 dbar (its row is scaled to 100 dbar), K0, K1 and K2 1 percent.
inline constexpr std::array<float, 10> PerturbationSizes = {
    0.000001f, 0.000001f, 0.001f, 0.000001f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

inline float PerturbationSize(SensitivityStep step) {
  return PerturbationSizes[static_cast<std::size_t>(step)];
}

// The quantity of an input column.
enum class SensitivityColumn { Ta, Tc, Ph, Gas };

// What the pairs do differently: the two given steps, the two input columns
// (the quantities the pair computes), and which rows also run the output solve.
struct SensitivityPlan {
  SensitivityStep given1, given2;
  SensitivityColumn column1, column2;
  std::uint16_t outputRows;  // bit k: step k
};
// pair 1..6.
const SensitivityPlan& SensitivityPlanFor(InputPair pair);

// The sample as computed; every difference is taken against these.
struct SensitivityBase {
  float ta, tc, sal, ph, fco2, pco2, phOut, fco2Out, pco2Out;
};
SensitivityBase SensitivityBaseOf(const SampleState& s);

// The quotients of one row: (stepped result - base result) / step.
struct SensitivityRow {
  SensitivityStep step;
  bool hasOutput;
  float in1 = 0, in2 = 0, phOut = 0, gasOut = 0;
};

// Runs every step in row order on a copy of s (TA, TC and salinity are
// stepped there), appending one row per step. Returns false when pair 5 has
// no solution at one of them. The constants and TB, TF, TS totals of the last
// recomputation are handed back to s, also when a run error (raised as
// RunError) abandons the computation.
bool ComputeSensitivityRows(const SampleOptions& o, SampleState& s, const SensitivityBase& base,
                            std::vector<SensitivityRow>& rows);

// The value of a column at the base, in mol/kg-SW, atm or pH.
float SensitivityBaseValue(SensitivityColumn column, bool pco2, const SensitivityBase& base);

// Each printed number is the change of its column's quantity in display units
// for the change named by its row: quotient times the column and row factors.
double SensitivityRowFactor(SensitivityStep step);
double SensitivityColumnFactor(SensitivityColumn column);
float SensitivityPrinted(float quotient, double columnFactor, double rowFactor);

}  // namespace ventiq

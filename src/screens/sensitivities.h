// The sensitivity page: how the two results at input conditions and pH and
// fCO2 (or pCO2) at output conditions change when each input is stepped.
#pragma once

#include <array>
#include <cstddef>

#include "core/program_state.h"

namespace ventiq {

class Console;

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

// Recomputes the sample of state.options.inputPair once per stepped input and
// prints the table of changes from the cursor on. TA, TC and salinity are
// stepped in state.input and state.conditions and hold their base values again
// on return; the constants and the TB, TF and TS totals hold whatever the last
// recomputation left. Pair 5 sets state.noSolution and prints nothing when a
// stepped input has no solution.
void ShowSensitivities(Console& console, ProgramState& state);

}  // namespace ventiq

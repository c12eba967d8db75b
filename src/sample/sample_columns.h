// The sample computation over columns of samples: columns of inputs in, a
// table of every reported quantity out, one sample at a time. The sample
// loop of the Python module (python/sample_loop.h) and `ventiq table` compute
// their samples through it; it holds no Python and no state of its own.
//
// Each sample is computed as a batch record is: the given values and TP and
// TSi in umol/kg-SW, pH, uatm, the conditions in deg C and dbar; TP and TSi
// are taken to mol/kg-SW as the record reader does (the quotient by 1e6
// stored once as a single). Every sample starts from a fresh SampleState, so
// its results do not depend on its neighbours or on how the samples are split
// over threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sample/report.h"
#include "sample/sample.h"
#include "sample/uncertainty.h"

namespace ventiq {

// Codes of the error column besides the run-error codes of base/run_error.h.
inline constexpr std::int16_t kSampleComputed = 0;
inline constexpr std::int16_t kMissingInput = -1;  // an input is NaN
// A negative TA, TC, fCO2, pCO2, TP or TSi, or a pressure below 0 (sample/impossible_values.h).
inline constexpr std::int16_t kImpossibleInput = -2;
inline constexpr std::int16_t kNoSolutionCode = -999;  // a pair without solution

// One input: a value per sample (stride 1) or one value for all (stride 0).
struct Column {
  const float* data = nullptr;
  std::size_t stride = 0;
  float At(std::size_t i) const { return data[i * stride]; }
  bool Present() const { return data != nullptr; }
};

// The inputs of the samples. tempOut and presOut may be absent: the output
// conditions are then those of OutputConditionsOf (sample.h).
struct SampleColumns {
  Column sal, tp, tsi, tempIn, presIn, tempOut, presOut, given1, given2;
};

inline constexpr std::size_t kQuantitiesPerConditions = kReportQuantities.size();
// The rows of a result table: row q is quantity q of kReportQuantities at
// input conditions, row kQuantitiesPerConditions + q the same quantity at
// output conditions.
inline constexpr std::size_t kResultRows = 2 * kQuantitiesPerConditions;

// Where the results go: values[r][i] is row r of sample i; a null row is not
// kept (nothing is written for it), so a caller allocates only the rows it
// returns. A sample that is not computed has NaN in every kept row.
//
// rangeIn and rangeOut, when given, receive the FitRangeFlags of the sample
// at its input and at its output temperature (0 where an input is NaN or
// infinite); they are set for every sample whose conditions are read, also
// one whose computation fails.
struct ResultTable {
  std::array<float*, kResultRows> values{};
  std::int16_t* error = nullptr;
  std::size_t count = 0;
  FitRangeFlags* rangeIn = nullptr;
  FitRangeFlags* rangeOut = nullptr;
  // otherRoot, when given, receives the pH at input conditions of the
  // solution not taken (SampleReport::otherRootPh): NaN where there is none.
  float* otherRoot = nullptr;
};

// Where each output of PropagateUncertainty (SampleOutput) is reported: the
// index in kReportQuantities, whether at output conditions, and the factor
// from the engine's units (mol/kg-SW, atm, mole fraction) to the report's
// (umol/kg-SW, uatm, ppm); 1 for pH, the Revelle factor and the omegas.
struct OutputPlace {
  std::size_t quantity;
  bool atOutput;
  double factor;
};
extern const std::array<OutputPlace, kOutputCount> kOutputPlaces;

// Uncertainties of the samples: PropagateUncertainty of settings for each
// computed sample. u[j][i] is the standard uncertainty of output j of sample i
// in the report's units; with budget[j] given, the part of its variance from
// source sources[k] is budget[j][i * sources.size() + k], in the report's
// units squared. A null u[j] (and budget[j]) is not kept; where no output is
// kept the propagation is skipped.
// Where the sample is not computed, the output is not shown (NaN in the
// report) or the propagation itself fails, its u and parts are NaN.
struct UncertaintyTable {
  UncertaintySettings settings;
  std::array<double*, kOutputCount> u{};
  std::array<double*, kOutputCount> budget{};
  std::vector<UncertaintySource> sources;  // the sources of the budget
};

// The conditions and given values of sample i as a batch record takes them;
// returns kSampleComputed, kMissingInput, or kOverflow for an infinite input
// (a value whose nearest single is infinite, as the record reader rules).
std::int16_t ConditionsOf(const SampleColumns& columns, std::size_t i, SampleConditions& conditions,
                          float& given1, float& given2);

// Sample i: its results and its error code into the table.
// uncertainty may be null: no uncertainties.
void ComputeSampleInto(const SampleOptions& o, const SampleColumns& columns, std::size_t i,
                       const ResultTable& table, const UncertaintyTable* uncertainty = nullptr);

}  // namespace ventiq

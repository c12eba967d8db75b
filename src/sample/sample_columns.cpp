/*
 * Computes sample rows held in columns and writes each one's results, error code, range flags and
 * uncertainties at the same index of the caller's tables. ComputeSampleInto drives one row:
 * ConditionsOf reads and checks the inputs, ComputeSample runs the computation, and the report is
 * spread over the result rows. Null pointers in a table mark outputs the caller did not ask for. A
 * row that fails gets a code and NaN results instead of an exception for a RunError. Uncertainties
 * come last, because they start from the finished state and report.
 */
#include "sample/sample_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "base/store.h"

namespace ventiq {
namespace {

constexpr float kNotComputed = std::numeric_limits<float>::quiet_NaN();

// The value of row r of kReportQuantities in a sample's report.
float ReportedValue(const SampleReport& report, std::size_t row) {
  // Rows run through the quantities at input conditions first, then through the same ones at
  // output conditions, so row q + kQuantitiesPerConditions is quantity q at output.
  const bool atOutput = row >= kQuantitiesPerConditions;
  const ConditionReport& r = atOutput ? report.out : report.in;
  return r.*kReportQuantities[row - (atOutput ? kQuantitiesPerConditions : 0)].member;
}

void WriteReport(const SampleReport& report, const ResultTable& table, std::size_t i) {
  for (std::size_t r = 0; r < kResultRows; ++r) {
    if (table.values[r] != nullptr) table.values[r][i] = ReportedValue(report, r);
  }
}

void WriteNotComputed(const ResultTable& table, std::size_t i) {
  for (float* row : table.values) {
    if (row != nullptr) row[i] = kNotComputed;
  }
}

// Only the u pointers decide whether the propagation runs.
bool KeepsAnUncertainty(const UncertaintyTable& table) {
  return std::any_of(table.u.begin(), table.u.end(), [](const double* u) { return u != nullptr; });
}

constexpr std::size_t QuantityIndex(std::string_view name) {
  for (std::size_t q = 0; q < kReportQuantities.size(); ++q) {
    if (kReportQuantities[q].name == name) return q;
  }
  // One past the last index, so a misspelt name stops the build at the static_assert instead of
  // reading a wrong member at run time.
  return kReportQuantities.size();  // not a quantity: fails the check below
}

constexpr OutputPlace In(std::string_view name, double factor) {
  return {QuantityIndex(name), false, factor};
}
constexpr OutputPlace Out(std::string_view name, double factor) {
  return {QuantityIndex(name), true, factor};
}

// These factors scale an uncertainty, not the value: a u of 0.000002 mol/kg-SW is written as 2.
constexpr double kShown = 1000000.0;  // mol/kg-SW -> umol/kg-SW, atm -> uatm, ppm
constexpr double kAsIs = 1.0;

void WriteUncertaintyNotComputed(const UncertaintyTable& table, std::size_t i) {
  const std::size_t sources = table.sources.size();
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    if (table.u[j] != nullptr) table.u[j][i] = kNotComputed;
    if (table.budget[j] == nullptr) continue;
    // Budgets lie sample by sample, one slot per listed source: with 3 sources, sample 2 fills
    // slots 6 to 8.
    for (std::size_t k = 0; k < sources; ++k) table.budget[j][i * sources + k] = kNotComputed;
  }
}

// The uncertainties of a computed sample of the given report; an output the
// report leaves NaN gets NaN.
void WriteUncertainties(const UncertaintyBudget& b, const SampleReport& report,
                        const UncertaintyTable& table, std::size_t i) {
  const std::size_t sources = table.sources.size();
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    if (table.u[j] == nullptr) continue;
    const OutputPlace& place = kOutputPlaces[j];
    const std::size_t row = place.quantity + (place.atOutput ? kQuantitiesPerConditions : 0);
    const bool shown = !std::isnan(ReportedValue(report, row));
    table.u[j][i] = shown ? b.u[j] * place.factor : kNotComputed;
    if (table.budget[j] == nullptr) continue;
    for (std::size_t k = 0; k < sources; ++k) {
      // A variance carries the unit squared, hence the factor twice: 4e-12 in mol/kg-SW squared
      // becomes 4 in umol/kg-SW squared. The variance is looked up by the source's own index,
      // while the slot written is its position k in the caller's list.
      const double part = b.variance[j][table.sources[k]] * (place.factor * place.factor);
      table.budget[j][i * sources + k] = shown ? part : kNotComputed;
    }
  }
}

}  // namespace

namespace {
// In the order of SampleOutput.
constexpr std::array<OutputPlace, kOutputCount> kPlaces = {{
    In("ta", kShown),           In("tc", kShown),
    In("ph", kAsIs),            In("fco2", kShown),
    In("pco2", kShown),         In("hco3", kShown),
    In("co3", kShown),          In("alk_borate", kShown),
    In("alk_hydroxide", kShown), In("alk_phosphate", kShown),
    In("alk_silicate", kShown), In("revelle", kAsIs),
    In("omega_calcite", kAsIs), In("omega_aragonite", kAsIs),
    In("xco2", kShown),         Out("ph", kAsIs),
    Out("fco2", kShown),        Out("pco2", kShown),
    Out("hco3", kShown),        Out("co3", kShown),
    Out("alk_borate", kShown),  Out("alk_hydroxide", kShown),
    Out("alk_phosphate", kShown), Out("alk_silicate", kShown),
    Out("revelle", kAsIs),      Out("omega_calcite", kAsIs),
    Out("omega_aragonite", kAsIs), Out("xco2", kShown),
}};
// Checks the names only; entries swapped in the list above would still compile and put
// uncertainties under the wrong output.
constexpr bool EveryPlaceIsAQuantity() {
  for (const OutputPlace& place : kPlaces) {
    if (place.quantity >= kReportQuantities.size()) return false;
  }
  return true;
}
static_assert(EveryPlaceIsAQuantity());
}  // namespace

// The table the other functions read; kPlaces is constexpr so that the check above can run at
// compile time.
const std::array<OutputPlace, kOutputCount> kOutputPlaces = kPlaces;

// Reads row i and returns kSampleComputed, or the code of the first check that fails. The
// conditions and given values are written only after both checks pass. TP and TSi are scaled here;
// given1 and given2 stay as read, since ComputeSample takes them in those units.
std::int16_t ConditionsOf(const SampleColumns& columns, std::size_t i, SampleConditions& conditions,
                          float& given1, float& given2) {
  const float tempIn = columns.tempIn.At(i);
  const float presIn = columns.presIn.At(i);
  const auto given = [i](const Column& column) {
    // Only an absent column falls back to the input's value; a NaN inside a present column stays
    // NaN and is refused below.
    return column.Present() ? std::optional<float>(column.At(i)) : std::nullopt;
  };
  const OutputConditions out = OutputConditionsOf(given(columns.tempOut), given(columns.presOut), tempIn, presIn);
  const float values[] = {columns.sal.At(i),
                          columns.tp.At(i),
                          columns.tsi.At(i),
                          tempIn,
                          presIn,
                          out.temp,
                          out.pres,
                          columns.given1.At(i),
                          columns.given2.At(i)};
  // All values are tested for NaN before any is tested for infinity, so a row holding both is
  // reported as kMissingInput.
  for (const float v : values) {
    if (std::isnan(v)) return kMissingInput;
  }
  for (const float v : values) {
    if (std::isinf(v)) return kOverflow;
  }
  conditions.sal = values[0];
  conditions.tp = StoreQuotient(values[1], kPerMillion);
  conditions.tsi = StoreQuotient(values[2], kPerMillion);
  conditions.tempIn = values[3];
  conditions.presIn = values[4];
  conditions.tempOut = values[5];
  conditions.presOut = values[6];
  given1 = values[7];
  given2 = values[8];
  return kSampleComputed;
}

void ComputeSampleInto(const SampleOptions& o, const SampleColumns& columns, std::size_t i,
                       const ResultTable& table, const UncertaintyTable* uncertainty) {
  std::int16_t code = kSampleComputed;
  SampleConditions conditions;
  float given1 = 0;
  float given2 = 0;
  bool conditionsRead = false;
  // Report and state are made anew for each call, so no value of one sample becomes a default of
  // the next.
  SampleReport report;
  SampleState state;
  try {
    code = ConditionsOf(columns, i, conditions, given1, given2);
    // Kept apart from code, which may still change: a sample without solution has valid conditions
    // and gets its range flags, while one whose conditions were not read gets empty flags.
    conditionsRead = code == kSampleComputed;
    if (code == kSampleComputed) {
      const SampleOutcome outcome = ComputeSample(o, conditions, given1, given2, state);
      if (outcome == SampleOutcome::NoSolution) {
        code = kNoSolutionCode;
      } else if (outcome == SampleOutcome::ImpossibleInput) {
        code = kImpossibleInput;
      } else {
        report = ReportSample(o, state);
        WriteReport(report, table, i);
      }
    }
  } catch (const RunError& e) {
    code = e.code();
  }
  table.error[i] = code;
  // Overwrites every requested result row, so a failed sample leaves no stale numbers behind.
  if (code != kSampleComputed) WriteNotComputed(table, i);
  if (table.otherRoot != nullptr) table.otherRoot[i] = code == kSampleComputed ? report.otherRootPh : kNotComputed;
  if (table.rangeIn != nullptr) {
    const SampleRangeFlags flags =
        conditionsRead ? SampleFitsOutOfRange(o, conditions) : SampleRangeFlags{};
    table.rangeIn[i] = flags.atInput;
    if (table.rangeOut != nullptr) table.rangeOut[i] = flags.atOutput;
  }
  if (uncertainty == nullptr || !KeepsAnUncertainty(*uncertainty)) return;
  if (code != kSampleComputed) {
    WriteUncertaintyNotComputed(*uncertainty, i);
    return;
  }
  // The samples made only for the Revelle factors' uncertainty are left out
  // where neither is kept.
  UncertaintySettings settings = uncertainty->settings;
  // Set on a copy, as the caller's table is const.
  settings.revelle = uncertainty->u[kOutRevelle] != nullptr || uncertainty->u[kOutRevelleOut] != nullptr;
  try {
    // Runs only for a computed sample, since it needs the state that ComputeSample filled. An
    // error raised here leaves table.error and the results as already written.
    const UncertaintyBudget b = PropagateUncertaintyOf(state, o, conditions, given1, given2, settings);
    WriteUncertainties(b, report, *uncertainty, i);
  } catch (const RunError&) {
    // Both sides of a difference failed: the value stands, its u is unknown.
    WriteUncertaintyNotComputed(*uncertainty, i);
  }
}

}  // namespace ventiq

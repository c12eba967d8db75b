// `ventiq sample`: one sample from the command line, every quantity of the
// result pages at input conditions and, when asked for, at output
// conditions, as a table or as JSON.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/report.h"
#include "cli/engine_options.h"
#include "sample/sample.h"
#include "sample/sensitivity.h"
#include "sample/uncertainty.h"

namespace ventiq::cli {

// The sample as the form and prompts of single-input mode take it: values in
// the units typed (umol/kg-SW, uatm, deg C, dbar).
// Each is the number read from the typed text, stored as a single the way
// the prompts store it; the defaults are the form's start values. The output
// conditions are those asked for, as OutputConditionsOf (sample.h) takes
// them: none unless an output temperature or pressure is given.
struct TypedSample {
  double sal = 35, tp = 0, tsi = 0, tempIn = 20, presIn = 0;
  std::optional<double> tempOut, presOut;
  double ta = 2300, tc = 2100, ph = 7.9, gas = 600;
  // CO2*, HCO3 and CO3 in umol/kg-SW: no start values (the form has no
  // prompts for them); a pair of them is given with its values.
  double co2 = 0, hco3 = 0, co3 = 0;
};
bool OutputConditionsAsked(const TypedSample& typed);
// The output conditions of a typed sample, each value stored as a single.
OutputConditions OutputConditionsOf(const TypedSample& typed);

// The road of single-input mode for a typed sample. Raises RunError; returns
// false when the pair has no solution.
bool ComputeTypedSample(const SampleOptions& o, const TypedSample& typed, SampleState& s);

// The report as an aligned table with units, or as one JSON object whose
// numbers are the stored singles written exactly (shortest round trip).
// With sensitivities, the rows of the sensitivity page follow: for each
// stepped input, the change of the two parameters computed at input
// conditions and of pH and fCO2 (or pCO2) at output conditions, in display
// units, per the change named (a value the page leaves out is "-" or null).
struct SensitivityReport {
  bool wanted = false;
  SensitivityBase base{};
  std::vector<SensitivityRow> rows;
};
// The given value 1 or 2 of the pair as ComputeSample reads it (umol/kg-SW,
// pH, uatm), for the uncertainty propagation.
float GivenValue(const SampleOptions& o, const TypedSample& typed, int which);

// What the report shows beyond the result pages: the fits the sample lies
// outside of (a "range_flags" line in the table when there are any, always a
// "range_flags" list in JSON), and with --uncertainty the standard
// uncertainty of each propagated quantity (the "u input" and "u output"
// columns; the fields u_<quantity>_in and u_<quantity>_out) in the units of
// the quantity, and with --budget each source's part of its variance in
// those units squared (a table of parts; a "budget" object of objects).
struct ReportExtras {
  // Whether the sample has output conditions (OutputConditionsAsked): without,
  // the report holds the input conditions alone (no output columns, no _out
  // keys).
  bool outputConditions = true;
  SampleRangeFlags range;
  UncertaintyRequest uncertainty;
  UncertaintyBudget budget;
};

// The output of the propagation that a report quantity is, at input and at
// output conditions; nullopt for a quantity not propagated.
std::optional<std::array<SampleOutput, 2>> PropagatedAs(const ReportQuantity& q);

std::string FormatReportTable(const SampleOptions& o, const SampleReport& report,
                              const SensitivityReport& sensitivities = {}, const ReportExtras& extras = {});
std::string FormatReportJson(const SampleOptions& o, const SampleReport& report,
                             const SensitivityReport& sensitivities = {}, const ReportExtras& extras = {});

// The JSON object of a sample that could not be computed: the options, the
// error's code (a run error's, or kNoSolutionJsonCode) and its message, and
// every key of the report that the request would have had, null.
inline constexpr int kNoSolutionJsonCode = -999;
std::string FormatFailureJson(const SampleOptions& o, const ReportExtras& extras, bool withSensitivities,
                              int code, std::string_view message);

}  // namespace ventiq::cli

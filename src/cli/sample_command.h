// `ventiq sample`: one sample from the command line, every quantity of the
// result pages at input and at output conditions, as a table or as JSON.
#pragma once

#include <string>

#include <vector>

#include "sample/report.h"
#include "sample/sample.h"
#include "sample/sensitivity.h"

namespace ventiq::cli {

// The sample as the form and prompts of single-input mode take it: values in
// the units typed (umol/kg-SW, uatm, deg C, dbar).
// Each is the number read from the typed text, stored as a single the way
// the prompts store it; the defaults are the form's start values.
struct TypedSample {
  double sal = 35, tp = 0, tsi = 0, tempIn = 20, presIn = 0, tempOut = 5, presOut = 0;
  double ta = 2300, tc = 2100, ph = 7.9, gas = 600;
};

// The road of single-input mode for a typed sample. Raises RunError; returns
// false when pair 5 has no solution.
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
std::string FormatReportTable(const SampleOptions& o, const SampleReport& report,
                              const SensitivityReport& sensitivities = {});
std::string FormatReportJson(const SampleOptions& o, const SampleReport& report,
                             const SensitivityReport& sensitivities = {});

}  // namespace ventiq::cli

// `ventiq table`: a spreadsheet's own table through the sample computation.
// Every row keeps its cells as they were, in their order; the results follow
// them, named as the Python module names them. The rows are computed by the
// sample loop of the Python module (one source for a row's results and its
// error code), on every core, and written in input order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/engine_options.h"
#include "records/table_columns.h"
#include "sample/sample.h"

namespace ventiq::cli {

struct TableConfig {
  EngineOptionText engine;  // resolved once the header gives the pair
  UncertaintyText uncertainty;
  std::optional<InputPair> pair;  // --pair
  std::optional<bool> pco2Gas;    // --pair ta-pco2 and the like: the gas column
  std::vector<ColumnMapping> mappings;
  std::vector<std::string> quantities;  // names of kReportQuantities; empty: the default set
  std::optional<char> delimiter;        // --delimiter; else found from the header
  bool decimalComma = false;
  bool quiet = false;
  unsigned jobs = 1;
  std::string input = "-";
  std::string output;      // empty: standard output
  std::string provenance;  // the sidecar file; empty: OUTPUT.provenance.txt beside -o, none for standard output
  std::string commandLine;  // as typed, for the sidecar
};

// The quantities written when --quantities is not given.
inline constexpr std::string_view kDefaultTableQuantities[] = {
    "ta", "tc", "ph", "fco2", "pco2", "hco3", "co3", "co2", "revelle", "omega_calcite", "omega_aragonite"};

// Runs the command; returns the exit status.
int RunTable(const TableConfig& config);

}  // namespace ventiq::cli

// `ventiq batch`: a batch input file through the sample computation, without
// a dialog, on every core, written in input order.
#pragma once

#include <string>
#include <vector>

#include "records/record_reader.h"
#include "sample/sample.h"

namespace ventiq::cli {

enum class OutputFormat { Classic, Csv };

struct BatchConfig {
  SampleOptions options;
  int headerLines = 1;
  int idFields = 1;
  float mvd = -9.0f;
  bool flag = true;
  std::vector<std::string> titles;  // the lines typed after the set-up in the dialog
  OutputFormat format = OutputFormat::Classic;
  bool crlf = false;  // csv: CR LF line ends
  bool strict = false;
  bool quiet = false;
  unsigned jobs = 1;
  std::string input = "-";  // "-": standard input
  std::string output;       // empty: standard output
};

// The header of the output: classic, the two header lines, the titles and the
// label line (CR LF), as the interactive batch mode writes them for an input
// file of that name; csv, one row of column names with units.
std::string FormatHeader(const BatchConfig& config, const std::string& inputName);

// What one record gives: its line (nothing for the blank end of the input)
// and, when it did not compute cleanly, a warning without the record number.
struct RecordResult {
  bool failed = false;
  std::string warning;
};

// Appends the output line of one parsed record. s is the caller's scratch
// state for the computation (reused from record to record).
RecordResult FormatRecord(const BatchConfig& config, const RecordFields& fields, SampleState& s,
                          std::string& out);

// Runs the command on parsed options; returns the exit status.
int RunBatch(const BatchConfig& config);

}  // namespace ventiq::cli

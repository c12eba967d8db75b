// `ventiq batch`: a batch input file through the sample computation, without
// a dialog, on every core, written in input order.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cli/engine_options.h"
#include "records/record_reader.h"
#include "records/result_line.h"
#include "sample/sample.h"

namespace ventiq::cli {

enum class OutputFormat { Classic, Csv };

enum class RangeWarningMode { Summary, EachRecord, None };

struct BatchConfig {
  SampleOptions options;
  UncertaintyRequest uncertainty;  // csv only
  int headerLines = 1;
  int idFields = 1;
  float mvd = -9.0f;
  bool flag = true;
  std::vector<std::string> titles;  // the lines typed after the set-up in the dialog
  OutputFormat format = OutputFormat::Classic;
  bool crlf = false;  // csv: CR LF line ends
  bool strict = false;
  bool quiet = false;
  // Records outside a fit's published range: one line at the end that counts
  // them (cold deep water lies outside Mucci's 5 deg C in most files), a
  // warning for each, or nothing.
  RangeWarningMode rangeWarnings = RangeWarningMode::Summary;
  unsigned jobs = 1;
  std::string input = "-";  // "-": standard input
  std::string output;       // empty: standard output
};

// The header of the output: classic, the two header lines, the titles and the
// label line (CR LF), as the interactive batch mode writes them for an input
// file of that name; csv, one row of column names with units. After the
// columns of classic, csv has range_flags (the fits the sample lies outside
// of, as RangeFlagKeys, separated by blanks), then with --uncertainty a u_
// column for each computed result (u_ and the output name of
// kOutputNames) and with --budget a budget_<output>_<source> column for
// each such result and each source of nonzero uncertainty (BatchSourceName): the
// part of the result's variance, in its unit squared.
std::string FormatHeader(const BatchConfig& config, const std::string& inputName);

// What one record gives: its line (nothing for the blank end of the input)
// and, when it did not compute cleanly, a warning without the record number.
struct RecordResult {
  bool failed = false;
  std::string warning;
  // The fits whose published range the record lies outside of (its
  // results are written); the run warns of them (RangeWarning).
  SampleRangeFlags range;
};

// The outputs of the propagation that are the computed csv columns, in
// their order: those at input conditions by pair (PairFieldCount), then the
// ten after them.
std::vector<SampleOutput> CsvOutputs(const SampleOptions& o);

// Appends the output line of one parsed record. s is the caller's scratch
// state for the computation (reused from record to record).
RecordResult FormatRecord(const BatchConfig& config, const RecordFields& fields, SampleState& s,
                          std::string& out);

// Runs the command on parsed options; returns the exit status.
int RunBatch(const BatchConfig& config);

}  // namespace ventiq::cli

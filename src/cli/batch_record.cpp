// One batch record's line: the echo of the record, then its results in the
// classic form (the interactive batch mode's) or as csv fields.
#include "cli/batch_record.h"

#include <cmath>
#include <optional>

#include "cli/csv_record.h"
#include "cli/engine_options.h"
#include "cli/record_computation.h"
#include "records/result_line.h"

namespace ventiq::cli {
namespace {

int FillerCount(const BatchConfig& c) { return kResultFields + (c.flag ? 1 : 0); }

void AppendClassic(const BatchConfig& c, const Computation& r, const SampleState& s, std::string& out) {
  switch (r.outcome) {
    case Outcome::Computed:
      AppendPairValues(out, c.options, s.input);
      AppendResultTail(out, c.options, s);
      if (c.flag) {
        out += ", ";
        FormatCompact(out, r.flag);
      }
      break;
    case Outcome::NoSolution: AppendFiller(out, kNoSolution, FillerCount(c)); break;
    case Outcome::GivenMissing:
    case Outcome::Refused:
    case Outcome::FailedBeforePair: AppendFiller(out, c.mvd, FillerCount(c)); break;
    case Outcome::FailedAfterPair:
      AppendPairValues(out, c.options, r.justSolved);
      AppendFiller(out, c.mvd, FillerCount(c) - kPairFields);
      break;
  }
}

// The extra fields of a csv record with its uncertainties. (A function of
// its own: a record without them does not set aside and clear the room of a
// budget, a few kilobytes.)
[[gnu::noinline]] void AppendCsvWithUncertainty(const BatchConfig& c, const Computation& computation,
                                                SampleRangeFlags range, SampleState& s, std::string& out,
                                                RecordResult& result) {
  std::optional<UncertaintyBudget> budget;
  if (computation.outcome == Outcome::Computed) {
    try {
      // The csv columns hold no Revelle factor: its uncertainty is not propagated.
      UncertaintySettings settings = c.uncertainty.settings;
      settings.revelle = false;
      budget = PropagateUncertaintyOf(s, c.options, computation.conditions, computation.given1,
                                      computation.given2, settings);
    } catch (const RunError& error) {
      result.failed = true;
      result.warning = "uncertainty: " + RunErrorText(error.code()) + " in a perturbed sample; its u_ columns are empty";
    }
    if (budget && std::isnan(budget->u[kOutPh])) {
      result.failed = true;
      result.warning = "uncertainty: a perturbed sample has no solution; its u_ columns are empty";
    }
  }
  AppendCsvExtras(c, range, budget ? &*budget : nullptr, out);
}

}  // namespace

std::string_view LineEndOf(const BatchConfig& c) {
  return c.format == OutputFormat::Classic || c.crlf ? std::string_view("\r\n") : std::string_view("\n");
}

RecordResult FormatRecord(const BatchConfig& c, const RecordFields& fields, SampleState& s, std::string& out) {
  RecordResult result;
  const std::array<float, kRecordNumbers> values = ValuesAsRead(fields, c.mvd);
  if (fields.error == kInputPastEndOfFile) {
    result.failed = true;
    result.warning = "the input ended inside the record; its missing fields are taken as missing values";
  } else if (fields.error == kOverflow) {
    result.failed = true;
    result.warning = "a number beyond the single-precision range, taken as a missing value";
  }
  Computation computation = Compute(c, values, s);
  if (fields.droppedFields > 0) computation.flag = c.mvd;  // fields beyond the record on its line
  if (computation.error != 0) {
    result.failed = true;
    result.warning = ComputationFailureText(c.options, computation.conditions.sal, computation.error) +
                     "; its results are written as missing";
  }
  if (computation.refused != ImpossibleValue::None) {
    result.failed = true;
    result.warning = RefusedWarning(c, computation.refused, values);
  }
  SampleRangeFlags range;
  if (ResultsWritten(computation)) range = SampleFitsOutOfRange(c.options, computation.conditions);
  result.range = range;
  if (c.format == OutputFormat::Classic) {
    AppendEcho(out, fields, values);
    AppendClassic(c, computation, s, out);
  } else {
    AppendCsvEcho(c, fields, values, out);
    AppendCsv(c, computation, s, out);
    if (c.uncertainty.wanted) {
      AppendCsvWithUncertainty(c, computation, range, s, out, result);
    } else {
      AppendCsvExtras(c, range, nullptr, out);
    }
  }
  // What the reading met comes first in the warning.
  if (const std::string reading = ReadingWarning(fields, c.options.inputPair, c.options.pco2Given); !reading.empty()) {
    result.failed = true;
    result.warning = result.warning.empty() ? reading : reading + "; " + result.warning;
  }
  out += LineEndOf(c);
  return result;
}

}  // namespace ventiq::cli

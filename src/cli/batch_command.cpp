// The batch command. The input is streamed through the file layer's buffered
// reader and parsed by the record reader of the interactive batch mode on one
// thread; blocks of parsed records are computed and formatted on the worker
// threads; the main thread writes the finished blocks in input order, so the
// output does not depend on the number of threads. At most a few blocks per
// thread are in flight, which bounds the memory for any input size. The
// output is the interactive batch mode's OutputFile, with its care: never
// the input, locked, every write checked, whole lines after a failure or a
// signal.
#include "cli/batch_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "base/ordered_workers.h"
#include "base/signals.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "cli/ordered_run.h"
#include "cli/engine_options.h"
#include "files/file_io.h"
#include "records/delimited_table.h"
#include "records/result_line.h"
#include "sample/impossible_values.h"

namespace ventiq::cli {
namespace {

constexpr std::size_t kBlockRecords = 1024;

std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int FillerCount(const BatchConfig& c) { return kResultFields + (c.flag ? 1 : 0); }

// ------------------------------------------------------------------ csv

// A text field of RFC 4180: quoted when it holds a comma, a quote or a line end.
void AppendCsvText(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
  } else {
    AppendQuotedCell(out, text);
  }
}

// The fields of a picture such as " #.####, ####.#, ": "#.####", "####.#".
std::vector<std::string_view> FieldPictures(std::string_view picture) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while ((at = picture.find_first_of("#.", at)) != std::string_view::npos) {
    const std::size_t end = picture.find_first_not_of("#.", at);
    fields.push_back(picture.substr(at, end - at));
    if (end == std::string_view::npos) break;
    at = end;
  }
  return fields;
}

// A value through its classic picture, without padding and without the
// overflow marker: the same rounding, a value too wide written in full.
void AppendCsvNumber(std::string& out, std::string_view picture, float value) {
  std::string text;
  const PictureItem item = value;
  FormatUsing(text, picture, std::span<const PictureItem>(&item, 1));
  std::size_t start = text.find_first_not_of(" %");
  if (start == std::string::npos) start = text.size();
  std::size_t end = text.find_last_not_of(' ');
  out.append(text, start, end == std::string::npos ? 0 : end + 1 - start);
}

template <std::size_t N>
void AppendCsvValues(std::string& out, std::string_view picture, const std::array<float, N>& values) {
  const std::vector<std::string_view> fields = FieldPictures(picture);
  for (std::size_t i = 0; i < N && i < fields.size(); ++i) {
    out.push_back(',');
    AppendCsvNumber(out, fields[i], values[i]);
  }
}

void AppendCsvRepeated(std::string& out, std::string_view field, int count) {
  for (int i = 0; i < count; ++i) {
    out.push_back(',');
    out += field;
  }
}

std::string_view UnitOf(std::string_view label) {
  if (label.starts_with("TA") || label.starts_with("TC") || label.starts_with("HCO3") || label.starts_with("CO3")) {
    return "umol/kg-SW";
  }
  if (label.starts_with("fCO2") || label.starts_with("pCO2")) return "uatm";
  return "";
}

// "TA, TC, pHinp" into the labels with their units.
void AppendCsvLabels(std::string& out, std::string_view labels) {
  std::size_t at = 0;
  while (at < labels.size()) {
    std::size_t end = labels.find(',', at);
    if (end == std::string_view::npos) end = labels.size();
    std::string_view label = labels.substr(at, end - at);
    while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    if (!label.empty()) {
      out.push_back(',');
      out += label;
      if (!UnitOf(label).empty()) {
        out += " (";
        out += UnitOf(label);
        out += ')';
      }
    }
    at = end + 1;
  }
}

std::string_view LineEndOf(const BatchConfig& c) {
  return c.format == OutputFormat::Classic || c.crlf ? std::string_view("\r\n") : std::string_view("\n");
}

// ------------------------------------------------------- one record's line

// Refused: a value no sample can have (sample/impossible_values.h), not computed.
enum class Outcome { Computed, NoSolution, GivenMissing, Refused, FailedBeforePair, FailedAfterPair };

struct Computation {
  Outcome outcome = Outcome::Computed;
  float flag = 0;
  int error = 0;
  ImpossibleValue refused = ImpossibleValue::None;
  SampleConditions conditions;  // after the missing-value rules
  float given1 = 0, given2 = 0;
  // The carbonate state right after the input solve: the two parameters
  // that the interactive run writes when a failure came after them.
  CarbonState justSolved;
};

// Whether the results of the record are written (in part at least).
bool ResultsWritten(const Computation& r) {
  return r.outcome == Outcome::Computed || r.outcome == Outcome::FailedAfterPair;
}

Computation Compute(const BatchConfig& c, const std::array<float, kRecordNumbers>& values, SampleState& s) {
  Computation result;
  SampleConditions conditions = ConditionsAsRead(values);
  try {
    ApplyMissingValueRules(conditions, c.mvd, result.flag);
  } catch (const RunError& error) {
    result.outcome = Outcome::FailedBeforePair;
    result.error = error.code();
    result.flag = c.mvd;
    return result;
  }
  const float given1 = values[kGiven1], given2 = values[kGiven2];
  result.conditions = conditions;
  result.given1 = given1;
  result.given2 = given2;
  if (given1 == c.mvd || given2 == c.mvd) {
    result.outcome = Outcome::GivenMissing;
    result.flag = c.mvd;
    return result;
  }
  result.refused = ImpossibleInput(c.options, conditions, given1, given2);
  if (result.refused != ImpossibleValue::None) {
    result.outcome = Outcome::Refused;
    result.flag = c.mvd;
    return result;
  }
  bool inputSolved = false;
  const auto given = [&] { TakeGivenValues(c.options, s, given1, given2); };
  const auto afterInputSolve = [&] {
    inputSolved = true;
    result.justSolved = JustSolved(s);
  };
  try {
    if (RunSampleRoad(c.options, conditions, s, given, afterInputSolve) == SampleOutcome::NoSolution) {
      result.outcome = Outcome::NoSolution;
    }
  } catch (const RunError& error) {
    result.error = error.code();
    result.flag = c.mvd;
    result.outcome = inputSolved ? Outcome::FailedAfterPair : Outcome::FailedBeforePair;
  }
  return result;
}

// "TA -5 is below 0, ...; not computed", with the value as read.
std::string RefusedWarning(const BatchConfig& c, ImpossibleValue refused,
                           const std::array<float, kRecordNumbers>& values) {
  const std::string_view name = ImpossibleValueName(refused);
  std::string text(name);
  for (std::size_t k = 0; k < kRecordNumbers; ++k) {
    if (NumberName(k, c.options.inputPair, c.options.pco2Given) == name) {
      text += ' ';
      FormatCompact(text, values[k]);
      break;
    }
  }
  return text + " is below 0, which no sample can have; not computed";
}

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

void AppendCsv(const BatchConfig& c, const Computation& r, const SampleState& s, std::string& out) {
  switch (r.outcome) {
    case Outcome::Computed:
      AppendCsvValues(out, PairPicture(c.options.inputPair), PairValues(c.options, s.input));
      AppendCsvValues(out, kTailPicture, TailValues(c.options, s));
      break;
    case Outcome::NoSolution: AppendCsvRepeated(out, "-999", kResultFields); break;
    case Outcome::GivenMissing:
    case Outcome::Refused:
    case Outcome::FailedBeforePair: AppendCsvRepeated(out, "", kResultFields); break;
    case Outcome::FailedAfterPair:
      AppendCsvValues(out, PairPicture(c.options.inputPair), PairValues(c.options, r.justSolved));
      AppendCsvRepeated(out, "", kTailFields);
      break;
  }
  if (c.flag) {
    out.push_back(',');
    FormatCompact(out, r.outcome == Outcome::NoSolution ? kNoSolution : r.flag);
  }
}

// The range_flags field, then the u_ and budget fields of the record.
void AppendCsvExtras(const BatchConfig& c, SampleRangeFlags range,
                     const std::optional<UncertaintyBudget>& budget, std::string& out) {
  out.push_back(',');
  bool first = true;
  for (const std::string& key : RangeFlagKeys(range)) {
    if (!first) out.push_back(' ');
    first = false;
    out += key;
  }
  const UncertaintyRequest& u = c.uncertainty;
  if (!u.wanted) return;
  const std::array<SampleOutput, kResultFields> outputs = CsvOutputs(c.options);
  const auto field = [&](float value) {
    out.push_back(',');
    if (!std::isnan(value)) out += Shortest(value);
  };
  for (const SampleOutput output : outputs) {
    if (budget) {
      field(DisplayedU(*budget, output));
    } else {
      out.push_back(',');
    }
  }
  if (!u.budget) return;
  for (const SampleOutput output : outputs) {
    for (const UncertaintySource source : u.sources) {
      if (budget) {
        field(DisplayedPart(*budget, output, source));
      } else {
        out.push_back(',');
      }
    }
  }
}

void AppendCsvEcho(const BatchConfig& c, const RecordFields& fields, const std::array<float, kRecordNumbers>& values,
                   std::string& out) {
  bool first = true;
  const auto separate = [&] {
    if (!first) out.push_back(',');
    first = false;
  };
  for (const std::string& id : fields.ids) {
    separate();
    AppendCsvText(out, id);
  }
  for (const float value : values) {
    separate();
    if (value != c.mvd) FormatCompact(out, value);
  }
}

// ------------------------------------------------------------ the blocks

struct Block {
  long long firstRecord = 1;
  std::vector<RecordFields> records;
  std::size_t used = 0;
  std::string text;
  std::vector<std::string> warnings;
  long long outOfRange = 0;     // records outside a fit's published range
  std::string firstOutOfRange;  // the first of them, described, with its warning
  bool failed = false;    // a record warned
  bool stopped = false;   // --strict: text holds the records before the one that failed
  bool readFailed = false;
  int readError = 0;
  bool endOfInput = false;
};

std::string Describe(long long number, const RecordFields& fields) {
  std::string text = "record " + std::to_string(number);
  if (!fields.ids.empty()) {
    text += " (";
    for (std::size_t i = 0; i < fields.ids.size(); ++i) {
      if (i > 0) text += ", ";
      text += '"' + fields.ids[i] + '"';
    }
    text += ')';
  }
  return text;
}

// Scans up to kBlockRecords records into block (their numbers are converted
// with the rest of the work on a record, by ProcessBlock).
void ScanBlock(const BatchConfig& c, BatchInputFile& input, RecordLayout& layout, Block& block) {
  block.records.resize(kBlockRecords);
  while (block.used < kBlockRecords) {
    // A slow pipe: the records that have come are computed and written
    // before the next ones are waited for.
    if (block.used > 0 && input.WouldWait()) return;
    if (input.Peek() == kEndOfBytes) {
      block.endOfInput = true;
      return;
    }
    RecordFields& fields = block.records[block.used];
    ScanRecord(input, c.idFields, layout, fields);
    const int error = fields.error;
    if (error != 0 && error != kOverflow && error != kInputPastEndOfFile) {
      block.readFailed = true;
      block.readError = error;
      block.endOfInput = true;
      return;
    }
    if (fields.EndedBeforeAnyField()) {  // blank lines at the end: no record
      block.endOfInput = true;
      return;
    }
    ++block.used;
  }
}

// A failed read (or no memory for a record) ends the input after the records
// read before it, which are computed and written.
void ParseBlock(const BatchConfig& c, BatchInputFile& input, RecordLayout& layout, Block& block) {
  block.used = 0;
  try {
    ScanBlock(c, input, layout, block);
  } catch (const RunError& error) {
    block.readFailed = true;
    block.readError = error.code();
    block.endOfInput = true;
  } catch (const std::bad_alloc&) {
    block.readFailed = true;
    block.readError = kOutOfMemory;
    block.endOfInput = true;
  }
}

// The range warnings of a run's records, by their flags: the text depends on
// the flags alone, and cold or brackish files repeat a few of them.
class RangeWarnings {
 public:
  explicit RangeWarnings(const SampleOptions& o) : options_(o) {}
  const std::string& For(const SampleRangeFlags& flags) {
    const std::uint32_t key = (std::uint32_t{flags.atInput} << 16) | flags.atOutput;
    auto found = texts_.find(key);
    if (found == texts_.end()) found = texts_.emplace(key, RangeWarning(options_, flags)).first;
    return found->second;
  }

 private:
  const SampleOptions& options_;
  std::unordered_map<std::uint32_t, std::string> texts_;
};

void ProcessBlock(const BatchConfig& c, Block& block, SampleState& s) {
  block.text.clear();
  block.warnings.clear();
  block.failed = block.stopped = false;
  block.outOfRange = 0;
  block.firstOutOfRange.clear();
  RangeWarnings rangeWarnings(c.options);
  for (std::size_t i = 0; i < block.used; ++i) {
    ConvertRecord(block.records[i]);
    const std::size_t lineStart = block.text.size();
    const RecordResult result = FormatRecord(c, block.records[i], s, block.text);
    const auto described = [&] { return Describe(block.firstRecord + static_cast<long long>(i), block.records[i]); };
    if (c.rangeWarnings != RangeWarningMode::None && AnyOutOfRange(result.range)) {
      ++block.outOfRange;
      if (c.rangeWarnings == RangeWarningMode::EachRecord) {
        block.warnings.push_back(described() + ": " + rangeWarnings.For(result.range));
      } else if (block.firstOutOfRange.empty()) {
        block.firstOutOfRange = described() + ": " + rangeWarnings.For(result.range);
      }
    }
    if (result.failed) {
      block.failed = true;
      block.warnings.push_back(described() + ": " + result.warning);
      if (c.strict) {  // the line of the record that failed is not written
        block.text.resize(lineStart);
        block.stopped = true;
        return;
      }
    }
  }
}

// ------------------------------------------------------------ the run

struct RunTotals {
  long long records = 0;
  long long outOfRange = 0;
  std::string firstOutOfRange;
  bool warned = false;
  bool stopped = false;
  bool readFailed = false;
  int readError = 0;
};

// Writes one finished block; false when the run stops after it.
bool WriteBlock(const Block& block, OutputFile& output, RunTotals& totals) {
  output.WriteLines(block.text);
  if (!block.warnings.empty()) {
    // One write for the block's warnings: standard error is unbuffered.
    std::string text;
    for (const std::string& warning : block.warnings) {
      text += "ventiq batch: warning: ";
      text += warning;
      text += '\n';
    }
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  totals.records += static_cast<long long>(block.used);
  totals.outOfRange += block.outOfRange;
  if (totals.firstOutOfRange.empty()) totals.firstOutOfRange = block.firstOutOfRange;
  if (block.failed) totals.warned = true;
  if (block.readFailed) {
    totals.readFailed = true;
    totals.readError = block.readError;
  }
  if (block.stopped) {
    totals.stopped = true;
    return false;
  }
  return !block.endOfInput;
}

void RunInline(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals, ProgressLine& progress) {
  SampleState s;
  Block block;
  RecordLayout layout;
  for (bool more = true; more;) {
    block.firstRecord = totals.records + 1;
    ParseBlock(c, input, layout, block);
    ProcessBlock(c, block, s);
    more = WriteBlock(block, output, totals);
    progress.Update(totals.records, input.BytesTaken());
    if (more && input.WouldWait()) output.FlushWholeLines();
  }
}

// The threaded run: the reader thread scans, the workers convert, compute
// and format, the calling thread writes in order (cli/ordered_run.h).
struct BatchJob {
  using Block = cli::Block;
  using State = SampleState;
  const BatchConfig& c;
  BatchInputFile& input;
  RecordLayout layout;  // read by the reader thread alone

  void Read(Block& block, long long first) {
    block.firstRecord = first;
    block.endOfInput = block.readFailed = false;
    ParseBlock(c, input, layout, block);
  }
  static long long Rows(const Block& block) { return static_cast<long long>(block.used); }
  static bool AtEnd(const Block& block) { return block.endOfInput; }
  void Process(Block& block, SampleState& s) const { ProcessBlock(c, block, s); }
};

// False, with nothing read, when the system gives no thread for the reader.
bool RunThreaded(const BatchConfig& c, BatchInputFile& input, OutputFile& output, RunTotals& totals,
                 ProgressLine& progress) {
  BatchJob job{c, input, {}};
  OrderedRun<BatchJob> run(job, input, c.jobs);
  const bool ran = run.Run(
      [&](const Block& block) {
        const bool more = WriteBlock(block, output, totals);
        progress.Update(totals.records, run.BytesTaken());
        return more;
      },
      [&] {
        output.FlushWholeLines();
        progress.Update(totals.records, run.BytesTaken());
      });
  if (ran && run.OutOfMemory() && !totals.stopped && !totals.readFailed) {
    totals.readFailed = true;
    totals.readError = kOutOfMemory;
  }
  return ran;
}

std::string InputName(const BatchConfig& c) { return c.input == "-" ? std::string("-") : c.input; }

}  // namespace

std::array<SampleOutput, kResultFields> CsvOutputs(const SampleOptions& o) {
  const SampleOutput gas = o.pco2Given ? kOutPco2 : kOutFco2;
  const SampleOutput gasOut = o.pco2Given ? kOutPco2Out : kOutFco2Out;
  std::array<SampleOutput, 2> pair{kOutPh, gas};
  switch (o.inputPair) {
    case kPairTaPh: pair = {kOutTc, gas}; break;
    case kPairTaFco2: pair = {kOutTc, kOutPh}; break;
    case kPairTcPh: pair = {kOutTa, gas}; break;
    case kPairTcFco2: pair = {kOutTa, kOutPh}; break;
    case kPairPhFco2: pair = {kOutTa, kOutTc}; break;
    default: break;
  }
  return {pair[0],        pair[1],        kOutPhOut, gasOut,  kOutOmegaCa, kOutOmegaAr,
          kOutOmegaCaOut, kOutOmegaArOut, kOutHco3,  kOutCo3, kOutHco3Out, kOutCo3Out};
}

std::string FormatHeader(const BatchConfig& c, const std::string& inputName) {
  std::string out;
  if (c.format == OutputFormat::Csv) {
    bool first = true;
    for (int k = 1; k <= c.idFields; ++k) {
      if (!first) out.push_back(',');
      first = false;
      out += "ID" + std::to_string(k);
    }
    std::string rest;
    AppendCsvLabels(rest, "Sal");
    rest += ",TP (umol/kg-SW),TSi (umol/kg-SW),Tinp (deg C),Pinp (dbar),Tout (deg C),Pout (dbar)";
    AppendCsvLabels(rest, PairLabels(c.options.inputPair, c.options.pco2Given));
    AppendCsvLabels(rest, OutputLabels(c.options.pco2Given));
    if (c.flag) rest += ",MVFlag";
    rest += ",range_flags";
    if (c.uncertainty.wanted) {
      const std::array<SampleOutput, kResultFields> outputs = CsvOutputs(c.options);
      const auto unit = [](SampleOutput output, bool squared) {
        const std::string_view u = DisplayOf(output).unit;
        if (u.empty()) return std::string();
        return squared ? " ((" + std::string(u) + ")^2)" : " (" + std::string(u) + ")";
      };
      for (const SampleOutput output : outputs) rest += ",u_" + std::string(kOutputNames[output]) + unit(output, false);
      if (c.uncertainty.budget) {
        for (const SampleOutput output : outputs) {
          for (const UncertaintySource source : c.uncertainty.sources) {
            rest += ",budget_" + std::string(kOutputNames[output]) + "_" + std::string(BatchSourceName(c.options, source)) +
                    unit(output, true);
          }
        }
      }
    }
    out += first ? rest.substr(1) : rest;
    out += LineEndOf(c);
    return out;
  }
  out += FirstHeaderLine(ToUpper(inputName)) + "\r\n";
  out += ConstantsLine(c.options) + "\r\n";
  for (const std::string& title : c.titles) out += title + "\r\n";
  for (int k = 1; k <= c.idFields; ++k) out += "ID" + std::to_string(k) + ", ";
  out += "Sal, TP, TSi, Tinp, Pinp, Tout, Pout, ";
  out += PairLabels(c.options.inputPair, c.options.pco2Given);
  out += OutputLabels(c.options.pco2Given);
  if (c.flag) out += ", MVFlag ";
  out += "\r\n";
  return out;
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
    std::optional<UncertaintyBudget> budget;
    if (c.uncertainty.wanted && computation.outcome == Outcome::Computed) {
      try {
        budget = PropagateUncertainty(c.options, computation.conditions, computation.given1, computation.given2,
                                      c.uncertainty.settings);
        if (budget->outcome != SampleOutcome::Computed) budget.reset();
      } catch (const RunError& error) {
        result.failed = true;
        result.warning = "uncertainty: " + RunErrorText(error.code()) + " in a perturbed sample; its u_ columns are empty";
      }
      if (budget && std::isnan(budget->u[kOutPh])) {
        result.failed = true;
        result.warning = "uncertainty: a perturbed sample has no solution; its u_ columns are empty";
      }
    }
    AppendCsvEcho(c, fields, values, out);
    AppendCsv(c, computation, s, out);
    AppendCsvExtras(c, range, budget, out);
  }
  // What the reading met comes first in the warning.
  if (const std::string reading = ReadingWarning(fields, c.options.inputPair, c.options.pco2Given); !reading.empty()) {
    result.failed = true;
    result.warning = result.warning.empty() ? reading : reading + "; " + result.warning;
  }
  out += LineEndOf(c);
  return result;
}

namespace {

// The run itself; a signal unwinds it (the output ends on its last whole line).
int RunUntilSignal(const BatchConfig& c) {
  CommandInput opened;
  if (const auto status = OpenCommandInput("batch", c.input, opened)) return *status;
  const struct stat& inputInfo = opened.info;
  const std::string& inputShown = opened.shown;
  std::unique_ptr<BatchInputFile>& file = opened.file;

  // The output, through the file layer as the interactive batch mode writes
  // it: never the input itself (standard output included), locked against
  // a second run, written in whole lines, every write checked.
  CommandOutput out;
  if (const auto status = OpenCommandOutput("batch", c.output, opened, out)) return *status;
  std::unique_ptr<OutputFile>& output = out.file;

  BatchInputFile& input = *file;
  RunTotals totals;
  ProgressLine progress("batch", "records", !c.quiet && isatty(STDERR_FILENO) != 0,
                        S_ISREG(inputInfo.st_mode) ? static_cast<std::uint64_t>(inputInfo.st_size) : 0);
  bool headerShort = false;
  try {
    output->WriteLines(FormatHeader(c, InputName(c)));
    if (!input.IsRegularFile()) output->FlushWholeLines();  // before the first wait for a slow pipe
    try {
      FieldScanner<BatchInputFile> scanner(input);
      for (int line = 0; line < c.headerLines; ++line) scanner.SkipLine();
    } catch (const RunError& error) {
      if (error.code() != kInputPastEndOfFile) {
        totals.readFailed = true;
        totals.readError = error.code();
      } else {
        headerShort = true;
      }
    }
    if (!headerShort && !totals.readFailed) {
      if (c.jobs <= 1 || !RunThreaded(c, input, *output, totals, progress)) {
        RunInline(c, input, *output, totals, progress);
      }
    }
    ThrowIfSignalReceived();
    progress.Finish();
    output->Close();
  } catch (const RunError& error) {
    // The file keeps its whole lines (the file layer removes a cut one).
    progress.Finish();
    ReportOutputFailure("batch", out, error);
    return kExitOutput;
  } catch (const std::bad_alloc&) {
    // The records before are written, as far as the output takes them.
    progress.Finish();
    output.reset();
    std::cerr << "ventiq batch: out of memory after " << totals.records << " records; those are written\n";
    return kExitInput;
  }
  if (c.rangeWarnings == RangeWarningMode::Summary && totals.outOfRange > 0) {
    std::cerr << "ventiq batch: warning: " << totals.outOfRange << " of " << totals.records
              << " records lie outside the published range of a fit (computed all the same; the csv column "
                 "range_flags names the fits, --range-warnings warns of each record); the first, "
              << totals.firstOutOfRange << '\n';
  }
  if (totals.readFailed) {
    std::cerr << "ventiq batch: cannot read " << inputShown << " (error " << totals.readError << ") after "
              << totals.records << " records\n";
    return kExitInput;
  }
  if (headerShort) {
    std::cerr << "ventiq batch: warning: " << inputShown << " has fewer than " << c.headerLines
              << " header lines; no records\n";
    return kExitRecordWarnings;
  }
  if (totals.stopped) {
    std::cerr << "ventiq batch: stopped at the first record that failed (--strict)\n";
    return kExitStrict;
  }
  return totals.warned ? kExitRecordWarnings : kExitOk;
}

}  // namespace

int RunBatch(const BatchConfig& c) {
  return RunEndedBySignals([&] { return RunUntilSignal(c); });
}

}  // namespace ventiq::cli

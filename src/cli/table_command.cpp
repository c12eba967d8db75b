// The table command. The header row is read and its columns found before the
// output is opened, so that a table that cannot be read leaves the output as
// it was. Then, as in `ventiq batch`, the rows are read on one thread, blocks
// of them computed and formatted on the worker threads, and the finished
// blocks written in input order.
#include "cli/table_command.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <new>

#include "base/ordered_pipeline.h"
#include "base/signals.h"
#include "base/version.h"
#include "cli/cli.h"
#include "cli/command_output.h"
#include "records/delimited_table.h"
#include "sample/impossible_values.h"
#include "sample/option_names.h"
#include "sample/sample_columns.h"

namespace ventiq::cli {
namespace {

constexpr std::size_t kBlockRows = 512;

TableValue GivenColumn(const SampleOptions& o, int which) {
  return TableValueOf(GivenKindsOf(o.inputPair)[static_cast<std::size_t>(which)], o.pco2Given);
}

// The name of result row r of the sample loop: the quantity and its conditions.
std::string RowName(std::size_t r) {
  const bool atOutput = r >= kQuantitiesPerConditions;
  return QuantityName(kReportQuantities[r % kQuantitiesPerConditions], atOutput);
}

std::size_t RowOf(const OutputPlace& place) {
  return place.quantity + (place.atOutput ? kQuantitiesPerConditions : 0);
}

// Everything the header row and the options settle for the rows.
struct Plan {
  SampleOptions options;
  UncertaintyRequest uncertainty;
  TableColumns columns;
  std::vector<std::string> headers;
  std::vector<std::size_t> rows;     // result rows written, in their order
  std::vector<std::size_t> outputs;  // SampleOutput of the u_ (and budget_) columns
  char delimiter = ',';
  bool decimalComma = false;
  std::string lineEnd = "\n";
};

// A number written as the shortest text that reads back as the same value,
// with the table's decimal mark.
template <class Number>
void AppendNumber(std::string& out, Number value, const Plan& plan) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  if (!plan.decimalComma) {
    out += written;
    return;
  }
  std::string comma(written);
  for (char& c : comma) c = c == '.' ? ',' : c;
  AppendTableCell(out, comma, plan.delimiter);
}

std::string Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return std::string(text.substr(start, text.find_last_not_of(" \t") + 1 - start));
}

// The value of a cell in the program's unit as a single; NaN for a blank
// cell or one that is not wholly a number.
float CellValue(const TableRow& row, std::size_t column, const UnitConversion& conversion, bool decimalComma) {
  constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
  if (column >= row.cells.size()) return kMissing;
  std::string text = Trim(row.cells[column].text);
  if (decimalComma) {
    if (text.find('.') != std::string::npos) return kMissing;  // a thousands mark or a point: not this table's number
    for (char& c : text) c = c == ',' ? '.' : c;
  }
  double value = 0;
  if (text.empty() || !WhollyANumber(text, value)) return kMissing;
  return StoreSingle(value * conversion.factor + conversion.offset);
}

// --------------------------------------------------------------- one row

struct Scratch {
  std::array<float, kResultRows> results{};
  std::array<double, kOutputCount> u{};
  std::vector<double> budget;
};

// What the sample loop reads for one row, in the order of SampleColumns.
enum RowInput : std::size_t { kSal, kTp, kTsi, kTempIn, kPresIn, kTempOut, kPresOut, kGiven1, kGiven2, kRowInputs };

struct RowOutcome {
  bool warned = false;
  bool outOfRange = false;
  std::string warning;
};

RowOutcome FormatRow(const Plan& plan, const TableRow& row, Scratch& scratch, std::string& out) {
  RowOutcome outcome;
  const TableColumns& c = plan.columns;
  const std::size_t headerCells = plan.headers.size();
  // The user's cells as they were; a short row is filled up with empty cells
  // so that the results stand in their columns, empty cells beyond the
  // header (trailing delimiters) are dropped.
  if (row.cells.size() <= headerCells) {
    out += row.bytes;
    out.append(headerCells - row.cells.size(), plan.delimiter);
  } else {
    bool extraEmpty = true;
    for (std::size_t k = headerCells; k < row.cells.size(); ++k) extraEmpty = extraEmpty && row.cells[k].text.empty();
    if (extraEmpty) {
      out.append(row.bytes, 0, row.cells[headerCells - 1].end);
    } else {
      out += row.bytes;
      outcome.warned = true;
      outcome.warning = std::to_string(row.cells.size()) + " cells, the header " + std::to_string(headerCells) +
                        "; every cell is kept and the results follow the last one";
    }
  }
  if (row.unclosedQuote) {
    outcome.warned = true;
    outcome.warning = "the input ends inside a quoted cell";
  }

  // The inputs, an absent column as the sample loop takes it.
  std::array<float, kRowInputs> v{};
  const auto read = [&](RowInput at, TableValue value, float absent) {
    const std::optional<std::size_t>& column = c.Of(value);
    v[at] = column ? CellValue(row, *column, c.conversion[static_cast<std::size_t>(value)], plan.decimalComma)
                   : absent;
  };
  read(kSal, TableValue::Sal, 0);
  read(kTp, TableValue::Tp, 0);
  read(kTsi, TableValue::Tsi, 0);
  read(kTempIn, TableValue::T, 0);
  read(kPresIn, TableValue::P, 0);
  read(kTempOut, TableValue::TOut, 0);
  read(kPresOut, TableValue::POut, 0);
  read(kGiven1, GivenColumn(plan.options, 0), 0);
  read(kGiven2, GivenColumn(plan.options, 1), 0);
  const auto column = [&](RowInput at) { return Column{&v[at], 0}; };
  SampleColumns columns{column(kSal),     column(kTp),     column(kTsi),
                        column(kTempIn),  column(kPresIn), Column{},
                        Column{},         column(kGiven1), column(kGiven2)};
  if (c.Of(TableValue::TOut)) columns.tempOut = column(kTempOut);
  if (c.Of(TableValue::POut)) columns.presOut = column(kPresOut);

  std::int16_t code = 0;
  FitRangeFlags rangeIn = 0, rangeOut = 0;
  float otherRoot = 0;
  ResultTable table;
  for (const std::size_t r : plan.rows) table.values[r] = &scratch.results[r];
  table.error = &code;
  table.count = 1;
  table.rangeIn = &rangeIn;
  table.rangeOut = &rangeOut;
  const bool twoSolutions = HasTwoSolutions(plan.options.inputPair);
  if (twoSolutions) table.otherRoot = &otherRoot;
  UncertaintyTable uncertainty;
  const bool withU = plan.uncertainty.wanted && !plan.outputs.empty();
  if (withU) {
    uncertainty.settings = plan.uncertainty.settings;
    uncertainty.sources = plan.uncertainty.sources;
    scratch.budget.resize(kOutputCount * uncertainty.sources.size());
    for (const std::size_t j : plan.outputs) {
      uncertainty.u[j] = &scratch.u[j];
      if (plan.uncertainty.budget) uncertainty.budget[j] = scratch.budget.data() + j * uncertainty.sources.size();
    }
  }
  ComputeSampleInto(plan.options, columns, 0, table, withU ? &uncertainty : nullptr);
  if (!c.OutputConditions()) rangeOut = 0;  // the output conditions are the input ones

  for (const std::size_t r : plan.rows) {
    out.push_back(plan.delimiter);
    if (code == kSampleComputed && !std::isnan(scratch.results[r])) AppendNumber(out, scratch.results[r], plan);
  }
  out.push_back(plan.delimiter);
  out += std::to_string(code);
  if (twoSolutions) {
    out.push_back(plan.delimiter);
    if (code == kSampleComputed && !std::isnan(otherRoot)) AppendNumber(out, otherRoot, plan);
  }
  out.push_back(plan.delimiter);
  if (code == kSampleComputed) {
    const SampleRangeFlags range{rangeIn, rangeOut};
    outcome.outOfRange = AnyOutOfRange(range);
    AppendRangeFlagKeys(out, range);
  }
  const auto number = [&](double value) {
    out.push_back(plan.delimiter);
    if (code == kSampleComputed && !std::isnan(value)) AppendNumber(out, value, plan);
  };
  if (plan.uncertainty.wanted) {
    for (const std::size_t j : plan.outputs) number(scratch.u[j]);
    if (plan.uncertainty.budget) {
      const std::size_t sources = plan.uncertainty.sources.size();
      for (const std::size_t j : plan.outputs) {
        for (std::size_t k = 0; k < sources; ++k) number(scratch.budget[j * sources + k]);
      }
    }
  }
  out += plan.lineEnd;

  if (code == kSampleComputed) return outcome;
  std::string why;
  if (code == kMissingInput) {
    why = "no number in";
    const auto named = [&](RowInput at, TableValue value) {
      if (!std::isnan(v[at]) || !c.Of(value)) return;
      why += (why.back() == 'n' ? " \"" : ", \"") + plan.headers[*c.Of(value)] + "\"";
    };
    named(kSal, TableValue::Sal);
    named(kTp, TableValue::Tp);
    named(kTsi, TableValue::Tsi);
    named(kTempIn, TableValue::T);
    named(kPresIn, TableValue::P);
    named(kTempOut, TableValue::TOut);
    named(kPresOut, TableValue::POut);
    named(kGiven1, GivenColumn(plan.options, 0));
    named(kGiven2, GivenColumn(plan.options, 1));
    why += " (error -1)";
  } else if (code == kImpossibleInput) {
    SampleConditions conditions;
    float given1 = 0, given2 = 0;
    ConditionsOf(columns, 0, conditions, given1, given2);
    why = std::string(ImpossibleValueName(ImpossibleInput(plan.options, conditions, given1, given2))) +
          " below 0, which no sample can have (error -2)";
  } else if (code == kNoSolutionCode) {
    why = "no solution for the given pair (error -999)";
  } else {
    why = ComputationFailureText(plan.options, v[kSal], code);
  }
  outcome.warned = true;
  why += "; its results are empty";
  outcome.warning = outcome.warning.empty() ? why : outcome.warning + "; " + why;
  return outcome;
}

// ------------------------------------------------------------- the blocks

struct Block {
  long long firstRow = 2;  // the spreadsheet's row number of the first row (the header is row 1)
  std::vector<TableRow> rows;
  std::size_t used = 0;
  std::string text;
  std::vector<std::string> warnings;
  long long outOfRange = 0;
  long long computed = 0;  // rows that are not empty lines
  bool failed = false;
  bool readFailed = false;
  int readError = 0;
  bool endOfInput = false;
};

void ReadBlock(const Plan& plan, BatchInputFile& input, Block& block) {
  block.rows.resize(kBlockRows);
  block.used = 0;
  try {
    while (block.used < kBlockRows) {
      // A slow pipe: the rows that have come are computed and written
      // before the next ones are waited for.
      if (block.used > 0 && input.WouldWait()) return;
      if (!ReadTableRow(input, plan.delimiter, block.rows[block.used], SplitCells::Later)) {
        block.endOfInput = true;
        return;
      }
      ++block.used;
    }
  } catch (const RunError& error) {
    block.readFailed = true;
    block.readError = error.code();
    block.endOfInput = true;
  }
}

void ProcessBlock(const Plan& plan, Block& block, Scratch& scratch) {
  block.text.clear();
  block.warnings.clear();
  block.failed = false;
  block.outOfRange = 0;
  block.computed = 0;
  for (std::size_t i = 0; i < block.used; ++i) {
    TableRow& row = block.rows[i];
    SplitTableRow(row.bytes, plan.delimiter, row.cells);  // here, on the worker
    if (row.Blank()) {  // an empty line stays an empty row
      block.text += plan.lineEnd;
      continue;
    }
    ++block.computed;
    const RowOutcome outcome = FormatRow(plan, row, scratch, block.text);
    if (outcome.outOfRange) ++block.outOfRange;
    if (outcome.warned) {
      block.failed = true;
      block.warnings.push_back("row " + std::to_string(block.firstRow + static_cast<long long>(i)) + ": " +
                               outcome.warning);
    }
  }
}

struct RunTotals {
  long long rows = 0;  // read, empty lines included
  long long samples = 0;
  long long outOfRange = 0;
  bool warned = false;
  bool readFailed = false;
  int readError = 0;
};

bool WriteBlock(const Block& block, OutputFile& output, RunTotals& totals) {
  output.WriteLines(block.text);
  if (!block.warnings.empty()) {
    std::string text;
    for (const std::string& warning : block.warnings) text += "ventiq table: warning: " + warning + '\n';
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  totals.rows += static_cast<long long>(block.used);
  totals.samples += block.computed;
  totals.outOfRange += block.outOfRange;
  totals.warned = totals.warned || block.failed;
  if (block.readFailed) {
    totals.readFailed = true;
    totals.readError = block.readError;
  }
  return !block.endOfInput;
}

// The blocks of the run through the ordered block pipeline
// (base/ordered_pipeline.h): the calling thread finds where rows end, the
// workers split, compute and format them.
struct TableJob {
  using Block = cli::Block;
  using State = Scratch;
  const Plan& plan;
  BatchInputFile& input;
  long long next = 2;  // the number of the next row: the header is row 1

  ReadEnd Read(Block& block) {
    block.firstRow = next;
    block.endOfInput = block.readFailed = false;
    ReadBlock(plan, input, block);
    next += static_cast<long long>(block.used);
    return block.endOfInput ? ReadEnd::Last : ReadEnd::More;
  }
  bool WouldWait() const { return input.WouldWait(); }
  void Process(Block& block, Scratch& scratch) const { ProcessBlock(plan, block, scratch); }
};

// The rows after the header, written in input order: with -j 1 on the
// calling thread alone, else computed on jobs worker threads.
void RunBlocks(const Plan& plan, unsigned jobs, BatchInputFile& input, OutputFile& output, RunTotals& totals,
               ProgressLine& progress) {
  TableJob job{plan, input};
  WriteBlocksInOrder(
      job, jobs, input, output, progress, [&](const Block& block) { return WriteBlock(block, output, totals); },
      [&] { return totals.rows; });
}

// ------------------------------------------------------------ the header

std::string HeaderLine(const Plan& plan, std::string_view headerBytes, bool byteOrderMark) {
  std::string out;
  if (byteOrderMark) out += kUtf8ByteOrderMark;
  out += headerBytes;
  const auto name = [&](const std::string& text) {
    out.push_back(plan.delimiter);
    AppendTableCell(out, text, plan.delimiter);
  };
  for (const std::size_t r : plan.rows) name(RowName(r));
  name("error");
  if (HasTwoSolutions(plan.options.inputPair)) name(std::string(kOtherRootName));
  name("range_flags");
  if (plan.uncertainty.wanted) {
    for (const std::size_t j : plan.outputs) name("u_" + RowName(RowOf(kOutputPlaces[j])));
    if (plan.uncertainty.budget) {
      for (const std::size_t j : plan.outputs) {
        for (const UncertaintySource source : plan.uncertainty.sources) {
          name("budget_" + RowName(RowOf(kOutputPlaces[j])) + "_" + std::string(SourceName(plan.options, source)));
        }
      }
    }
  }
  out += plan.lineEnd;
  return out;
}

// The result rows of the names chosen: each at input conditions, then each
// at output conditions when the table gives them.
std::vector<std::size_t> ResultRows(const std::vector<std::string>& chosen, bool outputConditions) {
  std::vector<std::string> names = chosen;
  if (names.empty()) names.assign(std::begin(kDefaultTableQuantities), std::end(kDefaultTableQuantities));
  if (names.size() == 1 && names[0] == "all") {
    names.clear();
    for (const ReportQuantity& q : kReportQuantities) names.emplace_back(q.name);
  }
  std::vector<std::size_t> quantities;
  for (const std::string& name : names) {
    std::size_t q = 0;
    while (q < kReportQuantities.size() && kReportQuantities[q].name != name) ++q;
    if (q == kReportQuantities.size()) {
      std::string known;
      for (const ReportQuantity& k : kReportQuantities) known += (known.empty() ? "" : ", ") + std::string(k.name);
      throw UsageError("--quantities " + name + ": no such quantity; choose among " + known + ", or all");
    }
    quantities.push_back(q);
  }
  std::vector<std::size_t> rows = quantities;
  if (outputConditions) {
    for (const std::size_t q : quantities) rows.push_back(q + kQuantitiesPerConditions);
  }
  return rows;
}

std::string_view NameIn(std::span<const OptionName> names, std::int16_t value) {
  for (const OptionName& n : names) {
    if (n.value == value) return n.name;
  }
  return "";
}

// The sidecar: the version and every option that shaped the numbers, with
// the columns read and their units.
std::string Provenance(const TableConfig& config, const Plan& plan, const std::string& inputShown) {
  std::string text = "VENTIQ " VENTIQ_VERSION_TEXT " (ventiq table)\n";
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  text += "run: " + std::string(date) + "\n";
  text += "command: " + config.commandLine + "\n";
  text += "input: " + inputShown + "\n";
  const SampleOptions& o = plan.options;
  text += "pair: " + std::string(NameIn(kPairNames, o.inputPair)) + (o.pco2Given ? " (the gas value is pCO2)" : "") + "\n";
  text += "constants: " + std::string(ConstantsChoiceName(o.constantsChoice)) + "\n";
  text += "kso4: " + std::string(NameIn(kKso4ChoiceNames, o.kso4Choice)) + "\n";
  text += "scale: " + std::string(NameOfScale(o.phScale)) + "\n";
  text += "boron: " + std::string(NameIn(kBoronChoiceNames, o.boronChoice)) + "\n";
  text += "kf: " + std::string(NameIn(kKfChoiceNames, o.kfChoice)) + "\n";
  text += "solver: " + std::string(NameIn(kSolverNames, o.solver)) + "\n";
  text += std::string("decimal mark: ") + (plan.decimalComma ? "comma" : "point") + "\n";
  for (const TableColumnName& n : kTableColumnNames) {
    const std::optional<std::size_t>& at = plan.columns.Of(n.value);
    if (!at) continue;
    const UnitConversion& k = plan.columns.conversion[static_cast<std::size_t>(n.value)];
    text += "column " + std::string(n.name) + ": \"" + plan.headers[*at] + "\"";
    if (!(k == UnitConversion{})) {
      text += " (converted to " + std::string(n.unit) + ": value";
      if (k.factor != 1) text += " * " + Shortest(static_cast<float>(k.factor));
      if (k.offset != 0) text += (k.offset < 0 ? " - " : " + ") + Shortest(static_cast<float>(std::fabs(k.offset)));
      text += ")";
    }
    text += "\n";
  }
  if (!plan.columns.OutputConditions()) text += "output conditions: none (no t_out or p_out column)\n";
  if (plan.uncertainty.wanted) {
    text += "uncertainty: propagated to first order";
    text += plan.uncertainty.budget ? ", with the budget\n" : "\n";
    // Each source's standard uncertainty by its name, in the units of the
    // command line (TP and TSi in umol/kg-SW; the constants in pK units, tb
    // as a fraction of total boron).
    const std::array<double, kSourceCount> u = SourceUncertainties(plan.uncertainty.settings);
    std::string listed;
    for (const UncertaintySource source : plan.uncertainty.sources) {
      const double shown = source == kSourceTp || source == kSourceTsi ? u[source] * kPerMillion : u[source];
      listed += (listed.empty() ? "" : ", ") + std::string(SourceName(o, source)) + " " +
                Shortest(static_cast<float>(shown));
    }
    text += "uncertainties: " + (listed.empty() ? std::string("none") : listed) + "\n";
  }
  return text;
}

// The run itself; a signal unwinds it (the output ends on its last whole line).
int RunUntilSignal(const TableConfig& config) {
  CommandInput opened;
  if (const auto status = OpenCommandInput("table", config.input, opened)) return *status;
  BatchInputFile& input = *opened.file;

  // The header row: its delimiter, its columns, then the options that follow from them.
  Plan plan;
  plan.decimalComma = config.decimalComma;
  TableRow header;
  bool byteOrderMark = false;
  try {
    // A byte-order mark lies whole in the first buffer, which Peek fills.
    if (input.Peek() != BatchInputFile::kEnd && input.Available().starts_with(kUtf8ByteOrderMark)) {
      input.Skip(kUtf8ByteOrderMark.size());
      byteOrderMark = true;
    }
    // The line end outside quotes does not depend on the delimiter, which is
    // found from the header row once it is read.
    if (!ReadTableRow(input, ',', header)) {
      std::cerr << "ventiq table: " << opened.shown << " is empty: a header row is needed\n";
      return kExitInput;
    }
  } catch (const RunError& error) {
    std::cerr << "ventiq table: cannot read " << opened.shown << " (error " << error.code() << ")\n";
    return kExitInput;
  }
  plan.delimiter = config.delimiter.value_or(DetectDelimiter(header.bytes));
  SplitTableRow(header.bytes, plan.delimiter, header.cells);
  if (!header.lineEnd.empty()) plan.lineEnd = std::string(header.lineEnd);
  for (const TableCell& cell : header.cells) plan.headers.push_back(Trim(cell.text));
  try {
    plan.columns = FindTableColumns(plan.headers, config.mappings, config.pair, config.pco2Gas);
    EngineOptionText engine = config.engine;
    engine.pair.clear();
    engine.pco2 = plan.columns.pco2Given;
    // A pH column whose header names its scale: that scale, unless --scale
    // names another.
    if (const std::optional<PhScale> named = plan.columns.phScale) {
      const std::string header = plan.headers[*plan.columns.Of(TableValue::Ph)];
      if (engine.scale.empty()) {
        engine.scale = std::string(NameOfScale(*named));
      } else if (ScaleNamed(engine.scale) != named) {
        throw UsageError("--scale " + engine.scale + ": the column \"" + header + "\" holds pH on the " +
                         std::string(NameOfScale(*named)) + " scale");
      }
    }
    plan.options = ResolveEngineOptions(engine, plan.columns.pair);
    plan.uncertainty = ResolveUncertainty(config.uncertainty, plan.options);
    plan.rows = ResultRows(config.quantities, plan.columns.OutputConditions());
  } catch (const std::exception& error) {  // UsageError and the refusals of the columns
    std::cerr << "ventiq table: " << error.what() << "\nRun with --help for more information.\n";
    return kExitUsage;
  }
  if (plan.decimalComma && plan.delimiter == ',') {
    std::cerr << "ventiq table: warning: decimal commas in a comma-separated table: the numbers written are quoted\n";
  }
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    const std::size_t row = RowOf(kOutputPlaces[j]);
    if (std::find(plan.rows.begin(), plan.rows.end(), row) != plan.rows.end()) plan.outputs.push_back(j);
  }

  CommandOutput out;
  if (const auto status = OpenCommandOutput("table", config.output, opened, out)) return *status;
  OutputFile& output = *out.file;
  RunTotals totals;
  ProgressLine progress("table", "rows", !config.quiet && isatty(STDERR_FILENO) != 0,
                        S_ISREG(opened.info.st_mode) ? static_cast<std::uint64_t>(opened.info.st_size) : 0);
  try {
    output.WriteLines(HeaderLine(plan, header.bytes, byteOrderMark));
    if (!input.IsRegularFile()) output.FlushWholeLines();  // before the first wait for a slow pipe
    RunBlocks(plan, config.jobs, input, output, totals, progress);
    ThrowIfSignalReceived();
    progress.Finish();
    output.Close();
  } catch (const RunError& error) {
    progress.Finish();
    ReportOutputFailure("table", out, error);
    return kExitOutput;
  } catch (const std::bad_alloc&) {
    progress.Finish();
    out.file.reset();
    std::cerr << "ventiq table: out of memory after " << totals.rows << " rows; those are written\n";
    return kExitInput;
  }
  // The sidecar beside the output: the version and the options of the numbers.
  std::string sidecar = config.provenance;
  if (sidecar.empty() && !config.output.empty() && config.output != "-") sidecar = config.output + ".provenance.txt";
  if (!sidecar.empty()) {
    std::ofstream file(sidecar, std::ios::binary | std::ios::trunc);
    file << Provenance(config, plan, opened.shown);
    file.close();
    if (!file) {
      std::cerr << "ventiq table: cannot write " << sidecar << '\n';
      return kExitOutput;
    }
  }
  if (totals.outOfRange > 0) {
    std::cerr << "ventiq table: warning: " << totals.outOfRange << " of " << totals.samples
              << " rows lie outside the published range of a fit (computed all the same; the column range_flags "
                 "names the fits)\n";
  }
  if (totals.readFailed) {
    std::cerr << "ventiq table: cannot read " << opened.shown << " (error " << totals.readError << ") after "
              << totals.rows << " rows\n";
    return kExitInput;
  }
  return totals.warned ? kExitRecordWarnings : kExitOk;
}

}  // namespace

int RunTable(const TableConfig& config) {
  return RunEndedBySignals([&] { return RunUntilSignal(config); });
}

}  // namespace ventiq::cli

// The commands and their options, parsed with CLI11.
#include "cli/cli.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "base/ordered_workers.h"
#include "cli/batch_command.h"
#include "cli/engine_options.h"
#include "cli/sample_command.h"
#include "cli/table_command.h"
#include "cli/usage_messages.h"
#include "files/file_io.h"
#include "number_text/format.h"
#include "sample/impossible_values.h"
#include "sample/option_names.h"

namespace ventiq {
namespace {

using cli::UsageError;

using cli::NumberOption;

// Runs a command's parsing and the checks of its options. Returns the exit
// status when they refuse the command line (--help included), else nothing.
template <class Parse>
std::optional<int> RefusedCommandLine(CLI::App& app, std::string_view command, Parse&& parse) {
  // The parsing and the option checks share one try, so a CLI11 refusal and a UsageError thrown by
  // the commands' own checks end in the same message form and status. Another exception type, such
  // as one from a standard conversion, passes through to the caller.
  try {
    parse();
  } catch (const CLI::ParseError& error) {
    // --help is written like every other output: a write that fails is a failure.
    if (error.get_exit_code() != 0) {
      // A nonzero exit code marks a real parse error; CLI11 gives its help request code 0, which
      // goes on to the branch below.
      std::cerr << "ventiq " << command << ": " << cli::RefusalText(app, error)
                << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
    // CLI11 would print the help by itself. Collecting it in a string first lets
    // WriteToStandardOutput do the writing, so the status returned is kExitOk or kExitOutput
    // according to whether the text got out.
    std::ostringstream out;
    app.exit(error, out, std::cerr);
    return WriteToStandardOutput("ventiq " + std::string(command), out.str());
  } catch (const UsageError& error) {
    std::cerr << "ventiq " << command << ": " << error.what() << "\nRun with --help for more information.\n";
    return kExitUsage;
  }
  // An empty result means the command line was accepted and the caller's configuration, filled by
  // the callback, is complete.
  return std::nullopt;
}

// Shown after the options in --help. What it says about the classic format is enforced by the
// checks in Batch's callback, so a change to either needs the same change in the other.
constexpr std::string_view kBatchFooter =
    "Exit status: 0 every record computed and written; 1 finished, with warnings\n"
    "on standard error for some records (their results are written as missing);\n"
    "2 usage error; 3 the input cannot be opened or read; 4 the output cannot be\n"
    "written; 5 --strict stopped at the first record that failed.\n"
    "Pairs 7-20 (CO2*, HCO3 or CO3 given), constants 9-12, --boron lee, --kf\n"
    "perez-fraga and --uncertainty need --format csv: the classic header names only\n"
    "what the interactive program offers. The classic format always solves with the\n"
    "interactive program's Newton iteration (--solver classic); csv with the\n"
    "bracketed solver unless --solver classic.\n"
    "A sample outside a fit's published range is computed, named in the csv column\n"
    "range_flags and warned about on standard error (the exit status stays 0).\n";

// Options that need no interpretation are bound straight to config; the others land in local texts
// and flags, which the callback turns into config once CLI11 has filled them. The locals hold
// their defaults until app.parse runs, so nothing may be derived from them earlier.
int Batch(int argc, char** argv) {
  CLI::App app{"Computes every sample of a batch input file (the format of the interactive\n"
               "batch mode: header lines, then per sample the ID fields and nine numbers).",
               "ventiq batch"};
  cli::BatchConfig config;
  cli::EngineOptionText engine;
  cli::UncertaintyText uncertainty;
  std::string format = "classic";
  std::string missing = "-9";
  bool noFlag = false;
  int jobs = 0;
  app.add_option("INPUT", config.input, "the input file; standard input when absent or -");
  app.add_option("-o,--output", config.output, "the output file (default: standard output)")->option_text("FILE");
  cli::AddEngineOptions(app, engine, true);
  app.add_option("--header-lines", config.headerLines, "header lines before the data (default 1)")
      ->check(CLI::Range(0, 32767))
      ->option_text("N");
  app.add_option("--id-fields", config.idFields, "ID fields per sample (default 1)")
      ->check(CLI::Range(0, 32767))
      ->option_text("N");
  app.add_option("--missing", missing, "the missing-value designator (default -9)")->option_text("VALUE");
  app.add_flag("--no-flag", noFlag, "no missing-value flag field at the end of each line");
  // One value per --title, with extra arguments off, keeps a following INPUT from being taken as a
  // second title. TakeAll then collects the repeated options in the order typed: --title A --title
  // B gives two lines.
  app.add_option("--title", config.titles, "a line written after the two header lines (repeatable)")
      ->option_text("TEXT")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--format", format, "classic (default: as the interactive batch mode) or csv")
      ->check(CLI::IsMember({"classic", "csv"}))
      ->option_text("FORMAT");
  app.add_flag("--crlf", config.crlf, "csv: CR LF line ends (classic always has them)");
  app.add_flag("--strict", config.strict, "stop at the first record that fails, with status 5");
  app.add_option("-j,--jobs", jobs, "threads (default: every core); the output is the same for any N")
      ->check(CLI::Range(1, 1024))
      ->option_text("N");
  app.add_flag("-q,--quiet", config.quiet, "no progress line");
  bool noRangeWarnings = false;
  bool eachRangeWarning = false;
  auto* none = app.add_flag("--no-range-warnings", noRangeWarnings,
                            "no warning for records outside a fit's published range (csv still names the fits)");
  // Because of excludes, giving both range options is already a parse error, so the choice of mode
  // below does not have to settle a conflict between them.
  app.add_flag("--range-warnings", eachRangeWarning,
               "a warning for each record outside a fit's published range (default: one line that counts them)")
      ->excludes(none);
  cli::AddUncertaintyOptions(app, uncertainty);
  app.footer(std::string(kBatchFooter));
  // This callback runs inside RefusedCommandLine, which is what turns a UsageError thrown anywhere
  // in it into status 2. The order matters: parsing first, then the engine options, then the
  // uncertainty and the format checks that read them.
  if (const auto refused = RefusedCommandLine(app, "batch", [&] {
        app.parse(argc, argv);
        config.options = cli::ResolveEngineOptions(engine);
        config.mvd = static_cast<float>(NumberOption("--missing", missing));
        // The test is made on the narrowed value: 1e39 is finite as a double but becomes infinity
        // as a float, whose largest value is about 3.4e38, and is refused here.
        if (!std::isfinite(config.mvd)) throw UsageError("--missing: beyond the single-precision range");
        config.flag = !noFlag;
        config.rangeWarnings = noRangeWarnings    ? cli::RangeWarningMode::None
                               : eachRangeWarning ? cli::RangeWarningMode::EachRecord
                                                  : cli::RangeWarningMode::Summary;
        config.format = format == "csv" ? cli::OutputFormat::Csv : cli::OutputFormat::Classic;
        // The request is resolved against the engine options, so config.options has to be filled
        // before this call.
        config.uncertainty = cli::ResolveUncertainty(uncertainty, config.options);
        // The classic restrictions are tested one after another and the first that applies is the
        // one reported. A command line with both a csv-only pair and --uncertainty therefore hears
        // about the pair first.
        if (config.format == cli::OutputFormat::Classic) {
          if (config.options.inputPair > kLastClassicPair) {
            throw UsageError("--pair " + std::string(PairName(config.options.inputPair)) +
                             ": the classic format has the interactive program's pairs 1-6; use --format csv");
          }
          if (config.options.constantsChoice > kLastClassicChoice) {
            throw UsageError("--constants " + std::string(ConstantsChoiceName(config.options.constantsChoice)) +
                             ": the classic format names only the constants 1-8 of the interactive program; use --format csv");
          }
          if (cli::BeyondInteractiveProgram(config.options)) {
            // BeyondInteractiveProgram tells that something cannot be named but not what; the
            // boron choice is looked at first, and --kf is named when boron is the default. With
            // both given, the message names --boron.
            throw UsageError(std::string(config.options.boronChoice != kBoronUppstrom ? "--boron lee"
                                                                                      : "--kf perez-fraga") +
                             ": the classic header cannot name it; use --format csv");
          }
          if (config.uncertainty.wanted) throw UsageError("--uncertainty: the classic format has no u_ columns; use --format csv");
          // The classic output is the interactive batch mode's, byte for byte:
          // its solver too.
          if (config.options.solver == kSolverBracketed && !engine.solver.empty()) {
            throw UsageError("--solver bracketed: the classic format solves as the interactive batch mode does; use --format csv");
          }
          config.options.solver = kSolverClassic;
        }
        // Zero stands for an option not given: the range check refuses a typed 0, so the two
        // cannot be confused. With -j 1 the value stays 1, and without the option the core count
        // decides.
        config.jobs = jobs > 0 ? static_cast<unsigned>(jobs) : WorkersOnEveryCore();
        for (const std::string& title : config.titles) {
          if (title.empty()) throw UsageError("--title: an empty line would end the titles in the dialog");
          if (title.find_first_of("\r\n") != std::string::npos) {
            throw UsageError("--title: one line each (give --title once per line)");
          }
        }
        // RFC 4180 has no place for a line above the column names: a reader
        // would take it for the header row.
        if (!config.titles.empty() && config.format == cli::OutputFormat::Csv) {
          // Reached after the loop over the titles, so a title that is empty or holds a line break
          // is reported as such even when the format is csv.
          throw UsageError("--title: csv has no title lines (its first row names the columns); use --format classic");
        }
      })) {
    return *refused;
  }
  // From here on RunBatch decides the exit status; the command line has been accepted in full.
  return cli::RunBatch(config);
}


// The fixed part of the table help. The names of the quantities and of the uncertainty sources are
// not written out here but appended by TableNamesFooter from their tables, so a new entry there
// appears in the help without an edit.
constexpr std::string_view kTableFooter =
    "Columns are found by name (letter case, blanks, underscores and a unit in\n"
    "parentheses or brackets do not count): sal (salinity, s, sp, psal, so), t (temp,\n"
    "temperature, t_in, tin), p (pressure, p_in, pin, depth; a depth in m is taken as\n"
    "dbar), t_out, p_out, ta (alk, alkalinity, talk, at), tc (dic, tco2, ct), ph, fco2,\n"
    "pco2, tp (phosphate, po4), tsi (silicate, sio4, si), co2 (co2*), hco3, co3. sal, t\n"
    "and two given values are needed (co2, hco3 and co3 count where fewer than two of\n"
    "ta, tc, ph, fco2, pco2 are present); tp, tsi and p are 0 where absent. With a\n"
    "t_out or p_out column the results at output conditions follow (the other one is\n"
    "the input's where absent). With tc-hco3 or ta-co3, other_root_ph_in follows the\n"
    "results: the pH of the solution not taken where there are two (--root).\n"
    "Units: umol/kg, mmol/kg or mol/kg; uatm or atm; deg C or K; dbar, bar, kPa, Pa\n"
    "or m; another unit is refused.\n"
    "The output is the table as it was, every cell unchanged, then the result columns\n"
    "(ta_in ... omega_aragonite_in, _out ones with output conditions), error (0\n"
    "computed; -1 a blank or text cell; -2 a value no sample can have; -999 no\n"
    "solution; else the run error's code) and range_flags; a row not computed has\n"
    "empty result cells. The delimiter and the decimal mark are the input's.\n"
    "With -o FILE, FILE.provenance.txt beside it records the version and every option.\n"
    "Exit status: 0 every row computed and written; 1 finished, with warnings on\n"
    "standard error for some rows; 2 usage error (a column missing or ambiguous\n"
    "included); 3 the input cannot be opened or read; 4 the output cannot be written.\n";

// Words joined by ", " into lines of at most 80 columns.
std::string Wrapped(std::string_view lead, const std::vector<std::string>& words, std::string_view end) {
  const std::size_t lastLine = lead.rfind('\n') + 1;  // 0 when the lead is one line
  // All lines of the lead but its last are copied unchanged; the last one becomes the line being
  // filled, so its length counts towards the 80 columns of the first words.
  std::string text(lead.substr(0, lastLine)), line(lead.substr(lastLine));
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The comma or the closing text is joined to its word before the width is measured, so
    // punctuation cannot run past the limit or start a line. With an empty list the closing text
    // is not written at all.
    const std::string word = words[i] + (i + 1 < words.size() ? "," : std::string(end));
    // The 1 is the blank before the word. A line of 75 columns takes a word of 4 (75 + 1 + 4 =
    // 80), while a word of 5 makes 81 and starts the next line. Words are not split, so one longer
    // than 80 columns stands on a line of its own.
    if (line.size() + 1 + word.size() > 80) {
      text += line + "\n";
      line = word;
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  return text + line + "\n";
}

// The names of the values a table's columns may hold (--map NAME=COLUMN).
std::string TableValueNames() {
  std::string names;
  // The separator goes before a name when something is already there, which leaves no comma at
  // either end. The same list serves the help of --map and its error message.
  for (const TableColumnName& n : kTableColumnNames) names += (names.empty() ? "" : ", ") + std::string(n.name);
  return names;
}

// The names of the results and of the uncertainty sources, from their tables.
std::string TableNamesFooter() {
  std::vector<std::string> quantities;
  for (const ReportQuantity& q : kReportQuantities) quantities.push_back(std::string(q.name));
  // Not a quantity's name but the keyword that selects them all, so it is added by hand after the
  // names from the table.
  quantities.push_back("all (every one)");
  // The given values are listed by hand because they share one remark; the loop takes the rest
  // from kSourceNames, starting at kSourceSal. A source placed before kSourceSal would not show up
  // in the help.
  std::vector<std::string> sources{"ta", "tc", "ph", "fco2 or pco2 (the given values)"};
  for (std::size_t k = kSourceSal; k < kSourceCount; ++k) sources.push_back(std::string(kSourceNames[k].name));
  return Wrapped("The quantities of --quantities, each with _in (and _out):", quantities, ".") +
         Wrapped("With --uncertainty a u_ column follows each propagated result (u_ph_in), with\n"
                 "--budget a budget_<result>_<source> column for each source of nonzero\n"
                 "uncertainty (budget_ph_in_pk2), the sources named as in Python:",
                 sources, ".");
}

// Unlike Batch, this leaves the engine and uncertainty options as typed text in config instead of
// resolving them, because the pair may depend on the columns the input turns out to have. The
// callback settles what the command line alone can decide: the pair if named, the gas, the column
// mappings, the delimiter and the thread count.
int Table(int argc, char** argv) {
  CLI::App app{"Computes every row of a spreadsheet's table (a header row, then one sample per\n"
               "row; comma, tab or semicolon) and writes the table back with the results.",
               "ventiq table"};
  cli::TableConfig config;
  std::vector<std::string> maps;
  std::string delimiter;
  int jobs = 0;
  app.add_option("INPUT", config.input, "the input table; standard input when absent or -");
  app.add_option("-o,--output", config.output, "the output file (default: standard output)")->option_text("FILE");
  cli::AddEngineOptions(app, config.engine, true);
  app.add_option("--map", maps, "the value NAME (" + TableValueNames() + ")\n"
                                "is in the column whose header is COLUMN (repeatable)")
      ->option_text("NAME=COLUMN")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // The comma delimiter and TakeAll work together: --quantities ta,ph --quantities co3 gives the
  // three entries ta, ph and co3. Without extra arguments, a following INPUT is not read as a
  // quantity.
  app.add_option("--quantities", config.quantities,
                 "the results written, by name, separated by commas (default ta, tc, ph, fco2,\n"
                 "pco2, hco3, co3, co2, revelle, omega_calcite, omega_aragonite; all: every one)")
      ->option_text("NAMES")
      ->expected(1)
      ->allow_extra_args(false)
      ->delimiter(',')
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--delimiter", delimiter, "comma, tab or semicolon (default: found from the header row)")
      ->check(CLI::IsMember({"comma", "tab", "semicolon"}, CLI::ignore_case))
      ->option_text("NAME");
  app.add_flag("--decimal-comma", config.decimalComma, "numbers are written with a decimal comma (1,5)");
  app.add_option("--provenance", config.provenance,
                 "the file that records the version and the options (default with -o FILE:\n"
                 "FILE.provenance.txt; none for standard output)")
      ->option_text("FILE");
  app.add_option("-j,--jobs", jobs, "threads (default: every core); the output is the same for any N")
      ->check(CLI::Range(1, 1024))
      ->option_text("N");
  app.add_flag("-q,--quiet", config.quiet, "no progress line");
  cli::AddUncertaintyOptions(app, config.uncertainty);
  app.footer(std::string(kTableFooter) + TableNamesFooter());
  if (const auto refused = RefusedCommandLine(app, "table", [&] {
        app.parse(argc, argv);
        // The pair's text has to begin with its number by the time app.parse returns. std::stoi
        // throws std::invalid_argument on anything else, and RefusedCommandLine does not catch
        // that. Without --pair, config.pair stays unset.
        if (!config.engine.pair.empty()) config.pair = static_cast<InputPair>(std::stoi(config.engine.pair));
        // The gas column of the pair: pCO2 with --pco2; fCO2 when --pair names
        // a pair without it; else the one the table has.
        if (config.engine.pco2 || config.pair) config.pco2Gas = config.engine.pco2;
        for (const std::string& map : maps) {
          // The split is at the first equals sign, so a column header may contain further ones:
          // ta=A=B maps ta to the column A=B. The value name is compared exactly, letter case
          // included.
          const std::size_t at = map.find('=');
          std::optional<TableValue> value;
          for (const TableColumnName& n : kTableColumnNames) {
            if (at != std::string::npos && map.substr(0, at) == n.name) value = n.value;
          }
          // The second test refuses an empty column name: for "ta=" the sign is at 2, and 3 >= 3.
          // A text with no equals sign has left value empty, so the first test catches it before
          // the npos position is used.
          if (!value || at + 1 >= map.size()) {
            throw UsageError("--map " + map + ": give NAME=COLUMN, NAME one of " + TableValueNames());
          }
          config.mappings.push_back({*value, map.substr(at + 1)});
        }
        if (!delimiter.empty()) {
          // The check on the option lets through three names that differ in their first letter, so
          // that letter is enough: t is a tab, s a semicolon, and what remains is the comma. The
          // cast to unsigned char is needed because std::tolower is undefined for negative values.
          const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(delimiter[0])));
          config.delimiter = first == 't' ? '\t' : first == 's' ? ';' : ',';
        }
        config.jobs = jobs > 0 ? static_cast<unsigned>(jobs) : WorkersOnEveryCore();
        // The command line is rebuilt for the record. argv[0] is the command word here, since
        // RunCommand has dropped the program's name, hence the "ventiq" put in front. Words with a
        // blank, a tab or a quote are put in single quotes: ventiq table 'my data.csv' -j 4.
        config.commandLine = "ventiq";
        for (int k = 0; k < argc; ++k) {
          const std::string word = argv[k];
          config.commandLine += word.find_first_of(" \t'\"") == std::string::npos ? " " + word : " '" + word + "'";
        }
      })) {
    return *refused;
  }
  return cli::RunTable(config);
}

using TypedTexts = std::map<std::string, std::optional<std::string>>;

// A typed value no sample can have is a usage error naming the option and
// its text (sample/impossible_values.h has the rule).
void RefuseImpossibleValues(const SampleOptions& options, const cli::TypedSample& typed, TypedTexts& given,
                            TypedTexts& conditions) {
  // Filled with just the conditions that the option table below can name: phosphate, silicate and
  // the two pressures. Salinity and the temperatures keep their defaults. The values are narrowed
  // to float because the sample's conditions are stored that way.
  SampleConditions c;
  c.tp = static_cast<float>(typed.tp);
  c.tsi = static_cast<float>(typed.tsi);
  c.presIn = static_cast<float>(typed.presIn);
  c.presOut = cli::OutputConditionsOf(typed).pres;
  const ImpossibleValue refused =
      ImpossibleInput(options, c, cli::GivenValue(options, typed, 1), cli::GivenValue(options, typed, 2));
  if (refused == ImpossibleValue::None) return;
  // Ties each refused value to its option, without the dashes. A value that ImpossibleInput can
  // return needs a row here: with no match the loop would end without a throw and the sample would
  // be accepted.
  static constexpr std::pair<ImpossibleValue, const char*> kOptions[] = {
      {ImpossibleValue::Ta, "ta"},  {ImpossibleValue::Tc, "tc"},   {ImpossibleValue::Fco2, "fco2"},
      {ImpossibleValue::Pco2, "pco2"}, {ImpossibleValue::Tp, "tp"}, {ImpossibleValue::Tsi, "tsi"},
      {ImpossibleValue::PresIn, "p-in"}, {ImpossibleValue::PresOut, "p-out"}, {ImpossibleValue::Co2, "co2"},
      {ImpossibleValue::Hco3, "hco3"},  {ImpossibleValue::Co3, "co3"}};
  for (const auto& [value, key] : kOptions) {
    if (value != refused) continue;
    // The key is looked for in given first, because operator[] on a map inserts a missing key. An
    // option that was not typed has no text, and value_or then leaves the place of the number
    // blank.
    const std::optional<std::string>& text = given.contains(key) ? given[key] : conditions[key];
    throw UsageError("--" + std::string(key) + " " + text.value_or("") + ": " +
                     std::string(ImpossibleValueName(refused)) + " cannot be below 0");
  }
}

// Works in two stages. The callback finds the pair from the values named, converts the typed texts
// over the defaults in TypedSample and refuses what no sample can have; after it, the sample is
// computed, optionally with sensitivities and uncertainty, and printed. A failure in any computing
// stage replaces the whole report, so no partial results are printed.
int Sample(int argc, char** argv) {
  CLI::App app{"Computes one sample and prints every quantity of the result pages at input\n"
               "conditions, and at output conditions when --t-out or --p-out is given.",
               "ventiq sample"};
  cli::EngineOptionText engine;
  // CLI11 keeps references to these optionals until it parses, which works because elements of a
  // std::map do not move when others are added. An empty optional means the option was not typed,
  // a difference that the choice of the pair depends on.
  TypedTexts given{{"ta", {}},   {"tc", {}},   {"ph", {}},   {"fco2", {}},
                   {"pco2", {}}, {"co2", {}}, {"hco3", {}}, {"co3", {}}};
  TypedTexts conditions{
      {"sal", {}}, {"tp", {}}, {"tsi", {}}, {"t-in", {}}, {"p-in", {}}, {"t-out", {}}, {"p-out", {}}};
  bool json = false;
  bool sensitivities = false;
  cli::UncertaintyText uncertainty;
  cli::UncertaintyRequest wantedU;
  cli::AddEngineOptions(app, engine, false);
  app.add_option("--ta", given["ta"], "TA in umol/kg-SW (default 2300)")->option_text("VALUE");
  app.add_option("--tc", given["tc"], "TC in umol/kg-SW (default 2100)")->option_text("VALUE");
  app.add_option("--ph", given["ph"], "pH on the chosen scale (default 7.9)")->option_text("VALUE");
  app.add_option("--fco2", given["fco2"], "fCO2 in uatm (default 600)")->option_text("VALUE");
  app.add_option("--pco2", given["pco2"], "pCO2 in uatm: the gas value is pCO2")->option_text("VALUE");
  app.add_option("--co2", given["co2"], "dissolved CO2 (CO2* = K0 fCO2) in umol/kg-SW")->option_text("VALUE");
  app.add_option("--hco3", given["hco3"], "bicarbonate HCO3 in umol/kg-SW")->option_text("VALUE");
  app.add_option("--co3", given["co3"], "carbonate CO3 in umol/kg-SW")->option_text("VALUE");
  app.add_option("--sal", conditions["sal"], "salinity (default 35)")->option_text("VALUE");
  app.add_option("--tp", conditions["tp"], "total phosphate, umol/kg-SW (default 0)")->option_text("VALUE");
  app.add_option("--tsi", conditions["tsi"], "total silicate, umol/kg-SW (default 0)")->option_text("VALUE");
  app.add_option("--t-in", conditions["t-in"], "input temperature, deg C (default 20)")->option_text("VALUE");
  app.add_option("--p-in", conditions["p-in"], "input pressure, dbar (default 0)")->option_text("VALUE");
  app.add_option("--t-out", conditions["t-out"],
                 "output temperature, deg C: with --t-out or --p-out the results at output\n"
                 "conditions follow, the one not given being the input's (default: none)")
      ->option_text("VALUE");
  app.add_option("--p-out", conditions["p-out"], "output pressure, dbar (see --t-out)")->option_text("VALUE");
  app.add_flag("--json", json, "one JSON object; numbers are the stored values written exactly");
  app.add_flag("--sensitivities", sensitivities, "the rows of the sensitivity page too");
  cli::AddUncertaintyOptions(app, uncertainty);
  app.footer(
      "Without --pair, the pair is that of the two given values named, or TA and TC.\n"
      "TC with HCO3 and TA with CO3 may have two solutions in pH 2-12: --root high|low\n"
      "chooses (default high for tc-hco3, low for ta-co3), other_root_ph names the other.\n"
      "A sample outside a fit's published range is computed, named in the table (the JSON\n"
      "field range_flags) and warned about on standard error.\n"
      "Exit status: 0 computed; 1 the computation failed or has no solution; 2 usage error;\n"
      "4 the output cannot be written.\n");

  SampleOptions options;
  cli::TypedSample typed;
  if (const auto refused = RefusedCommandLine(app, "sample", [&] {
        app.parse(argc, argv);
        // Both options write the same field, typed.gas, further down. Refusing the two together
        // here keeps the later one from silently overwriting the other.
        if (given["fco2"] && given["pco2"]) throw UsageError("--fco2 and --pco2: give one gas value");
        // The kind of gas follows from which option was typed and has to be set before
        // ResolveEngineOptions reads engine.
        engine.pco2 = given["pco2"].has_value();
        // The pair of the given values named, when --pair is not given.
        static constexpr std::pair<const char*, GivenKind> kKinds[] = {
            {"ta", GivenKind::Ta},   {"tc", GivenKind::Tc},     {"ph", GivenKind::Ph}, {"gas", GivenKind::Gas},
            {"co2", GivenKind::Co2}, {"hco3", GivenKind::Hco3}, {"co3", GivenKind::Co3}};
        const auto named = [&](const std::string& key) {
          return key == "gas" ? given["fco2"] || given["pco2"] : given[key].has_value();
        };
        std::vector<GivenKind> kinds;
        for (const auto& [key, kind] : kKinds) {
          if (named(key)) kinds.push_back(kind);
        }
        constexpr std::string_view kAll = "--ta, --tc, --ph, --fco2/--pco2, --co2, --hco3 and --co3";
        if (kinds.size() > 2) throw UsageError("give at most two of " + std::string(kAll));
        // TA and TC hold when no value is named. Two named values replace them; a single one is
        // accepted only together with --pair, since alone it does not tell which second value is
        // meant.
        InputPair inferred = kPairTaTc;
        if (kinds.size() == 2) {
          // Seven kinds make 7 * 6 / 2 = 21 couples, and gas with CO2* is the one that has no
          // pair, which leaves the numbers 1 to 20. The message below relies on that being the
          // sole empty result.
          const std::optional<InputPair> pair = PairOfKinds(kinds[0], kinds[1]);
          if (!pair) {
            throw UsageError(std::string(given["pco2"] ? "--pco2" : "--fco2") +
                             " and --co2: CO2* is K0 fCO2, one quantity given twice; give one of them");
          }
          inferred = *pair;
        } else if (kinds.size() == 1 && engine.pair.empty()) {
          throw UsageError("give two of " + std::string(kAll) + ", or --pair");
        }
        options = cli::ResolveEngineOptions(engine, inferred);
        // An explicit --pair takes part in the resolved options, so it is compared with the pair
        // of the two named values rather than overriding them. With fewer than two named there is
        // nothing to contradict.
        if (kinds.size() == 2 && !engine.pair.empty() && options.inputPair != inferred) {
          throw UsageError("--pair does not match the given values named");
        }
        // CO2*, HCO3 and CO3 have no start values to fall back on.
        for (const GivenKind kind : GivenKindsOf(options.inputPair)) {
          for (const auto& [key, each] : kKinds) {
            if (each == kind && IsSpecies(kind) && !named(key)) {
              throw UsageError("--pair " + std::string(PairName(options.inputPair)) + " needs --" + key);
            }
          }
        }
        if (sensitivities && options.inputPair > kLastClassicPair) {
          throw UsageError("--sensitivities: the sensitivity page has the interactive program's six pairs");
        }
        // An option that was not typed leaves its field alone, so the defaults of TypedSample
        // remain. The conversion comes after the pair checks, so a wrong combination of options is
        // reported before a malformed number.
        const auto number = [&](auto& table, const std::string& key, double& into) {
          if (table[key]) into = NumberOption("--" + key, *table[key]);
        };
        number(given, "ta", typed.ta);
        number(given, "tc", typed.tc);
        number(given, "ph", typed.ph);
        number(given, "fco2", typed.gas);
        number(given, "pco2", typed.gas);
        number(given, "co2", typed.co2);
        number(given, "hco3", typed.hco3);
        number(given, "co3", typed.co3);
        number(conditions, "sal", typed.sal);
        number(conditions, "tp", typed.tp);
        number(conditions, "tsi", typed.tsi);
        number(conditions, "t-in", typed.tempIn);
        number(conditions, "p-in", typed.presIn);
        // Unlike number, this writes to an optional that stays empty when the option is absent.
        // That is how the later code knows whether output conditions were asked for, even if the
        // value typed equals the input's.
        const auto asked = [&](const std::string& key, std::optional<double>& into) {
          if (conditions[key]) into = NumberOption("--" + key, *conditions[key]);
        };
        asked("t-out", typed.tempOut);
        asked("p-out", typed.presOut);
        // Has to follow all the conversions above, since it judges the numbers in typed and uses
        // the typed texts just for its message.
        RefuseImpossibleValues(options, typed, given, conditions);
        wantedU = cli::ResolveUncertainty(uncertainty, options);
      })) {
    return *refused;
  }

  SampleState s;
  // A sample that cannot be computed: the message on standard error and, with
  // --json, still one object on standard output, its results null.
  const auto failed = [&](int code, const std::string& message) {
    std::cerr << "ventiq sample: " << message << '\n';
    if (json) {
      // Built afresh from the request, because a failure can come before the report's own extras
      // exist. It tells FormatFailureJson which parts were asked for.
      cli::ReportExtras requested;
      requested.outputConditions = cli::OutputConditionsAsked(typed);
      requested.uncertainty = wantedU;
      std::cout << cli::FormatFailureJson(options, requested, sensitivities, code, message);
    }
    return kExitRecordWarnings;
  };
  // A RunError from the sample, the sensitivities, the uncertainty or the report ends in the one
  // handler below, which still has options and typed to describe it.
  try {
    if (!cli::ComputeTypedSample(options, typed, s)) {
      // A false result has two causes, told apart by what the computation left in s: no solution
      // for the pair, or a computed quantity below 0, which ImpossibleResult names.
      if (HasNoSolution(s)) {
        return failed(cli::kNoSolutionJsonCode, "no solution: " + std::string(NoSolutionReason(options.inputPair)));
      }
      return failed(cli::kNoSolutionJsonCode, "no solution: the computed " +
                                                  std::string(ImpossibleValueName(ImpossibleResult(s))) +
                                                  " would be below 0");
    }
    // The sensitivities are taken from the sample as computed, before the
    // report recomputes the constants for the pH-scale page.
    cli::SensitivityReport steps;
    if (sensitivities) {
      steps.wanted = true;
      steps.base = SensitivityBaseOf(s);
      // The stepped inputs are computed in a copy, so s still holds the sample itself for the
      // range check and the report that follow.
      SampleState trial = s;
      if (!ComputeSensitivityRows(options, trial, steps.base, steps.rows)) {
        return failed(cli::kNoSolutionJsonCode, "a stepped input has no solution; no sensitivities");
      }
    }
    cli::ReportExtras extras;
    extras.outputConditions = cli::OutputConditionsAsked(typed);
    extras.range = SampleFitsOutOfRange(options, s.conditions);
    if (!extras.outputConditions) extras.range.atOutput = 0;  // no output conditions, no flags of theirs
    if (wantedU.wanted) {
      extras.uncertainty = wantedU;
      // The propagation starts again from the conditions and the two given values. It can fail
      // although the sample itself was computed, and the command then fails as a whole instead of
      // printing results without their uncertainty.
      extras.budget = PropagateUncertainty(options, s.conditions, cli::GivenValue(options, typed, 1),
                                           cli::GivenValue(options, typed, 2), wantedU.settings);
      if (extras.budget.outcome != SampleOutcome::Computed) {
        return failed(cli::kNoSolutionJsonCode, "no solution for the uncertainty propagation");
      }
    }
    const SampleReport report = ReportSample(options, s);
    // Placed after the last step that can fail, so a failed sample gives its error message without
    // a range warning before it. The warning does not change the exit status.
    if (cli::AnyOutOfRange(extras.range)) {
      std::cerr << "ventiq sample: warning: " << cli::RangeWarning(options, extras.range) << '\n';
    }
    return WriteToStandardOutput("ventiq sample", json ? cli::FormatReportJson(options, report, steps, extras)
                                                       : cli::FormatReportTable(options, report, steps, extras));
  } catch (const RunError& error) {
    // Here the run error's own code goes into the JSON object, where the other failures use
    // kNoSolutionJsonCode. The process status is the same for both.
    return failed(error.code(), cli::ComputationFailureText(options, static_cast<float>(typed.sal), error.code()));
  }
  return kExitOk;
}

}  // namespace

// The inner try exists because LastSystemError has to be read while the output file is still
// alive; a refusal to open it has no such object and carries its error in the exception. Close is
// inside as well, so success is returned only after both the write and the close went through.
int WriteToStandardOutput(std::string_view program, std::string_view text) {
  int reason = 0;
  try {
    const std::unique_ptr<OutputFile> out = OutputFile::ForStandardOutput();
    try {
      out->WriteLines(text);
      out->Close();
      return kExitOk;
    } catch (const RunError&) {
      reason = out->LastSystemError();
    }
  } catch (const OutputRefused& refused) {
    reason = refused.systemError();
  }
  if (reason == EBADF) {
    std::cerr << program << ": standard output is closed\n";
  } else {
    // A reason of 0 means no system error was recorded. EIO takes its place, since strerror(0)
    // would describe a success.
    std::cerr << program << ": cannot write standard output: " << std::strerror(reason != 0 ? reason : EIO) << '\n';
  }
  return kExitOutput;
}

// The words RunCommand can dispatch. A new command has to be added in both places.
bool IsCommand(std::string_view word) { return word == "batch" || word == "sample" || word == "table"; }

// Needs argc of at least 2 and a word that IsCommand accepts: whatever is neither batch nor table
// is run as sample.
int RunCommand(int argc, char** argv) {
  const std::string_view command = argv[1];
  // CLI11 sees the command's own arguments, with the command as the program name.
  if (command == "batch") return Batch(argc - 1, argv + 1);
  // For ventiq table in.csv -j 2 the count goes from 5 to 4 and argv[0] becomes "table", which
  // Table relies on when it rebuilds the command line.
  if (command == "table") return Table(argc - 1, argv + 1);
  return Sample(argc - 1, argv + 1);
}

}  // namespace ventiq

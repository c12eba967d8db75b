// The pieces of the commands that a whole-program run shows only in part:
// csv values beyond their classic picture and quoted IDs, and the JSON of
// the sample command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/sample_command.h"
#include "records/record_reader.h"
#include "sample/option_names.h"

namespace ventiq::cli {
namespace {

RecordFields Parse(const std::string& bytes, int idFields = 1) {
  ByteView view(bytes);
  RecordFields fields;
  ParseRecord(view, idFields, fields);
  return fields;
}

// A value too wide for its classic field: classic marks the overflow with %,
// csv writes the value in full with the same decimals.
TEST(BatchCsv, ValueTooWideForItsPictureIsWrittenInFull) {
  BatchConfig config;
  config.options.inputPair = kPairTaFco2;
  const RecordFields fields = Parse("wide, 35, 0, 0, 20, 0, 5, 0, 2300, 150000\r\n");
  SampleState s;
  std::string classic, csv;
  FormatRecord(config, fields, s, classic);
  config.format = OutputFormat::Csv;
  FormatRecord(config, fields, s, csv);
  ASSERT_NE(classic.find('%'), std::string::npos) << classic;
  EXPECT_EQ(csv.find('%'), std::string::npos) << csv;
  EXPECT_EQ(csv.find(' '), std::string::npos) << csv;
  // The fCO2 at output conditions: the classic field without the marker.
  const std::size_t mark = classic.find('%');
  const std::string wide = classic.substr(mark + 1, classic.find(',', mark) - mark - 1);
  EXPECT_NE(csv.find("," + wide + ","), std::string::npos) << wide << " in " << csv;
  EXPECT_TRUE(csv.ends_with(",0,\n")) << csv;  // the flag, then no fit out of range
}

// An ID needs quotes in csv when it holds a comma, a quote or a line end.
TEST(BatchCsv, IdsAreQuotedWhereNeeded) {
  BatchConfig config;
  config.format = OutputFormat::Csv;
  SampleState s;
  const std::pair<const char*, const char*> cases[] = {
      {"\"a, b\"", "\"a, b\","}, {"5\"core", "\"5\"\"core\","}, {"\"two\r\nlines\"", "\"two\r\nlines\","},
      {"plain", "plain,"}};
  for (const auto& [id, shown] : cases) {
    std::string line;
    FormatRecord(config, Parse(std::string(id) + ", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n"), s, line);
    EXPECT_TRUE(line.starts_with(shown)) << line;
  }
}

// The sample command's numbers read back as the very singles of the report.
TEST(SampleJson, NumbersReadBackAsTheStoredSingles) {
  SampleOptions options;
  TypedSample typed;
  typed.ta = 2350;
  typed.tc = 2050;
  typed.sal = 34.5;
  typed.tempIn = 25;
  SampleState s;
  ASSERT_TRUE(ComputeTypedSample(options, typed, s));
  const SampleReport report = ReportSample(options, s);
  const std::string json = FormatReportJson(options, report);
  for (const ReportQuantity& q : kReportQuantities) {
    for (const auto& [suffix, at] : {std::pair{"_in", &report.in}, std::pair{"_out", &report.out}}) {
      const std::string key = "\"" + std::string(q.name) + suffix + "\": ";
      const std::size_t where = json.find(key);
      ASSERT_NE(where, std::string::npos) << key;
      const char* begin = json.data() + where + key.size();
      float value = 0;
      const auto parsed = std::from_chars(begin, json.data() + json.size(), value);
      if (std::isnan(at->*q.member)) {
        EXPECT_EQ(std::string(begin, 4), "null") << key;
      } else {
        ASSERT_EQ(parsed.ec, std::errc()) << key;
        EXPECT_EQ(value, at->*q.member) << key;
      }
    }
  }
}

}  // namespace
}  // namespace ventiq::cli

namespace ventiq::cli {
namespace {

// The fields of a csv line without quotes (the IDs of these tests have none).
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = line.find_first_of(",\n", at);
    fields.push_back(line.substr(at, comma - at));
    if (comma == std::string::npos || line[comma] == '\n') break;
    at = comma + 1;
  }
  return fields;
}

float ReadFloat(const std::string& text) {
  float value = std::nanf("");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The options as parsed from a command line, through the commands' own options.
struct Parsed {
  SampleOptions options;
  UncertaintyRequest uncertainty;
};
Parsed ParseOptions(std::vector<std::string> args) {
  CLI::App app;
  EngineOptionText engine;
  UncertaintyText uncertainty;
  AddEngineOptions(app, engine, true);
  AddUncertaintyOptions(app, uncertainty);
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  app.parse(args);
  Parsed parsed;
  parsed.options = ResolveEngineOptions(engine);
  parsed.uncertainty = ResolveUncertainty(uncertainty, parsed.options);
  return parsed;
}

TEST(EngineOptionNames, NamesAndNumbersReachTheEngine) {
  const struct {
    std::vector<std::string> args;
    ConstantsChoice constants;
    BoronChoice boron;
    KfChoice kf;
  } cases[] = {
      {{}, kRoy, kBoronUppstrom, kKfDicksonRiley},
      {{"--constants", "lueker"}, kLueker2000, kBoronUppstrom, kKfDicksonRiley},
      {{"--constants", "Millero2010"}, kMillero2010, kBoronUppstrom, kKfDicksonRiley},
      {{"--constants", "11"}, kWaters2014, kBoronUppstrom, kKfDicksonRiley},
      {{"--constants", "sulpis2020", "--boron", "lee"}, kSulpis2020, kBoronLee, kKfDicksonRiley},
      {{"--constants", "mehrbach", "--kf", "perez-fraga"}, kMehrbach, kBoronUppstrom, kKfPerezFraga},
      {{"--constants", "peng", "--kf", "perez-fraga"}, kPeng, kBoronUppstrom, kKfPerezFraga},
  };
  for (const auto& c : cases) {
    const SampleOptions o = ParseOptions(c.args).options;
    EXPECT_EQ(o.constantsChoice, c.constants) << c.args.size();
    EXPECT_EQ(o.boronChoice, c.boron);
    EXPECT_EQ(o.kfChoice, c.kf);
    EXPECT_EQ(BeyondInteractiveProgram(o),
              c.constants > kLastClassicChoice || c.boron != kBoronUppstrom || c.kf != kKfDicksonRiley);
  }
}

// Every name of the table of option names reaches the engine through its
// option, in any letter case, and the option's help and the bash completion
// offer it: a name added to the table without them fails here.
TEST(EngineOptionNames, EveryNameOfTheTable) {
  struct Option {
    const char* flag;
    std::vector<OptionName> names;
    std::int16_t SampleOptions::*field;
  } const options[] = {
      {"--pair", {kPairNames.begin(), kPairNames.end()}, &SampleOptions::inputPair},
      {"--constants", {kConstantsChoiceNames.begin(), kConstantsChoiceNames.end()}, &SampleOptions::constantsChoice},
      {"--kso4", {kKso4ChoiceNames.begin(), kKso4ChoiceNames.end()}, &SampleOptions::kso4Choice},
      {"--boron", {kBoronChoiceNames.begin(), kBoronChoiceNames.end()}, &SampleOptions::boronChoice},
      {"--kf", {kKfChoiceNames.begin(), kKfChoiceNames.end()}, &SampleOptions::kfChoice},
      {"--solver", {kSolverNames.begin(), kSolverNames.end()}, &SampleOptions::solver},
  };
  std::ifstream file(std::filesystem::path(VENTIQ_EXAMPLES_DIR).parent_path() / "completion" / "ventiq.bash");
  ASSERT_TRUE(file) << "completion/ventiq.bash";
  const std::string completion((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The words the completion offers after an option, numbers left out.
  const auto offered = [&](const std::string& flag) {
    const std::size_t line = completion.find("    " + flag + ")");
    const std::size_t open = completion.find("-W \"", line);
    const std::size_t close = completion.find('"', open + 4);
    std::istringstream words(completion.substr(open + 4, close - open - 4));
    std::set<std::string> names;
    for (std::string word; words >> word;) {
      if (word.find_first_not_of("0123456789") != std::string::npos) names.insert(word);
    }
    return names;
  };
  CLI::App app;
  EngineOptionText text;
  AddEngineOptions(app, text, true);
  for (const Option& option : options) {
    std::set<std::string> names;
    for (const OptionName& entry : option.names) {
      const std::string name(entry.name);
      names.insert(name);
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (const std::string& typed : {name, upper}) {
        EXPECT_EQ(ParseOptions({option.flag, typed}).options.*option.field, entry.value) << option.flag << " " << typed;
      }
      EXPECT_NE(app.get_option(option.flag)->get_description().find(name), std::string::npos) << name;
    }
    EXPECT_EQ(offered(option.flag), names) << option.flag;
  }
  std::set<std::string> scales;
  for (std::size_t i = 0; i < kNamedScales; ++i) {
    const std::string name(kScaleNames[i].name);
    scales.insert(name);
    EXPECT_EQ(ParseOptions({"--scale", name}).options.phScale, kScaleNames[i].scale) << name;
    EXPECT_NE(app.get_option("--scale")->get_description().find(name), std::string::npos) << name;
  }
  EXPECT_EQ(offered("--scale"), scales);
  std::set<std::string> roots;
  for (const NamedRoot& entry : kRootNames) {
    const std::string name(entry.name);
    roots.insert(name);
    EXPECT_EQ(ParseOptions({"--pair", "tc-hco3", "--root", name}).options.root, entry.root) << name;
    EXPECT_NE(app.get_option("--root")->get_description().find(name), std::string::npos) << name;
  }
  EXPECT_EQ(offered("--root"), roots);
  EXPECT_EQ(ParseOptions({"--pair", "ta-co3"}).options.root, RootChoice::Natural);
}

// Combinations the constants cannot take, and uncertainties that do not fit
// the options: usage errors, found after parsing.
TEST(EngineOptionNames, CombinationsThatAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--constants", "geosecs", "--boron", "lee"},
      {"--constants", "freshwater", "--boron", "uppstrom"},
      {"--constants", "freshwater", "--kf", "perez-fraga"},
      {"--budget"},
      {"--u-ta", "2"},
      {"--u-constants", "none"},
      {"--uncertainty", "--u-ph", "0.01"},           // pair 1 gives no pH
      {"--uncertainty", "--u-pco2", "2"},            // the gas value is fCO2
      {"--uncertainty", "--pco2", "--pair", "3", "--u-fco2", "2"},
      {"--uncertainty", "--u-ta", "-1"},
      {"--uncertainty", "--u-sal", "x"},
      {"--uncertainty", "--pair", "ta-hco3", "--u-co3", "2"},  // the pair gives HCO3, not CO3
      {"--pair", "ta-hco3", "--root", "low"},                   // one solution: nothing to choose
      {"--root", "high"},                                       // TA and TC
  };
  for (const auto& args : cases) {
    EXPECT_THROW(ParseOptions(args), UsageError) << args[0] << " " << args.back();
  }
  EXPECT_THROW(ParseOptions({"--constants", "lueker2000"}), CLI::ParseError);
  EXPECT_THROW(ParseOptions({"--boron", "culkin"}), CLI::ParseError);
  EXPECT_THROW(ParseOptions({"--u-constants", "orr"}), CLI::ParseError);
}

// The sources that get a budget column: the inputs given a nonzero
// uncertainty and the eight constants of Orr et al (2018) unless "none".
TEST(UncertaintyOptions, SourcesOfTheBudget) {
  const Parsed orr = ParseOptions({"--uncertainty", "--pair", "tc-ph", "--u-tc", "2", "--u-ph", "0.01", "--u-tsi", "1"});
  EXPECT_EQ(orr.uncertainty.settings.inputs.given1, 2);
  EXPECT_EQ(orr.uncertainty.settings.inputs.given2, 0.01);
  EXPECT_EQ(orr.uncertainty.settings.inputs.tsi, 1e-6);  // umol/kg-SW as typed, mol/kg-SW held
  EXPECT_EQ(orr.uncertainty.settings.constants.pK1, 0.0075);
  const std::vector<UncertaintySource> expected{kSourceGiven1, kSourceGiven2, kSourceTsi, kSourcePK0,
                                                kSourcePK1,    kSourcePK2,    kSourcePKB, kSourcePKW,
                                                kSourcePKspA,  kSourcePKspC,  kSourceTB};
  EXPECT_EQ(orr.uncertainty.sources, expected);
  const Parsed species = ParseOptions({"--uncertainty", "--pair", "hco3-co3", "--u-co3", "3", "--u-hco3", "4"});
  EXPECT_EQ(species.uncertainty.settings.inputs.given1, 4) << "HCO3, the first of the pair";
  EXPECT_EQ(species.uncertainty.settings.inputs.given2, 3);
  const Parsed none = ParseOptions({"--uncertainty", "--u-constants", "none", "--u-sal", "0.01"});
  EXPECT_EQ(none.uncertainty.sources, std::vector<UncertaintySource>{kSourceSal});
}

// The u_ and budget columns of a record are the propagation's values for the
// same sample in the units of their columns: the same for a record computed
// after others on the same scratch state, and the budget parts add up to u^2.
TEST(BatchCsvUncertainty, ColumnsAreThePropagatedValues) {
  BatchConfig config;
  config.format = OutputFormat::Csv;
  config.options.constantsChoice = kLueker2000;
  config.uncertainty = ParseOptions({"--uncertainty", "--u-ta", "2", "--u-tc", "2", "--budget"}).uncertainty;
  SampleState s;
  std::string first, line;
  FormatRecord(config, Parse("other, 33, 1, 5, 3, 0, 1, 2000, 2250, 2150\r\n"), s, first);
  FormatRecord(config, Parse("deep, 34.7, 2, 40, 12, 0, 2, 3000, 2350, 2200\r\n"), s, line);
  const std::vector<std::string> fields = CsvFields(line);
  SampleConditions conditions;
  conditions.sal = 34.7f;
  conditions.tp = 2e-6f;
  conditions.tsi = 40e-6f;
  conditions.tempIn = 12;
  conditions.presIn = 0;
  conditions.tempOut = 2;
  conditions.presOut = 3000;
  const UncertaintyBudget b = PropagateUncertainty(config.options, conditions, 2350, 2200, config.uncertainty.settings);
  const std::vector<SampleOutput> outputs = CsvOutputs(config.options);
  const std::size_t sources = config.uncertainty.sources.size();
  const std::size_t uAt = 1 + 9 + kResultFields + 2;  // ID, nine values, results, flag, range_flags
  ASSERT_EQ(fields.size(), uAt + kResultFields * (1 + sources)) << line;
  for (std::size_t k = 0; k < kResultFields; ++k) {
    const double factor = DisplayOf(outputs[k]).factor;
    const float u = ReadFloat(fields[uAt + k]);
    EXPECT_EQ(u, static_cast<float>(b.u[outputs[k]] * factor)) << kOutputNames[outputs[k]];
    double sum = 0;
    for (std::size_t i = 0; i < sources; ++i) sum += ReadFloat(fields[uAt + kResultFields + k * sources + i]);
    EXPECT_NEAR(sum, double(u) * u, 1e-5 * double(u) * u) << kOutputNames[outputs[k]];
  }
  // pH at output conditions, an independent bound: TA and TC known to 2
  // umol/kg-SW each move pH by a few thousandths, the constants of Orr et al
  // (2018) by about 0.01 (pK2's 0.015 acts through half of it).
  const float uPhOut = ReadFloat(fields[uAt + 2]);
  EXPECT_GT(uPhOut, 0.005f);
  EXPECT_LT(uPhOut, 0.03f);
}

// A record outside a fit's published range is computed and named: Mucci
// (1983) measured its solubility products from 5 deg C up, the Roy et al
// (1993) K1 and K2 are fitted from S 5; a record inside every range has an
// empty field.
TEST(BatchCsvRange, FitsOutOfRangeAreNamedAndTheRecordComputed) {
  BatchConfig config;
  config.format = OutputFormat::Csv;
  SampleState s;
  const std::pair<const char*, const char*> cases[] = {
      {"in, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n", ""},
      {"cold, 35, 0, 0, 20, 0, 2, 0, 2300, 2100\r\n", "Ksp_out"},
      {"brackish, 4, 0, 0, 20, 0, 10, 0, 1000, 980\r\n", "K1K2_in K1K2_out KSO4_in KSO4_out KB_in KB_out Ksp_in Ksp_out"},
  };
  for (const auto& [record, flags] : cases) {
    std::string line;
    const RecordResult result = FormatRecord(config, Parse(record), s, line);
    const std::vector<std::string> fields = CsvFields(line);
    ASSERT_EQ(fields.size(), 1 + 9 + kResultFields + 2) << line;
    EXPECT_EQ(fields.back(), flags) << record;
    EXPECT_FALSE(result.failed) << record;
    EXPECT_EQ(AnyOutOfRange(result.range), !std::string(flags).empty()) << record;
    EXPECT_FALSE(fields[1 + 9 + 2].empty()) << "pH at output conditions is computed: " << line;
  }
  std::string line;
  const RecordResult cold = FormatRecord(config, Parse("cold, 35, 0, 0, 20, 0, 2, 0, 2300, 2100\r\n"), s, line);
  EXPECT_EQ(RangeWarning(config.options, cold.range),
            "outside the published range of Ksp calcite and aragonite Mucci (1983) (S 5 to 44, t 5 to 40 deg C) at "
            "output conditions; computed all the same");
}

double JsonNumberAt(const std::string& json, const std::string& key) {
  const std::size_t where = json.find("\"" + key + "\": ");
  if (where == std::string::npos) return std::nan("");
  return std::strtod(json.c_str() + where + key.size() + 4, nullptr);
}

// The sample's JSON: the uncertainties of the propagation for the same
// sample, TA's own uncertainty for a given TA (dTA/dTA = 1), and the pK1 and
// pK2 of Lueker et al (2000) at S 35, 25 deg C: 5.8472 and 8.9660 (their
// check values, total scale).
TEST(SampleJsonUncertainty, FieldsAreThePropagatedValues) {
  SampleOptions options;
  options.constantsChoice = kLueker2000;
  TypedSample typed;
  typed.tempIn = 25;
  SampleState s;
  ASSERT_TRUE(ComputeTypedSample(options, typed, s));
  ReportExtras extras;
  extras.uncertainty = ParseOptions({"--constants", "lueker", "--uncertainty", "--u-ta", "2", "--u-tc", "3", "--budget"}).uncertainty;
  extras.budget = PropagateUncertainty(options, s.conditions, GivenValue(options, typed, 1),
                                       GivenValue(options, typed, 2), extras.uncertainty.settings);
  extras.range = SampleFitsOutOfRange(options, s.conditions);
  const std::string json = FormatReportJson(options, ReportSample(options, s), {}, extras);
  EXPECT_NEAR(JsonNumberAt(json, "pk1_in"), 5.8472, 0.00005);
  EXPECT_NEAR(JsonNumberAt(json, "pk2_in"), 8.9660, 0.00005);
  EXPECT_NEAR(JsonNumberAt(json, "u_ta_in"), 2, 1e-4);
  EXPECT_NEAR(JsonNumberAt(json, "u_tc_out"), 3, 1e-4);
  EXPECT_EQ(static_cast<float>(JsonNumberAt(json, "u_ph_out")), static_cast<float>(extras.budget.u[kOutPhOut]));
  EXPECT_EQ(static_cast<float>(JsonNumberAt(json, "u_co3_in")), static_cast<float>(extras.budget.u[kOutCo3] * 1e6));
  EXPECT_TRUE(std::isnan(JsonNumberAt(json, "u_co2_in"))) << "CO2* is not propagated";
  EXPECT_NE(json.find("\"budget\": {\"ta_in\": {\"ta\": "), std::string::npos) << json;
  EXPECT_NE(json.find("\"range_flags\": []"), std::string::npos) << json;
}

}  // namespace
}  // namespace ventiq::cli

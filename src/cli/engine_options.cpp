/*
 * Turns the option text of the command line into the settings of the computation, and words its
 * warnings, failures and display units. The Add functions bind options to text fields; CLI11 fills
 * these while parsing and replaces names by table numbers or spellings. The Resolve functions run
 * after parsing, convert the text and throw UsageError for combinations that contradict each
 * other. ResolveUncertainty needs the SampleOptions already resolved, since the pair and the kind
 * of gas value decide which uncertainties may be given. The remaining functions serve the output:
 * range flags as keys or as a sentence, and uncertainties scaled to the units shown.
 */
#include "cli/engine_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "base/run_error.h"
#include "number_text/format.h"
#include "sample/option_names.h"

namespace ventiq::cli {
namespace {

// A table of names (option_names.h) as CLI11 transforms it: each name to the
// number the engine takes, in any letter case.
template <std::size_t N>
std::map<std::string, std::string> NameMap(const std::array<OptionName, N>& table) {
  // The numbers are kept as text because the option fields are strings. CheckedTransformer accepts
  // a value of the map as well as a name, so the plain number passes too.
  std::map<std::string, std::string> names;
  for (const OptionName& entry : table) names.emplace(std::string(entry.name), std::to_string(entry.value));
  return names;
}

// The scales an option names, each to itself.
std::map<std::string, std::string> ScaleNameMap() {
  // Mapping a name to itself looks idle, but with ignore_case it turns any letter case into the
  // table's spelling before the text is looked up.
  std::map<std::string, std::string> names;
  for (std::size_t i = 0; i < kNamedScales; ++i) {
    names.emplace(std::string(kScaleNames[i].name), std::string(kScaleNames[i].name));
  }
  return names;
}

// "the given pair: 1-6 or ta-tc, ..., ph-fco2; beyond the interactive
// program 7-20 ... or ta-co2, ..., hco3-co3", from the table of names,
// wrapped as the other options' help is.
std::string PairHelp() {
  std::string text = "the given pair: 1-6 or";
  for (const OptionName& entry : kPairNames) {
    // The second group is introduced just before its first pair. The last name of each group gets
    // no comma, as a semicolon or the end of the text follows it.
    if (entry.value == kLastClassicPair + 1) text += "; beyond the interactive program 7-20 (CO2*, HCO3, CO3 given) or";
    text += " " + std::string(entry.name) + (entry.value == kLastPair || entry.value == kLastClassicPair ? "" : ",");
  }
  constexpr std::size_t kWidth = 78;
  std::string wrapped;
  std::size_t lineStart = 0;
  for (std::size_t at = 0; at < text.size();) {
    // Each step takes one word with the blank before it. A break replaces that blank by a newline,
    // so a position in text equals the same position in wrapped, which is why end and lineStart
    // can be compared. With lineStart 0, a word ending at 78 still fits and one ending at 79 moves
    // to the next line. A word is never split, even if longer than the width.
    const std::size_t end = std::min(text.find(' ', at + 1), text.size());
    if (end - lineStart > kWidth && at > lineStart) {
      wrapped += '\n';
      lineStart = wrapped.size();
      ++at;  // the blank becomes the line break
    }
    wrapped.append(text, at, end - at);
    at = end;
  }
  return wrapped;
}

// Empty text means the option was not given. Other text has passed a transformer and is a number
// from a name table, so stoi finds digits to read.
std::int16_t NumberOf(const std::string& text, std::int16_t absent) {
  return text.empty() ? absent : static_cast<std::int16_t>(std::stoi(text));
}

}  // namespace

// CLI11 keeps references to the fields of text, so text must outlive the parse. Each option_text
// puts a short placeholder into the help in place of the full list of accepted names.
void AddEngineOptions(CLI::App& app, EngineOptionText& text, bool pco2Flag) {
  app.add_option("--pair", text.pair, PairHelp())
      ->transform(CLI::CheckedTransformer(NameMap(kPairNames), CLI::ignore_case))
      ->option_text("PAIR");
  // The names map to themselves, so that ResolveEngineOptions can compare the text with the table
  // exactly, whatever case was typed.
  std::map<std::string, std::string> roots;
  for (const NamedRoot& entry : kRootNames) roots.emplace(std::string(entry.name), std::string(entry.name));
  app.add_option("--root", text.root,
                 "of the two solutions of tc-hco3 and ta-co3: high or low pH (default: high for\n"
                 "tc-hco3, low for ta-co3, the ones natural waters have)")
      ->transform(CLI::CheckedTransformer(roots, CLI::ignore_case))
      ->option_text("HIGH|LOW");
  app.add_option("--constants", text.constants,
                 "carbonic acid constants: 1-8 or roy, goyet-poisson, hansson, mehrbach,\n"
                 "hansson-mehrbach, geosecs, peng, freshwater (default roy); beyond the\n"
                 "interactive program 9-12 or lueker (Lueker et al 2000), millero2010\n"
                 "(Millero 2010, its seawater-scale set at every pressure), waters2014\n"
                 "(Waters, Millero and Woosley 2014), sulpis2020 (Sulpis et al 2020)")
      ->transform(CLI::CheckedTransformer(NameMap(kConstantsChoiceNames), CLI::ignore_case))
      ->option_text("SET");
  app.add_option("--kso4", text.kso4, "bisulfate constant: dickson (default) or khoo")
      ->transform(CLI::CheckedTransformer(NameMap(kKso4ChoiceNames), CLI::ignore_case))
      ->option_text("NAME");
  app.add_option("--scale", text.scale,
                 "pH scale: total, seawater, free or nbs (default total; nbs for geosecs and peng)")
      ->transform(CLI::CheckedTransformer(ScaleNameMap(), CLI::ignore_case))
      ->option_text("SCALE");
  app.add_option("--boron", text.boron,
                 "total boron from salinity: uppstrom (Uppstrom 1974, default) or lee\n"
                 "(Lee et al 2010); constants 1-5 and 9-12")
      ->transform(CLI::CheckedTransformer(NameMap(kBoronChoiceNames), CLI::ignore_case))
      ->option_text("NAME");
  app.add_option("--kf", text.kf,
                 "HF dissociation constant: dickson-riley (Dickson and Riley 1979, default)\n"
                 "or perez-fraga (Perez and Fraga 1987)")
      ->transform(CLI::CheckedTransformer(NameMap(kKfChoiceNames), CLI::ignore_case))
      ->option_text("NAME");
  app.add_option("--solver", text.solver,
                 "pH from TA: bracketed (default: Newton's iteration, then a bracketed root\n"
                 "finder on pH 2 to 14 for a solve it does not finish) or classic (the\n"
                 "interactive program's Newton iteration alone, which fails with error 6 on\n"
                 "some river and estuary waters)")
      ->transform(CLI::CheckedTransformer(NameMap(kSolverNames), CLI::ignore_case))
      ->option_text("NAME");
  // A command that passes false has no such option, and text.pco2 keeps the value it came with.
  if (pco2Flag) app.add_flag("--pco2", text.pco2, "the gas values are pCO2 (default fCO2)");
}

// Tests for conflicts look at the text and not at the resolved number: naming a default explicitly
// counts as giving the option, and is refused where the option does not apply.
SampleOptions ResolveEngineOptions(const EngineOptionText& text, InputPair defaultPair) {
  SampleOptions o;
  o.inputPair = NumberOf(text.pair, defaultPair);
  o.constantsChoice = NumberOf(text.constants, kRoy);
  o.kso4Choice = NumberOf(text.kso4, kKso4Dickson);
  o.boronChoice = NumberOf(text.boron, kBoronUppstrom);
  o.kfChoice = NumberOf(text.kf, kKfDicksonRiley);
  o.solver = NumberOf(text.solver, kSolverBracketed);
  o.pco2Given = text.pco2;
  // With no --root given, no entry matches and o.root keeps the default of SampleOptions.
  for (const NamedRoot& entry : kRootNames) {
    if (entry.name == text.root) o.root = entry.root;
  }
  if (!text.root.empty() && !HasTwoSolutions(o.inputPair)) {
    throw UsageError("--root: the pair " + std::string(PairName(o.inputPair)) +
                     " has one solution; tc-hco3 and ta-co3 may have two");
  }
  const std::optional<PhScale> implied = ScaleImpliedBy(o.constantsChoice);
  // Options without meaning for these constants are refused instead of ignored. As --scale is
  // among them, the freshwater case takes the implied scale below.
  if (o.constantsChoice == kFreshwater) {
    if (!text.scale.empty()) throw UsageError("--scale: the freshwater constants have their own pH scale");
    if (!text.kso4.empty()) throw UsageError("--kso4: the freshwater constants take no bisulfate constant");
    if (!text.kf.empty()) throw UsageError("--kf: the freshwater constants take no fluoride constant");
    o.kso4Choice = kKso4Dickson;
  }
  // The scale given comes first, then the one the constants imply, then the default of
  // SampleOptions. A given scale therefore replaces an implied one.
  if (!text.scale.empty()) {
    o.phScale = ScaleNamed(text.scale).value_or(PhScale::Total);
  } else if (implied) {
    o.phScale = *implied;
  }
  // Also refuses an explicit "uppstrom" for these constants, although that is the default choice
  // elsewhere.
  if (!text.boron.empty() && !UsesSeawaterSet(o.constantsChoice)) {
    throw UsageError(o.constantsChoice == kFreshwater
                         ? "--boron: the freshwater constants take no boron"
                         : "--boron: the GEOSECS and Peng constants keep their own total boron (Culkin 1965)");
  }
  return o;
}

// Looks at the constants, boron and fluoride choices alone. The pair, the root and the solver do
// not affect the answer.
bool BeyondInteractiveProgram(const SampleOptions& o) {
  return o.constantsChoice > kLastClassicChoice || o.boronChoice != kBoronUppstrom ||
         o.kfChoice != kKfDicksonRiley;
}

// Two salinity cases get a clearer text than the general one for the same code. The negative case
// is tested first because it holds for every set of constants, while a salinity of exactly 0 is
// singled out only for the GEOSECS and Peng sets.
std::string ComputationFailureText(const SampleOptions& o, float salinity, int code) {
  if (code == kIllegalFunctionCall && salinity < 0) {
    return "a salinity below 0, which no constants take (error 5)";
  }
  if (code == kIllegalFunctionCall && salinity == 0 && UsesGeosecsSet(o.constantsChoice)) {
    return "the GEOSECS and Peng constants need a salinity above 0 (error 5)";
  }
  return RunErrorText(static_cast<std::int16_t>(code));
}

double NumberOption(const std::string& option, const std::string& text) {
  std::size_t consumed = 0;
  const double value = NumberFromText(text, &consumed);
  // Trailing blanks are allowed, anything else after the number is not. "2.5  " has its end at 3
  // and passes with 3 characters consumed; "2.5x" has its end at 4 and is refused. Infinities and
  // NaN are refused as well, so callers get a finite value.
  std::size_t end = text.find_last_not_of(' ');
  end = end == std::string::npos ? 0 : end + 1;
  if (consumed == 0 || consumed < end || !std::isfinite(value)) {
    throw UsageError(option + ": \"" + text + "\" is not a number");
  }
  return value;
}


std::string Shortest(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// ------------------------------------------------------- validity ranges

namespace {

// Calls key(name, "_in" or "_out") for each fit out of range, in order.
template <class Key>
void ForEachRangeFlagKey(const SampleRangeFlags& flags, Key&& key) {
  // The order is that of kAllRangeFlags, with "_in" before "_out" for the same fit. Both functions
  // below use this loop, so the list and the joined text agree.
  for (const FitRangeFlags flag : kAllRangeFlags) {
    if ((flags.atInput & flag) != 0) key(FitRangeFlagName(flag), "_in");
    if ((flags.atOutput & flag) != 0) key(FitRangeFlagName(flag), "_out");
  }
}

}  // namespace

std::vector<std::string> RangeFlagKeys(const SampleRangeFlags& flags) {
  std::vector<std::string> keys;
  ForEachRangeFlagKey(flags, [&](std::string_view name, std::string_view at) {
    keys.push_back(std::string(name) + std::string(at));
  });
  return keys;
}

// Joins the keys with blanks, so that they stay within one cell of a comma-separated row. With no
// flag set nothing is appended, which leaves the cell empty.
void AppendRangeFlagKeys(std::string& out, const SampleRangeFlags& flags) {
  bool first = true;
  ForEachRangeFlagKey(flags, [&](std::string_view name, std::string_view at) {
    if (!first) out.push_back(' ');
    first = false;
    out += name;
    out += at;
  });
}

namespace {

std::string LimitsText(std::string_view what, float low, float high, std::string_view unit) {
  // Two infinite limits mean that the fit has no bound on this quantity, and the empty text tells
  // the caller to leave it out. Equal limits are written once: 35 and 35 give "S 35", while 5 and
  // 45 give "S 5 to 45".
  if (std::isinf(low) && std::isinf(high)) return "";
  std::string text(what);
  text += ' ';
  text += low == high ? Shortest(low) : Shortest(low) + " to " + Shortest(high);
  text += unit;
  return text;
}

}  // namespace

// Names each flagged fit once, with its limits and the conditions at which it was exceeded. The
// caller should have at least one flag set, as the sentence is built around the fits it lists. A
// fit bounded by S 5 to 45 and t 2 to 35, exceeded twice, ends in "(S 5 to 45, t 2 to 35 deg C) at
// input and output conditions".
std::string RangeWarning(const SampleOptions& o, const SampleRangeFlags& flags) {
  const EngineOptions engine = EngineOptionsOf(o);
  std::string text = "outside the published range of ";
  bool first = true;
  for (const FitRangeFlags flag : kAllRangeFlags) {
    const bool in = (flags.atInput & flag) != 0, out = (flags.atOutput & flag) != 0;
    if (!in && !out) continue;
    const std::optional<FitValidity> range = FitValidityOf(engine, flag);
    // Skipped before first is cleared, so a flag without a known range leaves no stray semicolon.
    if (!range) continue;
    if (!first) text += "; ";
    first = false;
    text += range->fit;
    std::string limits = LimitsText("S", range->sMin, range->sMax, "");
    const std::string t = LimitsText("t", range->tMin, range->tMax, " deg C");
    if (!t.empty()) limits += (limits.empty() ? "" : ", ") + t;
    text += " (" + limits + ") at ";
    text += in && out ? "input and output" : in ? "input" : "output";
    text += " conditions";
  }
  return text + "; computed all the same";
}

// ----------------------------------------------------------- uncertainty

void AddUncertaintyOptions(CLI::App& app, UncertaintyText& text) {
  app.add_flag("--uncertainty", text.wanted,
               "propagate standard uncertainties (first order, uncorrelated) to the results:\n"
               "u_ columns (fields)");
  app.add_flag("--budget", text.budget,
               "with --uncertainty: each source's part of the variance of each result");
  // The values stay optional text: ResolveUncertainty must tell an option not given from one given
  // as 0, and it reports a malformed number under the option's own name.
  const auto add = [&](const char* name, std::optional<std::string>& into, const char* what) {
    app.add_option(name, into, what)->option_text("U");
  };
  add("--u-ta", text.ta, "standard uncertainty of TA, umol/kg-SW");
  add("--u-tc", text.tc, "standard uncertainty of TC, umol/kg-SW");
  add("--u-ph", text.ph, "standard uncertainty of the pH");
  add("--u-fco2", text.fco2, "standard uncertainty of fCO2, uatm");
  add("--u-pco2", text.pco2, "standard uncertainty of pCO2, uatm");
  add("--u-co2", text.co2, "standard uncertainty of CO2*, umol/kg-SW");
  add("--u-hco3", text.hco3, "standard uncertainty of HCO3, umol/kg-SW");
  add("--u-co3", text.co3, "standard uncertainty of CO3, umol/kg-SW");
  add("--u-sal", text.sal, "standard uncertainty of the salinity");
  add("--u-t", text.t, "standard uncertainty of the input temperature, deg C");
  add("--u-tp", text.tp, "standard uncertainty of total phosphate, umol/kg-SW");
  add("--u-tsi", text.tsi, "standard uncertainty of total silicate, umol/kg-SW");
  // Unlike the engine options this check has no ignore_case, so the two words must be typed in
  // lower case.
  app.add_option("--u-constants", text.constants,
                 "uncertainties of pK0, pK1, pK2, pKB, pKW, pKspA, pKspC and total boron:\n"
                 "default (Orr et al 2018) or none")
      ->check(CLI::IsMember({"default", "none"}))
      ->option_text("SET");
}

namespace {

// Whether the pair gives the measured quantity.
bool PairGives(InputPair pair, GivenKind quantity) {
  // False for a number that is no pair, whatever kinds are returned for it.
  const std::array<GivenKind, 2> given = GivenKindsOf(pair);
  return IsPair(pair) && (given[0] == quantity || given[1] == quantity);
}

}  // namespace

// Checks run from the general to the particular: options that need --uncertainty, the kind of gas
// value, the numbers themselves, then whether the pair gives the quantity. The first conflict
// found throws, so a malformed number is reported before an option that does not suit the pair.
UncertaintyRequest ResolveUncertainty(const UncertaintyText& text, const SampleOptions& o) {
  struct Given {
    const char* option;
    const std::optional<std::string>* value;
    double* into;
  };
  MeasurementUncertainties m;
  // One row for each option, with its text and the place for its number. The two gas options share
  // m.gas, since a record has one gas value; the checks below make sure that at most one of them
  // is given.
  const std::array<Given, 12> given{{{"--u-ta", &text.ta, &m.ta},
                                     {"--u-tc", &text.tc, &m.tc},
                                     {"--u-ph", &text.ph, &m.ph},
                                     {"--u-fco2", &text.fco2, &m.gas},
                                     {"--u-pco2", &text.pco2, &m.gas},
                                     {"--u-co2", &text.co2, &m.co2},
                                     {"--u-hco3", &text.hco3, &m.hco3},
                                     {"--u-co3", &text.co3, &m.co3},
                                     {"--u-sal", &text.sal, &m.sal},
                                    {"--u-t", &text.t, &m.temp},
                                    {"--u-tp", &text.tp, &m.tp},
                                    {"--u-tsi", &text.tsi, &m.tsi}}};
  UncertaintyRequest request;
  // Without --uncertainty a dependent option is an error and not silently dropped. Otherwise the
  // request goes back as constructed, with no sources listed.
  if (!text.wanted) {
    if (text.budget) throw UsageError("--budget needs --uncertainty");
    for (const Given& g : given) {
      if (g.value->has_value()) throw UsageError(std::string(g.option) + " needs --uncertainty");
    }
    if (!text.constants.empty()) throw UsageError("--u-constants needs --uncertainty");
    return request;
  }
  request.wanted = true;
  request.budget = text.budget;
  if (text.fco2 && text.pco2) throw UsageError("--u-fco2 and --u-pco2: give the one of the gas value");
  if (text.fco2 && o.pco2Given) throw UsageError("--u-fco2: the gas value is pCO2; give --u-pco2");
  if (text.pco2 && !o.pco2Given) throw UsageError("--u-pco2: the gas value is fCO2; give --u-fco2");
  // Options not given leave the initial value of their field in m. Zero is accepted, and the list
  // of sources at the end then passes over it.
  for (const Given& g : given) {
    if (!g.value->has_value()) continue;
    const double u = NumberOption(g.option, **g.value);
    if (u < 0) throw UsageError(std::string(g.option) + ": an uncertainty is not negative");
    *g.into = u;
  }
  // Tests whether the option was given, not its value, so even an uncertainty of 0 is refused for
  // a quantity the pair does not give. Salinity, temperature, phosphate and silicate belong to no
  // pair and are not checked.
  const auto check = [&](const std::optional<std::string>& value, const char* option, GivenKind quantity) {
    if (value && !PairGives(o.inputPair, quantity)) {
      throw UsageError(std::string(option) + ": not a given value of the pair");
    }
  };
  check(text.ta, "--u-ta", GivenKind::Ta);
  check(text.tc, "--u-tc", GivenKind::Tc);
  check(text.ph, "--u-ph", GivenKind::Ph);
  check(text.fco2, "--u-fco2", GivenKind::Gas);
  check(text.pco2, "--u-pco2", GivenKind::Gas);
  check(text.co2, "--u-co2", GivenKind::Co2);
  check(text.hco3, "--u-hco3", GivenKind::Hco3);
  check(text.co3, "--u-co3", GivenKind::Co3);
  // Phosphate and silicate are brought from umol to mol here. The others go to
  // InputUncertaintiesFor in the units of their options.
  m.tp /= kPerMillion;
  m.tsi /= kPerMillion;
  request.settings.inputs = InputUncertaintiesFor(o.inputPair, m);
  // "default" and an option not given both keep the constants' uncertainties that the settings
  // start with.
  if (text.constants == "none") request.settings.constants = kNoConstantUncertainties;
  const std::array<double, kSourceCount> u = SourceUncertainties(request.settings);
  // Only sources with an uncertainty other than zero are listed, in the order of their index.
  // AppendCsvExtras writes the budget fields from this list, so its order is also the order of
  // those columns.
  for (std::size_t i = 0; i < kSourceCount; ++i) {
    if (u[i] != 0) request.sources.push_back(static_cast<UncertaintySource>(i));
  }
  return request;
}

// The factor takes a result from the engine's unit to the one shown. Outputs not named here count
// as concentrations, so a new output without a unit, or with another one, needs a case of its own.
OutputDisplay DisplayOf(SampleOutput output) {
  switch (output) {
    case kOutPh:
    case kOutPhOut:
    case kOutRevelle:
    case kOutRevelleOut:
    case kOutOmegaCa:
    case kOutOmegaCaOut:
    case kOutOmegaAr:
    case kOutOmegaArOut: return {1.0, ""};
    case kOutFco2:
    case kOutFco2Out:
    case kOutPco2:
    case kOutPco2Out: return {kPerMillion, "uatm"};
    case kOutXco2:
    case kOutXco2Out: return {kPerMillion, "ppm"};
    default: return {kPerMillion, "umol/kg-SW"};
  }
}

float DisplayedU(const UncertaintyBudget& b, SampleOutput output) {
  // The product is formed in double and narrowed once at the end.
  return static_cast<float>(b.u[output] * DisplayOf(output).factor);
}

float DisplayedPart(const UncertaintyBudget& b, SampleOutput output, UncertaintySource source) {
  // A variance is in the square of the unit, so the factor applies twice. With a factor of a
  // million, an uncertainty of 0.000002 is shown as 2 and its variance of 4e-12 as 4, which keeps
  // the parts comparable with the square of DisplayedU.
  const double factor = DisplayOf(output).factor;
  return static_cast<float>(b.variance[output][source] * factor * factor);
}

}  // namespace ventiq::cli

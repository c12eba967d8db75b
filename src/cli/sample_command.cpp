/*
 * Runs one typed sample through the sample road and writes its report as a text table or as one
 * line of JSON. Typed doubles become singles, and concentrations go from millionths to whole
 * units, before anything is computed. Both writers take names, sensitivity values and
 * uncertainties from the same helpers, so a quantity reads the same in either form. In those
 * helpers NaN means "no value"; the table shows it as a dash and the JSON as null.
 */
#include "cli/sample_command.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "sample/option_names.h"
#include "sample/sample_columns.h"

namespace ventiq::cli {
namespace {

// The names of the stepped inputs and what each row is per.
struct StepName {
  // Both views point at string literals, so a StepName can be copied and kept without owning
  // anything.
  std::string_view name, per;
};
// Only the gas step depends on pco2. The return after the switch is reached just for a value
// outside the listed steps and gives two empty names.
StepName NameOf(SensitivityStep step, bool pco2) {
  switch (step) {
    case SensitivityStep::Ta: return {"ta", "1 umol/kg in TA"};
    case SensitivityStep::Tc: return {"tc", "1 umol/kg in TC"};
    case SensitivityStep::Ph: return {"ph", ".001 in input pH"};
    case SensitivityStep::Fco2: return pco2 ? StepName{"pco2", "1 uatm in input pCO2"} : StepName{"fco2", "1 uatm in input fCO2"};
    case SensitivityStep::Salinity: return {"sal", "1 in salinity"};
    case SensitivityStep::Temperature: return {"t_in", "1 deg C in input T"};
    case SensitivityStep::Pressure: return {"p_in", "100 dbar in input P"};
    case SensitivityStep::K0: return {"k0", "1% K0"};
    case SensitivityStep::K1: return {"k1", "1% K1 at input T, P"};
    case SensitivityStep::K2: return {"k2", "1% K2 at input T, P"};
  }
  return {};
}

// Names the input side only; RowColumnNames adds the names of the output columns.
std::string ColumnName(SensitivityColumn column, bool pco2) {
  switch (column) {
    case SensitivityColumn::Ta: return "ta_in";
    case SensitivityColumn::Tc: return "tc_in";
    case SensitivityColumn::Ph: return "ph_in";
    case SensitivityColumn::Gas: return pco2 ? "pco2_in" : "fco2_in";
  }
  return "";
}

// The four values of a row as the page prints them; NaN where it prints none.
std::array<float, 4> RowValues(const SampleOptions& o, const SensitivityRow& row) {
  // The pair decides which two parameters are the computed ones, and each brings its own unit
  // factor; the factor of the step applies to the whole row.
  const SensitivityPlan& plan = SensitivityPlanFor(o.inputPair);
  const double rowFactor = SensitivityRowFactor(row.step);
  const float none = std::nanf("");
  std::array<float, 4> values{SensitivityPrinted(row.in1, SensitivityColumnFactor(plan.column1), rowFactor),
                              SensitivityPrinted(row.in2, SensitivityColumnFactor(plan.column2), rowFactor),
                              none, none};
  // A row with output values keeps its first column even for the K0 step; the blanking below is
  // for a K0 row without them.
  if (row.hasOutput) {
    values[2] = SensitivityPrinted(row.phOut, 1.0, rowFactor);
    // The gas value is scaled by a million to micro units, whereas pH above needs no conversion
    // and takes 1.
    values[3] = SensitivityPrinted(row.gasOut, 1000000.0, rowFactor);
  } else if (row.step == SensitivityStep::K0) {
    values[0] = none;  // the page shows the change of the gas alone
  }
  return values;
}

// The row's columns: the two parameters computed at input conditions, then
// pH and the gas value at output conditions where the sample has them.
std::size_t RowColumns(const ReportExtras& extras) { return extras.outputConditions ? 4 : 2; }

// The order must match RowValues, since the writers pair names and values by index and cut both at
// RowColumns.
std::array<std::string, 4> RowColumnNames(const SampleOptions& o) {
  const SensitivityPlan& plan = SensitivityPlanFor(o.inputPair);
  return {ColumnName(plan.column1, o.pco2Given), ColumnName(plan.column2, o.pco2Given), "ph_out",
          o.pco2Given ? "pco2_out" : "fco2_out"};
}

std::string ValueText(float value) { return std::isnan(value) ? std::string("-") : Shortest(value); }

// The uncertainty of a quantity at one of the conditions (0 input, 1 output);
// NaN where the report shows no value or the propagation gave none.
float UncertaintyAt(const ReportExtras& extras, const ReportQuantity& q, float value, int at) {
  // PropagatedAs gives the input output first and the output one second, so the condition number
  // serves directly as the index. Testing the value as well keeps an uncertainty from appearing
  // beside a quantity that has no value of its own.
  const auto outputs = PropagatedAs(q);
  if (!outputs || std::isnan(value)) return std::nanf("");
  return DisplayedU(extras.budget, (*outputs)[static_cast<std::size_t>(at)]);
}

// Follows the same rules as UncertaintyAt, but gives one source's share of the variance, so its
// unit is that of the quantity squared.
float PartAt(const ReportExtras& extras, const ReportQuantity& q, float value, int at, UncertaintySource source) {
  const auto outputs = PropagatedAs(q);
  if (!outputs || std::isnan(value)) return std::nanf("");
  return DisplayedPart(extras.budget, (*outputs)[static_cast<std::size_t>(at)], source);
}

}  // namespace

// Scans kOutputPlaces for the entries that refer to the quantity of this name and keeps one for
// each condition. The index of an entry is cast to SampleOutput, so the table must stay in the
// order of that enum. A quantity without an input entry gives nullopt, and the writers then leave
// it out of the budget.
std::optional<std::array<SampleOutput, 2>> PropagatedAs(const ReportQuantity& q) {
  std::optional<SampleOutput> in, out;
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    const OutputPlace& place = kOutputPlaces[j];
    if (kReportQuantities[place.quantity].name == q.name) (place.atOutput ? out : in) = static_cast<SampleOutput>(j);
  }
  // For TA only the input entry is found, so the result holds that output twice and callers can
  // index either condition without a special case.
  if (!in) return std::nullopt;
  // TA and TC, the same at both conditions, are propagated at input conditions only.
  return std::array<SampleOutput, 2>{*in, out.value_or(*in)};
}

namespace {

// The typed value of a kind, in the display units (umol/kg-SW, pH, uatm).
double TypedValue(const TypedSample& typed, GivenKind kind) {
  switch (kind) {
    case GivenKind::Ta: return typed.ta;
    case GivenKind::Tc: return typed.tc;
    case GivenKind::Ph: return typed.ph;
    case GivenKind::Gas: return typed.gas;
    case GivenKind::Co2: return typed.co2;
    case GivenKind::Hco3: return typed.hco3;
    case GivenKind::Co3: return typed.co3;
  }
  return 0;
}

}  // namespace

// A which of 1 means the first value of the pair and any other number the second. For the pair of
// TA and TC, 1 gives typed.ta and 2 gives typed.tc, still in display units and only narrowed to a
// single.
float GivenValue(const SampleOptions& o, const TypedSample& typed, int which) {
  return static_cast<float>(TypedValue(typed, GivenKindsOf(o.inputPair)[which == 1 ? 0 : 1]));
}

// Passes on only whether the values were typed, so an output temperature typed as 0 counts as
// asked for.
bool OutputConditionsAsked(const TypedSample& typed) {
  return ventiq::OutputConditionsAsked(typed.tempOut.has_value(), typed.presOut.has_value());
}

OutputConditions OutputConditionsOf(const TypedSample& typed) {
  // An absent value stays absent instead of turning into 0, which would be a real temperature or
  // pressure.
  const auto stored = [](const std::optional<double>& value) {
    return value ? std::optional<float>(StoreSingle(*value)) : std::nullopt;
  };
  return ventiq::OutputConditionsOf(stored(typed.tempOut), stored(typed.presOut), StoreSingle(typed.tempIn),
                            StoreSingle(typed.presIn));
}

// Returns true only when the road reports Computed, and the results are then in s. A run error is
// not caught here, so the caller has to handle it apart from the false of a sample without a
// solution.
bool ComputeTypedSample(const SampleOptions& o, const TypedSample& typed, SampleState& s) {
  SampleConditions c;
  c.sal = StoreSingle(typed.sal);
  // TP and TSi are typed in umol/kg-SW but computed in mol/kg-SW: 0.5 becomes 0.0000005.
  c.tp = StoreQuotient(typed.tp, kPerMillion);
  c.tsi = StoreQuotient(typed.tsi, kPerMillion);
  c.tempIn = StoreSingle(typed.tempIn);
  c.presIn = StoreSingle(typed.presIn);
  const OutputConditions out = OutputConditionsOf(typed);
  c.tempOut = out.temp;
  c.presOut = out.pres;
  // Runs after all the conditions are filled in, so that the rules for the chosen constants see
  // the complete set before the road does.
  ApplyFormRules(o.constantsChoice, c);
  // The given values as the prompts store them (each typed concentration and
  // the pH stored, whatever the pair; the gas value when the pair has one).
  const auto given = [&] {
    // These conversions happen when the road calls the lambda, not when it is defined, so they
    // keep their place among the road's own steps.
    const float ta = StoreQuotient(typed.ta, kPerMillion), tc = StoreQuotient(typed.tc, kPerMillion);
    const float ph = StoreSingle(typed.ph);
    const auto value = [&](GivenKind kind) {
      switch (kind) {
        case GivenKind::Ta: return ta;
        case GivenKind::Tc: return tc;
        case GivenKind::Ph: return ph;
        case GivenKind::Gas: return StoreQuotient(typed.gas, kPerMillion);
        case GivenKind::Co2: return StoreQuotient(typed.co2, kPerMillion);
        case GivenKind::Hco3: return StoreQuotient(typed.hco3, kPerMillion);
        case GivenKind::Co3: return StoreQuotient(typed.co3, kPerMillion);
      }
      return 0.0f;
    };
    // The kinds come in the order of the pair, and SetGivenValues receives the two values in that
    // same order; swapping them would give one parameter the other's value.
    const std::array<GivenKind, 2> kinds = GivenKindsOf(o.inputPair);
    SetGivenValues(o, s, value(kinds[0]), value(kinds[1]));
  };
  // The callback after the input solve is empty because nothing here needs to know that moment,
  // unlike the batch records, which save the two solved parameters there.
  return RunSampleRoad(o, c, s, given, [] {}) == SampleOutcome::Computed;
}

// Builds up to three tables in one string: the quantities, the variance budget and the
// sensitivities. Each piece is formatted into a small buffer and appended, so the field widths of
// a heading and of its rows have to be changed together.
std::string FormatReportTable(const SampleOptions& o, const SampleReport& report,
                              const SensitivityReport& sensitivities, const ReportExtras& extras) {
  std::string out;
  // Holds one piece at a time, not a whole row; snprintf cuts a longer piece off instead of
  // writing past the end.
  char line[160];
  const bool withU = extras.uncertainty.wanted;
  const bool withOut = extras.outputConditions;
  const int conditions = withOut ? 2 : 1;
  std::snprintf(line, sizeof line, "%-16s %-11s %15s", "quantity", "unit", "input");
  out += line;
  if (withOut) {
    std::snprintf(line, sizeof line, " %15s", "output");
    out += line;
  }
  if (withU) {
    std::snprintf(line, sizeof line, " %15s", "u input");
    out += line;
    if (withOut) {
      std::snprintf(line, sizeof line, " %15s", "u output");
      out += line;
    }
  }
  out += '\n';
  for (const ReportQuantity& q : kReportQuantities) {
    // The member pointer picks the same field from both reports. The output value is read in any
    // case but shown only when conditions is 2.
    const std::array<float, 2> values{report.in.*q.member, report.out.*q.member};
    // The names are string views, which need not end in a null character, so the precision passes
    // their length to snprintf.
    std::snprintf(line, sizeof line, "%-16.*s %-11.*s", static_cast<int>(q.name.size()), q.name.data(),
                  static_cast<int>(q.unit.size()), q.unit.data());
    out += line;
    for (int at = 0; at < conditions; ++at) {
      std::snprintf(line, sizeof line, " %15s", ValueText(values[static_cast<std::size_t>(at)]).c_str());
      out += line;
    }
    if (withU) {
      for (int at = 0; at < conditions; ++at) {
        // The value goes along with the quantity so that a dash in the value column also gives a
        // dash in the uncertainty column.
        std::snprintf(line, sizeof line, " %15s",
                      ValueText(UncertaintyAt(extras, q, values[static_cast<std::size_t>(at)], at)).c_str());
        out += line;
      }
    }
    out += '\n';
  }
  // The unit is left blank and the pH stands in the input column; there is no counterpart at
  // output conditions.
  if (HasTwoSolutions(o.inputPair)) {
    std::snprintf(line, sizeof line, "%-16s %-11s %15s\n", "other_root_ph", "",
                  ValueText(report.otherRootPh).c_str());
    out += line;
  }
  if (AnyOutOfRange(extras.range)) {
    // Padded to 16 characters, the width of the name column. The line appears only when a fit is
    // out of range, while the JSON has its key in every report.
    out += "range_flags     ";
    for (const std::string& key : RangeFlagKeys(extras.range)) out += " " + key;
    out += '\n';
  }
  // One row for each propagated quantity, with the input rows before the output rows, and one
  // column for each source. The parts are variances: a source that alone gives an uncertainty of 2
  // umol/kg-SW shows as 4.
  if (withU && extras.uncertainty.budget) {
    out += "\nbudget: the part of the variance of each quantity from each source, in its unit squared\n";
    std::snprintf(line, sizeof line, "%-20s", "quantity");
    out += line;
    for (const UncertaintySource source : extras.uncertainty.sources) {
      const std::string_view name = SourceName(o, source);
      std::snprintf(line, sizeof line, " %13.*s", static_cast<int>(name.size()), name.data());
      out += line;
    }
    out += '\n';
    for (int at = 0; at < conditions; ++at) {
      for (const ReportQuantity& q : kReportQuantities) {
        // Skipped here so that the budget has no rows made up of dashes alone for quantities the
        // propagation does not cover.
        if (!PropagatedAs(q)) continue;
        const float value = at == 0 ? report.in.*q.member : report.out.*q.member;
        const std::string name = QuantityName(q, at != 0);
        std::snprintf(line, sizeof line, "%-20s", name.c_str());
        out += line;
        for (const UncertaintySource source : extras.uncertainty.sources) {
          std::snprintf(line, sizeof line, " %13s", ValueText(PartAt(extras, q, value, at, source)).c_str());
          out += line;
        }
        out += '\n';
      }
    }
  }
  if (!sensitivities.wanted) return out;
  const std::array<std::string, 4> names = RowColumnNames(o);
  const std::size_t columns = RowColumns(extras);
  std::snprintf(line, sizeof line, "\n%-6s %-22s", "change", "per");
  out += line;
  // Names and values both have four entries; the loop ends after two when there are no output
  // conditions, which leaves out pH and the gas value there.
  for (std::size_t k = 0; k < columns; ++k) {
    std::snprintf(line, sizeof line, " %15s", names[k].c_str());
    out += line;
  }
  out += '\n';
  for (const SensitivityRow& row : sensitivities.rows) {
    const StepName step = NameOf(row.step, o.pco2Given);
    const std::array<float, 4> v = RowValues(o, row);
    std::snprintf(line, sizeof line, "%-6.*s %-22.*s", static_cast<int>(step.name.size()), step.name.data(),
                  static_cast<int>(step.per.size()), step.per.data());
    out += line;
    for (std::size_t k = 0; k < columns; ++k) {
      std::snprintf(line, sizeof line, " %15s", ValueText(v[k]).c_str());
      out += line;
    }
    out += '\n';
  }
  return out;
}

namespace {

// The document of --json: the library's object that keeps its keys in the
// order written, with single-precision numbers, so that a value is the very
// single of the report.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// NaN has to become null at this point, because WriteJson sends each float to Shortest and JSON
// has no way to write NaN.
Json Number(float value) { return std::isnan(value) ? Json(nullptr) : Json(value); }

// Writes the document on one line as the command has always written it:
// ", " and ": " between the items, and each number as the shortest text that
// reads back as the same single (the library's own dump writes no blanks,
// 2300 as 2300.0 and 1e-04 as 0.0001); the keys, texts, integers and nulls
// as the library writes them.
void WriteJson(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      // Empty for the first item and ", " from then on, so no comma is left before the closing
      // brace.
      const char* separator = "";
      for (const auto& [key, item] : value.items()) {
        out += separator;
        // The key goes through the library as a JSON string, which adds the quotes and escapes
        // what needs escaping.
        out += Json(key).dump();
        out += ": ";
        WriteJson(item, out);
        separator = ", ";
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      const char* separator = "";
      for (const Json& item : value) {
        out += separator;
        WriteJson(item, out);
        separator = ", ";
      }
      out += ']';
      return;
    }
    // Only floats are diverted from the library's own dump; integers also reach the default branch
    // and keep its form.
    case Json::value_t::number_float: out += Shortest(value.get<float>()); return;
    default: out += value.dump(); return;
  }
}

// The options that shaped the numbers, first in every object.
Json OptionsJson(const SampleOptions& o) {
  // Keys come out in the order they are first assigned, so moving a line here moves the key in the
  // output. The root is written only for pairs with two solutions, as it has no meaning for the
  // others.
  Json doc = Json::object();
  doc["pair"] = o.inputPair;
  if (HasTwoSolutions(o.inputPair)) doc["root"] = TakenRoot(o) == RootChoice::High ? "high" : "low";
  doc["constants"] = o.constantsChoice;
  doc["kso4"] = o.kso4Choice;
  doc["boron"] = o.boronChoice;
  doc["kf"] = o.kfChoice;
  doc["scale"] = std::string(NameOfScale(o.phScale));
  doc["gas"] = o.pco2Given ? "pCO2" : "fCO2";
  return doc;
}

// Adds the newline that ends the document; line breaks inside texts are escaped by the library, so
// the whole object stays on one line.
std::string Written(const Json& doc) {
  std::string out;
  WriteJson(doc, out);
  out += '\n';
  return out;
}

}  // namespace

// Assigns the keys in their output order: options, quantities, uncertainties, budget, range flags,
// sensitivities. FormatFailureJson repeats this sequence with nulls, so a key added, renamed or
// moved here needs the same change there.
std::string FormatReportJson(const SampleOptions& o, const SampleReport& report,
                             const SensitivityReport& sensitivities, const ReportExtras& extras) {
  Json doc = OptionsJson(o);
  // Holds pointers into the caller's report instead of copies; they are used only within this
  // call.
  const std::array<std::pair<std::string_view, const ConditionReport*>, 2> conditions{
      {{kConditionSuffixes[0], &report.in}, {kConditionSuffixes[1], &report.out}}};
  const int kept = extras.outputConditions ? 2 : 1;
  for (int at = 0; at < kept; ++at) {
    const ConditionReport& values = *conditions[static_cast<std::size_t>(at)].second;
    for (const ReportQuantity& q : kReportQuantities) doc[QuantityName(q, at != 0)] = Number(values.*q.member);
  }
  if (HasTwoSolutions(o.inputPair)) doc[std::string(kOtherRootName)] = Number(report.otherRootPh);
  const bool withBudget = extras.uncertainty.wanted && extras.uncertainty.budget;
  if (extras.uncertainty.wanted) {
    for (int at = 0; at < kept; ++at) {
      const auto& [suffix, values] = conditions[static_cast<std::size_t>(at)];
      for (const ReportQuantity& q : kReportQuantities) {
        // A quantity that is not propagated gets no key at all, whereas a propagated one without a
        // value gets its key with null.
        if (!PropagatedAs(q)) continue;
        doc["u_" + std::string(q.name) + std::string(suffix)] = Number(UncertaintyAt(extras, q, values->*q.member, at));
      }
    }
  }
  if (withBudget) {
    // Nested two deep: quantity with its condition suffix, then source, then the part. With no
    // sources of nonzero uncertainty each quantity holds an empty object.
    Json budget = Json::object();
    for (int at = 0; at < kept; ++at) {
      const auto& [suffix, values] = conditions[static_cast<std::size_t>(at)];
      for (const ReportQuantity& q : kReportQuantities) {
        if (!PropagatedAs(q)) continue;
        Json parts = Json::object();
        for (const UncertaintySource source : extras.uncertainty.sources) {
          parts[std::string(SourceName(o, source))] = Number(PartAt(extras, q, values->*q.member, at, source));
        }
        budget[std::string(q.name) + std::string(suffix)] = std::move(parts);
      }
    }
    doc["budget"] = std::move(budget);
  }
  // Written even when all fits are in range, as an empty array.
  doc["range_flags"] = RangeFlagKeys(extras.range);
  if (sensitivities.wanted) {
    const std::array<std::string, 4> names = RowColumnNames(o);
    Json rows = Json::array();
    for (const SensitivityRow& row : sensitivities.rows) {
      const StepName step = NameOf(row.step, o.pco2Given);
      const std::array<float, 4> v = RowValues(o, row);
      Json entry = Json::object();
      entry["change"] = std::string(step.name);
      entry["per"] = std::string(step.per);
      // Entries are limited by the same column count as in the table, and a value the row does not
      // have is written as null.
      for (std::size_t i = 0; i < RowColumns(extras); ++i) entry[names[i]] = Number(v[i]);
      rows.push_back(std::move(entry));
    }
    doc["sensitivities"] = std::move(rows);
  }
  return Written(doc);
}

// Writes the object for a sample that could not be computed: the options, the error code and
// message, then the keys of a normal report with null for each value. A reader can thus expect the
// same fields whether or not the computation succeeded.
std::string FormatFailureJson(const SampleOptions& o, const ReportExtras& extras, bool withSensitivities,
                              int code, std::string_view message) {
  Json doc = OptionsJson(o);
  doc["error"] = code;
  doc["message"] = std::string(message);
  // False stands for input and true for output conditions, in the order FormatReportJson writes
  // them.
  const std::vector<bool> kept = extras.outputConditions ? std::vector<bool>{false, true} : std::vector<bool>{false};
  for (const bool atOutput : kept) {
    for (const ReportQuantity& q : kReportQuantities) doc[QuantityName(q, atOutput)] = nullptr;
  }
  if (HasTwoSolutions(o.inputPair)) doc[std::string(kOtherRootName)] = nullptr;
  if (extras.uncertainty.wanted) {
    for (const bool atOutput : kept) {
      for (const ReportQuantity& q : kReportQuantities) {
        if (PropagatedAs(q)) doc["u_" + QuantityName(q, atOutput)] = nullptr;
      }
    }
    if (extras.uncertainty.budget) doc["budget"] = nullptr;
  }
  // Null here differs from the empty array of a computed sample: the ranges were not reported,
  // rather than found to be kept.
  doc["range_flags"] = nullptr;
  // There is no sensitivity report to consult after a failure, so the caller says whether one was
  // asked for.
  if (withSensitivities) doc["sensitivities"] = nullptr;
  return Written(doc);
}

}  // namespace ventiq::cli

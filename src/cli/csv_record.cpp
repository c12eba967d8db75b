#include "cli/csv_record.h"

#include <cmath>

#include "records/delimited_table.h"
#include "records/result_line.h"

namespace ventiq::cli {
namespace {

// A text field of RFC 4180: quoted when it holds a comma, a quote or a line end.
void AppendCsvText(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
  } else {
    AppendQuotedCell(out, text);
  }
}

// The values through the fields of a classic picture, each after a comma,
// without padding and without the overflow marker: the same rounding, a
// value too wide written in full.
void AppendCsvValues(std::string& out, const ParsedPicture& picture, std::span<const float> values) {
  picture.FormatFieldsTrimmed(out, values, ',');
}

// The pH of the solution not taken, for a pair with two (empty where there
// is none), after the parameters at input conditions.
void AppendOtherRoot(std::string& out, const SampleOptions& o, const SampleState& s) {
  if (!HasTwoSolutions(o.inputPair)) return;
  static const ParsedPicture kOtherRootPicture(" #.####, ");
  if (s.otherRoot) {
    AppendCsvValues(out, kOtherRootPicture, std::span<const float>(&s.otherRootPh, 1));
  } else {
    out.push_back(',');
  }
}

// The result fields of a record: the pair's at input conditions, the other
// solution's pH where the pair may have two, and the ten after them.
int ResultFieldCount(InputPair pair) {
  return PairFieldCount(pair) + (HasTwoSolutions(pair) ? 1 : 0) + kTailFields;
}

void AppendCsvRepeated(std::string& out, std::string_view field, int count) {
  for (int i = 0; i < count; ++i) {
    out.push_back(',');
    out += field;
  }
}

std::string_view UnitOf(std::string_view label) {
  if (label.starts_with("TA") || label.starts_with("TC") || label.starts_with("HCO3") || label.starts_with("CO3") ||
      label.starts_with("CO2")) {
    return "umol/kg-SW";
  }
  if (label.starts_with("fCO2") || label.starts_with("pCO2")) return "uatm";
  return "";
}

}  // namespace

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

void AppendCsv(const BatchConfig& c, const Computation& r, const SampleState& s, std::string& out) {
  switch (r.outcome) {
    case Outcome::Computed:
      AppendCsvValues(out, ParsedPairPicture(c.options.inputPair), PairValues(c.options, s.input).Used());
      AppendOtherRoot(out, c.options, s);
      AppendCsvValues(out, ParsedTailPicture(), TailValues(c.options, s));
      break;
    case Outcome::NoSolution: AppendCsvRepeated(out, "-999", ResultFieldCount(c.options.inputPair)); break;
    case Outcome::GivenMissing:
    case Outcome::Refused:
    case Outcome::FailedBeforePair: AppendCsvRepeated(out, "", ResultFieldCount(c.options.inputPair)); break;
    case Outcome::FailedAfterPair:
      AppendCsvValues(out, ParsedPairPicture(c.options.inputPair), PairValues(c.options, r.justSolved).Used());
      AppendOtherRoot(out, c.options, s);
      AppendCsvRepeated(out, "", kTailFields);
      break;
  }
  if (c.flag) {
    out.push_back(',');
    FormatCompact(out, r.outcome == Outcome::NoSolution ? kNoSolution : r.flag);
  }
}

void AppendCsvExtras(const BatchConfig& c, SampleRangeFlags range, const UncertaintyBudget* budget,
                     std::string& out) {
  out.push_back(',');
  AppendRangeFlagKeys(out, range);
  const UncertaintyRequest& u = c.uncertainty;
  if (!u.wanted) return;
  const std::vector<SampleOutput> outputs = CsvOutputs(c.options);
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

std::vector<SampleOutput> CsvOutputs(const SampleOptions& o) {
  const SampleOutput gas = o.pco2Given ? kOutPco2 : kOutFco2;
  const SampleOutput gasOut = o.pco2Given ? kOutPco2Out : kOutFco2Out;
  std::vector<SampleOutput> outputs;
  switch (o.inputPair) {
    case kPairTaTc: outputs = {kOutPh, gas}; break;
    case kPairTaPh: outputs = {kOutTc, gas}; break;
    case kPairTaFco2: outputs = {kOutTc, kOutPh}; break;
    case kPairTcPh: outputs = {kOutTa, gas}; break;
    case kPairTcFco2: outputs = {kOutTa, kOutPh}; break;
    case kPairPhFco2: outputs = {kOutTa, kOutTc}; break;
    default: {
      // Those of TA, TC, pH and the gas value the pair does not give.
      const std::array<GivenKind, 2> given = GivenKindsOf(o.inputPair);
      const std::pair<GivenKind, SampleOutput> computed[] = {
          {GivenKind::Ta, kOutTa}, {GivenKind::Tc, kOutTc}, {GivenKind::Ph, kOutPh}, {GivenKind::Gas, gas}};
      for (const auto& [kind, output] : computed) {
        if (given[0] != kind && given[1] != kind) outputs.push_back(output);
      }
    }
  }
  outputs.insert(outputs.end(), {kOutPhOut, gasOut, kOutOmegaCa, kOutOmegaAr, kOutOmegaCaOut, kOutOmegaArOut,
                                 kOutHco3, kOutCo3, kOutHco3Out, kOutCo3Out});
  return outputs;
}

}  // namespace ventiq::cli

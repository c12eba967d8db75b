#include "cli/sample_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ventiq::cli {
namespace {

constexpr double kMicro = 1000000.0;  // umol/kg-SW to mol/kg-SW, uatm to atm

// A typed value in display units, stored as the prompts store it.
float Stored(double typed, double factor) { return static_cast<float>(typed / factor); }

// The shortest text that reads back as the same single.
std::string Shortest(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string_view ScaleLabel(PhScale scale) {
  switch (scale) {
    case PhScale::Total: return "total";
    case PhScale::Seawater: return "seawater";
    case PhScale::Free: return "free";
    case PhScale::Nbs: return "nbs";
    case PhScale::Fresh: return "fresh";
  }
  return "";
}

// The names of the stepped inputs and what each row is per.
struct StepName {
  std::string_view name, per;
};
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
  const SensitivityPlan& plan = SensitivityPlanFor(o.inputPair);
  const double rowFactor = SensitivityRowFactor(row.step);
  const float none = std::nanf("");
  std::array<float, 4> values{SensitivityPrinted(row.in1, SensitivityColumnFactor(plan.column1), rowFactor),
                              SensitivityPrinted(row.in2, SensitivityColumnFactor(plan.column2), rowFactor),
                              none, none};
  if (row.hasOutput) {
    values[2] = SensitivityPrinted(row.phOut, 1.0, rowFactor);
    values[3] = SensitivityPrinted(row.gasOut, 1000000.0, rowFactor);
  } else if (row.step == SensitivityStep::K0) {
    values[0] = none;  // the page shows the change of the gas alone
  }
  return values;
}

std::array<std::string, 4> RowColumnNames(const SampleOptions& o) {
  const SensitivityPlan& plan = SensitivityPlanFor(o.inputPair);
  return {ColumnName(plan.column1, o.pco2Given), ColumnName(plan.column2, o.pco2Given), "ph_out",
          o.pco2Given ? "pco2_out" : "fco2_out"};
}

std::string ValueText(float value) { return std::isnan(value) ? std::string("-") : Shortest(value); }

}  // namespace

bool ComputeTypedSample(const SampleOptions& o, const TypedSample& typed, SampleState& s) {
  const RunDirectly step;
  SampleConditions& c = s.conditions;
  c.sal = Stored(typed.sal, 1);
  c.tp = Stored(typed.tp, kMicro);
  c.tsi = Stored(typed.tsi, kMicro);
  if (o.constantsChoice == kFreshwater) c.sal = c.tp = c.tsi = 0;
  if (o.constantsChoice == kGeosecs) c.tp = c.tsi = 0;
  c.tempIn = Stored(typed.tempIn, 1);
  c.presIn = Stored(typed.presIn, 1);
  c.tempOut = Stored(typed.tempOut, 1);
  c.presOut = Stored(typed.presOut, 1);

  SetNutrientTotals(s);
  SetInputConditions(s);
  ComputeConstantsNow(o, s);
  const auto gas = [&] {
    if (o.pco2Given) {
      s.workPco2 = Stored(typed.gas, kMicro);
      Fco2FromPco2(s);
    } else {
      s.workFco2 = Stored(typed.gas, kMicro);
      Pco2FromFco2(s);
    }
  };
  const float ta = Stored(typed.ta, kMicro), tc = Stored(typed.tc, kMicro), ph = Stored(typed.ph, 1);
  switch (o.inputPair) {
    case kPairTaTc: s.input.ta = ta; s.input.tc = tc; break;
    case kPairTaPh: s.input.ta = ta; s.workPh = ph; break;
    case kPairTaFco2: s.input.ta = ta; gas(); break;
    case kPairTcPh: s.input.tc = tc; s.workPh = ph; break;
    case kPairTcFco2: s.input.tc = tc; gas(); break;
    case kPairPhFco2: s.workPh = ph; gas(); break;
    default: break;
  }
  if (!SolveGivenPair(o, s, step)) return false;
  DeriveAtInput(o, s, step);
  SolveAtOutput(o, s, step);
  return true;
}

std::string FormatReportTable(const SampleOptions& o, const SampleReport& report,
                              const SensitivityReport& sensitivities) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%-16s %-11s %15s %15s\n", "quantity", "unit", "input", "output");
  out += line;
  for (const ReportQuantity& q : kReportQuantities) {
    const float in = report.in.*q.member, outValue = report.out.*q.member;
    std::snprintf(line, sizeof line, "%-16.*s %-11.*s %15s %15s\n", static_cast<int>(q.name.size()), q.name.data(),
                  static_cast<int>(q.unit.size()), q.unit.data(), std::isnan(in) ? "-" : Shortest(in).c_str(),
                  std::isnan(outValue) ? "-" : Shortest(outValue).c_str());
    out += line;
  }
  if (!sensitivities.wanted) return out;
  const std::array<std::string, 4> names = RowColumnNames(o);
  std::snprintf(line, sizeof line, "\n%-6s %-22s %15s %15s %15s %15s\n", "change", "per", names[0].c_str(),
                names[1].c_str(), names[2].c_str(), names[3].c_str());
  out += line;
  for (const SensitivityRow& row : sensitivities.rows) {
    const StepName step = NameOf(row.step, o.pco2Given);
    const std::array<float, 4> v = RowValues(o, row);
    std::snprintf(line, sizeof line, "%-6.*s %-22.*s %15s %15s %15s %15s\n", static_cast<int>(step.name.size()),
                  step.name.data(), static_cast<int>(step.per.size()), step.per.data(), ValueText(v[0]).c_str(),
                  ValueText(v[1]).c_str(), ValueText(v[2]).c_str(), ValueText(v[3]).c_str());
    out += line;
  }
  return out;
}

std::string FormatReportJson(const SampleOptions& o, const SampleReport& report,
                             const SensitivityReport& sensitivities) {
  std::string out = "{\"pair\": " + std::to_string(o.inputPair) + ", \"constants\": " +
                    std::to_string(o.constantsChoice) + ", \"kso4\": " + std::to_string(o.kso4Choice) +
                    ", \"scale\": \"" + std::string(ScaleLabel(o.phScale)) + "\", \"gas\": \"" +
                    (o.pco2Given ? "pCO2" : "fCO2") + "\"";
  for (const auto& [suffix, conditions] : {std::pair{"_in", &report.in}, std::pair{"_out", &report.out}}) {
    for (const ReportQuantity& q : kReportQuantities) {
      const float value = conditions->*q.member;
      out += ", \"";
      out += q.name;
      out += suffix;
      out += "\": ";
      out += std::isnan(value) ? std::string("null") : Shortest(value);
    }
  }
  if (sensitivities.wanted) {
    const std::array<std::string, 4> names = RowColumnNames(o);
    out += ", \"sensitivities\": [";
    bool first = true;
    for (const SensitivityRow& row : sensitivities.rows) {
      const StepName step = NameOf(row.step, o.pco2Given);
      const std::array<float, 4> v = RowValues(o, row);
      out += first ? "{" : ", {";
      first = false;
      out += "\"change\": \"" + std::string(step.name) + "\", \"per\": \"" + std::string(step.per) + "\"";
      for (std::size_t i = 0; i < 4; ++i) {
        out += ", \"" + names[i] + "\": " + (std::isnan(v[i]) ? std::string("null") : Shortest(v[i]));
      }
      out += "}";
    }
    out += "]";
  }
  out += "}\n";
  return out;
}

}  // namespace ventiq::cli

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

std::string FormatReportTable(const SampleOptions&, const SampleReport& report) {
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
  return out;
}

std::string FormatReportJson(const SampleOptions& o, const SampleReport& report) {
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
  out += "}\n";
  return out;
}

}  // namespace ventiq::cli

// Every quantity of the four result pages of one computed sample, at input
// and at output conditions, in the units the pages show them: each value is
// the very single the page prints through its picture. The command line and
// the Python module report these.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "sample/sample.h"

namespace ventiq {

// pH on the four scales, fH and the pK values, recomputed from TA and TC at
// one temperature and pressure, as the pH-scale page does: the constants at
// those conditions, pH from TA and TC (choice 7: TA lowered by TP), the pH
// converted, pK = PK(K). pKB stays 0 for fresh water, pKW 0 for GEOSECS.
// Writes the constants and the TB, TF and TS totals of that computation.
struct ScalesAndPk {
  float pH = 0;
  PhOnAllScales scales;
  float fH = 0;
  float pK1 = 0, pK2 = 0, pKW = 0, pKB = 0;
};
ScalesAndPk EvaluatePhScalesAndPk(const SampleOptions& o, float ta, float tc, float sal,
                                  ConstantSet& constants, TotalSet& totals, float t, float p);

// One set of conditions. Concentrations in umol/kg-SW, fCO2 and pCO2 in uatm,
// xCO2 in ppm. A quantity that the pages do not show for the constants choice
// (no boron for fresh water, no OH, phosphate or silicate for GEOSECS, no
// omegas for fresh water, no pKW for GEOSECS, no pKB and only one pH for
// fresh water) is NaN.
struct ConditionReport {
  float ta = 0, tc = 0, ph = 0, fco2 = 0, pco2 = 0, xco2 = 0;
  float hco3 = 0, co3 = 0, co2 = 0;
  float alkCarbonate = 0, alkBorate = 0, alkHydroxide = 0, alkPhosphate = 0, alkSilicate = 0;
  float revelle = 0, omegaCalcite = 0, omegaAragonite = 0;
  float phTotal = 0, phSeawater = 0, phFree = 0, phNbs = 0, fH = 0;
  float pK1 = 0, pK2 = 0, pKW = 0, pKB = 0;
  float temperature = 0, pressure = 0;
};

struct SampleReport {
  ConditionReport in, out;
  // The pH at input conditions of the solution not taken, for the pairs
  // with two solutions (HasTwoSolutions) where there are two; else NaN.
  float otherRootPh = std::numeric_limits<float>::quiet_NaN();
};
// Its name in the JSON of `ventiq sample`, the columns of `ventiq table` and
// the results of the Python module, for those pairs.
inline constexpr std::string_view kOtherRootName = "other_root_ph_in";

// The report of a sample that ComputeSample has computed into s. The pH on
// all scales and the pK values are those of the pH-scale page: from the
// tables ComputeSample kept (the same the page computes again), or, for a
// state it did not fill, computed again into s's tables. Raises RunError
// like the pages.
SampleReport ReportSample(const SampleOptions& o, SampleState& s);

// The quantities by name, for tables, JSON and data sets: the name (with
// "_in" or "_out" appended for the conditions), the unit and a long name.
struct ReportQuantity {
  std::string_view name;
  std::string_view unit;
  std::string_view longName;
  float ConditionReport::*member;
};
inline constexpr std::array<ReportQuantity, 28> kReportQuantities{{
    {"ta", "umol/kg-SW", "total alkalinity", &ConditionReport::ta},
    {"tc", "umol/kg-SW", "total inorganic carbon", &ConditionReport::tc},
    {"ph", "", "pH on the chosen scale", &ConditionReport::ph},
    {"fco2", "uatm", "fugacity of CO2", &ConditionReport::fco2},
    {"pco2", "uatm", "partial pressure of CO2", &ConditionReport::pco2},
    {"xco2", "ppm", "mole fraction of CO2 in dry air at 1 atm", &ConditionReport::xco2},
    {"hco3", "umol/kg-SW", "bicarbonate", &ConditionReport::hco3},
    {"co3", "umol/kg-SW", "carbonate", &ConditionReport::co3},
    {"co2", "umol/kg-SW", "dissolved CO2 (CO2*)", &ConditionReport::co2},
    {"alk_carbonate", "umol/kg-SW", "carbonate alkalinity", &ConditionReport::alkCarbonate},
    {"alk_borate", "umol/kg-SW", "borate alkalinity", &ConditionReport::alkBorate},
    {"alk_hydroxide", "umol/kg-SW", "hydroxide alkalinity", &ConditionReport::alkHydroxide},
    {"alk_phosphate", "umol/kg-SW", "phosphate alkalinity", &ConditionReport::alkPhosphate},
    {"alk_silicate", "umol/kg-SW", "silicate alkalinity", &ConditionReport::alkSilicate},
    {"revelle", "", "Revelle factor", &ConditionReport::revelle},
    {"omega_calcite", "", "saturation state of calcite", &ConditionReport::omegaCalcite},
    {"omega_aragonite", "", "saturation state of aragonite", &ConditionReport::omegaAragonite},
    {"ph_total", "", "pH on the total scale", &ConditionReport::phTotal},
    {"ph_seawater", "", "pH on the seawater scale", &ConditionReport::phSeawater},
    {"ph_free", "", "pH on the free scale", &ConditionReport::phFree},
    {"ph_nbs", "", "pH on the NBS scale", &ConditionReport::phNbs},
    {"fh", "", "activity coefficient of H+", &ConditionReport::fH},
    {"pk1", "", "pK1 of carbonic acid on the chosen scale", &ConditionReport::pK1},
    {"pk2", "", "pK2 of carbonic acid on the chosen scale", &ConditionReport::pK2},
    {"pkw", "", "pK of water on the chosen scale", &ConditionReport::pKW},
    {"pkb", "", "pK of boric acid on the chosen scale", &ConditionReport::pKB},
    {"t", "deg C", "temperature", &ConditionReport::temperature},
    {"p", "dbar", "pressure", &ConditionReport::pressure},
}};

// The name of a quantity at input or at output conditions ("ph_in",
// "omega_aragonite_out"), the one naming of the JSON of `ventiq sample`, the
// columns of `ventiq table` and the results of the Python module.
inline constexpr std::array<std::string_view, 2> kConditionSuffixes = {"_in", "_out"};
inline std::string QuantityName(const ReportQuantity& q, bool atOutput) {
  return std::string(q.name) + std::string(kConditionSuffixes[atOutput ? 1 : 0]);
}

}  // namespace ventiq

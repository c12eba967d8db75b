// The columns of a table found by their names, the units in the names, the
// pair from the given values present, and the refusals that list the columns.
#include "records/table_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ventiq {
namespace {

using ::testing::HasSubstr;

// Gives the text of the std::invalid_argument that FindTableColumns throws, or an empty string
// when the headers are accepted. A refusal that fails to come therefore shows up as a mismatch
// against empty text. With the default arguments the columns and the pair have to come from the
// header names alone.
std::string Refusal(const std::vector<std::string>& headers, const std::vector<ColumnMapping>& mappings = {},
                    std::optional<InputPair> pair = std::nullopt) {
  try {
    FindTableColumns(headers, mappings, pair);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "";
}

TEST(TableColumns, HeaderNamesFoundWhateverTheirSpellingAndUnit) {
  struct Case {
    std::string_view header;
    // nullopt marks a header that names no value. Such a column is not an error, since a table may
    // carry columns of the user's own.
    std::optional<TableValue> value;
    std::string_view unit;
  };
  // The whole name has to match, not a part of it: "Sal" is a salinity but "Sal flag" is not.
  // Case, outer blanks, and a blank or underscore inside the name make no difference.
  const Case cases[] = {
      {"Salinity", TableValue::Sal, ""},
      {"PSAL [psu]", TableValue::Sal, "psu"},
      {"T_in (degC)", TableValue::T, "degC"},
      {"  Temp  ", TableValue::T, ""},
      {"Depth (m)", TableValue::P, "m"},
      {"T out", TableValue::TOut, ""},
      {"P_OUT [dbar]", TableValue::POut, "dbar"},
      {"TAlk (umol/kg)", TableValue::Ta, "umol/kg"},
      {"DIC [mmol/kg]", TableValue::Tc, "mmol/kg"},
      {"tCO2", TableValue::Tc, ""},
      {"pH", TableValue::Ph, ""},
      {"fCO2 (uatm)", TableValue::Fco2, "uatm"},
      {"PO4", TableValue::Tp, ""},
      {"SiO4", TableValue::Tsi, ""},
      {"Station", std::nullopt, ""},
      {"Sal flag", std::nullopt, ""},  // a QC column beside the salinity is the user's own
      {"(m)", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // The split comes first because the lookup takes the bare name: "T_in (degC)" gives the unit
    // "degC" and a name that is found as T. Round and square brackets both enclose a unit.
    const HeaderName split = SplitHeaderName(c.header);
    EXPECT_EQ(ValueNamed(split.name), c.value) << c.header;
    // The unit counts only for a column that is used, so the empty unit listed for "(m)" is not
    // compared.
    if (c.value) {
      EXPECT_EQ(split.unit, c.unit) << c.header;
    }
  }
}

TEST(TableColumns, UnitsConvertedToTheProgramsOrRefused) {
  struct Case {
    TableValue value;
    std::string_view unit;
    // A factor, then an offset, into the program's unit; nullopt means the unit is refused. For
    // example 2.3 mmol/kg * 1000 is 2300 umol/kg, and 298.15 K - 273.15 is 25 degrees Celsius.
    std::optional<UnitConversion> conversion;
  };
  // Whether a unit is known depends on the value it belongs to: moles per kilogram convert for Tp
  // but are refused for Ph. Pressures end in dbar, so 100 kPa * 0.1 and 100000 Pa * 1e-4 both give
  // 10.
  const Case cases[] = {
      {TableValue::Ta, "", UnitConversion{1, 0}},
      {TableValue::Ta, "\xC2\xB5mol/kg", UnitConversion{1, 0}},  // the micro sign
      {TableValue::Tc, "mmol/kg", UnitConversion{1000, 0}},
      {TableValue::Tp, "mol kg-1", UnitConversion{1e6, 0}},
      {TableValue::Ta, "mg/L", std::nullopt},
      {TableValue::Ta, "umol/L", std::nullopt},  // per volume needs a density
      {TableValue::T, "\xC2\xB0""C", UnitConversion{1, 0}},
      {TableValue::TOut, "K", UnitConversion{1, -273.15}},
      {TableValue::T, "degF", std::nullopt},
      {TableValue::P, "bar", UnitConversion{10, 0}},
      {TableValue::POut, "kPa", UnitConversion{0.1, 0}},
      {TableValue::P, "Pa", UnitConversion{1e-4, 0}},
      {TableValue::P, "m", UnitConversion{1, 0}},  // a depth in metres as dbar
      {TableValue::P, "psi", std::nullopt},
      {TableValue::Fco2, "atm", UnitConversion{1e6, 0}},
      {TableValue::Pco2, "ppm", std::nullopt},  // xCO2 is not pCO2
      {TableValue::Sal, "PSU", UnitConversion{1, 0}},
      {TableValue::Sal, "g/kg", std::nullopt},
      {TableValue::Ph, "mol/kg", std::nullopt},
      // Spellings of the CF units attribute, which the Python module reads by the same table.
      {TableValue::T, "degrees_Celsius", UnitConversion{1, 0}},
      {TableValue::Sal, "1e-3", UnitConversion{1, 0}},
      {TableValue::P, "MPa", UnitConversion{100, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConversionFrom(c.value, c.unit), c.conversion) << c.unit;
  }
  EXPECT_THAT(Refusal({"Sal (g/kg)", "t", "ta", "tc"}), HasSubstr("absolute salinity"));
  EXPECT_THAT(Refusal({"Sal", "t", "TA (umol/L)", "tc"}), HasSubstr("umol/L is per volume, which needs the density"));
  // A pH header may name its scale instead of a unit.
  struct ScaleCase {
    std::string_view unit;
    std::optional<PhScale> scale;
  };
  // "fresh" guards against matching on the first letters, which it shares with "free". An empty
  // unit names no scale.
  const ScaleCase scales[] = {{"total", PhScale::Total}, {"Total scale", PhScale::Total}, {"SWS", PhScale::Seawater},
                              {"free", PhScale::Free},   {"NBS", PhScale::Nbs},           {"", std::nullopt},
                              {"1", std::nullopt},       {"fresh", std::nullopt}};
  for (const ScaleCase& c : scales) EXPECT_EQ(ScaleOfPhUnit(c.unit), c.scale) << c.unit;
  // The scale named in the header is handed on in the result. A bare "pH" is accepted too but
  // leaves phScale unset, so a caller can tell the two apart.
  EXPECT_EQ(FindTableColumns({"sal", "t", "ta", "pH [NBS]"}, {}, std::nullopt).phScale, PhScale::Nbs);
  EXPECT_EQ(FindTableColumns({"sal", "t", "ta", "pH"}, {}, std::nullopt).phScale, std::nullopt);
  EXPECT_THAT(Refusal({"sal", "t", "ta", "pH (mol/kg)"}), HasSubstr("or a pH scale: total, seawater (sws), free, nbs"));
  EXPECT_THAT(Refusal({"Sal", "t", "TA (mg/L)", "tc"}),
              HasSubstr("column \"TA (mg/L)\": the unit \"mg/L\" is not known for ta; known: umol/kg"));
}

TEST(TableColumns, PairFromTheGivenValuesPresent) {
  struct Case {
    std::vector<std::string> headers;
    std::optional<InputPair> pair;
    InputPair expected;
    // fCO2 and pCO2 share one InputPair, so this flag alone tells which of them the column holds.
    bool pco2;
  };
  // The order of the columns does not matter: DIC before TA still gives kPairTaTc.
  const Case cases[] = {
      {{"sal", "t", "DIC", "TA"}, std::nullopt, kPairTaTc, false},
      {{"sal", "t", "pH", "alk"}, std::nullopt, kPairTaPh, false},
      {{"sal", "t", "pCO2", "DIC"}, std::nullopt, kPairTcFco2, true},
      {{"sal", "t", "ph", "fco2"}, std::nullopt, kPairPhFco2, false},
      {{"sal", "t", "ta", "tc", "ph"}, kPairTcPh, kPairTcPh, false},  // three given: --pair chooses
      {{"sal", "t", "HCO3 (mmol/kg)", "DIC"}, std::nullopt, kPairTcHco3, false},
      {{"sal", "t", "CO3", "co2*"}, std::nullopt, kPairCo2Co3, false},
      {{"sal", "t", "pco2", "co3"}, std::nullopt, kPairFco2Co3, true},
      // Two of TA, TC, pH and the gas value keep their pair: a species column
      // beside them is the user's own (a table that worked before still does).
      {{"sal", "t", "ta", "tc", "co3", "hco3"}, std::nullopt, kPairTaTc, false},
      {{"sal", "t", "ta", "tc", "co3"}, kPairTaCo3, kPairTaCo3, false},
  };
  for (const Case& c : cases) {
    const TableColumns found = FindTableColumns(c.headers, {}, c.pair);
    EXPECT_EQ(found.pair, c.expected);
    EXPECT_EQ(found.pco2Given, c.pco2);
  }
  // The same headers are refused in RefusalsListTheColumnsFound, where neither a pair nor the last
  // argument is given. Here that argument settles for pCO2, and the column index counts from 0, so
  // the fifth header is 4.
  const TableColumns both = FindTableColumns({"sal", "t", "tc", "fco2", "pco2"}, {}, kPairTcFco2, true);
  EXPECT_TRUE(both.pco2Given);
  EXPECT_EQ(both.Of(TableValue::Pco2), 4u);
}

TEST(TableColumns, RefusalsListTheColumnsFound) {
  // Compared in full to fix the form of the list: columns in table order, each recognised one
  // followed by its value's name, the others bare.
  EXPECT_EQ(Refusal({"Station", "Sal", "Temp", "TA", "DIC", "pH"}),
            "more than two given values; choose the pair with --pair; found \"Station\", \"Sal\" (sal), "
            "\"Temp\" (t), \"TA\" (ta), \"DIC\" (tc), \"pH\" (ph)");
  EXPECT_THAT(Refusal({"Station", "Temp", "TA", "DIC"}),
              HasSubstr("no column for sal; name it with --map sal=COLUMN; found \"Station\", \"Temp\" (t)"));
  EXPECT_THAT(Refusal({"Sal", "Temp", "TA"}), HasSubstr("two given values are needed"));
  EXPECT_THAT(Refusal({"Sal", "Temp", "Depth", "Pressure", "TA", "DIC"}),
              HasSubstr("two columns for p, \"Depth\" and \"Pressure\"; choose one with --map p=COLUMN"));
  EXPECT_THAT(Refusal({"Sal", "t", "ta", "tc"}, {}, kPairTaPh), HasSubstr("--pair: no column"));
  EXPECT_THAT(Refusal({"Sal", "t", "tc", "fco2", "pco2"}), HasSubstr("both an fco2 and a pco2 column"));
  // Only ta belongs to the group of TA, TC, pH and the gas value here, so no pair of that group
  // takes precedence and the two species columns make three candidates.
  EXPECT_THAT(Refusal({"Sal", "t", "ta", "hco3", "co3"}), HasSubstr("more than two given values"));
  // fCO2 and dissolved CO2 are proportional at a given temperature and salinity, so together they
  // cannot fix the carbonate system.
  EXPECT_THAT(Refusal({"Sal", "t", "fco2", "co2"}), HasSubstr("the same quantity twice"));
  // Pressure is optional, as the accepted tables without it show, but a mapping that names an
  // absent column is still refused.
  EXPECT_THAT(Refusal({"Sal", "t", "ta", "tc"}, {{TableValue::P, "Depth"}}), HasSubstr("--map p=Depth: no such column"));
}

TEST(TableColumns, MappingsTakeTheirColumnFromTheNames) {
  // "CTD temp" names nothing; the mapped column is t. "Temp" then is the user's own.
  const TableColumns found = FindTableColumns({"Sal", "Temp", "CTD temp [K]", "TA", "DIC", "Press", "Depth", "Pressure"},
                                              {{TableValue::T, "CTD temp [K]"}, {TableValue::P, "press"}}, std::nullopt);
  EXPECT_EQ(found.Of(TableValue::T), 2u);
  // The unit is still read from a mapped header whose name means nothing by itself, so the kelvin
  // offset applies.
  EXPECT_EQ(found.conversion[static_cast<std::size_t>(TableValue::T)], (UnitConversion{1, -273.15}));
  EXPECT_EQ(found.Of(TableValue::P), 5u);  // by the name as compared; Depth and Pressure no longer compete
}

}  // namespace
}  // namespace ventiq

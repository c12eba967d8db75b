// The columns of a spreadsheet's table that a sample needs, found by their
// names in the header row, and the units those names carry.
//
// A header cell names a column by its name alone: letter case, blanks and
// underscores do not count, nor a unit in parentheses or brackets after the
// name ("Temp [K]", "DIC (umol/kg)", "t_in"). Each value has a list of names
// it goes by (kTableColumnNames); any other header is one of the user's own
// columns, read by no one. A unit that differs from the program's is
// converted where the conversion is known (the table of sample/input_units.h:
// mol/kg and mmol/kg to umol/kg, K to deg C, bar, kPa and Pa to dbar, atm to
// uatm) and refused otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sample/sample.h"

namespace ventiq {

// The values of a sample a table may hold, in the order of their names.
enum class TableValue : std::size_t { Sal, T, P, TOut, POut, Ta, Tc, Ph, Fco2, Pco2, Tp, Tsi, Co2, Hco3, Co3 };
inline constexpr std::size_t kTableValues = 15;

struct TableColumnName {
  TableValue value;
  std::string_view name;  // the option's name: --map NAME=COLUMN, messages
  std::string_view unit;  // the program's unit
  // The names a header may use, written as compared: lower case, no blanks
  // or underscores.
  std::array<std::string_view, 6> aliases;
};
inline constexpr std::array<TableColumnName, kTableValues> kTableColumnNames = {{
    {TableValue::Sal, "sal", "", {"sal", "salinity", "s", "sp", "psal", "so"}},
    {TableValue::T, "t", "deg C", {"t", "temp", "temperature", "tin", "", ""}},
    // A depth in metres is taken as the same number of dbar.
    {TableValue::P, "p", "dbar", {"p", "pressure", "pin", "depth", "", ""}},
    {TableValue::TOut, "t_out", "deg C", {"tout", "", "", "", "", ""}},
    {TableValue::POut, "p_out", "dbar", {"pout", "", "", "", "", ""}},
    {TableValue::Ta, "ta", "umol/kg-SW", {"ta", "alk", "alkalinity", "talk", "at", ""}},
    {TableValue::Tc, "tc", "umol/kg-SW", {"tc", "dic", "tco2", "ct", "", ""}},
    {TableValue::Ph, "ph", "", {"ph", "", "", "", "", ""}},
    {TableValue::Fco2, "fco2", "uatm", {"fco2", "", "", "", "", ""}},
    {TableValue::Pco2, "pco2", "uatm", {"pco2", "", "", "", "", ""}},
    {TableValue::Tp, "tp", "umol/kg-SW", {"tp", "phosphate", "po4", "", "", ""}},
    {TableValue::Tsi, "tsi", "umol/kg-SW", {"tsi", "silicate", "sio4", "si", "", ""}},
    {TableValue::Co2, "co2", "umol/kg-SW", {"co2", "co2*", "", "", "", ""}},
    {TableValue::Hco3, "hco3", "umol/kg-SW", {"hco3", "", "", "", "", ""}},
    {TableValue::Co3, "co3", "umol/kg-SW", {"co3", "", "", "", "", ""}},
}};

// The column of a kind of given value (the gas value's by pco2).
constexpr TableValue TableValueOf(GivenKind kind, bool pco2) {
  switch (kind) {
    case GivenKind::Ta: return TableValue::Ta;
    case GivenKind::Tc: return TableValue::Tc;
    case GivenKind::Ph: return TableValue::Ph;
    case GivenKind::Gas: return pco2 ? TableValue::Pco2 : TableValue::Fco2;
    case GivenKind::Co2: return TableValue::Co2;
    case GivenKind::Hco3: return TableValue::Hco3;
    case GivenKind::Co3: return TableValue::Co3;
  }
  return TableValue::Ta;
}

constexpr const TableColumnName& ColumnNameOf(TableValue v) { return kTableColumnNames[static_cast<std::size_t>(v)]; }

// A header cell split into the name as compared and the unit written after
// it (without its parentheses or brackets; empty when none).
struct HeaderName {
  std::string name;
  std::string unit;
};
HeaderName SplitHeaderName(std::string_view header);

// The value a header names by its aliases, if any.
std::optional<TableValue> ValueNamed(std::string_view comparedName);

// A value read in a unit: value * factor + offset is in the program's unit.
struct UnitConversion {
  double factor = 1;
  double offset = 0;
  bool operator==(const UnitConversion&) const = default;
};

// The conversion of a unit written for a value into the program's unit;
// nullopt for a unit not known for it. An empty unit is the program's own.
std::optional<UnitConversion> ConversionFrom(TableValue value, std::string_view unit);
// The pH scale a pH header names as its unit ("pH (total)", "pH [NBS
// scale]"); nullopt for none.
std::optional<PhScale> ScaleOfPhUnit(std::string_view unit);

// The units known for a value, for the message that refuses another one.
std::string KnownUnits(TableValue value);

// The columns a run reads, by the index of the header cell.
struct TableColumns {
  std::array<std::optional<std::size_t>, kTableValues> column{};
  std::array<UnitConversion, kTableValues> conversion{};
  InputPair pair = kPairTaTc;
  bool pco2Given = false;
  std::optional<PhScale> phScale;  // the scale the pH column's header names
  // Output conditions: a t_out or p_out column (the other then is the
  // input's), the rule of OutputConditionsAsked.
  bool OutputConditions() const {
    return OutputConditionsAsked(column[static_cast<std::size_t>(TableValue::TOut)].has_value(),
                                 column[static_cast<std::size_t>(TableValue::POut)].has_value());
  }
  const std::optional<std::size_t>& Of(TableValue v) const { return column[static_cast<std::size_t>(v)]; }
};

// --map NAME=COLUMN: the value NAME is in the column whose header is COLUMN
// (the whole header text, or its name as compared).
struct ColumnMapping {
  TableValue value;
  std::string header;
};

// The columns of a header row for a run: by the names, then the mappings;
// the pair of the two given values present, or pair (as --pair names them)
// when more than two are. The columns of CO2*, HCO3 and CO3 count only when
// fewer than two of ta, tc, ph and fco2 or pco2 are present, so that a table
// with two of those keeps its pair whatever other columns it has; pco2Gas, when given, which gas
// column a pair with a gas value takes (--pair ta-pco2). Throws
// std::invalid_argument with a message that lists the columns found, for a
// missing or ambiguous column, a pair not present, or a unit refused.
TableColumns FindTableColumns(const std::vector<std::string>& headers, const std::vector<ColumnMapping>& mappings,
                              std::optional<InputPair> pair, std::optional<bool> pco2Gas = std::nullopt);

}  // namespace ventiq

/*
 * Works out which table column holds which value, how its unit converts, and which two carbonate
 * values are given. FindTableColumns splits each header into a compared name and a unit, takes the
 * mapped columns, matches the rest by alias, then settles units, required columns, the pair and
 * the gas in that order. The result fills up step by step, and most error messages list the
 * columns recognised up to that point. Input that cannot be resolved ends in
 * std::invalid_argument, and nothing is kept between calls.
 */
#include "records/table_columns.h"

#include <stdexcept>

#include "sample/input_units.h"

namespace ventiq {
namespace {

// Strips blanks and tabs only; other characters such as a carriage return stay. Text made up of
// nothing else gives an empty string.
std::string Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(start, end + 1 - start));
}

// Changes ASCII letters only and does not depend on the locale, so the bytes of a UTF-8 character
// pass through unaltered.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A scale named as the unit of a pH.
struct ScaleUnit {
  // Has to be spelled as NormalUnit returns it, because ScaleOfPhUnit compares the two exactly.
  std::string_view unit;
  PhScale scale;
};
constexpr ScaleUnit kPhScales[] = {
    {"total", PhScale::Total},       {"total scale", PhScale::Total}, {"t", PhScale::Total},
    {"seawater", PhScale::Seawater}, {"seawater scale", PhScale::Seawater}, {"sws", PhScale::Seawater},
    {"free", PhScale::Free},         {"free scale", PhScale::Free},   {"nbs", PhScale::Nbs},
    {"nbs scale", PhScale::Nbs},
};
// The kinds of unit a value's header may carry (input_units.h); a depth in
// metres is taken as the same number of dbar, as the program does.
std::span<const UnitKind> KindsOf(TableValue value) {
  // Static arrays, since the returned span only points at them and must outlive the call.
  static constexpr UnitKind kSalinity[] = {UnitKind::PracticalSalinity};
  static constexpr UnitKind kTemperature[] = {UnitKind::Temperature};
  static constexpr UnitKind kPressure[] = {UnitKind::Pressure, UnitKind::Depth};
  static constexpr UnitKind kPh[] = {UnitKind::Ph};
  static constexpr UnitKind kGas[] = {UnitKind::Gas};
  static constexpr UnitKind kAmount[] = {UnitKind::AmountPerMass};
  switch (value) {
    case TableValue::Sal: return kSalinity;
    case TableValue::T:
    case TableValue::TOut: return kTemperature;
    case TableValue::P:
    case TableValue::POut: return kPressure;
    case TableValue::Ph: return kPh;
    case TableValue::Fco2:
    case TableValue::Pco2: return kGas;
    // The remaining values are amounts per mass; a new TableValue without its own case would land
    // here too.
    default: return kAmount;
  }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "Station, Depth [m] (p), DIC (tc)": the header cells with the value each names.
std::string FoundColumns(const std::vector<std::string>& headers, const TableColumns& found) {
  std::string text;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (i > 0) text += ", ";
    text += Quoted(headers[i]);
    for (const TableColumnName& n : kTableColumnNames) {
      // An absent value is an empty optional, which equals no index. One cell can show several
      // names, as two mappings may point at the same column.
      if (found.Of(n.value) == i) text += " (" + std::string(n.name) + ")";
    }
  }
  return text.empty() ? "no columns" : text;
}

// The kinds of given value, the four of the interactive program first.
constexpr std::array<GivenKind, 7> kGivenKinds = {GivenKind::Ta,  GivenKind::Tc,   GivenKind::Ph, GivenKind::Gas,
                                                  GivenKind::Co2, GivenKind::Hco3, GivenKind::Co3};
// Relies on the order of kGivenKinds: the pair search tries this many leading entries before the
// others.
constexpr std::size_t kClassicKinds = 4;

}  // namespace

// "DIC [umol/kg]" gives the name "dic" and the unit "umol/kg": the bracket is found at 4, so 13 -
// 4 - 2 = 7 characters are the unit. Case, blanks, tabs and underscores do not count in the name.
HeaderName SplitHeaderName(std::string_view header) {
  std::string text = Trimmed(header);
  HeaderName split;
  if (!text.empty() && (text.back() == ')' || text.back() == ']')) {
    const char open = text.back() == ')' ? '(' : '[';
    const std::size_t at = text.rfind(open);
    // A header that is one bracket from its first character, such as "(total)", stays a name
    // without unit. The search runs from the right, so only the last bracket is taken as the unit.
    if (at != std::string::npos && at > 0) {
      split.unit = Trimmed(std::string_view(text).substr(at + 1, text.size() - at - 2));
      text.resize(at);
    }
  }
  for (const char c : text) {
    if (c != ' ' && c != '_' && c != '\t') split.name.push_back(Lower(c));
  }
  return split;
}

// Expects a name already reduced by SplitHeaderName, since the aliases are compared exactly.
std::optional<TableValue> ValueNamed(std::string_view comparedName) {
  if (comparedName.empty()) return std::nullopt;
  for (const TableColumnName& n : kTableColumnNames) {
    for (const std::string_view alias : n.aliases) {
      if (alias == comparedName) return n.value;
    }
  }
  return std::nullopt;
}

std::optional<PhScale> ScaleOfPhUnit(std::string_view unit) {
  const std::string normal = NormalUnit(unit);
  for (const ScaleUnit& known : kPhScales) {
    if (known.unit == normal) return known.scale;
  }
  return std::nullopt;
}

std::optional<UnitConversion> ConversionFrom(TableValue value, std::string_view unit) {
  if (NormalUnit(unit).empty()) return UnitConversion{};
  // A scale name needs no conversion of the number; the scale itself is recorded by
  // FindTableColumns in phScale.
  if (value == TableValue::Ph && ScaleOfPhUnit(unit)) return UnitConversion{};
  for (const UnitKind kind : KindsOf(value)) {
    if (const InputUnit* known = UnitOfKind(kind, unit)) return UnitConversion{known->factor, known->offset};
  }
  // Empty means an unknown unit, which the caller has to reject and not treat as a value without
  // unit.
  return std::nullopt;
}

std::string KnownUnits(TableValue value) {
  std::string text;
  for (const UnitKind kind : KindsOf(value)) {
    for (const InputUnit& known : InputUnits()) {
      if (known.kind != kind) continue;
      if (!text.empty()) text += ", ";
      text += known.spelling;
    }
  }
  if (value == TableValue::Ph) text += " or a pH scale: total, seawater (sws), free, nbs";
  return text;
}

TableColumns FindTableColumns(const std::vector<std::string>& headers, const std::vector<ColumnMapping>& mappings,
                              std::optional<InputPair> pair, std::optional<bool> pco2Gas) {
  TableColumns found;
  std::vector<HeaderName> names;
  // names runs parallel to headers, so one index serves both and is also the column number stored
  // in the result.
  for (const std::string& header : headers) names.push_back(SplitHeaderName(header));
  // Always throws, and the code below depends on it: after a failed check, optionals such as at
  // are dereferenced without another test. found is captured by reference, so the message shows
  // its state at the moment of failure.
  const auto fail = [&](const std::string& what) {
    throw std::invalid_argument(what + "; found " + FoundColumns(headers, found));
  };
  // The mapped columns first: they are taken from any value their name has.
  std::array<bool, kTableValues> mapped{};
  std::vector<bool> columnMapped(headers.size(), false);
  for (const ColumnMapping& m : mappings) {
    std::optional<std::size_t> at;
    // The full header text is tried before the reduced name. With "pH (total)" and "pH (nbs)" both
    // reduced to "ph", a mapping to "pH (nbs)" would otherwise take the first column.
    for (std::size_t i = 0; i < headers.size() && !at; ++i) {
      if (Trimmed(headers[i]) == Trimmed(m.header)) at = i;
    }
    const std::string compared = SplitHeaderName(m.header).name;
    for (std::size_t i = 0; i < headers.size() && !at; ++i) {
      if (!compared.empty() && names[i].name == compared) at = i;
    }
    const std::string_view name = ColumnNameOf(m.value).name;
    if (!at) fail("--map " + std::string(name) + "=" + m.header + ": no such column");
    // A later mapping of the same value replaces an earlier one.
    found.column[static_cast<std::size_t>(m.value)] = *at;
    mapped[static_cast<std::size_t>(m.value)] = true;
    columnMapped[*at] = true;
  }
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // A mapped column serves only the values it was mapped to, even if its own name is an alias of
    // another.
    if (columnMapped[i]) continue;
    const std::optional<TableValue> value = ValueNamed(names[i].name);
    // A value settled by a mapping ignores further columns with its name, which is how --map
    // resolves the duplicate reported below.
    if (!value || mapped[static_cast<std::size_t>(*value)]) continue;
    std::optional<std::size_t>& slot = found.column[static_cast<std::size_t>(*value)];
    if (slot) {
      const std::string name(ColumnNameOf(*value).name);
      fail("two columns for " + name + ", " + Quoted(headers[*slot]) + " and " + Quoted(headers[i]) +
           "; choose one with --map " + name + "=COLUMN");
    }
    slot = i;
  }
  // Units.
  for (const TableColumnName& n : kTableColumnNames) {
    const std::optional<std::size_t> at = found.Of(n.value);
    if (!at) continue;
    const std::optional<UnitConversion> conversion = ConversionFrom(n.value, names[*at].unit);
    if (!conversion) {
      const std::string& unit = names[*at].unit;
      // These two flags only add a hint to the message; the unit is rejected either way.
      const bool absolute = n.value == TableValue::Sal && UnitOfKind(UnitKind::AbsoluteSalinity, unit);
      const bool perVolume = UnitOfKind(UnitKind::AmountPerVolume, unit) && KindsOf(n.value)[0] == UnitKind::AmountPerMass;
      throw std::invalid_argument("column " + Quoted(headers[*at]) + ": the unit " + Quoted(unit) +
                                  " is not known for " + std::string(n.name) +
                                  (absolute ? " (" + unit + " is that of an absolute salinity; the program takes practical salinity)"
                                   : perVolume ? " (" + unit + " is per volume, which needs the density; give it per kg)"
                                               : std::string()) +
                                  "; known: " + KnownUnits(n.value) + ", or no unit: " +
                                  (n.unit.empty() ? std::string("the value as it is") : std::string(n.unit)));
    }
    found.conversion[static_cast<std::size_t>(n.value)] = *conversion;
    // Stays empty when the pH column has no unit or one that is not a scale.
    if (n.value == TableValue::Ph) found.phScale = ScaleOfPhUnit(names[*at].unit);
  }
  // Only salinity and temperature are required here; pressure and the output conditions may remain
  // without a column.
  for (const TableValue required : {TableValue::Sal, TableValue::T}) {
    if (!found.Of(required)) {
      const std::string name(ColumnNameOf(required).name);
      fail("no column for " + name + "; name it with --map " + name + "=COLUMN");
    }
  }
  // The pair.
  const bool fco2 = found.Of(TableValue::Fco2).has_value();
  const bool pco2 = found.Of(TableValue::Pco2).has_value();
  const auto present = [&](GivenKind g) {
    // fCO2 and pCO2 count as one given value, so having both columns does not use up the two
    // places of a pair.
    return g == GivenKind::Gas ? fco2 || pco2 : found.Of(TableValueOf(g, false)).has_value();
  };
  if (pair) {
    found.pair = *pair;
    // With an explicit pair, further columns of given values are allowed and play no part in the
    // choice.
    for (const GivenKind g : GivenKindsOf(*pair)) {
      if (!present(g)) fail("--pair: no column for one of its given values");
    }
  } else {
    // Two of the interactive program's four, else two of all seven.
    std::vector<GivenKind> kinds;
    for (std::size_t k = 0; k < kClassicKinds; ++k) {
      if (present(kGivenKinds[k])) kinds.push_back(kGivenKinds[k]);
    }
    // The other three kinds are looked at only if the first four do not make a pair: ta, tc and
    // hco3 give TA and TC, ta and hco3 give those two, but ta, hco3 and co3 make three and fail.
    if (kinds.size() < 2) {
      for (std::size_t k = kClassicKinds; k < kGivenKinds.size(); ++k) {
        if (present(kGivenKinds[k])) kinds.push_back(kGivenKinds[k]);
      }
    }
    if (kinds.size() != 2) {
      fail(kinds.size() < 2 ? "two given values are needed (two of ta, tc, ph, fco2 or pco2, co2, hco3, co3)"
                            : "more than two given values; choose the pair with --pair");
    }
    const std::optional<InputPair> named = PairOfKinds(kinds[0], kinds[1]);
    if (!named) fail("co2 and a gas column are the same quantity twice (CO2* = K0 fCO2); choose the pair with --pair");
    found.pair = *named;
  }
  const std::array<GivenKind, 2> given = GivenKindsOf(found.pair);
  const bool gasInPair = given[0] == GivenKind::Gas || given[1] == GivenKind::Gas;
  // The caller's gas choice matters only if the pair contains a gas; otherwise it is ignored and
  // pco2Given ends up false.
  if (gasInPair && pco2Gas) {
    if (!(*pco2Gas ? pco2 : fco2)) {
      fail(*pco2Gas ? "--pco2: no pco2 column" : "--pair: no fco2 column (--pco2 takes the pco2 column)");
    }
    found.pco2Given = *pco2Gas;
  } else {
    if (gasInPair && fco2 && pco2) {
      fail("both an fco2 and a pco2 column; choose with --pair (the fco2 column) or --pco2");
    }
    // With a gas in the pair exactly one of the two columns exists here, so the absence of pco2
    // means fco2.
    found.pco2Given = gasInPair && pco2;
  }
  return found;
}

}  // namespace ventiq

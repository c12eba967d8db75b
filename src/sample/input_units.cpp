/*
 * Finds the conversion for a unit as a user or a file spells it. A fixed table lists the accepted
 * spellings by kind of quantity, each with a factor and an offset. UnitOfKind brings the written
 * unit and each spelling of the wanted kind to one normal form with NormalUnit and compares those,
 * so the table can keep readable spellings while case, extra blanks and the micro and degree signs
 * make no difference. The caller has to know the kind beforehand, because some spellings occur
 * under two kinds with different meanings.
 */
#include "sample/input_units.h"

#include <array>

namespace ventiq {
namespace {

// Used as a negative offset with factor 1: 298.15 K becomes 298.15 - 273.15 = 25 deg C.
constexpr double kZeroCelsius = 273.15;           // K
// Turns a gas value in Pa into uatm: 40.53 Pa * 1e6 / 101325 = 400 uatm.
constexpr double kStandardAtmosphere = 101325.0;  // Pa
constexpr double kPerLitre = 1e3;                 // per L in per m3

using K = UnitKind;

constexpr std::array kUnits = {
    // Per kilogram of seawater, in umol/kg-SW.
    InputUnit{"umol/kg", K::AmountPerMass, 1, 0},
    InputUnit{"umol kg-1", K::AmountPerMass, 1, 0},
    InputUnit{"umol kg^-1", K::AmountPerMass, 1, 0},
    InputUnit{"umol/kg-SW", K::AmountPerMass, 1, 0},
    InputUnit{"umol/kgSW", K::AmountPerMass, 1, 0},
    InputUnit{"mmol/kg", K::AmountPerMass, 1e3, 0},
    InputUnit{"mmol kg-1", K::AmountPerMass, 1e3, 0},
    InputUnit{"mmol kg^-1", K::AmountPerMass, 1e3, 0},
    InputUnit{"mmol/kg-SW", K::AmountPerMass, 1e3, 0},
    InputUnit{"mmol/kgSW", K::AmountPerMass, 1e3, 0},
    InputUnit{"mol/kg", K::AmountPerMass, 1e6, 0},
    InputUnit{"mol kg-1", K::AmountPerMass, 1e6, 0},
    InputUnit{"mol kg^-1", K::AmountPerMass, 1e6, 0},
    InputUnit{"mol/kg-SW", K::AmountPerMass, 1e6, 0},
    InputUnit{"mol/kgSW", K::AmountPerMass, 1e6, 0},
    // Per volume, in umol/m3 (divided by the density in kg/m3: per kg).
    InputUnit{"umol/m3", K::AmountPerVolume, 1, 0},
    InputUnit{"umol/m^3", K::AmountPerVolume, 1, 0},
    InputUnit{"umol m-3", K::AmountPerVolume, 1, 0},
    InputUnit{"umol m^-3", K::AmountPerVolume, 1, 0},
    InputUnit{"umol/L", K::AmountPerVolume, kPerLitre, 0},
    InputUnit{"umol L-1", K::AmountPerVolume, kPerLitre, 0},
    InputUnit{"mmol/m3", K::AmountPerVolume, 1e3, 0},
    InputUnit{"mmol/m^3", K::AmountPerVolume, 1e3, 0},
    InputUnit{"mmol m-3", K::AmountPerVolume, 1e3, 0},
    InputUnit{"mmol m^-3", K::AmountPerVolume, 1e3, 0},
    InputUnit{"mmol/L", K::AmountPerVolume, 1e3 * kPerLitre, 0},
    InputUnit{"mmol L-1", K::AmountPerVolume, 1e3 * kPerLitre, 0},
    InputUnit{"mol/m3", K::AmountPerVolume, 1e6, 0},
    InputUnit{"mol/m^3", K::AmountPerVolume, 1e6, 0},
    InputUnit{"mol m-3", K::AmountPerVolume, 1e6, 0},
    InputUnit{"mol m^-3", K::AmountPerVolume, 1e6, 0},
    InputUnit{"mol/L", K::AmountPerVolume, 1e6 * kPerLitre, 0},
    InputUnit{"mol L-1", K::AmountPerVolume, 1e6 * kPerLitre, 0},
    // fCO2 and pCO2 in uatm.
    InputUnit{"uatm", K::Gas, 1, 0},
    InputUnit{"microatm", K::Gas, 1, 0},
    InputUnit{"atm", K::Gas, 1e6, 0},
    InputUnit{"Pa", K::Gas, 1e6 / kStandardAtmosphere, 0},
    InputUnit{"1", K::Ph, 1, 0},
    // Practical salinity is a number; 0.001 and 1e-3 are its former CF units.
    InputUnit{"1", K::PracticalSalinity, 1, 0},
    InputUnit{"psu", K::PracticalSalinity, 1, 0},
    InputUnit{"PSS-78", K::PracticalSalinity, 1, 0},
    InputUnit{"PSS78", K::PracticalSalinity, 1, 0},
    InputUnit{"PSS", K::PracticalSalinity, 1, 0},
    InputUnit{"practical", K::PracticalSalinity, 1, 0},
    InputUnit{"0.001", K::PracticalSalinity, 1, 0},
    InputUnit{"1e-3", K::PracticalSalinity, 1, 0},
    InputUnit{"g/kg", K::AbsoluteSalinity, 1, 0},
    InputUnit{"g kg-1", K::AbsoluteSalinity, 1, 0},
    InputUnit{"g kg^-1", K::AbsoluteSalinity, 1, 0},
    // Temperatures in deg C.
    InputUnit{"degC", K::Temperature, 1, 0},
    InputUnit{"deg C", K::Temperature, 1, 0},
    InputUnit{"C", K::Temperature, 1, 0},
    InputUnit{"Celsius", K::Temperature, 1, 0},
    InputUnit{"degree C", K::Temperature, 1, 0},
    InputUnit{"degrees C", K::Temperature, 1, 0},
    InputUnit{"degree_C", K::Temperature, 1, 0},
    InputUnit{"degrees_C", K::Temperature, 1, 0},
    InputUnit{"degree_Celsius", K::Temperature, 1, 0},
    InputUnit{"degrees_Celsius", K::Temperature, 1, 0},
    InputUnit{"K", K::Temperature, 1, -kZeroCelsius},
    InputUnit{"kelvin", K::Temperature, 1, -kZeroCelsius},
    InputUnit{"degK", K::Temperature, 1, -kZeroCelsius},
    InputUnit{"degree_K", K::Temperature, 1, -kZeroCelsius},
    InputUnit{"degrees_K", K::Temperature, 1, -kZeroCelsius},
    // Sea pressures in dbar.
    InputUnit{"dbar", K::Pressure, 1, 0},
    InputUnit{"decibar", K::Pressure, 1, 0},
    InputUnit{"db", K::Pressure, 1, 0},
    InputUnit{"bar", K::Pressure, 10, 0},
    InputUnit{"mbar", K::Pressure, 0.01, 0},
    InputUnit{"hPa", K::Pressure, 0.01, 0},
    InputUnit{"kPa", K::Pressure, 0.1, 0},
    InputUnit{"Pa", K::Pressure, 1e-4, 0},
    InputUnit{"MPa", K::Pressure, 100, 0},
    // Depths in metres, as the same number of dbar.
    InputUnit{"m", K::Depth, 1, 0},
    InputUnit{"metre", K::Depth, 1, 0},
    InputUnit{"metres", K::Depth, 1, 0},
    InputUnit{"meter", K::Depth, 1, 0},
    InputUnit{"meters", K::Depth, 1, 0},
};

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through unaltered.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The span views a table that lives as long as the program, so callers may keep it.
std::span<const InputUnit> InputUnits() { return kUnits; }

// Example: a micro sign followed by "mol", two blanks and "kg-1" gives "umol kg-1". A single blank
// inside a unit is kept, so "umol / kg" does not equal "umol/kg".
std::string NormalUnit(std::string_view unit) {
  const std::size_t start = unit.find_first_not_of(" \t");
  // An empty or blank unit gives an empty string, which matches no entry of the table. Past this
  // point a non-blank character exists, so the search for the last one below cannot fail.
  if (start == std::string_view::npos) return {};
  const std::string_view text = unit.substr(start, unit.find_last_not_of(" \t") + 1 - start);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    // Both characters take two bytes in UTF-8. The increment here passes the first and the loop's
    // own passes the second; without it the second byte would end up in the result.
    if (rest.starts_with("\xC2\xB5") || rest.starts_with("\xCE\xBC")) {  // micro sign, Greek mu
      out.push_back('u');
      ++i;
    } else if (rest.starts_with("\xC2\xB0")) {  // degree sign
      // The degree sign is dropped without a substitute, so a degree sign before "C" leaves "c",
      // the normal form of the entry "C".
      ++i;
    } else if ((text[i] == ' ' || text[i] == '\t') && (out.empty() || out.back() == ' ')) {
      // Skips a blank that follows another or would open the result. The trimming above does not
      // cover the second case: in a degree sign, a blank and "C", the blank comes first once the
      // sign is gone.
      continue;
    } else {
      // A tab is stored as a blank, so the test above for a preceding blank also recognises runs
      // that mix the two.
      out.push_back(text[i] == '\t' ? ' ' : Lower(text[i]));
    }
  }
  return out;
}

// Returns a pointer into the table, not to be freed, or null when the unit is unknown or belongs
// only to another kind; "dbar" asked for as a Temperature gives null.
const InputUnit* UnitOfKind(UnitKind kind, std::string_view unit) {
  const std::string normal = NormalUnit(unit);
  for (const InputUnit& known : kUnits) {
    // The spelling is normalised too, because the table has capitals: "umol/kg-SW" is compared as
    // "umol/kg-sw".
    if (known.kind == kind && NormalUnit(known.spelling) == normal) return &known;
  }
  return nullptr;
}

}  // namespace ventiq

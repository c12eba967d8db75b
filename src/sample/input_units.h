// The units an input value of a sample may be written in, each with its
// conversion to the program's unit: the one table behind the units of a
// `ventiq table` header ("TA (mol/kg)", "Temp [K]") and the `units`
// attribute of an xarray input of the Python module (which reads it from its
// compiled part). A unit is compared as NormalUnit writes it, so letter case,
// the micro sign and the degree sign do not count.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ventiq {

// What a unit measures. The program's units: umol/kg-SW (amounts), uatm
// (gas), practical salinity, deg C, dbar.
enum class UnitKind : std::uint8_t {
  AmountPerMass,     // TA, TC, TP, TSi per kg of seawater
  AmountPerVolume,   // the same per volume: value * factor / density (kg/m3) is per mass
  Gas,               // fCO2, pCO2
  Ph,
  PracticalSalinity,
  AbsoluteSalinity,  // g/kg: a conversion needs TEOS-10 (the module has it)
  Temperature,
  Pressure,          // sea pressure, 0 at the surface
  Depth,             // metres, positive down; the program takes a depth as the same number of dbar
};

// A unit as written: value * factor + offset is in the program's unit (for
// AmountPerVolume, once divided by the density).
struct InputUnit {
  std::string_view spelling;
  UnitKind kind;
  double factor;
  double offset;
};

// Every unit known, grouped by kind, in the order the messages list them.
std::span<const InputUnit> InputUnits();

// A unit as compared: trimmed, lower case, the micro sign and mu as u, the
// degree sign dropped, runs of blanks as one.
std::string NormalUnit(std::string_view unit);

// The known unit a text names within a kind; nullptr for none.
const InputUnit* UnitOfKind(UnitKind kind, std::string_view unit);

}  // namespace ventiq

// Values no sample can have, the one rule every front end applies: a
// concentration (TA, TC, TP, TSi) or a fugacity or partial pressure of CO2
// below 0, and a pressure below 0 dbar (a pressure is gauge pressure, 0 at
// the sea surface). A sample given such a value is not computed; a solve
// whose result would be such a value has no solution, as pair 5 has none
// when dissolved CO2 alone would exceed TC.
//
// -0 is not below 0, and NaN is no value at all: the callers that take NaN
// (the Python module) deal with it first.
#pragma once

#include <string_view>

#include "sample/sample.h"

namespace ventiq {

enum class ImpossibleValue { None, Ta, Tc, Fco2, Pco2, Tp, Tsi, PresIn, PresOut };

// The name of the value as the column labels and options show it ("TA",
// "fCO2", "Pinp"); empty for None.
std::string_view ImpossibleValueName(ImpossibleValue value);

// The first impossible value among the conditions (TP and TSi in any unit,
// pressures in dbar) and the two given values of the pair (as read:
// umol/kg-SW, pH, uatm; the gas value is fCO2 or pCO2 as o says), in the
// order TP, TSi, Pinp, Pout, given1, given2.
ImpossibleValue ImpossibleInput(const SampleOptions& o, const SampleConditions& conditions, float given1,
                                float given2);

}  // namespace ventiq

// Values no sample can have, the one rule every front end applies. A sample
// given a negative TA, TC, fCO2, pCO2, CO2*, HCO3, CO3, TP or TSi, or a pressure below 0 dbar
// (the pressures are gauge pressures, 0 at the sea surface), is not
// computed. A solve whose TC, fCO2 or pCO2 would be below 0 has no solution,
// as pair 5 has none when dissolved CO2 alone would exceed TC. A TA computed
// below 0 is a result like any other: a sample acidified below about pH 4.5
// has more free hydrogen ion than carbonate alkalinity. -0 is not below 0,
// and NaN is no value at all (the callers that take NaN deal with it first).
#pragma once

#include <string_view>

#include "sample/sample.h"

namespace ventiq {

// The value named by its column label in the batch output.
enum class ImpossibleValue { None, Ta, Tc, Fco2, Pco2, Tp, Tsi, PresIn, PresOut, Co2, Hco3, Co3 };

// "TA", "TC", "fCO2", "pCO2", "TP", "TSi", "Pinp", "Pout", "CO2", "HCO3",
// "CO3"; empty for None.
std::string_view ImpossibleValueName(ImpossibleValue value);

// The first impossible value of a sample as it is given: the conditions (TP
// and TSi in any unit, pressures in dbar), then the pair's two given values
// (as read: umol/kg-SW, pH, uatm; the gas value is pCO2 when o says so).
ImpossibleValue ImpossibleInput(const SampleOptions& o, const SampleConditions& conditions, float given1,
                                float given2);

// The first of TC, fCO2 and pCO2 at input conditions that the pair's solve
// has left below 0 by more than the 0.05 umol/kg-SW or uatm that the
// outputs round away (HasImpossibleResult in sample.h).
ImpossibleValue ImpossibleResult(const SampleState& s);

}  // namespace ventiq

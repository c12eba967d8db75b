// CO2 solubility and the conversions between fCO2, pCO2 and xCO2 at 1 atm.
#include "chemistry/fits.h"

namespace ventiq::chem {

// Weiss (1974), Mar. Chem. 2, 203-215: K0 = [CO2*] / fCO2 in mol/kg-SW/atm.
Single K0Weiss(const Common& c) {
  Single TK100 = c.TK / 100;
  Single a = (VQ_LIT(93.4517) / TK100 + (-VQ_LIT(60.2409))) + Ln(TK100) * VQ_LIT(23.3585);
  a = ((VQ_LIT(0.023517) - TK100 * VQ_LIT(0.023656)) + TK100 * TK100 * VQ_LIT(0.0047036)) * c.S + a;
  Single K0 = StoredExp(a);
  return K0;
}

// Weiss (1974): fCO2 / pCO2 in air at a total pressure of 1.01325 bar, from the
// second virial coefficient B of CO2 and the cross coefficient Delta of CO2 and
// air, both in cm3/mol. GEOSECS and Peng et al (choices 6 and 7) make no
// difference between fugacity and partial pressure: exactly 1, set after the
// virial form has been evaluated (so that its faults are the same for all).
Single FugacityFactorWeiss(ConstantsChoice choice, const Common& c) {
  Single Delta = VQ_LIT(57.7) - c.TK * VQ_LIT(0.118);
  Single B = (c.TK * VQ_LIT(12.0408) - c.TK * c.TK * VQ_LIT(0.0327957)) + (-VQ_LIT(1636.75));
  B = c.TK * c.TK * c.TK * VQ_LIT(0.0000316528) + B;
  Single fugacityFactor = StoredExp((Delta * 2 + B) * VQ_LIT(1.01325) / c.RT);
  if (UsesGeosecsSet(choice)) fugacityFactor = 1.0f;
  return fugacityFactor;
}

// Weiss and Price (1980), Mar. Chem. 8, 347-359: 1 - pH2O at 1 atm, with the
// vapour pressure of pure water corrected for salinity.
Single DryAirFractionWeissPrice(const Common& c) {
  Single VPWP =
      StoredExp((VQ_LIT(24.4543) - VQ_LIT(6745.09) / c.TK) - Ln(c.TK / 100) * VQ_LIT(4.8489));
  Single VPCorr = StoredExp(c.S * (-VQ_LIT(0.000544)));
  Single VPSW = VPWP * VPCorr;
  Single dryAirFraction = 1 - VPSW;
  return dryAirFraction;
}

}  // namespace ventiq::chem

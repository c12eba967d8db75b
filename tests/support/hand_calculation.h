// A hand calculation of the carbonate system from the check values that the
// papers of the fits print, for tests that compare the program's results with
// an independent source. Plain double arithmetic; nothing of the program.
#pragma once

#include <cmath>

namespace ventiq::testing {

// The carbonate system at S = 35, t = 25 deg C, 1 atm, total scale, without
// phosphate and silicate, from the published check values of the fits:
//   K0   Weiss (1974)                   ln K0  = -3.5617
//   K1   Roy et al (1993)               ln K1  = -13.4847
//   K2   Roy et al (1993)               ln K2  = -20.5504
//   KB   Dickson (1990)                 ln KB  = -19.7964
//   KW   Millero (1995), total scale    ln KW  = -30.434
//   KSO4 Dickson (1990), free scale     ln KS  = -2.30
//   KF   Dickson and Riley (1979), free ln KF  = -6.0468
// and the totals per unit chlorinity (Cl = S / 1.80655): boron 0.000232 /
// 10.811 (Uppstrom 1974), sulfate 0.14 / 96.062 (Morris and Riley 1966),
// fluoride 0.000067 / 18.998 (Riley 1965), all in mol/kg-SW. Then, with
// H = 10^-pH and Hfree = H / (1 + TS / KS) (Dickson 1981, without the minor
// bases):
//   TA   = TC (K1 H + 2 K1 K2) / (H^2 + K1 H + K1 K2) + TB KB / (KB + H)
//          + KW / H - Hfree - TS / (1 + KS / Hfree) - TF / (1 + KF / Hfree)
//   fCO2 = TC H^2 / (H^2 + K1 H + K1 K2) / K0
struct HandCalculation {
  double K0 = std::exp(-3.5617), K1 = std::exp(-13.4847), K2 = std::exp(-20.5504);
  double KB = std::exp(-19.7964), KW = std::exp(-30.434), KS = std::exp(-2.30), KF = std::exp(-6.0468);
  double chlorinity = 35 / 1.80655;
  double TB = 0.000232 / 10.811 * chlorinity;
  double TS = 0.14 / 96.062 * chlorinity;
  double TF = 0.000067 / 18.998 * chlorinity;

  double CarbonateShare(double H) const { return K1 * H + 2 * K1 * K2; }
  double Denominator(double H) const { return H * H + K1 * H + K1 * K2; }

  // The alkalinity of everything but carbonate, in mol/kg-SW.
  double NonCarbonate(double H) const {
    const double Hfree = H / (1 + TS / KS);
    return TB * KB / (KB + H) + KW / H - Hfree - TS / (1 + KS / Hfree) - TF / (1 + KF / Hfree);
  }
  // TA in mol/kg-SW from TC in mol/kg-SW and pH.
  double Ta(double TC, double pH) const {
    const double H = std::pow(10.0, -pH);
    return TC * CarbonateShare(H) / Denominator(H) + NonCarbonate(H);
  }
  // TC in mol/kg-SW from TA in mol/kg-SW and pH: the carbonate alkalinity
  // TA - NonCarbonate divided by the carbonate share.
  double TcFromTaPh(double TA, double pH) const {
    const double H = std::pow(10.0, -pH);
    return (TA - NonCarbonate(H)) * Denominator(H) / CarbonateShare(H);
  }
  // TC in mol/kg-SW from pH and fCO2 in atm: CO2* = K0 fCO2 is TC H^2 / D.
  double TcFromPhFco2(double pH, double fCO2) const {
    const double H = std::pow(10.0, -pH);
    return K0 * fCO2 * Denominator(H) / (H * H);
  }
  // pH from TC in mol/kg-SW and fCO2 in atm: with c = K0 fCO2,
  // (TC - c) H^2 - c K1 H - c K1 K2 = 0, the positive root.
  double PhFromTcFco2(double TC, double fCO2) const {
    const double c = K0 * fCO2;
    const double a = TC - c, b = -c * K1, d = -c * K1 * K2;
    return -std::log10((-b + std::sqrt(b * b - 4 * a * d)) / (2 * a));
  }
  // HCO3 and CO3 in mol/kg-SW from TC in mol/kg-SW and pH.
  double Hco3(double TC, double pH) const {
    const double H = std::pow(10.0, -pH);
    return TC * K1 * H / Denominator(H);
  }
  double Co3(double TC, double pH) const {
    const double H = std::pow(10.0, -pH);
    return TC * K1 * K2 / Denominator(H);
  }
  // fCO2 in atm from TC in mol/kg-SW and pH.
  double Fco2(double TC, double pH) const {
    const double H = std::pow(10.0, -pH);
    return TC * H * H / Denominator(H) / K0;
  }
};

}  // namespace ventiq::testing

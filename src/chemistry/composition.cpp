// Seawater composition, bisulfate and fluoride constants, the activity
// coefficient of H+ and the factors between the pH scales.
#include "chemistry/fits.h"

namespace ventiq::chem {

Common CommonQuantities(Single S, Single t, Single pressureDbar) {
  Common c;
  c.S = S;
  c.t = t;
  c.TK = t + VQ_LIT(273.15);
  c.RT = VQ_LIT(83.1451) * c.TK;  // gas constant [cm3 bar / (K mol)] times TK
  c.sqrtS = Sqrt(S);
  c.lnTK = Ln(c.TK);
  c.P = pressureDbar / 10;
  return c;
}

// Total boron. Choices 1-5 (and 9-12): Uppstrom (1974). Choices 6 and 7:
// Culkin (1965), as used by GEOSECS and by Peng et al (1987), about 1 % lower.
// Freshwater: none.
Single TotalBoron(ConstantsChoice choice, Single S) {
  if (UsesSeawaterSet(choice)) return S * VQ_LIT(0.000011878788);
  if (UsesGeosecsSet(choice)) return S * VQ_LIT(0.0004106) / 35;
  return 0.0f;
}

// Lee, Kim, Byrne, Millero, Feely and Liu (2010), Geochim. Cosmochim. Acta 74,
// 1801-1811: a boron to chlorinity ratio of 0.2414 mg/kg per unit
// chlorinity, 432.6 umol/kg-SW at S 35, about 4 % above Uppstrom (1974).
Single TotalBoronLee(Single S) { return S * VQ_LIT(0.0004326) / 35; }

// The seawater set takes the boron choice; the other choices keep their own.
Single TotalBoron(ConstantsChoice choice, BoronChoice boronChoice, Single S) {
  if (UsesSeawaterSet(choice) && boronChoice == kBoronLee) return TotalBoronLee(S);
  return TotalBoron(choice, S);
}

// Total fluoride, Riley (1965): 0.000067 / 18.998 mol/kg-SW per unit chlorinity (S / 1.80655).
Single TotalFluoride(Single S) { return S * VQ_LIT(0.000001952167); }

// Total sulfate, Morris and Riley (1966): 0.14 / 96.062 mol/kg-SW per unit chlorinity.
Single TotalSulfate(Single S) { return S * VQ_LIT(0.0008067267); }

// Ionic strength of seawater, mol/kg-H2O: 19.924 S / (1000 - 1.005 S).
Single IonicStrength(Single S) {
  return (S / (1000 - S * VQ_LIT(1.005))) * VQ_LIT(19.924);
}

// (1 - 0.001005 S): from mol/kg-H2O to mol/kg-SW.
static Wide WaterToSeawater(Single S) { return 1 - VQ_LIT(0.001005) * S; }

// Dickson (1990), J. Chem. Thermodyn. 22, 113-127: KSO4 on the free scale,
// fitted in mol/kg-H2O for S 5 to 45 and t 0 to 45 deg C. sqrt(I) is taken
// afresh from the stored I at each use.
Single Kso4Dickson(const Common& c, Single I) {
  Single a = -VQ_LIT(4276.1) / c.TK + (VQ_LIT(141.328) - VQ_LIT(23.093) * c.lnTK);
  a = (-13856 / c.TK + (VQ_LIT(324.57) - VQ_LIT(47.986) * c.lnTK)) * Sqrt(I) + a;
  a = ((35474 / c.TK - VQ_LIT(771.54)) + VQ_LIT(114.723) * c.lnTK) * I + a;
  a = (Sqrt(I) * I / c.TK) * (-2698) + a;
  a = (I * I / c.TK) * 1776 + a;
  Single KSO4 = StoredExp(a);
  KSO4 = WaterToSeawater(c.S) * KSO4;
  return KSO4;
}

// Khoo, Ramette, Culberson and Bates (1977), Anal. Chem. 49, 29-34: KSO4 on
// the free scale in mol/kg-H2O, for S 20 to 45 and t 5 to 40 deg C.
Single Kso4Khoo(const Common& c, Single I) {
  Single pKSO4 = (VQ_LIT(647.59) / c.TK - VQ_LIT(6.3451)) +
                 (VQ_LIT(0.019085) * c.TK - VQ_LIT(0.5208) * Sqrt(I));
  Single KSO4 = Pow10(-Wide(pKSO4));
  KSO4 = WaterToSeawater(c.S) * KSO4;
  return KSO4;
}

// Dickson and Riley (1979), Mar. Chem. 7, 89-99: KF on the free scale,
// fitted in mol/kg-H2O.
Single KfDicksonRiley(const Common& c, Single I) {
  Single lnKF = (VQ_LIT(1590.2) / c.TK - VQ_LIT(12.641)) + Sqrt(I) * VQ_LIT(1.525);
  Single KF = StoredExp(lnKF);
  KF = WaterToSeawater(c.S) * KF;
  return KF;
}

// Perez and Fraga (1987), Mar. Chem. 21, 161-168: ln KF on the total scale
// in mol/kg-SW, for S 10 to 40 and t 9 to 33 deg C; to the free scale by
// Hfree = Htot / (1 + TS/KSO4).
Single KfPerezFraga(const Common& c, Single TS, Single KSO4) {
  Single lnKF = (874 / c.TK - VQ_LIT(9.68)) + VQ_LIT(0.111) * c.sqrtS;
  Single KF = StoredExp(lnKF);
  const Single freeToTotal = TS / KSO4 + 1;
  KF = KF / freeToTotal;
  return KF;
}

// FreeToTotal = Htot / Hfree = 1 + TS/KSO4;
// SeawaterToTotal = Htot / Hsws = (1 + TS/KSO4) / (1 + TS/KSO4 + TF/KF),
// the latter as one expression from the same quotients.
ScaleFactors PhScaleFactors(Single TS, Single TF, Single KSO4, Single KF) {
  ScaleFactors f;
  f.freeToTotal = TS / KSO4 + 1;
  f.seawaterToTotal = (TS / KSO4 + 1) / ((TS / KSO4 + 1) + TF / KF);
  return f;
}

// fH, the activity coefficient of H+ including liquid-junction effects.
// Choices 1-6 and 9-12: Takahashi et al (1982), GEOSECS report, valid for S
// 20 to 40. Choice 7: the rounded coefficients of Peng et al (1987).
// Freshwater: 1.
Single ActivityCoefficientH(ConstantsChoice choice, const Common& c) {
  Single fH;
  if (UsesSeawaterSet(choice) || choice == kGeosecs) {
    fH = VQ_LIT(1.2948) - VQ_LIT(0.002036) * c.TK;
    fH = (VQ_LIT(0.0004607) - VQ_LIT(0.000001475) * c.TK) * c.S * c.S + fH;
  } else if (choice == kPeng) {
    fH = VQ_LIT(1.29) - VQ_LIT(0.00204) * c.TK;
    fH = (VQ_LIT(0.00046) - VQ_LIT(0.00000148) * c.TK) * c.S * c.S + fH;
  } else {
    fH = 1.0f;
  }
  return fH;
}

}  // namespace ventiq::chem

// K1 and K2 of carbonic acid for the constants choices, each brought from the
// fit's own scale and unit to the seawater scale in mol/kg-SW at 1 atm.
#include "chemistry/fits.h"

namespace ventiq::chem {
namespace {

Wide WaterToSeawater(Single S) { return 1 - VQ_LIT(0.001005) * S; }

// Roy, Roy, Vogel, Porter-Moore, Pearson, Good, Millero and Campbell (1993),
// Mar. Chem. 44, 249-267: ln K on the total scale in mol/kg-H2O, for S 5 to
// 45 and t 0 to 45 deg C.
CarbonicPair K1K2Roy(const Common& c, Single seawaterToTotal) {
  Single a = (VQ_LIT(2.83655) - VQ_LIT(2307.1266) / c.TK) - VQ_LIT(1.5529413) * c.lnTK;
  a = a + (-VQ_LIT(0.20760841) - VQ_LIT(4.0484) / c.TK) * c.sqrtS;
  a = a + (VQ_LIT(0.08468345) * c.S - VQ_LIT(0.00654208) * c.sqrtS * c.S);
  Single K1 = StoredExp(a);
  K1 = WaterToSeawater(c.S) * K1;
  K1 = K1 / seawaterToTotal;

  Single b = (-VQ_LIT(9.226508) - VQ_LIT(3351.6106) / c.TK) - VQ_LIT(0.2005743) * c.lnTK;
  b = b + (-VQ_LIT(0.106901773) - VQ_LIT(23.9722) / c.TK) * c.sqrtS;
  b = b + (VQ_LIT(0.1130822) * c.S - VQ_LIT(0.00846934) * c.sqrtS * c.S);
  Single K2 = StoredExp(b);
  K2 = WaterToSeawater(c.S) * K2;
  K2 = K2 / seawaterToTotal;
  return {K1, K2};
}

// Goyet and Poisson (1989), Deep-Sea Res. 36, 1635-1654: pK on the seawater
// scale, mol/kg-SW, for S 10 to 50 and t -1 to 40 deg C.
CarbonicPair K1K2GoyetPoisson(const Common& c) {
  Single pK1 = VQ_LIT(812.27) / c.TK + (VQ_LIT(3.356) - VQ_LIT(0.00171) * c.S * c.lnTK);
  pK1 = VQ_LIT(0.000091) * c.S * c.S + pK1;
  Single K1 = Pow10(-Wide(pK1));

  Single pK2 = VQ_LIT(1450.87) / c.TK + (VQ_LIT(4.604) - VQ_LIT(0.00385) * c.S * c.lnTK);
  pK2 = VQ_LIT(0.000182) * c.S * c.S + pK2;
  Single K2 = Pow10(-Wide(pK2));
  return {K1, K2};
}

// Hansson (1973) data refitted by Dickson and Millero (1987), Deep-Sea Res.
// 34, 1733-1743: pK on the seawater scale, mol/kg-SW.
CarbonicPair K1K2Hansson(const Common& c) {
  Single pK1 = (VQ_LIT(851.4) / c.TK + (VQ_LIT(3.237) - VQ_LIT(0.0106) * c.S)) +
               VQ_LIT(0.000105) * c.S * c.S;
  Single K1 = Pow10(-Wide(pK1));

  Single pK2 = -VQ_LIT(3885.4) / c.TK + (VQ_LIT(125.844) - VQ_LIT(18.141) * c.lnTK);
  pK2 = (pK2 - VQ_LIT(0.0192) * c.S) + VQ_LIT(0.000132) * c.S * c.S;
  Single K2 = Pow10(-Wide(pK2));
  return {K1, K2};
}

// Mehrbach, Culberson, Hawley and Pytkowicz (1973) data refitted by Dickson
// and Millero (1987): pK on the seawater scale, mol/kg-SW.
CarbonicPair K1K2Mehrbach(const Common& c) {
  Single pK1 = (VQ_LIT(3670.7) / c.TK - VQ_LIT(62.008)) + VQ_LIT(9.7944) * c.lnTK;
  pK1 = (pK1 - VQ_LIT(0.0118) * c.S) + VQ_LIT(0.000116) * c.S * c.S;
  Single K1 = Pow10(-Wide(pK1));

  Single pK2 = (VQ_LIT(1394.7) / c.TK + (VQ_LIT(4.777) - VQ_LIT(0.0184) * c.S)) +
               VQ_LIT(0.000118) * c.S * c.S;
  Single K2 = Pow10(-Wide(pK2));
  return {K1, K2};
}

// The Hansson and the Mehrbach data fitted together by Dickson and Millero
// (1987): pK on the seawater scale, mol/kg-SW.
CarbonicPair K1K2HanssonMehrbach(const Common& c) {
  Single pK1 = (845 / c.TK + (VQ_LIT(3.248) - VQ_LIT(0.0098) * c.S)) + VQ_LIT(0.000087) * c.S * c.S;
  Single K1 = Pow10(-Wide(pK1));

  Single pK2 = (VQ_LIT(1377.3) / c.TK + (VQ_LIT(4.824) - VQ_LIT(0.0185) * c.S)) +
               VQ_LIT(0.000122) * c.S * c.S;
  Single K2 = Pow10(-Wide(pK2));
  return {K1, K2};
}

// Mehrbach et al (1973) in the form of Takahashi et al (1982), GEOSECS report,
// shared by Peng et al (1987): log10 K on the NBS scale, brought to the
// seawater scale with the choice's own fH. ln(S) fails at S <= 0.
CarbonicPair K1K2Geosecs(const Common& c, Single fH) {
  const Single ln10 = Ln(10);

  Single cK1 = (VQ_LIT(13.7201) - VQ_LIT(0.031334) * c.TK) - VQ_LIT(3235.76) / c.TK;
  cK1 = (cK1 - VQ_LIT(0.000013) * c.S * c.TK) + VQ_LIT(0.1032) * c.sqrtS;
  Single K1 = Pow10(cK1);
  K1 = K1 / fH;

  Single d = (-VQ_LIT(5371.9645) - VQ_LIT(1.671221) * c.TK) + VQ_LIT(128375.28) / c.TK;
  d = d + (VQ_LIT(2194.3055) * c.lnTK / ln10 - VQ_LIT(0.22913) * c.S);
  d = (d - VQ_LIT(18.3802) * Ln(c.S) / ln10) + VQ_LIT(0.00080944) * c.S * c.TK;
  d = (VQ_LIT(5617.11) * Ln(c.S) / (ln10 * c.TK) - VQ_LIT(2.136) * c.S / c.TK) + d;
  Single K2 = Pow10(d);
  K2 = K2 / fH;
  return {K1, K2};
}

// Millero (1979), Geochim. Cosmochim. Acta 43, 1651-1661: pure-water K1
// (Harned and Davis, 1943) and K2 (Harned and Scholes, 1941) refitted, taken
// as seawater-scale constants; no salinity terms.
CarbonicPair K1K2Freshwater(const Common& c) {
  Single K1 = StoredExp((VQ_LIT(290.9097) - VQ_LIT(14554.21) / c.TK) - VQ_LIT(45.0575) * c.lnTK);
  Single K2 = StoredExp((VQ_LIT(207.6548) - VQ_LIT(11843.79) / c.TK) - VQ_LIT(33.6485) * c.lnTK);
  return {K1, K2};
}

// The form of Millero (2010) and of Waters, Millero and Woosley (2014):
//   pK = pK0 + A + B / TK + C ln TK, with the pure-water part
//   pK0 = p0 + pT / TK + pLnT ln TK and the salinity parts
//   A = aSqrtS sqrt(S) + aS S + aS2 S^2,  B = bSqrtS sqrt(S) + bS S,  C = cSqrtS sqrt(S).
struct MilleroFormCoefficients {
  Wide p0, pT, pLnT;
  Wide aSqrtS, aS, aS2;
  Wide bSqrtS, bS;
  Wide cSqrtS;
};

// Stored steps: pK0, A, B, C, then pK, added in the order of the form.
Single PkMilleroForm(const Common& c, const MilleroFormCoefficients& k) {
  const Single pK0 = (k.p0 + k.pT / c.TK) + k.pLnT * c.lnTK;
  const Single A = (k.aSqrtS * c.sqrtS + k.aS * c.S) + k.aS2 * c.S * c.S;
  const Single B = k.bSqrtS * c.sqrtS + k.bS * c.S;
  const Single C = k.cSqrtS * c.sqrtS;
  const Single pK = ((pK0 + A) + B / c.TK) + C * c.lnTK;
  return pK;
}

// The pure-water parts Millero (2010) fitted to Harned and Davis (1943) for
// K1 and Harned and Scholes (1941) for K2; the 2014 corrigendum keeps them.
constexpr Wide kPure1[] = {-VQ_LIT(126.34048), VQ_LIT(6320.813), VQ_LIT(19.568224)};
constexpr Wide kPure2[] = {-VQ_LIT(90.18333), VQ_LIT(5143.692), VQ_LIT(14.613358)};

}  // namespace

// Lueker, Dickson and Keeling (2000), Mar. Chem. 70, 105-119: the data of
// Mehrbach et al (1973) refitted as pK on the total scale in mol/kg-SW, for S
// 19 to 43 and t 2 to 35 deg C; the set of the Guide to Best Practices
// (Dickson, Sabine and Christian, 2007).
CarbonicPair K1K2Lueker(const Common& c, Single seawaterToTotal) {
  Single pK1 = (VQ_LIT(3633.86) / c.TK - VQ_LIT(61.2172)) + VQ_LIT(9.6777) * c.lnTK;
  pK1 = (pK1 - VQ_LIT(0.011555) * c.S) + VQ_LIT(0.0001152) * c.S * c.S;
  Single K1 = Pow10(-Wide(pK1));
  K1 = K1 / seawaterToTotal;

  Single pK2 = (VQ_LIT(471.78) / c.TK + VQ_LIT(25.9290)) - VQ_LIT(3.16967) * c.lnTK;
  pK2 = (pK2 - VQ_LIT(0.01781) * c.S) + VQ_LIT(0.0001122) * c.S * c.S;
  Single K2 = Pow10(-Wide(pK2));
  K2 = K2 / seawaterToTotal;
  return {K1, K2};
}

// Millero (2010), Mar. Freshwater Res. 61, 139-142: pK on the seawater scale
// in mol/kg-SW (the paper's seawater-scale coefficients), for estuarine and
// ocean waters of S 1 to 50 and t 0 to 50 deg C. The seawater-scale set is
// used at every pressure: the paper's total- and free-scale sets disagree
// with it (0.0094 in pK1 at S 35, 25 deg C) and with each other, and taking
// one of them at 1 atm only would make pK1 jump between 0 and 1 dbar.
CarbonicPair K1K2Millero2010(const Common& c) {
  constexpr MilleroFormCoefficients k1{kPure1[0],          kPure1[1],          kPure1[2],
                                       VQ_LIT(13.4038),    VQ_LIT(0.03206),    -VQ_LIT(0.00005242),
                                       -VQ_LIT(530.659),   -VQ_LIT(5.8210),    -VQ_LIT(2.0664)};
  constexpr MilleroFormCoefficients k2{kPure2[0],          kPure2[1],          kPure2[2],
                                       VQ_LIT(21.3728),    VQ_LIT(0.1218),     -VQ_LIT(0.0003688),
                                       -VQ_LIT(788.289),   -VQ_LIT(19.189),    -VQ_LIT(3.374)};
  const Single pK1 = PkMilleroForm(c, k1);
  const Single K1 = Pow10(-Wide(pK1));
  const Single pK2 = PkMilleroForm(c, k2);
  const Single K2 = Pow10(-Wide(pK2));
  return {K1, K2};
}

// Waters, Millero and Woosley (2014), Mar. Chem. 165, 66-67, the corrigendum
// to Waters and Millero (2013), Mar. Chem. 149, 8-22: the Millero (2010) form
// refitted with the corrected free-scale conversion; the corrigendum's
// seawater-scale coefficients, mol/kg-SW, for S 1 to 50 and t 0 to 50 deg C.
CarbonicPair K1K2Waters2014(const Common& c) {
  constexpr MilleroFormCoefficients k1{kPure1[0],          kPure1[1],           kPure1[2],
                                       VQ_LIT(13.409160),  VQ_LIT(0.031646),    -VQ_LIT(0.000051895),
                                       -VQ_LIT(531.3642),  -VQ_LIT(5.713),      -VQ_LIT(2.0669166)};
  constexpr MilleroFormCoefficients k2{kPure2[0],          kPure2[1],           kPure2[2],
                                       VQ_LIT(21.225890),  VQ_LIT(0.12450870),  -VQ_LIT(0.00037243),
                                       -VQ_LIT(779.3444),  -VQ_LIT(19.91739),   -VQ_LIT(3.3534679)};
  const Single pK1 = PkMilleroForm(c, k1);
  const Single K1 = Pow10(-Wide(pK1));
  const Single pK2 = PkMilleroForm(c, k2);
  const Single K2 = Pow10(-Wide(pK2));
  return {K1, K2};
}

// Sulpis, Lauvset and Hagens (2020), Ocean Sci. 16, 847-862: the temperature
// terms of the Lueker et al (2000) form refitted to field data of cold
// waters, with Lueker's salinity terms kept; pK on the total scale in
// mol/kg-SW, for S 30.73 to 37.57 and t -1.67 to 31.80 deg C.
CarbonicPair K1K2Sulpis(const Common& c, Single seawaterToTotal) {
  Single pK1 = (VQ_LIT(8510.63) / c.TK - VQ_LIT(172.4493)) + VQ_LIT(26.32996) * c.lnTK;
  pK1 = (pK1 - VQ_LIT(0.011555) * c.S) + VQ_LIT(0.0001152) * c.S * c.S;
  Single K1 = Pow10(-Wide(pK1));
  K1 = K1 / seawaterToTotal;

  Single pK2 = (VQ_LIT(4226.23) / c.TK - VQ_LIT(59.4636)) + VQ_LIT(9.60817) * c.lnTK;
  pK2 = (pK2 - VQ_LIT(0.01781) * c.S) + VQ_LIT(0.0001122) * c.S * c.S;
  Single K2 = Pow10(-Wide(pK2));
  K2 = K2 / seawaterToTotal;
  return {K1, K2};
}

CarbonicPair CarbonicConstants(ConstantsChoice choice, const Common& c, Single seawaterToTotal,
                               Single fH) {
  switch (choice) {
    case kRoy: return K1K2Roy(c, seawaterToTotal);
    case kGoyetPoisson: return K1K2GoyetPoisson(c);
    case kHansson: return K1K2Hansson(c);
    case kMehrbach: return K1K2Mehrbach(c);
    case kHanssonMehrbach: return K1K2HanssonMehrbach(c);
    case kGeosecs:
    case kPeng: return K1K2Geosecs(c, fH);
    case kFreshwater: return K1K2Freshwater(c);
    case kLueker2000: return K1K2Lueker(c, seawaterToTotal);
    case kMillero2010: return K1K2Millero2010(c);
    case kWaters2014: return K1K2Waters2014(c);
    case kSulpis2020: return K1K2Sulpis(c, seawaterToTotal);
    default: RaiseRunError(kIllegalFunctionCall);
  }
}

}  // namespace ventiq::chem

// K1 and K2 of carbonic acid for the eight constants choices, each brought
// from the fit's own scale and unit to the seawater scale in mol/kg-SW at 1 atm.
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
  Single K1 = Exp(a);
  K1 = WaterToSeawater(c.S) * K1;
  K1 = K1 / seawaterToTotal;

  Single b = (-VQ_LIT(9.226508) - VQ_LIT(3351.6106) / c.TK) - VQ_LIT(0.2005743) * c.lnTK;
  b = b + (-VQ_LIT(0.106901773) - VQ_LIT(23.9722) / c.TK) * c.sqrtS;
  b = b + (VQ_LIT(0.1130822) * c.S - VQ_LIT(0.00846934) * c.sqrtS * c.S);
  Single K2 = Exp(b);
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
  Single K1 = Exp((VQ_LIT(290.9097) - VQ_LIT(14554.21) / c.TK) - VQ_LIT(45.0575) * c.lnTK);
  Single K2 = Exp((VQ_LIT(207.6548) - VQ_LIT(11843.79) / c.TK) - VQ_LIT(33.6485) * c.lnTK);
  return {K1, K2};
}

}  // namespace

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
    default: RaiseRunError(kIllegalFunctionCall);
  }
}

}  // namespace ventiq::chem

// Boric acid, water, phosphoric acid and silicic acid: their constants on the
// seawater scale in mol/kg-SW at 1 atm, by constants choice (choices 9-12
// have those of choices 1-5). GEOSECS (6) has
// no water, phosphate or silicate terms; freshwater (8) no boron, phosphate or
// silicate terms: those constants are exactly 0.
#include "chemistry/fits.h"

namespace ventiq::chem {
namespace {

// Dickson (1990), Deep-Sea Res. 37, 755-766: ln KB on the total scale in
// mol/kg-SW, for S 5 to 45 and t 0 to 45 deg C.
Single KBoricDickson(const Common& c, Single seawaterToTotal) {
  Single top = (-VQ_LIT(8966.9) - VQ_LIT(2890.53) * c.sqrtS) - VQ_LIT(77.942) * c.S;
  top = (VQ_LIT(1.728) * c.S * c.sqrtS - VQ_LIT(0.0996) * c.S * c.S) + top;
  Single lnKB = top / c.TK;
  lnKB = ((lnKB + VQ_LIT(148.0248)) + VQ_LIT(137.1942) * c.sqrtS) + VQ_LIT(1.62142) * c.S;
  lnKB = ((-VQ_LIT(24.4344) - VQ_LIT(25.085) * c.sqrtS) - VQ_LIT(0.2474) * c.S) * c.lnTK + lnKB;
  lnKB = VQ_LIT(0.053105) * c.sqrtS * c.TK + lnKB;
  Single KB = StoredExp(lnKB);
  KB = KB / seawaterToTotal;
  return KB;
}

// Lyman's boric acid data as fitted by Li, Takahashi and Broecker (1969),
// J. Geophys. Res. 74, 5507-5525: log10 KB on the NBS scale; the fit uses the
// temperature in deg C.
Single KBoricLyman(const Common& c, Single fH) {
  Single logKB = (c.S * VQ_LIT(0.00886) + (-VQ_LIT(9.26))) + c.t * VQ_LIT(0.01);
  Single KB = Pow10(logKB);
  KB = KB / fH;
  return KB;
}

// ln KW = 148.9802 - 13847.26 / TK - 23.6521 ln TK, the pure-water part that
// Millero (1979) and Millero (1995) share.
Wide LnKWPureWater(const Common& c) {
  return (VQ_LIT(148.9802) - VQ_LIT(13847.26) / c.TK) - VQ_LIT(23.6521) * c.lnTK;
}

// Millero (1995), Geochim. Cosmochim. Acta 59, 661-677: KW on the seawater scale.
Single KWaterMillero1995(const Common& c) {
  Single lnKW = LnKWPureWater(c);
  lnKW = ((VQ_LIT(118.67) / c.TK + (-VQ_LIT(5.977))) + VQ_LIT(1.0495) * c.lnTK) * c.sqrtS + lnKW;
  lnKW = lnKW - VQ_LIT(0.01615) * c.S;
  Single KW = StoredExp(lnKW);
  return KW;
}

// Millero (1979), Geochim. Cosmochim. Acta 43, 1651-1661: the seawater fit of KW.
Single KWaterMillero1979(const Common& c) {
  Single lnKW = LnKWPureWater(c);
  lnKW = ((VQ_LIT(3298.72) / c.TK + (-VQ_LIT(79.2447))) + VQ_LIT(12.0408) * c.lnTK) * c.sqrtS + lnKW;
  lnKW = lnKW - VQ_LIT(0.019813) * c.S;
  Single KW = StoredExp(lnKW);
  return KW;
}

// Millero (1995): KP1, KP2, KP3 on the seawater scale in mol/kg-SW, and KSi,
// whose salinity terms use the ionic strength and which is fitted in mol/kg-H2O.
PhosphateSilicate PhosphateSilicateMillero(const Common& c, Single I) {
  PhosphateSilicate k;
  Single a = -VQ_LIT(4576.752) / c.TK + (VQ_LIT(115.54) - VQ_LIT(18.453) * c.lnTK);
  a = (-VQ_LIT(106.736) / c.TK + VQ_LIT(0.69171)) * c.sqrtS + a;
  a = (-VQ_LIT(0.65643) / c.TK - VQ_LIT(0.01844)) * c.S + a;
  k.KP1 = StoredExp(a);

  a = -VQ_LIT(8814.715) / c.TK + (VQ_LIT(172.1033) - VQ_LIT(27.927) * c.lnTK);
  a = (-VQ_LIT(160.34) / c.TK + VQ_LIT(1.3566)) * c.sqrtS + a;
  a = (VQ_LIT(0.37335) / c.TK - VQ_LIT(0.05778)) * c.S + a;
  k.KP2 = StoredExp(a);

  a = -VQ_LIT(3070.75) / c.TK - VQ_LIT(18.126);
  a = (VQ_LIT(17.27039) / c.TK + VQ_LIT(2.81197)) * c.sqrtS + a;
  a = (-VQ_LIT(44.99486) / c.TK - VQ_LIT(0.09984)) * c.S + a;
  k.KP3 = StoredExp(a);

  a = -VQ_LIT(8904.2) / c.TK + (VQ_LIT(117.4) - VQ_LIT(19.334) * c.lnTK);
  a = (-VQ_LIT(458.79) / c.TK + VQ_LIT(3.5913)) * Sqrt(I) + a;
  a = (VQ_LIT(188.74) / c.TK - VQ_LIT(1.5998)) * I + a;
  a = (-VQ_LIT(12.1652) / c.TK + VQ_LIT(0.07871)) * I * I + a;
  k.KSi = StoredExp(a);
  k.KSi = (1 - VQ_LIT(0.001005) * c.S) * k.KSi;
  return k;
}

// Peng, Takahashi, Broecker and Olafsson (1987), Tellus 39B, 439-458: KP1 a
// constant; KP2 and KP3 of Kester and Pytkowicz (1967) and KSi of Sillen,
// Martell and Bjerrum (1964), brought from the NBS scale with fH.
PhosphateSilicate PhosphateSilicatePeng(const Common& c, Single fH) {
  PhosphateSilicate k;
  k.KP1 = VQ_LIT(0.02);
  k.KP2 = StoredExp(-VQ_LIT(9.039) - 1450 / c.TK);
  k.KP2 = k.KP2 / fH;
  k.KP3 = StoredExp(VQ_LIT(4.466) - 7276 / c.TK);
  k.KP3 = k.KP3 / fH;
  k.KSi = VQ_LIT(0.0000000004);
  k.KSi = k.KSi / fH;
  return k;
}

}  // namespace

Single KBoric(ConstantsChoice choice, const Common& c, Single seawaterToTotal, Single fH) {
  if (UsesSeawaterSet(choice)) return KBoricDickson(c, seawaterToTotal);
  if (UsesGeosecsSet(choice)) return KBoricLyman(c, fH);
  return 0.0f;
}

// Choice 8: Millero (1979), pure water (a refit of Harned and Owen, 1958).
Single KWater(ConstantsChoice choice, const Common& c) {
  if (UsesSeawaterSet(choice)) return KWaterMillero1995(c);
  if (choice == kPeng) return KWaterMillero1979(c);
  if (choice == kFreshwater) return StoredExp(LnKWPureWater(c));
  return 0.0f;
}

PhosphateSilicate PhosphateSilicateConstants(ConstantsChoice choice, const Common& c, Single I,
                                             Single fH) {
  if (UsesSeawaterSet(choice)) return PhosphateSilicateMillero(c, I);
  if (choice == kPeng) return PhosphateSilicatePeng(c, fH);
  return {0.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace ventiq::chem

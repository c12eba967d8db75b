// The effect of pressure on the ten dissociation constants, from the molal
// volume change deltaV [cm3/mol] and compressibility change Kappa
// [cm3/mol/bar] of each reaction:
//   ln(K_P / K_1atm) = (-deltaV + Kappa P / 2) P / RT.
// Coefficients from Millero (1995, table 9), Millero (1979, table 5) and
// Millero (1983) for the freshwater K1, K2 and KW, with typographic errors of
// those sources corrected. GEOSECS and Peng et al (choices 6 and 7) take K1,
// K2 and KB from Takahashi et al (1982), without a compressibility term; the
// printed 26.4 of their K2 volume is read as 16.4.
#include "chemistry/fits.h"

namespace ventiq::chem {
namespace {

Single LnPressureFactor(Single deltaV, Single Kappa, const Common& c) {
  Single lnFac = ((-Wide(deltaV) + Kappa * c.P * VQ_LIT(0.5)) * c.P) / c.RT;
  return lnFac;
}

struct LnFactors {
  Single K1, K2, KB, KW, KF, KSO4, KP1, KP2, KP3, KSi;
};

// In the order K1, K2, KB, KW, KF, KSO4, KP1, KP2, KP3, KSi; deltaV and Kappa
// are each stored before use.
LnFactors PressureLnFactors(ConstantsChoice choice, const Common& c) {
  const Single t = c.t;
  const bool geosecs = UsesGeosecsSet(choice);
  const bool freshwater = choice == kFreshwater;
  LnFactors f;
  Single deltaV;
  Single Kappa;

  if (geosecs) {
    f.K1 = (VQ_LIT(24.2) - t * VQ_LIT(0.085)) * c.P / c.RT;
  } else if (freshwater) {
    deltaV = (t * VQ_LIT(0.1849) - t * t * VQ_LIT(0.0023366)) + (-VQ_LIT(30.54));
    Kappa = ((t * VQ_LIT(0.1368) - t * t * VQ_LIT(0.001233)) + (-VQ_LIT(6.22))) / 1000;
    f.K1 = LnPressureFactor(deltaV, Kappa, c);
  } else {
    deltaV = t * VQ_LIT(0.1271) + (-VQ_LIT(25.5));
    Kappa = (t * VQ_LIT(0.0877) + (-VQ_LIT(3.08))) / 1000;
    f.K1 = LnPressureFactor(deltaV, Kappa, c);
  }

  if (geosecs) {
    f.K2 = (VQ_LIT(16.4) - t * VQ_LIT(0.04)) * c.P / c.RT;
  } else if (freshwater) {
    deltaV = (t * VQ_LIT(0.115) - t * t * VQ_LIT(0.001816)) + (-VQ_LIT(29.81));
    Kappa = ((t * VQ_LIT(0.093) - t * t * VQ_LIT(0.001896)) + (-VQ_LIT(5.74))) / 1000;
    f.K2 = LnPressureFactor(deltaV, Kappa, c);
  } else {
    deltaV = -VQ_LIT(15.82) - t * VQ_LIT(0.0219);
    Kappa = (VQ_LIT(1.13) - t * VQ_LIT(0.1475)) / 1000;
    f.K2 = LnPressureFactor(deltaV, Kappa, c);
  }

  if (geosecs) {
    f.KB = (VQ_LIT(27.5) - t * VQ_LIT(0.095)) * c.P / c.RT;
  } else if (freshwater) {
    f.KB = 0.0f;
  } else {
    deltaV = (t * VQ_LIT(0.1622) - t * t * VQ_LIT(0.002608)) + (-VQ_LIT(29.48));
    Kappa = -VQ_LIT(0.00284);
    f.KB = LnPressureFactor(deltaV, Kappa, c);
  }

  if (freshwater) {
    deltaV = (t * VQ_LIT(0.2324) - t * t * VQ_LIT(0.0036246)) + (-VQ_LIT(25.6));
    Kappa = ((t * VQ_LIT(0.1368) - t * t * VQ_LIT(0.001233)) + (-VQ_LIT(7.33))) / 1000;
  } else {
    deltaV = (t * VQ_LIT(0.1119) - t * t * VQ_LIT(0.001409)) + (-VQ_LIT(20.02));
    Kappa = (t * VQ_LIT(0.0794) + (-VQ_LIT(5.13))) / 1000;
  }
  f.KW = LnPressureFactor(deltaV, Kappa, c);

  deltaV = (-VQ_LIT(9.78) - t * VQ_LIT(0.009)) - t * t * VQ_LIT(0.000942);
  Kappa = (t * VQ_LIT(0.054) + (-VQ_LIT(3.91))) / 1000;
  f.KF = LnPressureFactor(deltaV, Kappa, c);

  deltaV = (t * VQ_LIT(0.0466) + (-VQ_LIT(18.03))) + t * t * VQ_LIT(0.000316);
  Kappa = (t * VQ_LIT(0.09) + (-VQ_LIT(4.53))) / 1000;
  f.KSO4 = LnPressureFactor(deltaV, Kappa, c);

  deltaV = (t * VQ_LIT(0.1211) - t * t * VQ_LIT(0.000321)) + (-VQ_LIT(14.51));
  Kappa = (t * VQ_LIT(0.0427) + (-VQ_LIT(2.67))) / 1000;
  f.KP1 = LnPressureFactor(deltaV, Kappa, c);

  deltaV = (t * VQ_LIT(0.1758) - t * t * VQ_LIT(0.002647)) + (-VQ_LIT(23.12));
  Kappa = (t * VQ_LIT(0.09) + (-VQ_LIT(5.15))) / 1000;
  f.KP2 = LnPressureFactor(deltaV, Kappa, c);

  deltaV = (t * VQ_LIT(0.202) - t * t * VQ_LIT(0.003042)) + (-VQ_LIT(26.57));
  Kappa = (t * VQ_LIT(0.0714) + (-VQ_LIT(4.08))) / 1000;
  f.KP3 = LnPressureFactor(deltaV, Kappa, c);

  // Silicic acid is given the boric acid values.
  deltaV = (t * VQ_LIT(0.1622) - t * t * VQ_LIT(0.002608)) + (-VQ_LIT(29.48));
  Kappa = -VQ_LIT(0.00284);
  f.KSi = LnPressureFactor(deltaV, Kappa, c);
  return f;
}

void Scale(Single& k, Single lnFac) {
  Single Fac = StoredExp(lnFac);
  k = k * Fac;
}

}  // namespace

void ApplyPressure(ConstantsChoice choice, const Common& c, Constants& k) {
  // At 0 bar every lnFac is 0 (deltaV, Kappa and RT are finite once the earlier
  // steps have succeeded), every factor exp(0) is exactly 1 and the constants
  // come out unchanged: the stage is skipped without changing a bit.
  if (c.P == 0) return;
  const LnFactors f = PressureLnFactors(choice, c);
  Scale(k.K1, f.K1);
  Scale(k.K2, f.K2);
  Scale(k.KW, f.KW);
  Scale(k.KB, f.KB);
  Scale(k.KF, f.KF);
  Scale(k.KSO4, f.KSO4);
  Scale(k.KP1, f.KP1);
  Scale(k.KP2, f.KP2);
  Scale(k.KP3, f.KP3);
  Scale(k.KSi, f.KSi);
}

}  // namespace ventiq::chem

// The fits against the check values their papers print, each compared in the
// form the paper prints it and to its own tolerance: a few units of the last
// published digit for the fits themselves, wider where a measurement is set
// against a fit of other data.
#include <cmath>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

struct Computed {
  GasFactors gas;
  ConstantSet k;
  TotalSet totals;
};

Computed ComputeAt(PhScale scale, ConstantsChoice choice, float S, float t, float pressureDbar) {
  Computed c;
  c.gas = ComputeConstants(scale, choice, kKso4Dickson, S, t, pressureDbar, c.k, c.totals);
  return c;
}

// ------------------------------------------ at S = 35, t = 25 deg C and 1 atm

struct CheckValue {
  const char* what;
  ConstantsChoice choice;
  PhScale scale;
  Kso4Choice kso4Choice;
  // The engine's value in the form the paper prints it (ln K or pK).
  double (*compared)(const GasFactors&, const ConstantSet&, const TotalSet&);
  double published;
  double tolerance;
};

double Ln(float value) { return std::log(static_cast<double>(value)); }
double Pk(float value) { return -std::log10(static_cast<double>(value)); }

// The handbook's total-scale forms of the Millero (1995) fits of KW, KP1..KP3
// and KSi lower the constant term of the seawater-scale fit by 0.015.
constexpr double kHandbookTotalScaleShift = 0.015;

// On the total scale at 1 atm, K1, K2 and KB come back on the scale they were
// fitted on (the engine's division and multiplication by SeawaterToTotal
// cost at most an ulp); KSO4 and KF are always on the free scale. On the NBS
// scale the GEOSECS K1 and K2 are the apparent constants that Mehrbach et al
// (1973) measured. All in mol/kg-SW.
const CheckValue kCheckValues[] = {
    {"K0, Weiss 1974", kRoy, PhScale::Total, kKso4Dickson,
     [](const GasFactors& g, const ConstantSet&, const TotalSet&) { return Ln(g.K0); }, -3.5617, 0.0003},
    {"K1, Roy et al 1993", kRoy, PhScale::Total, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.K1); }, -13.4847, 0.0003},
    {"K2, Roy et al 1993", kRoy, PhScale::Total, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.K2); }, -20.5504, 0.0003},
    {"KB, Dickson 1990", kRoy, PhScale::Total, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KB); }, -19.7964, 0.0003},
    {"KSO4, Dickson 1990", kRoy, PhScale::Total, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KSO4); }, -2.30, 0.03},
    // Printed to 3 decimals.
    {"KW, Millero 1995 (total scale form)", kRoy, PhScale::Seawater, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KW) - kHandbookTotalScaleShift; },
     -30.434, 0.002},
    // Printed to 2 decimals, on the total scale: KF (1 + TS / KSO4).
    {"KF, Dickson and Riley 1979", kRoy, PhScale::Seawater, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet& t) {
       return Ln(k.KF) + std::log(1 + static_cast<double>(t.TS) / k.KSO4);
     },
     -5.8, 0.01},
    {"KP1, Millero 1995 (total scale form)", kRoy, PhScale::Seawater, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KP1) - kHandbookTotalScaleShift; },
     -3.71, 0.01},
    {"KP2, Millero 1995 (total scale form)", kRoy, PhScale::Seawater, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KP2) - kHandbookTotalScaleShift; },
     -13.727, 0.002},
    {"KP3, Millero 1995 (total scale form)", kRoy, PhScale::Seawater, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KP3) - kHandbookTotalScaleShift; },
     -20.24, 0.01},
    {"KSi, Millero 1995 (total scale form)", kRoy, PhScale::Seawater, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Ln(k.KSi) - kHandbookTotalScaleShift; },
     -21.61, 0.01},
    // Measured values against the fit of the same data: a few 0.001 to 0.01.
    {"K1, Mehrbach et al 1973 (GEOSECS form)", kGeosecs, PhScale::Nbs, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Pk(k.K1); }, 6.0, 0.01},
    {"K2, Mehrbach et al 1973 (GEOSECS form)", kGeosecs, PhScale::Nbs, kKso4Dickson,
     [](const GasFactors&, const ConstantSet& k, const TotalSet&) { return Pk(k.K2); }, 9.115, 0.01},
};

TEST(PublishedValues, FitsReproduceTheirPapersCheckValues) {
  for (const CheckValue& v : kCheckValues) {
    ConstantSet constants;
    TotalSet totals;
    const GasFactors gas = ComputeConstants(v.scale, v.choice, v.kso4Choice, 35.0f, 25.0f, 0.0f, constants, totals);
    EXPECT_NEAR(v.compared(gas, constants, totals), v.published, v.tolerance) << v.what;
  }
}

// --------------------------------------------------- the link of the NBS scale

// Choice 4 is the data of Mehrbach et al (1973) refitted on the seawater
// scale by Dickson and Millero (1987); on the NBS scale the engine divides
// it by the fH of Takahashi et al (1982). Set against Mehrbach's measured
// apparent constants (S 35) this checks that link of the scales rather than
// the refit, which put the data on the seawater scale by its own route: the
// two agree at 2 deg C and part by up to 0.034 at 35 deg C, in pK1 and pK2
// alike. About 0.01 expected at 2 and 25 deg C, 0.02 allowed.
TEST(PublishedValues, FhLinksTheSeawaterScaleRefitToMehrbachsNbsData) {
  const struct {
    float t;
    double pK1, pK2;
  } measured[] = {{2, 6.177, 9.431}, {25, 6.0, 9.115}};
  constexpr double kTolerance = 0.02;
  for (const auto& m : measured) {
    const Computed c = ComputeAt(PhScale::Nbs, kMehrbach, 35.0f, m.t, 0.0f);
    EXPECT_NEAR(Pk(c.k.K1), m.pK1, kTolerance) << m.t << " deg C";
    EXPECT_NEAR(Pk(c.k.K2), m.pK2, kTolerance) << m.t << " deg C";
  }
}

// ----------------------------------------------------- the pressure corrections

// Culberson and Pytkowicz (1967) measured K(P) / K(1 atm) at 654 atm (an
// applied 662.67 bar = 6626.7 dbar), 22 deg C, S = 34.8: K1 1.84, K2 1.48,
// KB 1.94. The corrections are fits of partial molal volumes and
// compressibilities, not of these measurements: they are to agree within 5 %
// of the ratio. A wrong sign or unit of deltaV or kappa moves a ratio by a
// factor of 2 or more.
struct PressureRatio {
  const char* what;
  ConstantsChoice choice;
  float (*pick)(const ConstantSet&);
  double published;
};

constexpr double kPressureRatioTolerance = 0.05;  // relative

const PressureRatio kPressureRatios[] = {
    {"K1, Millero 1995", kRoy, [](const ConstantSet& k) { return k.K1; }, 1.84},
    {"K2, Millero 1995", kRoy, [](const ConstantSet& k) { return k.K2; }, 1.48},
    {"KB, Millero 1995", kRoy, [](const ConstantSet& k) { return k.KB; }, 1.94},
    {"K1, GEOSECS (Takahashi et al 1982)", kGeosecs, [](const ConstantSet& k) { return k.K1; }, 1.84},
    {"K2, GEOSECS (Takahashi et al 1982)", kGeosecs, [](const ConstantSet& k) { return k.K2; }, 1.48},
    {"KB, GEOSECS (Takahashi et al 1982)", kGeosecs, [](const ConstantSet& k) { return k.KB; }, 1.94},
};

TEST(PublishedValues, PressureCorrectionsReproduceTheMeasuredRatios) {
  for (const PressureRatio& r : kPressureRatios) {
    const Computed atPressure = ComputeAt(PhScale::Seawater, r.choice, 34.8f, 22.0f, 6626.7f);
    const Computed atOneAtm = ComputeAt(PhScale::Seawater, r.choice, 34.8f, 22.0f, 0.0f);
    const double ratio = static_cast<double>(r.pick(atPressure.k)) / r.pick(atOneAtm.k);
    EXPECT_NEAR(ratio, r.published, kPressureRatioTolerance * r.published) << r.what;
  }
}

}  // namespace
}  // namespace ventiq

// The fits against the check values their papers print, at S = 35, t = 25
// deg C and 1 atm, each to a few units of the last published digit.
#include <cmath>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

struct CheckValue {
  const char* what;
  Kso4Choice kso4Choice;
  float (*pick)(const GasFactors&, const ConstantSet&);
  double publishedLn;
  double tolerance;
};

// On the total scale at 1 atm, K1, K2 and KB come back on the scale they were
// fitted on (the engine's division and multiplication by SeawaterToTotal
// cost at most an ulp); KSO4 is always on the free scale. All in mol/kg-SW.
const CheckValue kCheckValues[] = {
    {"K0, Weiss 1974", 1, [](const GasFactors& g, const ConstantSet&) { return g.K0; }, -3.5617,
     0.0003},
    {"K1, Roy et al 1993", 1, [](const GasFactors&, const ConstantSet& k) { return k.K1; },
     -13.4847, 0.0003},
    {"K2, Roy et al 1993", 1, [](const GasFactors&, const ConstantSet& k) { return k.K2; },
     -20.5504, 0.0003},
    {"KB, Dickson 1990", 1, [](const GasFactors&, const ConstantSet& k) { return k.KB; }, -19.7964,
     0.0003},
    {"KSO4, Dickson 1990", 1, [](const GasFactors&, const ConstantSet& k) { return k.KSO4; }, -2.30,
     0.03},
};

TEST(PublishedValues, FitsReproduceTheirPapersCheckValues) {
  for (const CheckValue& v : kCheckValues) {
    ConstantSet constants;
    TotalSet totals;
    const GasFactors gas =
        ComputeConstants(PhScale::Total, 1, v.kso4Choice, 35.0f, 25.0f, 0.0f, constants, totals);
    EXPECT_NEAR(std::log(v.pick(gas, constants)), v.publishedLn, v.tolerance) << v.what;
  }
}

}  // namespace
}  // namespace ventiq

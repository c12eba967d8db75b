// Arithmetic faults: raised as run errors with the code the error trap
// reports, never handed back as NaN or infinity, and never an endless loop.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

// The code of the run error `f` raises, or 0 if it returns.
std::int16_t RunErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.code();
  }
  return 0;
}

TEST(Faults, EachFaultRaisesItsCode) {
  ConstantSet k;
  TotalSet totals;
  const struct {
    const char* what;
    std::function<void()> run;
    std::int16_t code;
  } kCases[] = {
      {"GEOSECS K2 takes ln S at S = 0",
       [&] { ComputeConstants(PhScale::Total, 6, 1, 0.0f, 20.0f, 0.0f, k, totals); },
       kIllegalFunctionCall},
      {"Peng et al K2 takes ln S at S = 0",
       [&] { ComputeConstants(PhScale::Total, 7, 1, 0.0f, 20.0f, 0.0f, k, totals); },
       kIllegalFunctionCall},
      {"GEOSECS calcite product takes ln S at S = 0",
       [] { ComputeSaturation(6, 0.0f, 20.0f, 0.0f, 0.002f, 8.0f, 1e-6f, 1e-9f); },
       kIllegalFunctionCall},
      {"sqrt of a negative salinity",
       [&] { ComputeConstants(PhScale::Total, 1, 1, -1.0f, 20.0f, 0.0f, k, totals); },
       kIllegalFunctionCall},
      {"ln of a non-positive absolute temperature",
       [&] { ComputeConstants(PhScale::Total, 1, 1, 35.0f, -300.0f, 0.0f, k, totals); },
       kIllegalFunctionCall},
      {"K0 beyond the single range at an absurd temperature",
       [&] { ComputeConstants(PhScale::Total, 1, 1, 35.0f, 100000.0f, 0.0f, k, totals); },
       kOverflow},
      {"TC of 0 in the pH from TC and fCO2", [] { SolvePhFromTcFco2(0.0f, 0.0004f, 0.03f, 1e-6f, 1e-9f); },
       kDivisionByZero},
      {"pH beyond the single range of H", [] { SolveFco2FromTcPh(0.002f, -40.0f, 0.03f, 1e-6f, 1e-9f); },
       kOverflow},
      {"constants choice out of range",
       [&] { ComputeConstants(PhScale::Total, 9, 1, 35.0f, 20.0f, 0.0f, k, totals); },
       kIllegalFunctionCall},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunErrorCode(c.run), c.code) << c.what;
  }
}

// GEOSECS has no water term: with TA at or above 2 TC + TB no pH balances the
// alkalinity, and the pH climbs one unit a step until H^3 leaves the single
// range and the phosphate term divides 0 by 0.
TEST(Faults, GeosecsRunawayEndsWithDivisionByZero) {
  ConstantSet k;
  TotalSet totals;
  ComputeConstants(PhScale::Total, 6, 1, 35.0f, 20.0f, 0.0f, k, totals);
  const float TC = 0.0021f;
  const float limit = 2 * TC + totals.TB;
  for (float TA : {limit, std::nextafter(limit, 1.0f), 0.005f, 0.02f}) {
    EXPECT_EQ(RunErrorCode([&] { SolvePhFromTaTc(TA, TC, k, totals); }), kDivisionByZero) << TA;
    float ta = TA, tc = TC;
    EXPECT_EQ(RunErrorCode([&] { ComputeRevelleFactor(6, ta, tc, 0.03f, k, totals); }),
              kDivisionByZero)
        << TA;
  }
  // Just below the limit a root exists and is found.
  EXPECT_EQ(RunErrorCode([&] { SolvePhFromTaTc(0.0045f, TC, k, totals); }), 0);
}

// A failed solve inside the Revelle factor leaves TC where that step had put
// it, TC + 1 umol/kg-SW, for the error trap's continue choice to find.
TEST(Faults, RevelleFactorFailsAfterItsFirstStep) {
  ConstantSet k;
  TotalSet totals;
  ComputeConstants(PhScale::Total, 6, 1, 35.0f, 20.0f, 0.0f, k, totals);
  float TA = 0.005f, TC = 0.0021f;
  EXPECT_EQ(RunErrorCode([&] { ComputeRevelleFactor(6, TA, TC, 0.03f, k, totals); }),
            kDivisionByZero);
  EXPECT_EQ(TC, static_cast<float>(double(0.0021f) + double(0.000001f)));
  EXPECT_EQ(TA, 0.005f);
}

// Regression: Peng et al constants at S 0.117 and 205 dbar (K2 near 2e-14)
// sent the Newton iteration round a cycle of pH values between 8.4 and 9.8
// for ever. The iteration now recognises the repeated pH and gives up.
TEST(Faults, NewtonCycleEndsWithOverflow) {
  const ConstantSet k{3.40191832e-07f, 2.12324394e-14f, 1.76110326e-15f, 8.30558344e-10f,
                      0.00111550442f,  0.0243735071f,   0.0202543922f,   8.72369242e-07f,
                      4.38575953e-10f, 5.64801317e-10f};
  const TotalSet totals{1.37731968e-06f, 2.29192722e-07f, 9.47131484e-05f, 2.51868141e-06f,
                        9.03935434e-05f};
  EXPECT_EQ(RunErrorCode([&] { SolvePhFromTaTc(0.00172565645f, 0.00168264355f, k, totals); }),
            kOverflow);
}

// Over a grid wider than any sample, every result is finite or a run error.
TEST(Faults, NoNanOrInfinityEverReturned) {
  for (ConstantsChoice choice = 1; choice <= 8; ++choice) {
    for (float S : {0.0f, 0.5f, 35.0f, 60.0f}) {
      for (float t : {-2.0f, 20.0f, 60.0f}) {
        for (float pressure : {0.0f, 10000.0f}) {
          for (float TA : {-0.001f, 0.0f, 0.0023f, 0.05f}) {
            for (float TC : {0.0f, 0.0021f, 0.05f}) {
              ConstantSet k;
              TotalSet totals;
              totals.TP = 0.000001f;
              totals.TSi = 0.00001f;
              try {
                const GasFactors gas =
                    ComputeConstants(PhScale::Nbs, choice, 2, S, t, pressure, k, totals);
                const float pH = SolvePhFromTaTc(TA, TC, k, totals);
                const Speciation sp = ComputeSpeciation(pH, TC, k, totals);
                const Saturation o = ComputeSaturation(choice, S, t, pressure, TC, pH, k.K1, k.K2);
                float ta = TA, tc = TC;
                const float revelle = ComputeRevelleFactor(choice, ta, tc, gas.K0, k, totals);
                for (float v : {gas.K0, k.K1, k.K2, k.KW, k.KB, pH, sp.HCO3, sp.CO3, sp.HSO4,
                                o.omegaCa, o.omegaAr, revelle}) {
                  ASSERT_TRUE(std::isfinite(v)) << "choice " << choice << " S " << S << " t " << t
                                                << " TA " << TA << " TC " << TC;
                }
              } catch (const RunError& e) {
                EXPECT_TRUE(e.code() == kIllegalFunctionCall || e.code() == kOverflow ||
                            e.code() == kDivisionByZero);
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ventiq

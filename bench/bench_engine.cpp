// Timing of the chemistry engine: the constants, the TA-TC Newton solve, and
// one whole batch sample of input pair 1 as the driver computes it, for the
// constants choices 1 (Roy et al), 6 (GEOSECS) and 8 (freshwater).
//
// Results go to benchmark::DoNotOptimize as const values and inputs by
// address: the read-write form of that call may move a float through a
// general-purpose register with some compilers and corrupt it.
#include <benchmark/benchmark.h>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace {

using namespace ventiq;

struct Sample {
  ConstantsChoice choice;
  float S, tIn, pIn, tOut, pOut, TA, TC, TP, TSi;
};

Sample SampleFor(ConstantsChoice choice) {
  if (choice == 8) return {8, 0.0f, 20.0f, 0.0f, 5.0f, 0.0f, 0.0023f, 0.0021f, 0.0f, 0.0f};
  if (choice == 6) return {6, 35.0f, 20.0f, 0.0f, 2.0f, 4000.0f, 0.0023f, 0.0021f, 0.0f, 0.0f};
  return {choice, 35.0f, 20.0f, 0.0f, 2.0f, 4000.0f, 0.0023f, 0.0021f, 0.000002f, 0.00005f};
}

void BM_ComputeConstants(benchmark::State& state) {
  const Sample s = SampleFor(static_cast<ConstantsChoice>(state.range(0)));
  ConstantSet constants;
  TotalSet totals;
  for (auto _ : state) {
    const GasFactors gas = ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tOut, s.pOut, constants,
                                      totals);
    benchmark::DoNotOptimize(gas);
    benchmark::DoNotOptimize(constants);
  }
}
BENCHMARK(BM_ComputeConstants)->Arg(1)->Arg(6)->Arg(8);

void BM_SolvePhFromTaTc(benchmark::State& state) {
  const Sample s = SampleFor(static_cast<ConstantsChoice>(state.range(0)));
  ConstantSet constants;
  TotalSet totals;
  totals.TP = s.TP;
  totals.TSi = s.TSi;
  ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tIn, s.pIn, constants, totals);
  float TA = s.TA;
  float TC = s.TC;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&TA);
    const float pH = SolvePhFromTaTc(TA, TC, constants, totals);
    benchmark::DoNotOptimize(pH);
  }
}
BENCHMARK(BM_SolvePhFromTaTc)->Arg(1)->Arg(6)->Arg(8);

// Three TA-TC solves on one table (a sample's pH and the two solves of its
// Revelle factor): one after another, and side by side in vector lanes.
void BM_ThreeSolves(benchmark::State& state) {
  const Sample s = SampleFor(1);
  ConstantSet constants;
  TotalSet totals;
  totals.TP = s.TP;
  totals.TSi = s.TSi;
  ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tIn, s.pIn, constants, totals);
  const float TA[3] = {s.TA, s.TA, s.TA};
  const float TC[3] = {s.TC, s.TC + 1e-6f, s.TC - 1e-6f};
  const bool inLanes = state.range(0) == 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&TA);
    if (inLanes) {
      const chem::TaTcProblem problems[] = {{TA[0], TC[0], &constants, &totals},
                                            {TA[1], TC[1], &constants, &totals},
                                            {TA[2], TC[2], &constants, &totals}};
      const auto pH = chem::SolvePhFromTaTcInLanes(problems);
      benchmark::DoNotOptimize(pH);
    } else {
      for (int i = 0; i < 3; ++i) {
        const float pH = SolvePhFromTaTc(TA[i], TC[i], constants, totals);
        benchmark::DoNotOptimize(pH);
      }
    }
  }
}
BENCHMARK(BM_ThreeSolves)->Arg(0)->Arg(1);

// One sample of a batch run with input pair 1, in the driver's order:
// constants at the input conditions, the TA-TC solve (which computes them
// again), speciation, Revelle factor and saturation; then the same at the
// output conditions.
void BM_WholeSample(benchmark::State& state) {
  const Sample s = SampleFor(static_cast<ConstantsChoice>(state.range(0)));
  ConstantSet constants;
  TotalSet totals;
  for (auto _ : state) {
    float TA = s.TA;
    float TC = s.TC;
    benchmark::DoNotOptimize(&TA);
    totals.TP = s.TP;
    totals.TSi = s.TSi;

    const GasFactors in = ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tIn, s.pIn, constants,
                                     totals);
    const PhFco2Pco2 atIn = SolveFromTaTc(PhScale::Total, s.choice, 1, TA, TC, s.S, constants, totals,
                                    s.tIn, s.pIn);
    const Speciation speciesIn = ComputeSpeciation(atIn.pH, TC, constants, totals);
    const float revelleIn = ComputeRevelleFactor(s.choice, TA, TC, in.K0, constants, totals);
    const Saturation omegaIn =
        ComputeSaturation(s.choice, s.S, s.tIn, s.pIn, TC, atIn.pH, constants.K1, constants.K2);

    const GasFactors out = ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tOut, s.pOut, constants,
                                      totals);
    const float pHOut = SolvePhFromTaTc(TA, TC, constants, totals);
    const float fCO2Out = SolveFco2FromTcPh(TC, pHOut, out.K0, constants.K1, constants.K2);
    const Speciation speciesOut = ComputeSpeciation(pHOut, TC, constants, totals);
    const float revelleOut = ComputeRevelleFactor(s.choice, TA, TC, out.K0, constants, totals);
    const Saturation omegaOut =
        ComputeSaturation(s.choice, s.S, s.tOut, s.pOut, TC, pHOut, constants.K1, constants.K2);

    benchmark::DoNotOptimize(atIn);
    benchmark::DoNotOptimize(speciesIn);
    benchmark::DoNotOptimize(revelleIn);
    benchmark::DoNotOptimize(omegaIn);
    benchmark::DoNotOptimize(fCO2Out);
    benchmark::DoNotOptimize(speciesOut);
    benchmark::DoNotOptimize(revelleOut);
    benchmark::DoNotOptimize(omegaOut);
  }
}
BENCHMARK(BM_WholeSample)->Arg(1)->Arg(6)->Arg(8);

}  // namespace

BENCHMARK_MAIN();

// Timing of the chemistry engine: the constants, the TA-TC Newton solve, and
// one whole batch sample of input pair 1 as the driver computes it, for the
// constants choices 1 (Roy et al), 6 (GEOSECS) and 8 (freshwater); and the
// stored exponential of the fits, StoredExp against the plain store of the
// library's exp, over exponents of the range the fits form.
//
// Results go to benchmark::DoNotOptimize as const values and inputs by
// address: the read-write form of that call may move a float through a
// general-purpose register with some compilers and corrupt it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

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

// The six TA-TC solves of a sample (pH and the two solves of its Revelle
// factor, at input and at output conditions): one after another (0), three
// side by side per table (1), all six side by side (2).
void BM_SixSolves(benchmark::State& state) {
  const Sample s = SampleFor(1);
  ConstantSet constants[2];
  TotalSet totals[2];
  for (int c = 0; c < 2; ++c) {
    totals[c].TP = s.TP;
    totals[c].TSi = s.TSi;
  }
  ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tIn, s.pIn, constants[0], totals[0]);
  ComputeConstants(PhScale::Total, s.choice, 1, s.S, s.tOut, s.pOut, constants[1], totals[1]);
  const float TC[3] = {s.TC, s.TC + 1e-6f, s.TC - 1e-6f};
  TaTcProblem problems[6];
  for (int i = 0; i < 6; ++i) problems[i] = {s.TA, TC[i % 3], &constants[i / 3], &totals[i / 3]};
  const auto mode = state.range(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&problems);
    if (mode == 0) {
      for (const TaTcProblem& p : problems) {
        const float pH = SolvePhFromTaTc(p.TA, p.TC, *p.constants, *p.totals);
        benchmark::DoNotOptimize(pH);
      }
    } else if (mode == 1) {
      for (int half = 0; half < 2; ++half) {
        const auto pH = SolvePhFromTaTcSideBySide(std::span(problems).subspan(3 * half, 3));
        benchmark::DoNotOptimize(pH);
      }
    } else {
      const auto pH = SolvePhFromTaTcSideBySide(problems);
      benchmark::DoNotOptimize(pH);
    }
  }
}
BENCHMARK(BM_SixSolves)->Arg(0)->Arg(1)->Arg(2);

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

// 256 exponents spread over -50 to 5 (ln K of the fits) and near 0 (the
// pressure factors), in a fixed order that no branch predictor learns.
std::array<double, 256> Exponents() {
  std::array<double, 256> x{};
  std::size_t state = 1;
  for (double& v : x) {
    state = (state * 1103515245 + 12345) % 2147483648;
    const double u = static_cast<double>(state) / 2147483648.0;
    v = (state % 4 == 0) ? u * 0.2 - 0.1 : u * 55.0 - 50.0;
  }
  return x;
}

void BM_StoredExp(benchmark::State& state) {
  const std::array<double, 256> x = Exponents();
  for (auto _ : state) {
    for (const double v : x) {
      const float stored = chem::StoredExp(chem::Wide(v)).value();
      benchmark::DoNotOptimize(stored);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * x.size()));
}
BENCHMARK(BM_StoredExp);

void BM_StoredLibraryExp(benchmark::State& state) {
  const std::array<double, 256> x = Exponents();
  for (auto _ : state) {
    for (const double v : x) {
      const chem::Single stored = chem::Exp(chem::Wide(v));
      const float value = stored.value();
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * x.size()));
}
BENCHMARK(BM_StoredLibraryExp);

}  // namespace

BENCHMARK_MAIN();

// Timing of one sample through ComputeSample and of the propagation of its
// uncertainties (14 sources, each differenced on two steps: 56 more samples),
// for constants choice 9 (Lueker et al 2000) and input pairs 1 and 6.
#include <benchmark/benchmark.h>

#include "sample/uncertainty.h"

namespace {

using namespace ventiq;

SampleOptions OptionsFor(InputPair pair) {
  SampleOptions o;
  o.constantsChoice = kLueker2000;
  o.inputPair = pair;
  return o;
}

// tp and tsi are on the scale of the totals in bench_engine.cpp (0.000002), whereas Given1 and
// Given2 hand over TA and TC a million times larger (2300 here against 0.0023 there).
SampleConditions Conditions() {
  SampleConditions c;
  c.sal = 35;
  c.tp = 0.000002f;
  c.tsi = 0.00002f;
  c.tempIn = 25;
  c.tempOut = 2;
  c.presOut = 4000;
  return c;
}

// Any pair other than kPairPhFco2 gets the TA and TC figures, so a further pair needs its own case
// here and in Given2.
float Given1(InputPair pair) { return pair == kPairPhFco2 ? 8.05f : 2300.0f; }
float Given2(InputPair pair) { return pair == kPairPhFco2 ? 400.0f : 2100.0f; }

void BM_ComputeSample(benchmark::State& state) {
  const auto pair = static_cast<InputPair>(state.range(0));
  const SampleOptions o = OptionsFor(pair);
  const SampleConditions c = Conditions();
  // Lives across iterations, so its construction stays out of the timing.
  SampleState s;
  for (auto _ : state) {
    const SampleOutcome outcome = ComputeSample(o, c, Given1(pair), Given2(pair), s);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(s);
  }
}
// The enumerator travels as the integer argument and is cast back from range(0).
BENCHMARK(BM_ComputeSample)->Arg(kPairTaTc)->Arg(kPairPhFco2);

void BM_PropagateUncertainty(benchmark::State& state) {
  const auto pair = static_cast<InputPair>(state.range(0));
  const SampleOptions o = OptionsFor(pair);
  const SampleConditions c = Conditions();
  UncertaintySettings settings;
  settings.inputs = {2, 2, 0.01, 0.05, 0.1e-6, 1e-6};
  // An uncertainty of 2 fits a total of 2300 but would swamp a pH of 8.05, so the first given
  // value gets 0.01 for this pair.
  if (pair == kPairPhFco2) settings.inputs.given1 = 0.01;
  for (auto _ : state) {
    const UncertaintyBudget b = PropagateUncertainty(o, c, Given1(pair), Given2(pair), settings);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_PropagateUncertainty)->Arg(kPairTaTc)->Arg(kPairPhFco2);

}  // namespace

BENCHMARK_MAIN();

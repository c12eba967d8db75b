// The sample loop of the Python module: the threads and their blocks give each
// sample exactly what it gives computed alone, and a sample that cannot be
// computed leaves NaN and its code without touching its neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "python/sample_loop.h"

namespace ventiq {
namespace {

constexpr std::size_t kRows = 2 * kQuantitiesPerConditions;

struct Table {
  explicit Table(std::size_t n) : values(kRows * n), error(n) {}
  ResultTable View() {
    ResultTable view{{}, error.data(), error.size()};
    for (std::size_t r = 0; r < kRows; ++r) view.values[r] = values.data() + r * error.size();
    return view;
  }
  std::vector<float> values;
  std::vector<std::int16_t> error;
};

std::uint32_t Bits(float v) {
  std::uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Samples of pair 2 (TA, pH) with Peng et al's constants over salinity 0 to
// 40: the low end fails, so computed and failed samples alternate in runs.
struct Samples {
  explicit Samples(std::size_t n) : sal(n), ph(n), t(n) {
    for (std::size_t i = 0; i < n; ++i) {
      sal[i] = static_cast<float>(i % 41);
      ph[i] = 7.4f + 0.001f * static_cast<float>(i % 997);
      t[i] = static_cast<float>(i % 31);
    }
  }
  SampleColumns Columns() const {
    return {{sal.data(), 1}, {&tp, 0}, {&tsi, 0}, {t.data(), 1}, {&p, 0},
            {&tOut, 0},      {},       {&ta, 0},  {ph.data(), 1}};
  }
  std::vector<float> sal, ph, t;
  float tp = 1.57f, tsi = 28.04f, p = 1000, tOut = 25, ta = 2300;
};

TEST(SampleLoopTest, ThreadsGiveEverySampleItsResultComputedAlone) {
  constexpr std::size_t n = 5000;
  const Samples samples(n);
  SampleOptions o;
  o.constantsChoice = kPeng;
  o.phScale = PhScale::Nbs;
  o.inputPair = kPairTaPh;
  Table threaded(n);
  ComputeSamples(o, samples.Columns(), threaded.View(), 7);
  Table alone(n);
  const ResultTable view = alone.View();
  std::size_t failed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ComputeSampleInto(o, samples.Columns(), i, view);
    ASSERT_EQ(threaded.error[i], alone.error[i]) << i;
    failed += alone.error[i] != kSampleComputed;
  }
  for (std::size_t k = 0; k < threaded.values.size(); ++k) {
    ASSERT_EQ(Bits(threaded.values[k]), Bits(alone.values[k])) << "row " << k / n << " sample " << k % n;
  }
  EXPECT_GT(failed, 0u);
  EXPECT_LT(failed, n);
}

TEST(SampleLoopTest, NanInfiniteAndFailingSamplesLeaveNanAndTheirCode) {
  const float inf = INFINITY;
  const float nan = NAN;
  const std::vector<float> sal{35, nan, 35, 0, 35};
  const std::vector<float> tc{2000, 2000, inf, 2000, 2000};
  const float ta = 2300, zero = 0, t = 20;
  const SampleColumns columns{{sal.data(), 1}, {&zero, 0}, {&zero, 0}, {&t, 0},       {&zero, 0},
                              {},              {},         {&ta, 0},   {tc.data(), 1}};
  SampleOptions o;
  o.constantsChoice = kGeosecs;
  o.phScale = PhScale::Nbs;
  Table table(sal.size());
  ComputeSamples(o, columns, table.View(), 0);
  EXPECT_EQ(table.error[0], kSampleComputed);
  EXPECT_EQ(table.error[1], kMissingInput);
  EXPECT_EQ(table.error[2], kOverflow);
  EXPECT_NE(table.error[3], kSampleComputed);  // GEOSECS at S = 0
  EXPECT_EQ(table.error[4], kSampleComputed);
  for (std::size_t q = 0; q < kRows; ++q) {
    for (const std::size_t i : {1u, 2u, 3u}) EXPECT_TRUE(std::isnan(table.values[q * 5 + i])) << q;
  }
  EXPECT_EQ(Bits(table.values[0]), Bits(table.values[4]));  // TA of samples 0 and 4
  EXPECT_FLOAT_EQ(table.values[0], 2300.0f);
}

// A value no sample can have and a result below 0 give their codes and NaN,
// through the sample computation the batch modes use: a negative TP is
// refused (IMPOSSIBLE_INPUT), pair 2 with TA below the alkalinity of borate
// and water at pH 9 (some 360 umol/kg-SW at S 35, 20 deg C) has no solution.
TEST(SampleLoopTest, ImpossibleInputsAndResultsLeaveNanAndTheirCode) {
  const std::vector<float> tp{0, -1, 0};
  const std::vector<float> ta{2300, 2300, 100};
  const float sal = 35, zero = 0, t = 20, ph = 9;
  const SampleColumns columns{{&sal, 0}, {tp.data(), 1}, {&zero, 0}, {&t, 0},   {&zero, 0},
                              {},        {},             {ta.data(), 1}, {&ph, 0}};
  SampleOptions o;
  o.inputPair = kPairTaPh;
  Table table(tp.size());
  ComputeSamples(o, columns, table.View(), 1);
  EXPECT_EQ(table.error[0], kSampleComputed);
  EXPECT_EQ(table.error[1], kImpossibleInput);
  EXPECT_EQ(table.error[2], kNoSolutionCode);
  for (std::size_t q = 0; q < kRows; ++q) {
    for (const std::size_t i : {1u, 2u}) EXPECT_TRUE(std::isnan(table.values[q * 3 + i])) << q;
  }
}

// The range flags are those of the conditions, also where the computation
// fails; a sample whose conditions cannot be read has none. GEOSECS at S 0 is
// outside the S 19 to 43 of Mehrbach et al (1973) and below the S 5 of
// Dickson's (1990) KSO4.
TEST(SampleLoopTest, RangeFlagsOfFailingSamplesStandAndUnreadSamplesHaveNone) {
  const std::vector<float> sal{35, NAN, 0};
  const float ta = 2300, tc = 2000, zero = 0, t = 20, tOut = 38;
  const SampleColumns columns{{sal.data(), 1}, {&zero, 0}, {&zero, 0}, {&t, 0},  {&zero, 0},
                              {&tOut, 0},      {},         {&ta, 0},   {&tc, 0}};
  SampleOptions o;
  o.constantsChoice = kGeosecs;
  o.phScale = PhScale::Nbs;
  Table table(sal.size());
  std::vector<std::uint16_t> in(sal.size(), 99), out(sal.size(), 99);
  ResultTable view = table.View();
  view.rangeIn = in.data();
  view.rangeOut = out.data();
  ComputeSamples(o, columns, view, 1);
  EXPECT_NE(table.error[2], kSampleComputed);
  EXPECT_EQ(in[0], 0);
  EXPECT_EQ(out[0], kRangeK1K2);  // 38 deg C: above 35
  EXPECT_EQ(in[1], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(in[2] & (kRangeK1K2 | kRangeKSO4), kRangeK1K2 | kRangeKSO4);
}

}  // namespace
}  // namespace ventiq

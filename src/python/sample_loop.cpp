#include "python/sample_loop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "base/store.h"

namespace ventiq {
namespace {

constexpr float kNotComputed = std::numeric_limits<float>::quiet_NaN();
// umol/kg-SW to mol/kg-SW for TP and TSi, as the batch record reader divides.
constexpr double kMicroPerUnit = 1000000.0;
// Fewer samples than this per thread are not worth a thread of their own.
constexpr std::size_t kMinSamplesPerThread = 64;
// The samples are dealt out in blocks: about this many per thread, of at most
// kLargestBlock samples (a few milliseconds of work).
constexpr std::size_t kBlocksPerThread = 16;
constexpr std::size_t kLargestBlock = 1024;

void WriteConditions(const ConditionReport& r, float* values, std::size_t count, std::size_t first,
                     std::size_t i) {
  for (std::size_t q = 0; q < kQuantitiesPerConditions; ++q) {
    values[(first + q) * count + i] = r.*kReportQuantities[q].member;
  }
}

void WriteNotComputed(const ResultTable& table, std::size_t i) {
  const std::size_t rows = kQuantitiesPerConditions * (table.withOutput ? 2 : 1);
  for (std::size_t q = 0; q < rows; ++q) table.values[q * table.count + i] = kNotComputed;
}

void ComputeBlock(const SampleOptions& o, const SampleColumns& columns, const ResultTable& table,
                  std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) ComputeSampleInto(o, columns, i, table);
}

}  // namespace

std::int16_t ConditionsOf(const SampleColumns& columns, std::size_t i, SampleConditions& conditions,
                          float& given1, float& given2) {
  const float tempIn = columns.tempIn.At(i);
  const float presIn = columns.presIn.At(i);
  const float values[] = {columns.sal.At(i),
                          columns.tp.At(i),
                          columns.tsi.At(i),
                          tempIn,
                          presIn,
                          columns.tempOut.Present() ? columns.tempOut.At(i) : tempIn,
                          columns.presOut.Present() ? columns.presOut.At(i) : presIn,
                          columns.given1.At(i),
                          columns.given2.At(i)};
  for (const float v : values) {
    if (std::isnan(v)) return kMissingInput;
  }
  for (const float v : values) {
    if (std::isinf(v)) return kOverflow;
  }
  conditions.sal = values[0];
  conditions.tp = StoreQuotient(values[1], kMicroPerUnit);
  conditions.tsi = StoreQuotient(values[2], kMicroPerUnit);
  conditions.tempIn = values[3];
  conditions.presIn = values[4];
  conditions.tempOut = values[5];
  conditions.presOut = values[6];
  given1 = values[7];
  given2 = values[8];
  return kSampleComputed;
}

void ComputeSampleInto(const SampleOptions& o, const SampleColumns& columns, std::size_t i,
                       const ResultTable& table) {
  std::int16_t code = kSampleComputed;
  try {
    SampleConditions conditions;
    float given1 = 0;
    float given2 = 0;
    code = ConditionsOf(columns, i, conditions, given1, given2);
    if (code == kSampleComputed) {
      SampleState state;
      if (ComputeSample(o, conditions, given1, given2, state) == SampleOutcome::NoSolution) {
        code = kNoSolutionCode;
      } else {
        const SampleReport report = ReportSample(o, state);
        WriteConditions(report.in, table.values, table.count, 0, i);
        if (table.withOutput) {
          WriteConditions(report.out, table.values, table.count, kQuantitiesPerConditions, i);
        }
      }
    }
  } catch (const RunError& e) {
    code = e.code();
  }
  table.error[i] = code;
  if (code != kSampleComputed) WriteNotComputed(table, i);
}

void ComputeSamples(const SampleOptions& o, const SampleColumns& columns, const ResultTable& table,
                    unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t n = table.count;
  const std::size_t workers =
      std::clamp<std::size_t>(n / kMinSamplesPerThread, 1, static_cast<std::size_t>(threads));
  if (workers == 1) {
    ComputeBlock(o, columns, table, 0, n);
    return;
  }
  // The threads take blocks of samples in turn, so that a thread slowed by
  // other work on its core leaves more blocks to the others.
  const std::size_t block = std::clamp<std::size_t>(n / (workers * kBlocksPerThread), 1, kLargestBlock);
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(workers);
  {
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) {
      pool.emplace_back([&, w] {
        try {
          for (std::size_t begin = next.fetch_add(block); begin < n; begin = next.fetch_add(block)) {
            ComputeBlock(o, columns, table, begin, std::min(n, begin + block));
          }
        } catch (...) {
          failures[w] = std::current_exception();
        }
      });
    }
  }  // the jthreads join here
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace ventiq

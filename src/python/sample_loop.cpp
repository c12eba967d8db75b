#include "python/sample_loop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include "base/store.h"

namespace ventiq {
namespace {

constexpr float kNotComputed = std::numeric_limits<float>::quiet_NaN();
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
                  const UncertaintyTable* uncertainty, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) ComputeSampleInto(o, columns, i, table, uncertainty);
}

constexpr std::size_t QuantityIndex(std::string_view name) {
  for (std::size_t q = 0; q < kReportQuantities.size(); ++q) {
    if (kReportQuantities[q].name == name) return q;
  }
  return kReportQuantities.size();  // not a quantity: fails the check below
}

constexpr OutputPlace In(std::string_view name, double factor) {
  return {QuantityIndex(name), false, factor};
}
constexpr OutputPlace Out(std::string_view name, double factor) {
  return {QuantityIndex(name), true, factor};
}

constexpr double kShown = 1000000.0;  // mol/kg-SW -> umol/kg-SW, atm -> uatm, ppm
constexpr double kAsIs = 1.0;

void WriteUncertaintyNotComputed(const UncertaintyTable& table, std::size_t count, std::size_t i) {
  const std::size_t sources = table.sources.size();
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    table.u[j * count + i] = kNotComputed;
    if (table.budget == nullptr) continue;
    for (std::size_t k = 0; k < sources; ++k) table.budget[(j * count + i) * sources + k] = kNotComputed;
  }
}

// The uncertainties of a computed sample whose reported values are in
// table.values; an output the report leaves NaN gets NaN.
void WriteUncertainties(const UncertaintyBudget& b, const ResultTable& values,
                        const UncertaintyTable& table, std::size_t i) {
  const std::size_t count = values.count;
  const std::size_t sources = table.sources.size();
  for (std::size_t j = 0; j < kOutputCount; ++j) {
    const OutputPlace& place = kOutputPlaces[j];
    const std::size_t row = place.quantity + (place.atOutput ? kQuantitiesPerConditions : 0);
    const bool shown = !std::isnan(values.values[row * count + i]);
    table.u[j * count + i] = shown ? b.u[j] * place.factor : kNotComputed;
    if (table.budget == nullptr) continue;
    for (std::size_t k = 0; k < sources; ++k) {
      const double part = b.variance[j][table.sources[k]] * (place.factor * place.factor);
      table.budget[(j * count + i) * sources + k] = shown ? part : kNotComputed;
    }
  }
}

}  // namespace

namespace {
// In the order of SampleOutput.
constexpr std::array<OutputPlace, kOutputCount> kPlaces = {{
    In("ta", kShown),           In("tc", kShown),
    In("ph", kAsIs),            In("fco2", kShown),
    In("pco2", kShown),         In("hco3", kShown),
    In("co3", kShown),          In("alk_borate", kShown),
    In("alk_hydroxide", kShown), In("alk_phosphate", kShown),
    In("alk_silicate", kShown), In("revelle", kAsIs),
    In("omega_calcite", kAsIs), In("omega_aragonite", kAsIs),
    In("xco2", kShown),         Out("ph", kAsIs),
    Out("fco2", kShown),        Out("pco2", kShown),
    Out("hco3", kShown),        Out("co3", kShown),
    Out("alk_borate", kShown),  Out("alk_hydroxide", kShown),
    Out("alk_phosphate", kShown), Out("alk_silicate", kShown),
    Out("revelle", kAsIs),      Out("omega_calcite", kAsIs),
    Out("omega_aragonite", kAsIs), Out("xco2", kShown),
}};
constexpr bool EveryPlaceIsAQuantity() {
  for (const OutputPlace& place : kPlaces) {
    if (place.quantity >= kReportQuantities.size()) return false;
  }
  return true;
}
static_assert(EveryPlaceIsAQuantity());
}  // namespace

const std::array<OutputPlace, kOutputCount> kOutputPlaces = kPlaces;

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
  conditions.tp = StoreQuotient(values[1], kPerMillion);
  conditions.tsi = StoreQuotient(values[2], kPerMillion);
  conditions.tempIn = values[3];
  conditions.presIn = values[4];
  conditions.tempOut = values[5];
  conditions.presOut = values[6];
  given1 = values[7];
  given2 = values[8];
  return kSampleComputed;
}

void ComputeSampleInto(const SampleOptions& o, const SampleColumns& columns, std::size_t i,
                       const ResultTable& table, const UncertaintyTable* uncertainty) {
  std::int16_t code = kSampleComputed;
  SampleConditions conditions;
  float given1 = 0;
  float given2 = 0;
  bool conditionsRead = false;
  try {
    code = ConditionsOf(columns, i, conditions, given1, given2);
    conditionsRead = code == kSampleComputed;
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
  if (table.rangeIn != nullptr) {
    const SampleRangeFlags flags =
        conditionsRead ? SampleFitsOutOfRange(o, conditions) : SampleRangeFlags{};
    table.rangeIn[i] = flags.atInput;
    if (table.rangeOut != nullptr) table.rangeOut[i] = flags.atOutput;
  }
  if (uncertainty == nullptr) return;
  if (code != kSampleComputed) {
    WriteUncertaintyNotComputed(*uncertainty, table.count, i);
    return;
  }
  try {
    const UncertaintyBudget b = PropagateUncertainty(o, conditions, given1, given2, uncertainty->settings);
    WriteUncertainties(b, table, *uncertainty, i);
  } catch (const RunError&) {
    // Both sides of a difference failed: the value stands, its u is unknown.
    WriteUncertaintyNotComputed(*uncertainty, table.count, i);
  }
}

void ComputeSamples(const SampleOptions& o, const SampleColumns& columns, const ResultTable& table,
                    unsigned threads, const UncertaintyTable* uncertainty) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t n = table.count;
  const std::size_t workers =
      std::clamp<std::size_t>(n / kMinSamplesPerThread, 1, static_cast<std::size_t>(threads));
  if (workers == 1) {
    ComputeBlock(o, columns, table, uncertainty, 0, n);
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
            ComputeBlock(o, columns, table, uncertainty, begin, std::min(n, begin + block));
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

#include "python/sample_loop.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>

#include "base/ordered_pipeline.h"

namespace ventiq {
namespace {

// Fewer samples than this per thread are not worth a thread of their own.
constexpr std::size_t kMinSamplesPerThread = 64;
// The samples are dealt out in blocks: about this many per thread, of at most
// kLargestBlock samples (a few milliseconds of work).
constexpr std::size_t kSampleBlocksPerThread = 16;
constexpr std::size_t kLargestBlock = 1024;

// A block of the pipeline: consecutive samples, whose results its worker
// writes into the table in place.
struct SampleRange {
  std::size_t begin = 0, end = 0;
};

struct SampleJob {
  using Block = SampleRange;
  struct State {};
  const SampleOptions& options;
  const SampleColumns& columns;
  const ResultTable& table;
  const UncertaintyTable* uncertainty;
  std::size_t blockSize;
  std::size_t next = 0;
  // Set once the loop is stopped: every thread ends after its sample.
  std::atomic<bool> stopped{false};

  ReadEnd Read(SampleRange& block) {
    block.begin = next;
    block.end = std::min(table.count, next + blockSize);
    next = block.end;
    return next == table.count ? ReadEnd::Last : ReadEnd::More;
  }
  static bool WouldWait() { return false; }
  void Process(SampleRange& block, State&) const {
    for (std::size_t i = block.begin; i < block.end; ++i) {
      if (stopped.load(std::memory_order_relaxed)) return;
      ComputeSampleInto(options, columns, i, table, uncertainty);
    }
  }
};

}  // namespace

bool ComputeSamples(const SampleOptions& o, const SampleColumns& columns, const ResultTable& table,
                    unsigned threads, const UncertaintyTable* uncertainty, const StopCheck& stop) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t n = table.count;
  const std::size_t workers =
      std::clamp<std::size_t>(n / kMinSamplesPerThread, 1, static_cast<std::size_t>(threads));
  SampleJob job{o, columns, table, uncertainty,
                std::clamp<std::size_t>(n / (workers * kSampleBlocksPerThread), 1, kLargestBlock)};
  // The calling thread asks stop between the blocks it takes and while it
  // waits for one, every kStopCheckInterval at most (a block of samples with
  // their uncertainties takes a tenth of a second at most).
  auto asked = std::chrono::steady_clock::now();
  const auto stopped = [&] {
    if (stop && !job.stopped.load()) {
      const auto now = std::chrono::steady_clock::now();
      if (now - asked >= kStopCheckInterval) {
        asked = now;
        if (stop()) job.stopped = true;
      }
    }
    return job.stopped.load();
  };
  // The calling thread computes beside workers - 1 threads (none for one
  // worker): nothing is read or written here, and every block writes its
  // own samples in place.
  OrderedPipeline<SampleJob> pipeline(job, static_cast<unsigned>(workers - 1), WhileTheNextIsNotReady::Compute);
  try {
    while (pipeline.Next([&] { stopped(); }) != nullptr) {
      if (stopped()) break;
    }
  } catch (...) {
    job.stopped = true;  // the threads end after their sample, then the failure goes on
    throw;
  }
  return !job.stopped.load();
}

}  // namespace ventiq

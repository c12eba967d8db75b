// The threaded run of the commands that stream a table (batch, table): a
// reader thread reads blocks of rows from the input, the workers of an
// OrderedWorkers pool compute and format them, and the calling thread writes
// the finished blocks in input order, so the output does not depend on the
// number of threads. At most a few blocks per thread are in flight, which
// bounds the memory for any input size, and blocks are reused.
//
// A Job names the Block and the worker State and has
//   void Read(Block&, long long first)  on the reader thread: the rows from
//                                       number first on (its own reading
//                                       state lives in the job);
//   long long Rows(const Block&)        the rows the block read;
//   bool AtEnd(const Block&)            no block follows it;
//   void Process(Block&, State&) const  on a worker.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/ordered_workers.h"
#include "base/signals.h"
#include "files/file_io.h"

namespace ventiq::cli {

inline constexpr std::size_t kBlocksPerThread = 4;

template <class Job>
class OrderedRun {
  using Block = typename Job::Block;
  using State = typename Job::State;
  struct Work {
    const Job* job;
    void operator()(Block& block, State& state) const { job->Process(block, state); }
  };

 public:
  OrderedRun(Job& job, BatchInputFile& input, unsigned threads)
      : job_(job), input_(input), workers_(threads, Work{&job}) {}

  // Runs the whole input: write(const Block&) writes a finished block and
  // returns false when the run stops after it; whileWaiting() runs while the
  // next block is not ready (the output goes out in whole lines meanwhile).
  // False, with nothing read, when the system gives no thread for the
  // reader: the caller then runs on one thread.
  template <class Write, class WhileWaiting>
  bool Run(Write&& write, WhileWaiting&& whileWaiting) {
    std::jthread reader;
    try {
      reader = std::jthread([this] { Read(kBlocksPerThread * std::max(1u, workers_.Threads())); });
    } catch (const std::system_error&) {
      return false;
    } catch (const std::bad_alloc&) {
      return false;
    }
    // The reader is stopped however the writing ended (the end, --strict, a
    // failed write, a signal), also while it waits for a slow pipe.
    const auto stop = [&] {
      input_.AbandonWaits();
      workers_.Stop();
    };
    try {
      while (std::unique_ptr<Block> block = workers_.TakeNext(whileWaiting)) {
        const bool more = write(*block);
        {
          const std::lock_guard lock(spareMutex_);
          spare_.push_back(std::move(block));
        }
        if (!more) break;
      }
    } catch (...) {
      stop();
      throw;
    }
    stop();
    reader.join();
    return true;
  }

  // The bytes of the input the reader has taken.
  std::uint64_t BytesTaken() const { return bytes_.load(std::memory_order_relaxed); }
  // The reader stopped for want of memory (the rows read before are written).
  bool OutOfMemory() const { return outOfMemory_.load(); }

 private:
  // The reader ends at the end of the input, when the workers stop, at a
  // signal (which the writing thread notices too) and when no memory is left
  // for a block.
  void Read(std::size_t limit) {
    BlockEndingSignalsInThisThread();
    try {
      ReadBlocks(limit);
    } catch (const SignalReceived&) {
    } catch (const BatchInputFile::InputAbandoned&) {
    } catch (const std::bad_alloc&) {
      outOfMemory_.store(true);
    }
    workers_.Finish();
  }

  void ReadBlocks(std::size_t limit) {
    long long next = 1;
    for (;;) {
      if (!workers_.WaitForSpace(limit)) return;
      std::unique_ptr<Block> block = Spare();
      job_.Read(*block, next);
      next += job_.Rows(*block);
      bytes_.store(input_.BytesTaken(), std::memory_order_relaxed);
      const bool last = job_.AtEnd(*block);
      workers_.Submit(std::move(block));
      if (last) return;
    }
  }

  std::unique_ptr<Block> Spare() {
    const std::lock_guard lock(spareMutex_);
    if (spare_.empty()) return std::make_unique<Block>();
    std::unique_ptr<Block> block = std::move(spare_.back());
    spare_.pop_back();
    return block;
  }

  Job& job_;
  BatchInputFile& input_;
  OrderedWorkers<Block, State, Work> workers_;
  std::mutex spareMutex_;
  std::vector<std::unique_ptr<Block>> spare_;
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> outOfMemory_{false};
};

}  // namespace ventiq::cli

// The ordered block pipeline of every run over many records: the interactive
// batch mode, `ventiq batch`, `ventiq table` and the sample loop of the
// Python module. The calling thread reads the input in blocks, ahead of the
// work as room allows; the workers of an OrderedWorkers pool compute them;
// the calling thread takes the finished blocks back in the order they were
// read, so that what is written from them does not depend on the number of
// threads. At most a few blocks per thread are in flight, which bounds the
// memory for any input size, and blocks are reused.
//
// Reading on the calling thread keeps the input where the run's failures are
// met: a trap that closes the input file, a signal that ends the run, a read
// that fails. A source that would wait (a pipe whose writer is slow) is not
// waited for while blocks are in flight: they are handed on first, so that
// the records that have come are written before the next are waited for.
//
// A Job names the Block and the workers' State and has
//   ReadEnd Read(Block&)                on the calling thread: the next
//                                       block of the input;
//   bool WouldWait()                    the next read would wait for its
//                                       source;
//   void Process(Block&, State&) const  on a worker.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/ordered_workers.h"

namespace ventiq {

// What a Read leaves after its block: more blocks, none, or more that are
// not read ahead until this block has been taken (for instance after a
// read that ran out of memory, which the run meets before reading on).
enum class ReadEnd { More, Last, Held };

// Blocks in flight per worker thread, up to a total: enough to keep every
// core busy while the calling thread reads and writes, few enough to bound
// the memory on a machine of many cores.
inline constexpr std::size_t kBlocksPerThread = 4;
inline constexpr std::size_t kMostBlocksInFlight = 32;

template <class Job>
class OrderedPipeline {
  using Block = typename Job::Block;
  using State = typename Job::State;
  struct Work {
    const Job* job;
    void operator()(Block& block, State& state) const { job->Process(block, state); }
  };

 public:
  // threads worker threads, as many as the system gives; with none (0 asked
  // for, or none given) each block is computed on the calling thread, which
  // with WhileTheNextIsNotReady::Compute also computes beside the workers.
  OrderedPipeline(Job& job, unsigned threads, WhileTheNextIsNotReady taker = WhileTheNextIsNotReady::Wait)
      : job_(job), workers_(threads, Work{&job}, taker) {}

  // The next block in the order of reading, computed; nothing after the
  // last. Valid until the next call. whileWaiting() runs while the next
  // block is not ready, and before a read that will wait for its source
  // (the output goes out meanwhile). Throws what the work on the block
  // threw, and SignalReceived once an ending signal has arrived while it
  // waits.
  template <class WhileWaiting>
  Block* Next(WhileWaiting&& whileWaiting) {
    if (current_) {
      spare_.push_back(std::move(current_));
    }
    ReadAhead(whileWaiting);
    current_ = workers_.TakeNext(whileWaiting);
    if (current_) ++taken_;
    return current_.get();
  }
  Block* Next() {
    return Next([] {});
  }

  // The worker threads; 0 when the calling thread computes.
  unsigned Threads() const { return workers_.Threads(); }

  // Ends the workers: blocks in flight are dropped, and Next gives nothing.
  void Stop() { workers_.Stop(); }

 private:
  std::size_t Limit() const {
    const unsigned threads = workers_.Threads();
    return threads == 0 ? 1 : std::min(kBlocksPerThread * threads, kMostBlocksInFlight);
  }

  template <class WhileWaiting>
  void ReadAhead(WhileWaiting& whileWaiting) {
    while (!readToEnd_ && taken_ >= readOn_ && workers_.InFlight() < Limit()) {
      if (job_.WouldWait()) {
        if (workers_.InFlight() > 0) return;
        whileWaiting();
      }
      std::unique_ptr<Block> block;
      if (spare_.empty()) {
        // Reading ahead is for speed: short of memory, the blocks in flight
        // are enough to go on with.
        try {
          block = std::make_unique<Block>();
        } catch (const std::bad_alloc&) {
          if (workers_.InFlight() == 0) throw;
          return;
        }
      } else {
        block = std::move(spare_.back());
        spare_.pop_back();
      }
      const ReadEnd end = job_.Read(*block);
      workers_.Submit(std::move(block));
      ++read_;
      if (end == ReadEnd::Last) {
        readToEnd_ = true;
        workers_.Finish();
      }
      if (end == ReadEnd::Held) readOn_ = read_;  // once this block has been taken
    }
  }

  Job& job_;
  OrderedWorkers<Block, State, Work> workers_;
  std::vector<std::unique_ptr<Block>> spare_;
  std::unique_ptr<Block> current_;
  bool readToEnd_ = false;
  std::size_t read_ = 0, taken_ = 0;  // blocks read, and taken by Next
  std::size_t readOn_ = 0;            // no block is read before this many are taken
};

}  // namespace ventiq

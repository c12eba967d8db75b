// Blocks of work computed on a set of threads and handed back in the order
// they were submitted, so that what is written from them does not depend on
// the number of threads. Each thread keeps a state of its own (scratch
// storage that lives as long as the thread) and never shares it.
//
// The threads block the ending signals (SIGINT, SIGTERM, SIGHUP), so that a
// signal always reaches the thread that reads the keyboard and writes the
// files, where it is noticed; a blocking read there returns at once, and a
// wait for a block (TakeNext) notices it within a fraction of a second.
//
// Resources that run out do not stop the work: when the system refuses a
// thread (a process limit, no address space for its stack), the threads
// already started do the work, and when it refuses every one, Submit
// computes each block on the calling thread. No memory is allocated on a
// worker thread outside the work (a worker's state lives on its stack), so
// a lack of memory there reaches the caller of TakeNext only as the work's
// own failure.
#pragma once

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/signals.h"

namespace ventiq {

// Under an address-space limit (ulimit -v) every thread's stack takes its
// share of the limit, used or not: the threads whose stacks fit in a quarter
// of it, so that the work keeps room for its data. Without a limit, any
// number. (Under a limit it also makes the threads share the allocator's
// arenas; see below.)
inline unsigned ThreadsTheAddressSpaceTakes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT_MAX;
  std::size_t stack = std::size_t{8} << 20;
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
  }
  // The allocator gives each thread an arena that reserves 64 MB of address
  // space; under a limit that would leave the data none, and every small
  // allocation would take a mapping of its own: the threads share the main
  // arena (a second one's reservation alone may not fit beside the stacks).
  mallopt(M_ARENA_MAX, 1);
  return static_cast<unsigned>(std::min<rlim_t>(limit.rlim_cur / 4 / std::max<std::size_t>(stack, 1), UINT_MAX));
}

// The worker threads of a run on every core: one per core, but on a
// machine of kManyCores cores or more one fewer. There the thread that
// reads the input and writes the output keeps most of a core busy (all of
// one in the interactive batch mode, which writes every record to the
// screen and to the file), and one more worker would only take turns with it.
inline constexpr unsigned kManyCores = 8;
inline unsigned WorkersOnEveryCore() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return cores >= kManyCores ? cores - 1 : cores;
}

// What the thread that takes the blocks does while the next is not ready:
// waits (it reads and writes the files, and its run's threads are the
// workers), or computes blocks not yet started, as one of the run's threads
// (a loop with nothing to read or write, whose blocks may end in any order).
enum class WhileTheNextIsNotReady { Wait, Compute };

// Work is called as work(Block&, WorkerState&) on a worker thread; an
// exception it throws reaches the caller of TakeNext for that block.
template <class Block, class WorkerState, class Work>
class OrderedWorkers {
 public:
  // Starts up to threads threads, as many as the system gives; with none
  // (0 asked for) Submit computes each block.
  OrderedWorkers(unsigned threads, Work work, WhileTheNextIsNotReady taker = WhileTheNextIsNotReady::Wait)
      : work_(std::move(work)), takerComputes_(taker == WhileTheNextIsNotReady::Compute) {
    threads = std::min(threads, ThreadsTheAddressSpaceTakes());
    try {
      threads_.reserve(threads);
      for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  ~OrderedWorkers() { Stop(); }
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  // The threads that compute; 0 when the system gave none (Submit then
  // computes).
  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

  // Queues a block; never waits for the workers. Without threads the block is
  // computed here. Throws std::bad_alloc, with nothing queued, when there is
  // no memory to queue it.
  void Submit(std::unique_ptr<Block> block) {
    Slot slot;
    slot.block = std::move(block);
    {
      const std::lock_guard lock(mutex_);
      slots_.push_back(std::move(slot));
      ++submitted_;
    }
    if (threads_.empty()) {
      ComputeHere();
    } else {
      work_available_.notify_one();
    }
  }

  // No block follows those submitted.
  void Finish() {
    {
      const std::lock_guard lock(mutex_);
      finished_submitting_ = true;
    }
    finished_.notify_all();
  }

  // The oldest block not yet taken, once it is computed: waits for it (and,
  // until Finish, for its submission), or first computes the blocks not yet
  // started (WhileTheNextIsNotReady::Compute). Returns nothing when every
  // block has been taken after Finish, or when the workers have stopped.
  // While it waits, it throws SignalReceived once an ending signal has
  // arrived, and calls whileWaiting() every kWaitSlice (for instance to write
  // out what is finished before the wait grows long), and after each block
  // it computes.
  template <class WhileWaiting>
  std::unique_ptr<Block> TakeNext(WhileWaiting&& whileWaiting) {
    std::unique_lock lock(mutex_);
    const auto none = [&] { return taken_ == submitted_ && finished_submitting_; };
    const auto ready = [&] { return stopped_ || none() || (!slots_.empty() && slots_.front().done); };
    while (takerComputes_ && !ready() && started_ < submitted_) {
      Compute(lock, started_++, hereState_);
      lock.unlock();
      ThrowIfSignalReceived();
      whileWaiting();
      lock.lock();
    }
    while (!finished_.wait_for(lock, kWaitSlice, ready)) {
      lock.unlock();
      ThrowIfSignalReceived();
      whileWaiting();
      lock.lock();
    }
    if (stopped_ || none()) return nullptr;
    Slot slot = std::move(slots_.front());
    slots_.pop_front();
    ++taken_;
    lock.unlock();
    space_.notify_all();
    if (slot.failure) std::rethrow_exception(slot.failure);
    return std::move(slot.block);
  }
  std::unique_ptr<Block> TakeNext() {
    return TakeNext([] {});
  }

  // Blocks submitted and not yet taken.
  std::size_t InFlight() const {
    const std::lock_guard lock(mutex_);
    return submitted_ - taken_;
  }

  // For a thread that submits while another takes: waits until fewer than
  // limit blocks are in flight. False when the workers have stopped.
  bool WaitForSpace(std::size_t limit) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return stopped_ || submitted_ - taken_ < limit; });
    return !stopped_;
  }

  // Ends the threads; blocks not yet computed are dropped.
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    work_available_.notify_all();
    finished_.notify_all();
    space_.notify_all();
    threads_.clear();  // joins
  }

 private:
  static constexpr std::chrono::milliseconds kWaitSlice{50};

  // A block from its submission until it is taken, in the order of
  // submission: slots_[0] is block number taken_.
  struct Slot {
    std::unique_ptr<Block> block;
    std::exception_ptr failure;
    bool done = false;
  };

  // Computes block number sequence (its slot stays while it is computed: the
  // slots before it may be taken meanwhile, never this one).
  void Compute(std::unique_lock<std::mutex>& lock, std::size_t sequence, WorkerState& state) {
    Block& block = *slots_[sequence - taken_].block;
    lock.unlock();
    std::exception_ptr failure;
    try {
      work_(block, state);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    Slot& slot = slots_[sequence - taken_];
    slot.failure = failure;
    slot.done = true;
  }

  void ComputeHere() {
    std::unique_lock lock(mutex_);
    while (started_ < submitted_) Compute(lock, started_++, hereState_);
    lock.unlock();
    finished_.notify_all();
  }

  void Serve() {
    BlockEndingSignalsInThisThread();
    WorkerState state{};
    std::unique_lock lock(mutex_);
    for (;;) {
      work_available_.wait(lock, [&] { return stopped_ || started_ < submitted_; });
      if (stopped_) return;
      Compute(lock, started_++, state);
      finished_.notify_all();
    }
  }

  Work work_;
  bool takerComputes_;
  mutable std::mutex mutex_;
  std::condition_variable work_available_, finished_, space_;
  std::deque<Slot> slots_;
  std::size_t submitted_ = 0, started_ = 0, taken_ = 0;
  bool stopped_ = false;
  bool finished_submitting_ = false;
  WorkerState hereState_{};  // for the blocks computed by Submit and TakeNext
  std::vector<std::jthread> threads_;
};

}  // namespace ventiq

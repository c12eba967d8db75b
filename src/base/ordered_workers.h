// Blocks of work computed on a fixed set of threads and handed back in the
// order they were submitted, so that what is written from them does not
// depend on the number of threads. Each thread keeps a state of its own
// (scratch storage that lives as long as the thread) and never shares it.
//
// The threads block the ending signals (SIGINT, SIGTERM, SIGHUP), so that a
// signal always reaches the thread that reads the keyboard and writes the
// files, where it is noticed; a blocking read there returns at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/signals.h"

namespace ventiq {

// Work is called as work(Block&, WorkerState&) on a worker thread; an
// exception it throws reaches the caller of TakeNext for that block.
template <class Block, class WorkerState, class Work>
class OrderedWorkers {
 public:
  OrderedWorkers(unsigned threads, Work work) : work_(std::move(work)) {
    if (threads == 0) threads = 1;
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
  }
  ~OrderedWorkers() { Stop(); }
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

  // Queues a block; never waits.
  void Submit(std::unique_ptr<Block> block) {
    {
      const std::lock_guard lock(mutex_);
      todo_.push_back({submitted_++, std::move(block)});
    }
    work_available_.notify_one();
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
  // until Finish, for its submission). Returns nothing when every block has
  // been taken after Finish, or when the workers have stopped.
  std::unique_ptr<Block> TakeNext() {
    std::unique_lock lock(mutex_);
    const auto none = [&] { return taken_ == submitted_ && finished_submitting_; };
    finished_.wait(lock, [&] { return stopped_ || none() || done_.count(taken_) > 0; });
    if (stopped_ || none()) return nullptr;
    Finished finished = std::move(done_[taken_]);
    done_.erase(taken_);
    ++taken_;
    lock.unlock();
    space_.notify_all();
    if (finished.failure) std::rethrow_exception(finished.failure);
    return std::move(finished.block);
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
  struct Queued {
    std::size_t sequence;
    std::unique_ptr<Block> block;
  };
  struct Finished {
    std::unique_ptr<Block> block;
    std::exception_ptr failure;
  };

  void Serve() {
    BlockEndingSignalsInThisThread();
    WorkerState state{};
    for (;;) {
      Queued queued;
      {
        std::unique_lock lock(mutex_);
        work_available_.wait(lock, [&] { return stopped_ || !todo_.empty(); });
        if (stopped_) return;
        queued = std::move(todo_.front());
        todo_.pop_front();
      }
      Finished finished;
      try {
        work_(*queued.block, state);
      } catch (...) {
        finished.failure = std::current_exception();
      }
      finished.block = std::move(queued.block);
      {
        const std::lock_guard lock(mutex_);
        done_[queued.sequence] = std::move(finished);
      }
      finished_.notify_all();
    }
  }

  Work work_;
  mutable std::mutex mutex_;
  std::condition_variable work_available_, finished_, space_;
  std::deque<Queued> todo_;
  std::map<std::size_t, Finished> done_;
  std::size_t submitted_ = 0, taken_ = 0;
  bool stopped_ = false;
  bool finished_submitting_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace ventiq

// The ordered thread pool when the system gives fewer threads than asked for,
// or none: the blocks still come back computed, in the order submitted, and
// a wait for them notices a signal. Each case that changes a limit or
// records a signal runs in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "base/ordered_workers.h"
#include "base/signals.h"

namespace ventiq {
namespace {

struct Block {
  int number = 0;
  long long square = 0;
};
struct NoState {};
struct Square {
  void operator()(Block& block, NoState&) const { block.square = static_cast<long long>(block.number) * block.number; }
};
using Workers = OrderedWorkers<Block, NoState, Square>;

// Submits 200 blocks and takes them back: true when each is the next in
// order and computed.
bool ComputesInOrder(Workers& workers) {
  for (int i = 0; i < 200; ++i) {
    auto block = std::make_unique<Block>();
    block->number = i;
    workers.Submit(std::move(block));
  }
  workers.Finish();
  for (int i = 0; i < 200; ++i) {
    const std::unique_ptr<Block> block = workers.TakeNext();
    if (!block || block->number != i || block->square != static_cast<long long>(i) * i) return false;
  }
  return workers.TakeNext() == nullptr;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory cannot live under an address-space limit
#else
constexpr bool kSanitized = false;
#endif

// The address space the process maps now, in bytes.
rlim_t MappedNow() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// In a child: 0 when a pool asked for 16 threads under an address space of
// room bytes more than is mapped starts at most `most` and computes in order.
int UnderTheLimit(rlim_t room, unsigned most) {
  const rlim_t limit = MappedNow() + room;
  const rlimit space{limit, limit};
  if (setrlimit(RLIMIT_AS, &space) != 0) return 3;
  Workers workers(16, Square{});
  if (workers.Threads() > most) return 2;
  return ComputesInOrder(workers) ? 0 : 1;
}

TEST(OrderedWorkersTest, ComputesInOrderOnAnyNumberOfThreads) {
  for (const unsigned threads : {1u, 3u, 16u}) {
    SCOPED_TRACE(threads);
    Workers workers(threads, Square{});
    EXPECT_EQ(workers.Threads(), threads);
    EXPECT_TRUE(ComputesInOrder(workers));
  }
}

// A taker that computes: the blocks still come back in order, and it
// computes beside the worker. The first block waits (up to 10 s) for the
// second: a lone worker blocked on the first leaves the second to the taker,
// whichever of the two took the first.
TEST(OrderedWorkersTest, ATakerThatComputesWorksBesideTheWorkers) {
  for (const unsigned threads : {0u, 1u, 3u}) {
    SCOPED_TRACE(threads);
    Workers workers(threads, Square{}, WhileTheNextIsNotReady::Compute);
    EXPECT_TRUE(ComputesInOrder(workers));
  }
  struct WaitsForTheSecond {
    std::atomic<bool>* second;
    void operator()(Block& block, NoState&) const {
      if (block.number == 1) *second = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (block.number == 0 && !*second && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      block.square = *second ? 1 : 0;
    }
  };
  std::atomic<bool> second{false};
  OrderedWorkers<Block, NoState, WaitsForTheSecond> workers(1, WaitsForTheSecond{&second},
                                                             WhileTheNextIsNotReady::Compute);
  for (int i = 0; i < 2; ++i) {
    auto block = std::make_unique<Block>();
    block->number = i;
    workers.Submit(std::move(block));
  }
  workers.Finish();
  const std::unique_ptr<Block> first = workers.TakeNext();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->square, 1) << "the first block waited for a second that no thread computed";
}

// An address space with room for no thread stack (each takes megabytes):
// no thread starts, and Submit computes the blocks itself. With room for a
// few stacks, the pool takes what fits in a quarter of the limit.
TEST(OrderedWorkersTest, WithoutRoomForThreadsTheCallerComputes) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
  // A fresh process: one forked from this one would inherit the stacks that
  // the threads of the tests before left cached, and start threads on them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    rlim_t room;        // bytes above what is mapped now
    unsigned most;      // threads it may start at most
  } const cases[] = {{1 << 20, 0}, {std::size_t{160} << 20, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    EXPECT_EXIT(std::_Exit(UnderTheLimit(c.room, c.most)), ::testing::ExitedWithCode(0), "");
  }
}

// A signal that arrives while the caller waits for a block that is not
// coming (none has been submitted) ends the wait.
TEST(OrderedWorkersTest, AWaitForABlockNoticesASignal) {
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        Workers workers(2, Square{});
        std::raise(SIGTERM);
        try {
          workers.TakeNext();
        } catch (const SignalReceived& received) {
          std::_Exit(received.signal == SIGTERM ? 0 : 1);
        }
        std::_Exit(2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ventiq

// The ordered block pipeline: blocks come back computed in the order read on
// any number of threads; a source that would wait is not waited for while
// blocks are in flight; a held block stops the reading ahead until it is
// taken; a failure of the work reaches the caller at its block.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "base/ordered_pipeline.h"

namespace ventiq {
namespace {

struct Block {
  int number = 0;
  long long square = 0;
};

// Reads blocks 0 .. count-1. Block k would wait before its read when
// waitEvery divides k; heldAt is held; failAt throws in the work. The job
// records each read that broke a rule of the pipeline.
struct CountingJob {
  using Block = ventiq::Block;
  struct State {};
  int count = 0;
  int waitEvery = 0;
  int heldAt = -1;
  int failAt = -1;
  int next = 0;
  int taken = 0;         // by the test, after each Next
  int waitedBefore = 0;  // whileWaiting calls since the last read
  std::vector<int> broken;

  bool WouldWait() const { return waitEvery > 0 && next % waitEvery == 0; }
  ReadEnd Read(Block& block) {
    // A read that would wait comes only with nothing in flight, after whileWaiting.
    if (WouldWait() && (taken != next || waitedBefore == 0)) broken.push_back(next);
    // Nothing is read after a held block before it is taken.
    if (next == heldAt + 1 && taken <= heldAt) broken.push_back(next);
    waitedBefore = 0;
    block.number = next++;
    if (next == count) return ReadEnd::Last;
    return block.number == heldAt ? ReadEnd::Held : ReadEnd::More;
  }
  void Process(Block& block, State&) const {
    if (block.number == failAt) throw std::runtime_error("failed");
    block.square = static_cast<long long>(block.number) * block.number;
  }
};

CountingJob Job(int waitEvery, int heldAt, int failAt = -1) {
  CountingJob job;
  job.count = 300;
  job.waitEvery = waitEvery;
  job.heldAt = heldAt;
  job.failAt = failAt;
  return job;
}

// The blocks taken, as numbers; -1 marks a block taken uncomputed or out of order.
std::vector<int> TakeAll(CountingJob& job, unsigned threads) {
  OrderedPipeline<CountingJob> pipeline(job, threads);
  std::vector<int> numbers;
  while (const Block* block = pipeline.Next([&] { ++job.waitedBefore; })) {
    const bool right = block->number == job.taken && block->square == static_cast<long long>(block->number) * block->number;
    numbers.push_back(right ? block->number : -1);
    ++job.taken;
  }
  return numbers;
}

TEST(OrderedPipelineTest, BlocksComeBackInOrderAndAWaitingSourceWaitsForNothingInFlight) {
  struct Case {
    unsigned threads;
    int waitEvery, heldAt;
  } const cases[] = {{0, 0, -1}, {1, 0, -1}, {3, 0, -1}, {16, 0, -1}, {0, 7, -1}, {3, 7, -1},
                     {16, 1, -1}, {3, 0, 40}, {16, 5, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, waits every " << c.waitEvery << ", held " << c.heldAt);
    CountingJob job = Job(c.waitEvery, c.heldAt);
    const std::vector<int> numbers = TakeAll(job, c.threads);
    std::vector<int> expected(300);
    for (int i = 0; i < 300; ++i) expected[i] = i;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(job.broken, std::vector<int>{});
  }
}

TEST(OrderedPipelineTest, AFailureOfTheWorkReachesTheCallerAtItsBlock) {
  for (const unsigned threads : {0u, 4u}) {
    SCOPED_TRACE(threads);
    CountingJob job = Job(0, -1, 150);
    OrderedPipeline<CountingJob> pipeline(job, threads);
    int taken = 0;
    EXPECT_THROW(
        while (const Block* block = pipeline.Next()) {
          EXPECT_EQ(block->number, taken);
          ++taken;
        },
        std::runtime_error);
    EXPECT_EQ(taken, 150);
  }
}

}  // namespace
}  // namespace ventiq

// Sequences keep their frames and records for reuse: a sequence started again allocates
// nothing, frames of other sizes keep to their own blocks, the release gives every kept block
// back, and frames too large to keep come from the heap each time. (This test program counts
// every allocation through the tests' allocation counter, which replaces operator new.)
#include "engine/core/sequence_frame_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "engine/core/sequence.h"
#include "engine/core/world.h"
#include "tests/support/alloc_counter.h"

using engine::NextFrame;
using engine::Sequence;
using engine::SequenceFramePool;
using engine::WaitSeconds;
using engine::World;

namespace {

struct Owner : engine::Component {};

Sequence Steps(int* done, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  ++*done;
}

// A frame with room for many locals, in another size class than Steps.
Sequence Wide(int* done) {
  std::array<volatile int, 200> scratch{};
  scratch[3] = 1;
  co_await WaitSeconds{0.02f};
  *done += scratch[3];
}

// Awaits the other two: three frames at once.
Sequence Nested(int* done) {
  co_await Steps(done, 2);
  co_await Wide(done);
  ++*done;
}

// More than the pool keeps.
Sequence Huge(int* done) {
  std::array<volatile char, SequenceFramePool::kLargest + 512> scratch{};
  scratch[7] = 1;
  co_await NextFrame{};
  *done += scratch[7];
}

class SequenceFramePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SequenceFramePool::Release();
    owner_ = world_.CreateObject("o")->AddComponent<Owner>();
  }
  void TearDown() override { SequenceFramePool::Release(); }

  // Starts the sequence make gives and runs frames until none is left; the allocations made.
  template <class Make>
  long RunCounted(Make make) {
    test::CountAllocations count;
    owner_->StartSequence(make());
    for (int i = 0; i < 10 && world_.sequenceCount() > 0; ++i) world_.RunFrame(1.0f / 60.0f);
    return count.count();
  }

  World world_;
  Owner* owner_ = nullptr;
};

TEST_F(SequenceFramePoolTest, ASequenceStartedAgainAllocatesNothing) {
  int done = 0;
  struct Case {
    const char* what;
    Sequence (*make)(int*);
    int done;  // what one run adds to done
  };
  const Case cases[] = {
      {"steps", [](int* d) { return Steps(d, 3); }, 1},
      {"a wide frame", [](int* d) { return Wide(d); }, 1},
      {"nested sequences", [](int* d) { return Nested(d); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SequenceFramePool::Release();
    done = 0;
    EXPECT_GT(RunCounted([&] { return c.make(&done); }), 0) << "the first start allocates";
    EXPECT_EQ(world_.sequenceCount(), 0);
    const std::size_t kept = SequenceFramePool::KeptBlocks();
    EXPECT_GT(kept, 0u);
    for (int round = 0; round < 3; ++round)
      EXPECT_EQ(RunCounted([&] { return c.make(&done); }), 0) << round;
    EXPECT_EQ(done, 4 * c.done) << "every run ran to its end";
    EXPECT_EQ(SequenceFramePool::KeptBlocks(), kept);
  }
}

TEST_F(SequenceFramePoolTest, ReleaseGivesKeptBlocksBackAndTooLargeFramesAreNotKept) {
  int done = 0;
  RunCounted([&] { return Nested(&done); });
  EXPECT_GT(SequenceFramePool::KeptBlocks(), 0u);
  SequenceFramePool::Release();
  EXPECT_EQ(SequenceFramePool::KeptBlocks(), 0u);
  EXPECT_GT(RunCounted([&] { return Nested(&done); }), 0) << "released blocks are gone";
  const std::size_t kept = SequenceFramePool::KeptBlocks();
  // Its record is kept (and reused); its frame is not.
  RunCounted([&] { return Huge(&done); });
  EXPECT_EQ(RunCounted([&] { return Huge(&done); }), 1);
  EXPECT_EQ(SequenceFramePool::KeptBlocks(), kept);
  EXPECT_EQ(done, 3 + 3 + 2);
}

// A sequence still running when the pool is released goes on, and its frame is kept when it
// ends.
TEST_F(SequenceFramePoolTest, ASequenceRunningThroughARelease) {
  int done = 0;
  owner_->StartSequence(Steps(&done, 2));
  SequenceFramePool::Release();
  for (int i = 0; i < 3; ++i) world_.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(world_.sequenceCount(), 0);
  EXPECT_EQ(SequenceFramePool::KeptBlocks(), 2u);  // its frame and its record
}

}  // namespace

#include "engine/store/memory_store.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(MemoryStore, DiscardUnflushedKeepsExactlyWhatWasFlushed) {
  MemoryStore s;
  s.SetInt("kept", 1);
  s.SetInt("gone", 2);
  s.SetString("renamed", "old");
  ASSERT_TRUE(s.Flush());
  s.DeleteKey("gone");
  ASSERT_TRUE(s.Flush());  // the deletion is durable
  s.SetInt("kept", 10);    // the rest is not
  s.SetInt("fresh", 3);
  s.SetString("renamed", "new");
  // "kept" has now gone from 1 to 10 to deleted without a flush, and the discard must undo both
  // steps.
  s.DeleteKey("kept");
  s.DiscardUnflushed();
  EXPECT_EQ(s.GetInt("kept"), 1);
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_FALSE(s.HasKey("fresh"));
  EXPECT_EQ(s.GetString("renamed"), "old");
  EXPECT_EQ(s.pending_count(), 0);
  EXPECT_EQ(s.flush_count(), 2);
}

TEST(MemoryStore, FailedFlushKeepsChangesForTheNextOne) {
  MemoryStore s;
  LogCapture log;
  s.SetInt("a", 1);
  s.set_fail_flushes(true);
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(log.Count("flush failed", LogLevel::Error), 1);
  EXPECT_TRUE(s.committed().empty());
  s.SetInt("b", 2);
  s.set_fail_flushes(false);
  EXPECT_TRUE(s.Flush());
  // The failed attempt counts too: one failure and one success make 2.
  EXPECT_EQ(s.flush_count(), 2);
  s.DiscardUnflushed();
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_EQ(s.GetInt("b"), 2);
}

// The flushes of one step wait for its end and commit as one: nothing of the step is durable
// before it, all of it after. A step that asked for no flush leaves its writes pending.
TEST(MemoryStore, StepCommitsItsFlushesAsOne) {
  auto s = std::make_shared<MemoryStore>();
  {
    KeyValueStore::Step step(s);
    s->SetInt("NIMBET_LEVEL", 11);
    EXPECT_TRUE(s->Flush());
    {
      KeyValueStore::Step inner(s);
      s->SetInt("ENDING_PHASE", 1);
      EXPECT_TRUE(s->Flush());
    }
    EXPECT_EQ(s->flush_count(), 0) << "an inner step's end does not flush";
    EXPECT_TRUE(s->committed().empty());
  }
  EXPECT_EQ(s->flush_count(), 1);
  EXPECT_EQ(s->committed().size(), 2u);
  {
    KeyValueStore::Step step(s);
    s->SetInt("unflushed", 1);
  }
  EXPECT_EQ(s->flush_count(), 1);
  EXPECT_EQ(s->pending_count(), 1);
  s->SetInt("after", 2);
  EXPECT_TRUE(s->Flush()) << "outside a step a flush commits at once";
  EXPECT_EQ(s->flush_count(), 2);
}

}  // namespace
}  // namespace engine

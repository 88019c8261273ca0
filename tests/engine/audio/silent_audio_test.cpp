// The silent backend lists the voices started and not stopped, with what they were told; a
// stopped voice holds nothing, and once the backend has had its most voices at once, starting
// and stopping more allocates nothing. (This test program counts allocations through the
// tests' allocation counter, which replaces operator new.)
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_backend.h"
#include "tests/support/alloc_counter.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> Clip() {
  return std::make_shared<AudioClip>("c", 1000, 1, std::vector<std::int16_t>(100, 0));
}

TEST(SilentAudio, StoppedVoicesHoldNothingAndTheirEntriesAreReused) {
  SilentAudio audio;
  auto a = Clip(), b = Clip();
  std::vector<VoiceId> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(audio.Start(i % 2 ? b : a, 0.5 * i, 0.25f, i == 3));
  for (VoiceId id : ids) audio.Stop(id);
  EXPECT_TRUE(audio.voices().empty());
  EXPECT_EQ(a.use_count(), 1) << "a stopped voice keeps no clip";
  long allocations = 0;
  VoiceId first = 0, second = 0;
  for (int round = 0; round < 50; ++round) {
    test::CountAllocations count;
    first = audio.Start(a, 0.0, 1.0f, false);
    second = audio.Start(b, 1.5, 0.5f, true);
    audio.Pause(second);
    if (round + 1 < 50) {
      audio.Stop(first);
      audio.Stop(second);
    }
    allocations += count.count();
  }
  EXPECT_EQ(allocations, 0);
  ASSERT_EQ(audio.voices().size(), 2u);
  EXPECT_NE(first, second);
  const SilentAudio::Voice& one = audio.voices().at(first);
  const SilentAudio::Voice& two = audio.voices().at(second);
  EXPECT_EQ(one.clip, a);
  EXPECT_FALSE(one.paused);
  EXPECT_FALSE(one.loop);
  EXPECT_EQ(two.clip, b);
  EXPECT_DOUBLE_EQ(two.offset, 1.5);
  EXPECT_FLOAT_EQ(two.volume, 0.5f);
  EXPECT_TRUE(two.loop);
  EXPECT_TRUE(two.paused);
  audio.Stop(first);
  audio.Stop(first);  // a second stop is ignored
  EXPECT_EQ(audio.voices().size(), 1u);
  EXPECT_EQ(a.use_count(), 1);
}

}  // namespace
}  // namespace engine

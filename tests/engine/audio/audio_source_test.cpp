/*
 * Drives an AudioSource by stepping the engine clock and checks its reported position against the
 * voices held by a silent backend. Nothing sounds and no real time passes: playback moves on only
 * when Frames begins new frames. The fixture gives each test its own context, backend and source,
 * so clock and voices start fresh.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Builds a silent mono clip of seconds * rate samples; two seconds at the default rate make 2000.
std::shared_ptr<AudioClip> ClipOf(float seconds, int rate = 1000) {
  return std::make_shared<AudioClip>(
      "c", rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 0));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<SilentAudio>();
    // Audio takes ownership of the backend, so this plain pointer is kept beforehand to inspect
    // the voices. It must not be used once the backend is replaced.
    silent = b.get();
    Audio::SetBackend(std::move(b));
    source = std::make_shared<AudioSource>();
  }
  // Drops the source while the context and its backend still exist.
  void TearDown() override { source.reset(); }
  // At the default step, ten frames make one second.
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) Time::BeginFrame(dt);
  }
  engine::OwnContext context;  // a clock and an audio backend of the test's own
  SilentAudio* silent = nullptr;
  std::shared_ptr<AudioSource> source;
};

TEST_F(AudioSourceTest, PositionAdvancesWhilePlayingAndHoldsWhilePaused) {
  source->SetClip(ClipOf(2.0f));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  Frames(5);
  EXPECT_NEAR(source->time(), 0.5f, 1e-5);

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // Pausing keeps the voice and marks it paused, whereas stopping removes it.
  ASSERT_EQ(silent->voices().size(), 1u);
  EXPECT_TRUE(silent->voices().begin()->second.paused);
  Frames(5);
  EXPECT_NEAR(source->time(), 0.5f, 1e-5);

  source->Play();  // resumes where it paused
  EXPECT_FALSE(silent->voices().begin()->second.paused);
  Frames(3);
  EXPECT_NEAR(source->time(), 0.8f, 1e-5);

  source->Play();  // a playing source restarts
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, ClipEndsByItselfUnlessLooped) {
  source->SetClip(ClipOf(1.0f));
  source->Play();
  Frames(9);
  EXPECT_TRUE(source->isPlaying());
  // Nine frames reach 0.9 s of a one-second clip; two more pass its end, which also resets the
  // position and frees the voice.
  Frames(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_TRUE(silent->voices().empty());

  source->SetLoop(true);
  source->Play();
  // Thirteen frames are 1.3 s, so the looped clip has wrapped once and stands at 0.3 s.
  Frames(13);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3f, 1e-4);
}

TEST_F(AudioSourceTest, StopAndClipChangeResetThePosition) {
  source->SetClip(ClipOf(2.0f));
  source->Play();
  Frames(4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);

  source->Play();
  Frames(4);
  source->SetClip(ClipOf(3.0f));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(silent->voices().empty());

  source->SetTime(1.5f);  // set while stopped: the next Play starts there
  source->Play();
  Frames(1);
  EXPECT_NEAR(source->time(), 1.6f, 1e-5);
  // The offset is where the voice started, so it stays at 1.5 while the source's time has moved on
  // to 1.6.
  EXPECT_NEAR(silent->voices().begin()->second.offset, 1.5, 1e-6);
}

TEST_F(AudioSourceTest, PlayWithoutClipDoesNothing) {
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(silent->voices().empty());
}

TEST_F(AudioSourceTest, OneShotPlaysOverTheClipWithoutTouchingIt) {
  source->SetClip(ClipOf(2.0f));
  source->SetVolume(0.5f);
  source->Play();
  Frames(2);
  source->PlayOneShot(ClipOf(0.3f), 0.5f);
  EXPECT_EQ(source->oneShotCount(), 1);
  EXPECT_EQ(silent->voices().size(), 2u);
  EXPECT_NEAR(source->time(), 0.2f, 1e-5);
  // The one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25. The last entry in
  // the voice map is the newer voice.
  EXPECT_FLOAT_EQ(silent->voices().rbegin()->second.volume, 0.25f);
  // Four frames outlast the 0.3 s one-shot, but leave the two-second clip at about 0.6 s.
  Frames(4);
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_EQ(silent->voices().size(), 1u);
  EXPECT_TRUE(source->isPlaying());

  source->PlayOneShot(ClipOf(1.0f));
  source->Stop();  // ends the one-shots too
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_TRUE(silent->voices().empty());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesTheVoice) {
  source->SetClip(ClipOf(1.0f));
  source->Play();
  // Play is not called again between cases, so each new volume has to reach the voice that is
  // already running.
  struct Case {
    float in, out;
  } cases[] = {{0.7f, 0.7f}, {1.5f, 1.0f}, {-0.1f, 0.0f}, {0.3f, 0.3f}};
  for (const Case& c : cases) {
    source->SetVolume(c.in);
    EXPECT_FLOAT_EQ(source->volume(), c.out);
    EXPECT_FLOAT_EQ(silent->voices().begin()->second.volume, c.out);
  }
}

}  // namespace
}  // namespace engine

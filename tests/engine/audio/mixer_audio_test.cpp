// The SDL_mixer backend on SDL's dummy audio driver: a real mixer without sound hardware.
#include "engine/audio/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"

namespace engine {
namespace {

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    mixer = MixerAudio::Open();
    ASSERT_TRUE(mixer) << "the dummy audio driver should always open";
  }
  std::unique_ptr<MixerAudio> mixer;
};

TEST_F(MixerAudioTest, VoicePlaysPausesAndStops) {
  auto clip = std::make_shared<AudioClip>("tone", 22050, 1, std::vector<std::int16_t>(22050, 1000));
  VoiceId v = mixer->Start(clip, 0.25, 0.5f, false);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(mixer->IsSounding(v));
  mixer->Pause(v);
  EXPECT_TRUE(mixer->IsPaused(v));
  mixer->Resume(v);
  EXPECT_FALSE(mixer->IsPaused(v));
  mixer->Stop(v);
  EXPECT_FALSE(mixer->IsSounding(v));
  EXPECT_EQ(mixer->Start(clip, 5.0, 1.0f, false), 0u) << "an offset past the end plays nothing";
}

TEST_F(MixerAudioTest, ManyVoicesGetTheirOwnChannels) {
  auto clip = std::make_shared<AudioClip>("tone", 44100, 2, std::vector<std::int16_t>(88200, 0));
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(mixer->Start(clip, 0, 1.0f, true));
  for (VoiceId v : voices) EXPECT_TRUE(mixer->IsSounding(v));
  mixer->Stop(voices[3]);
  EXPECT_FALSE(mixer->IsSounding(voices[3]));
  EXPECT_TRUE(mixer->IsSounding(voices[4]));
}

TEST_F(MixerAudioTest, SourceDrivesTheMixer) {
  Time::Reset();
  MixerAudio* raw = mixer.get();
  Audio::SetBackend(std::move(mixer));
  {
    auto source = std::make_shared<AudioSource>();
    source->SetClip(std::make_shared<AudioClip>("c", 8000, 1, std::vector<std::int16_t>(16000, 0)));
    source->Play();
    Time::BeginFrame(0.5f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-5);
    source->Pause();
    Time::BeginFrame(0.5f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-5);
    EXPECT_EQ(raw->name(), "sdl_mixer");
  }
  Audio::Reset();
  Time::Reset();
}

}  // namespace
}  // namespace engine

// The SDL_mixer backend on SDL's dummy audio driver: a real mixer without sound hardware.
#include "engine/audio/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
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
  // Paused straight after the device opened, while SDL's tick count may still be 0: the pause
  // holds all the same.
  mixer->Pause(v);
  EXPECT_TRUE(mixer->IsPaused(v));
  mixer->SetVolume(v, 0.25f);
  EXPECT_TRUE(mixer->IsPaused(v)) << "a volume change keeps the pause";
  mixer->Resume(v);
  EXPECT_FALSE(mixer->IsPaused(v));
  EXPECT_EQ(mixer->Inspect(v)->volume, 32) << "the volume set while paused is heard on resume";
  mixer->Pause(v);
  mixer->Stop(v);
  EXPECT_FALSE(mixer->IsSounding(v));
  EXPECT_FALSE(mixer->IsPaused(v)) << "a stopped voice is not paused";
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

// A clip already in the device's format (44.1 kHz stereo), so its bytes reach the mixer as they
// are; each frame holds its own index.
std::shared_ptr<AudioClip> RampClip(int frames) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < frames; ++i) samples.insert(samples.end(), 2, static_cast<std::int16_t>(i));
  return std::make_shared<AudioClip>("ramp", 44100, 2, std::move(samples));
}

std::int16_t FrameAt(const MixerAudio::VoiceView& v, std::size_t frame) {
  std::int16_t s;
  std::memcpy(&s, v.bytes + frame * 4, sizeof s);
  return s;
}

// Moving a looping source with SetTime restarts its voice at the offset: every pass after the
// first must still be the whole clip, not just the part after the offset.
TEST_F(MixerAudioTest, LoopStartedPartWayRepeatsTheWholeClip) {
  auto clip = RampClip(4410);
  VoiceId loop = mixer->Start(clip, 0.05, 1.0f, true);  // 2205 frames in
  auto v = mixer->Inspect(loop);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->length, 4410u * 4);
  EXPECT_EQ(FrameAt(*v, 0), 2205);
  EXPECT_EQ(FrameAt(*v, 2204), 4409);
  EXPECT_EQ(FrameAt(*v, 2205), 0) << "the head of the clip follows its tail";
  EXPECT_EQ(FrameAt(*v, 4409), 2204);

  VoiceId once = mixer->Start(clip, 0.05, 1.0f, false);
  auto w = mixer->Inspect(once);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->length, 2205u * 4) << "a one-shot plays only what is left";
  EXPECT_EQ(FrameAt(*w, 0), 2205);
}

TEST_F(MixerAudioTest, VolumeReachesTheChannel) {
  VoiceId v = mixer->Start(RampClip(4410), 0, 0.5f, true);
  EXPECT_EQ(mixer->Inspect(v)->volume, 64);
  mixer->SetVolume(v, 1.0f);
  EXPECT_EQ(mixer->Inspect(v)->volume, 128);
  mixer->SetVolume(v, -3.0f);
  EXPECT_EQ(mixer->Inspect(v)->volume, 0);
}

TEST_F(MixerAudioTest, FinishedVoicesFreeTheirChannels) {
  // Loops, so none ends on its own however slowly the test runs.
  auto clip = RampClip(4410);
  std::vector<VoiceId> voices;
  for (int i = 0; i < 32; ++i) voices.push_back(mixer->Start(clip, 0, 1.0f, true));
  for (VoiceId v : voices) ASSERT_NE(v, 0u);
  // A channel whose sound has ended is one the mixer no longer plays, while the backend still
  // holds its voice. Ending channel 5 in the mixer itself makes that state without waiting on
  // the audio thread.
  Mix_HaltChannel(mixer->Inspect(voices[5])->channel);
  VoiceId next = mixer->Start(clip, 0, 1.0f, false);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(mixer->channel_count(), 32) << "a finished channel is taken before growing";
  EXPECT_EQ(mixer->Inspect(next)->channel, 5);
  EXPECT_FALSE(mixer->Inspect(voices[5])) << "the finished voice is gone";
}

TEST_F(MixerAudioTest, RunningOutOfChannelsIsLoggedAndRecovers) {
  auto clip = RampClip(4410);
  std::vector<VoiceId> voices;
  for (int i = 0; i < 256; ++i) voices.push_back(mixer->Start(clip, 0, 1.0f, true));
  for (VoiceId v : voices) ASSERT_NE(v, 0u);
  LogCapture log;
  EXPECT_EQ(mixer->Start(clip, 0, 1.0f, true), 0u);
  EXPECT_EQ(log.Count("every mixer channel is busy", LogLevel::Warning), 1);
  mixer->Stop(voices[100]);
  VoiceId again = mixer->Start(clip, 0, 1.0f, true);
  ASSERT_NE(again, 0u);
  EXPECT_EQ(mixer->Inspect(again)->channel, 100);
}

}  // namespace
}  // namespace engine

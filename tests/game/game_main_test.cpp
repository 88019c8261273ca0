/*
 * Drives the playback methods of the game main object against two audio sources and checks volume,
 * play state, clip and position as simulated time is stepped. The looping music has a source of
 * its own, while both effect clips share the source on the game main object. The fixture wires
 * sources and clips into the scene first, because the play and stop methods act on those fields.
 */
#include "game/game_main.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/game/creature_fixture.h"

namespace {

using creature_test::CreatureTest;

// The length follows from the sample count: 0.4 seconds at 8000 a second gives 3200 samples. The
// tests rely on it to know when a clip has ended.
std::shared_ptr<engine::AudioClip> Clip(const char* name, float seconds) {
  return std::make_shared<engine::AudioClip>(
      name, 8000, 1, std::vector<std::int16_t>(static_cast<size_t>(8000 * seconds), 100));
}

class GameMainTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    BuildScene(1);
    engine::GameObject* music = world_.CreateObject("bgm");
    music_ = music->AddComponent<engine::AudioSource>();
    music_->SetClip(Clip("bgm/main", 10));
    music_->SetLoop(true);
    effects_ = game_main_->gameObject().AddComponent<engine::AudioSource>();
    game_main_->_audio = effects_->SelfRef<engine::AudioSource>();
    game_main_->bgm_audio = music_->SelfRef<engine::AudioSource>();
    game_main_->clip_mix = Clip("se/mix", 0.4f);
    game_main_->clip_touch = Clip("se/touch", 0.2f);
  }
  engine::AudioSource* music_ = nullptr;
  engine::AudioSource* effects_ = nullptr;
};

TEST_F(GameMainTest, MusicFadesInOverHalfASecond) {
  game_main_->PlayBGM();
  EXPECT_TRUE(music_->isPlaying());
  // Starts with the volume right after the call, so five steps of 0.1 s give six values.
  std::vector<float> volumes = {music_->volume()};
  for (int i = 0; i < 5; ++i) {
    StepSeconds(0.1f);
    volumes.push_back(music_->volume());
  }
  const std::vector<float> want = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  ASSERT_EQ(volumes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(volumes[i], want[i]) << i;
}

TEST_F(GameMainTest, MusicFadesOutOverNineTenthsThenStopsAtFullVolume) {
  game_main_->PlayBGM();
  // Outlasts the half-second fade-in, so the fade-out starts from full volume. Its first cut, to
  // 0.9, comes before time moves.
  StepSeconds(0.6f);
  game_main_->StopBGM();
  EXPECT_FLOAT_EQ(music_->volume(), 0.9f);
  StepSeconds(0.45f);
  EXPECT_TRUE(music_->isPlaying());
  // The tolerance is just over one volume step of 0.1, so the exact frame of a step does not
  // matter.
  EXPECT_NEAR(music_->volume(), 0.5f, 0.11f);
  StepSeconds(0.5f);
  EXPECT_FALSE(music_->isPlaying());
  EXPECT_FLOAT_EQ(music_->volume(), 1.0f) << "ready for the next start";
}

TEST_F(GameMainTest, SoundOffPlaysNeitherMusicNorEffects) {
  Data::volume_off = Data::YES;
  game_main_->PlayBGM();
  game_main_->PlayMix();
  game_main_->PlayClick();
  EXPECT_FALSE(music_->isPlaying());
  EXPECT_FALSE(effects_->isPlaying());
}

TEST_F(GameMainTest, BothEffectsShareOneSourceSoAClickCutsTheAbsorbSound) {
  game_main_->PlayMix();
  EXPECT_EQ(effects_->clip(), game_main_->clip_mix);
  StepSeconds(0.1f);
  float at = effects_->time();
  game_main_->PlayMix();  // already playing: left alone
  EXPECT_FLOAT_EQ(effects_->time(), at);
  game_main_->PlayClick();
  EXPECT_EQ(effects_->clip(), game_main_->clip_touch);
  EXPECT_TRUE(effects_->isPlaying());
  game_main_->PlayMix();
  EXPECT_EQ(effects_->clip(), game_main_->clip_mix);
  EXPECT_FLOAT_EQ(effects_->time(), 0) << "the absorb sound starts its own clip again";
  // Longer than the 0.4 s clip, so it has run out.
  StepSeconds(0.6f);
  EXPECT_FALSE(effects_->isPlaying());
  game_main_->PlayMix();
  EXPECT_TRUE(effects_->isPlaying()) << "the same clip, ended, plays again";
}

TEST_F(GameMainTest, PauseAndReplayResumeTheMusicWhereItStopped) {
  game_main_->PlayBGM();
  StepSeconds(1);
  game_main_->PauseBGM();
  float at = music_->time();
  StepSeconds(1);
  EXPECT_FALSE(music_->isPlaying());
  game_main_->ReplayBGM();
  EXPECT_TRUE(music_->isPlaying());
  EXPECT_NEAR(music_->time(), at, 1e-3);
}

}  // namespace

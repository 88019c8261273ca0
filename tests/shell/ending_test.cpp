/*
 * Plays the ending screen on simulated time and checks what it shows, hears and stores at chosen
 * seconds. A test seeds the store first, because the turn, level, saved phase and mute setting
 * decide which path the ending takes, then calls Start() and moves on with RunTo() relative to the
 * time it got back. Expected lines are short tags such as ja0 or en20, language plus line index.
 * The line counter and the Data fields are static and outlive a cleared world, so tests that run
 * several endings reset or reassign them between runs.
 */
#include "shell/ending.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "shell/info_view.h"
#include "tests/shell/screens_fixture.h"

namespace {

using screens_test::ScreensTest;
using screens_test::Shown;

// The helpers read the screen through ending_, so they are valid only once Start() or
// StartEnding() has created it.
class EndingTest : public ScreensTest {
 protected:
  // Starts the ending as the food pool does; returns the game time it started at.
  double Start() {
    // A manager that already exists is reused, which lets a test run a second ending under the
    // same one. Tests that want a fresh one set manager_ to null first.
    if (!manager_) BuildManager();
    manager_->StartEnding();
    EXPECT_TRUE(ending_);
    return engine::Time::time();
  }
  bool PanelOn() const { return ending_->black_panel->activeSelf(); }
  std::string Text() const { return ending_->ending_text->text; }
  std::string Text2() const { return ending_->ending_2_text->text; }
  // True only when all three buttons are visible; a single hidden one is enough for false.
  bool IconsShown() const {
    return ending_->IconVisible(0) && ending_->IconVisible(1) && ending_->IconVisible(2);
  }
  // Registers the six final form animations, from ending_A_1_run_kfa to ending_B_3_run_kfa. The
  // tests call it before Start(), so that the sprite finds its art when the form appears.
  void AddFinalAnimations() {
    for (const char* type : {"A", "B"})
      for (int i = 1; i <= 3; ++i)
        screens_test::AddAnim(std::string(Ending::ASSET_DIR) + "ending_" + type + "_" +
                              std::to_string(i) + "_run_kfa");
  }
};

// The normal path, second by second: lines, panels, saved phases, the final form and buttons.
TEST_F(EndingTest, NormalPathFollowsItsTimetable) {
  store_->SetInt("NIMBET_LEVEL", 10);
  AddFinalAnimations();
  double t0 = Start();
  EXPECT_EQ(Data::ending, Data::ENDING::PHASE_1);
  EXPECT_FALSE(ending_->touch);
  EXPECT_FALSE(PanelOn());
  EXPECT_FALSE(IconsShown());

  struct Check {
    double t;
    int text_pos;
    const char* text;
    bool panel;
    const char* text2;
  };
  const Check checks[] = {
      {2.95, 0, "", false, ""},        {8.05, 1, "ja0", true, ""},
      {11.05, 1, "ja0", false, ""},    {14.05, 2, "ja1", true, ""},
      {17.05, 2, "ja1", false, ""},    {27.05, 3, "ja2", true, ""},
      {37.05, 4, "", true, ""},        {38.05, 5, "ja4", true, ""},
      {65.05, 8, "", true, ""},        {66.05, 9, "ja8", true, ""},
      {99.05, 15, "ja14", true, ""},   {102.05, 15, "", true, ""},
      {109.05, 15, "", false, ""},     {114.05, 16, "", false, "ja15"},
      {119.05, 16, "", false, ""},     {146.05, 20, "", false, "ja19"},
      {152.05, 20, "", false, ""},     {193.95, 20, "", false, ""},
      {194.05, 21, "", false, "ja20"},
  };
  for (const Check& c : checks) {
    RunTo(t0, c.t);
    EXPECT_EQ(Ending::_text_pos, c.text_pos) << "at " << c.t << " s";
    EXPECT_EQ(Text(), c.text) << "at " << c.t << " s";
    EXPECT_EQ(PanelOn(), c.panel) << "at " << c.t << " s";
    EXPECT_EQ(Text2(), c.text2) << "at " << c.t << " s";
    // The finale at 160 s saves LAST, so the later rows leave the phase to the check after the
    // loop.
    if (c.t < 160) {
      EXPECT_EQ(Data::ending, Data::ENDING::PHASE_1) << "at " << c.t << " s";
    }
  }
  EXPECT_EQ(Data::ending, Data::ENDING::LAST);
  EXPECT_TRUE(ending_->bgm_2);
  EXPECT_TRUE(IconsShown());
  EXPECT_TRUE(ending_->touch);
  // Turn 0 is even: form index 11 and the "A" animations.
  EXPECT_EQ(Data::level, 11);
  EXPECT_EQ(Shown(ending_->sprite.get()), "ending_A_3_run_kfa");
}

TEST_F(EndingTest, FinaleComesAtSecond160WithButtonsAndArt) {
  engine::Device::SetLanguage("es");
  screens_test::AddAnim("kfpj/Export/assets/update_info_2_run_es_kfa");
  double t0 = Start();
  RunTo(t0, 159.95);
  EXPECT_EQ(Data::ending, Data::ENDING::PHASE_1);
  EXPECT_FALSE(ending_->touch);
  EXPECT_FALSE(IconsShown());
  EXPECT_FALSE(ending_->update_info->activeSelf());
  RunTo(t0, 160.05);
  EXPECT_EQ(Data::ending, Data::ENDING::LAST);
  EXPECT_TRUE(ending_->touch);
  EXPECT_TRUE(IconsShown());
  EXPECT_TRUE(ending_->update_info->activeSelf());
  EXPECT_NEAR(ending_->ending_2_text->color().a, 0.9f, 1e-6f);
  // Spanish shows the Spanish art of these buttons.
  auto face = [](engine::GameObject* icon) {
    return icon->transform()
        .Find("Background")
        ->gameObject()
        .GetComponent<engine::UISprite>()
        ->spriteName;
  };
  EXPECT_EQ(face(ending_->icon_nimbet.get()), "icon_nimbet_es");
  EXPECT_EQ(face(ending_->icon_tweet.get()), "icon_tweet_es");
  EXPECT_EQ(Shown(ending_->update_info->transform()
                      .Find("update_info_run_kfa")
                      ->gameObject()
                      .GetComponent<KfSprite>()),
            "update_info_2_run_es_kfa");
}

// The light steps down in tenths, stays dim while the music fades, and comes back for line 0.
TEST_F(EndingTest, DimmingStepsTheAmbientLight) {
  double t0 = Start();
  // Each tenth of a second after 3 s takes off 0.1, and the samples sit midway between steps: at
  // 3.55 five steps have passed, giving 1.0 - 0.5 = 0.5. The light then holds at 0.1 until the
  // first line at 8 s restores it.
  const std::pair<double, float> checks[] = {{2.95, 1.0f}, {3.05, 1.0f}, {3.15, 0.9f}, {3.55, 0.5f},
                                             {3.95, 0.1f}, {7.95, 0.1f}, {8.05, 1.0f}};
  for (auto [t, v] : checks) {
    RunTo(t0, t);
    EXPECT_NEAR(engine::RenderSettings::ambientLight().r, v, 1e-5f) << "at " << t << " s";
  }
}

TEST_F(EndingTest, TurnParityPicksTheFinalForm) {
  AddFinalAnimations();
  const struct {
    int turn;
    int level;
    const char* first;
  } cases[] = {{0, 11, "ending_A_1_run_kfa"},
               {1, 12, "ending_B_1_run_kfa"},
               {4, 11, "ending_A_1_run_kfa"},
               {7, 12, "ending_B_1_run_kfa"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    // Each case needs a clean start: a null manager_ makes Start() build a new one, and the new
    // store drops the phase and level saved by the case before. The store must be current and
    // seeded before Start().
    world_.Clear();
    manager_ = nullptr;
    Data::ResetForNewProcess();
    store_ = std::make_shared<engine::MemoryStore>();
    engine::Store::SetCurrent(store_);
    store_->SetInt("GAME_TURN", c.turn);
    store_->SetInt("NIMBET_LEVEL", 10);
    double t0 = Start();
    RunTo(t0, 108.95);
    // The stored level holds until 109 s, when the form is chosen: even turns give 11 and the A
    // set, odd turns 12 and the B set. The sprite is checked later, at 119 s.
    EXPECT_EQ(Data::level, 10);
    RunTo(t0, 109.05);
    EXPECT_EQ(Data::level, c.level);
    RunTo(t0, 119.05);
    EXPECT_EQ(Shown(ending_->sprite.get()), c.first);
  }
}

TEST_F(EndingTest, MusicFadesInAtStep33AndSwitchesAtTheEnd) {
  double t0 = Start();
  engine::AudioSource* audio = ending_->_audio.get();
  ASSERT_TRUE(audio);
  RunTo(t0, 104.95);
  EXPECT_FALSE(audio->clip());
  RunTo(t0, 106.05);
  EXPECT_EQ(audio->clip(), ending_->clip_ending_1);
  EXPECT_TRUE(audio->isPlaying());
  // Wide bounds show that the fade is under way without tying the test to the exact volume of one
  // frame.
  EXPECT_GT(audio->volume(), 0.4f);
  EXPECT_LT(audio->volume(), 0.7f);
  RunTo(t0, 107.5);
  EXPECT_FLOAT_EQ(audio->volume(), 1.0f);
  RunTo(t0, 192.5);  // the fade-out from 190 s is done by 192 s
  EXPECT_FALSE(audio->isPlaying());
  RunTo(t0, 196.5);
  EXPECT_EQ(audio->clip(), ending_->clip_ending_2);
  EXPECT_TRUE(audio->isPlaying());
  EXPECT_FLOAT_EQ(audio->volume(), 1.0f);
}

TEST_F(EndingTest, VolumeOffPlaysNoEndingMusic) {
  store_->SetInt("VOLUME_OFF", 1);
  double t0 = Start();
  RunTo(t0, 200);
  EXPECT_FALSE(ending_->_audio->clip());
  EXPECT_FALSE(ending_->_audio->isPlaying());
  // bgm_2 is set even with the sound off, so it marks that the ending has reached this point, not
  // that music is playing.
  EXPECT_TRUE(ending_->bgm_2);
}

// A finished ending comes back at once to its tableau; the credits follow 34 s later.
TEST_F(EndingTest, ResumeAfterTheFinaleShowsTheTableau) {
  store_->SetInt("ENDING_PHASE", 3);
  store_->SetInt("GAME_TURN", 3);
  store_->SetInt("NIMBET_LEVEL", 12);
  AddFinalAnimations();
  // Full light is set before the start so that the last check can show that the resumed ending
  // does not dim it.
  engine::RenderSettings::ambientLight() = {1, 1, 1, 1};
  double t0 = Start();
  EXPECT_EQ(Data::ending, Data::ENDING::LAST);
  EXPECT_TRUE(ending_->touch);
  EXPECT_TRUE(IconsShown());
  EXPECT_TRUE(ending_->last_panel->activeSelf());
  EXPECT_FALSE(PanelOn());
  EXPECT_TRUE(ending_bg_->activeSelf());
  EXPECT_EQ(Shown(ending_->sprite.get()), "ending_B_3_run_kfa");  // odd turn
  EXPECT_EQ(Data::level, 12);
  RunTo(t0, 33.95);
  EXPECT_FALSE(ending_->bgm_2);
  EXPECT_EQ(Text2(), "");
  RunTo(t0, 34.05);
  EXPECT_TRUE(ending_->bgm_2);
  EXPECT_EQ(Text2(), "ja20");  // the credits line
  EXPECT_EQ(engine::RenderSettings::ambientLight().r, 1.0f);
}

// An interrupted ending replays from its start and writes PHASE_1 again.
TEST_F(EndingTest, InterruptedEndingReplaysFromTheStart) {
  for (int phase : {1, 2}) {
    SCOPED_TRACE(phase);
    world_.Clear();
    manager_ = nullptr;
    Data::ResetForNewProcess();
    Ending::ResetForNewProcess();
    store_->SetInt("ENDING_PHASE", phase);
    double t0 = Start();
    // The default of -1 tells a missing key from a saved phase. For phase 2 this shows that the
    // stored value really is set back to 1.
    EXPECT_EQ(store_->GetInt("ENDING_PHASE", -1), 1);
    EXPECT_FALSE(IconsShown());
    RunTo(t0, 8.05);
    EXPECT_EQ(Text(), "ja0");
  }
}

// A second ending in one process reads its lines from the first one again.
TEST_F(EndingTest, SecondEndingInOneProcessStartsAtLineZero) {
  double t0 = Start();
  RunTo(t0, 195);
  ASSERT_EQ(Ending::_text_pos, 21);
  // With LAST still saved, the next start would go straight to the tableau instead of playing the
  // lines from the beginning.
  Data::SaveEndingState(Data::ENDING::NONE);
  world_.Destroy(&ending_->gameObject());
  manager_->ending.reset();
  Step();
  t0 = Start();
  RunTo(t0, 8.05);
  EXPECT_EQ(Text(), "ja0");
  RunTo(t0, 195);
  EXPECT_EQ(Text2(), "ja20");
  // The counter ends at 21 again rather than running on from the first ending's 21, so the second
  // start must have set it back to zero.
  EXPECT_EQ(Ending::_text_pos, 21);
}

TEST_F(EndingTest, EndingTextByLanguageNeverReadsPastTheEnd) {
  BuildManager();
  manager_->StartEnding();
  const struct {
    const char* prefix;
    const char* first;
  } cases[] = {{"", "ja0"}, {"_en", "en0"}, {"_es", "es0"}};
  // No time passes between these calls, so the timetable takes no lines and each call to
  // GetEndingText() alone moves the counter.
  for (const auto& c : cases) {
    Data::prefix = c.prefix;
    Ending::_text_pos = 0;
    EXPECT_EQ(ending_->GetEndingText(), c.first);
    EXPECT_EQ(Ending::_text_pos, 1);
  }
  Data::prefix = "_en";
  Ending::_text_pos = 20;
  EXPECT_EQ(ending_->GetEndingText(), "en20");
  // After index 20, the last line, the call returns an empty string and leaves the counter at 21.
  EXPECT_EQ(ending_->GetEndingText(), "");
  EXPECT_EQ(Ending::_text_pos, 21);
}

// Retry: the confirmation's yes starts the next turn and closes the screen a second later;
// no leaves the tableau as it was.
TEST_F(EndingTest, RetryAnswersByName) {
  store_->SetInt("ENDING_PHASE", 3);
  store_->SetInt("NIMBET_LEVEL", 11);
  Start();
  ASSERT_TRUE(ending_->touch);

  ending_->OnClickRetry();
  ASSERT_TRUE(ending_->_query);
  EXPECT_FALSE(ending_->touch);
  EXPECT_EQ(ending_->_query->_query, Query::RESET);
  ending_->_query->OnClickNo();
  EXPECT_FALSE(ending_->_query);
  EXPECT_TRUE(ending_->touch);
  EXPECT_EQ(Data::game_turn, 0);
  EXPECT_EQ(Data::ending, Data::ENDING::LAST);

  ending_->OnClickRetry();
  ASSERT_TRUE(ending_->_query);
  // Counted after the confirmation has opened, so that only the flushes made by the yes are
  // compared.
  int flushes = store_->flush_count();
  ending_->_query->OnClickYes();
  // The new turn and the phase it clears are saved in one flush: no kill can leave the next
  // turn with the finished ending's phase.
  EXPECT_EQ(store_->flush_count(), flushes + 1);
  EXPECT_EQ(store_->committed().at("GAME_TURN"), engine::StoreValue(1));
  EXPECT_EQ(store_->committed().at("ENDING_PHASE"), engine::StoreValue(0));
  // The level key is removed, not stored as zero, while Data::level in memory goes back to 0.
  EXPECT_EQ(store_->committed().count("NIMBET_LEVEL"), 0u);
  EXPECT_EQ(Data::game_turn, 1);
  EXPECT_EQ(Data::NIMBET_EXP, 6);
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::ending, Data::ENDING::NONE);
  EXPECT_EQ(store_->GetInt("ENDING_PHASE", -1), 0);
  EXPECT_FALSE(ending_bg_->activeSelf());
  double t = engine::Time::time();
  RunTo(t, 1.1);
  EXPECT_FALSE(manager_->ending);
}

// Calls the handlers directly, so it is they that must refuse while touch is still false, whether
// or not the icons are visible.
TEST_F(EndingTest, ButtonsDoNothingBeforeTheFinale) {
  double t0 = Start();
  RunTo(t0, 20);
  ending_->OnClickRetry();
  EXPECT_FALSE(ending_->_query);
  ending_->OnClickTobbin();
  EXPECT_FALSE(ending_->info);
  EXPECT_FALSE(manager_->book);
}

}  // namespace

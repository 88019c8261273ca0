/*
 * Tests the book screen, first through its static text builders and the percentage, then as a live
 * page opened over the main screen. Each fixture test writes a save, lets the manager be built,
 * opens the book through it, and then presses the buttons by calling their handlers. What is
 * checked is the page's widgets, the saved settings, the log and the list of opened addresses.
 * Much of the state is static, in Data and in the book's visit counter, so a test that opens a
 * second book clears the world, drops the manager and resets Data first, in the cases where the
 * save must be read afresh.
 */
#include "shell/book.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/host/application.h"
#include "shell/info_view.h"
#include "shell/links.h"
#include "tests/shell/screens_fixture.h"

namespace {

using screens_test::ScreensTest;
using screens_test::Shown;

// Levels and turns count from 0 inside and from 1 on the page, so level 4 reads "Level 5" and turn
// 0 reads "Round 1".
TEST(BookTexts, StatusTurnAndCounterByLanguage) {
  const struct {
    const char* prefix;
    int level;
    const char* status;
  } statuses[] = {
      {"", 0, "レベル 1\n高さ : 4.2m\n体重 : 527kg"},
      {"_en", 4, "Level 5\nHeight : 14.9m\nWeight : 1217kg"},
      {"_es", 12, "Nivel 13\nEstatura : 9.1m\nPeso : 1169kg"},
      {"_en", 11, "Level 12\nHeight : 3.3m\nWeight : 711kg"},
  };
  for (const auto& c : statuses) EXPECT_EQ(Book::StatusText(c.prefix, c.level), c.status);

  // In English and Spanish the number moves to a line of its own from turn 100 on: 99 gives "Round
  // 100" on one line, 100 gives "Round " and then 101 below. Japanese stays on one line even at
  // 151.
  const struct {
    const char* prefix;
    int turn;
    const char* text;
  } turns[] = {
      {"", 0, "1周目"},
      {"", 150, "151周目"},
      {"_en", 0, "Round 1"},
      {"_en", 99, "Round 100"},
      {"_en", 100, "Round \n101"},
      {"_es", 98, "Vuelta 99"},
      {"_es", 100, "Vuelta \n101"},
      {"_es", 999, "Vuelta \n1000"},
  };
  for (const auto& c : turns) EXPECT_EQ(Book::TurnText(c.prefix, c.turn), c.text);

  // The Spanish prefix gets the English word here, unlike in the status and turn texts.
  EXPECT_EQ(Book::CounterText("", 42), "42匹\n吸収したよ");
  EXPECT_EQ(Book::CounterText("_en", 0), "0\nabsorbed");
  EXPECT_EQ(Book::CounterText("_es", 999999), "999999\nabsorbed");
}

TEST(BookTexts, PercentCountsReachedFormsAndTheFirst) {
  // There are 13 forms, and the first counts whether or not its flag is set, so an empty list and
  // {0} give the same result. The share is cut down, not rounded: 1 of 13 is 7.69 and shows 7, 6
  // of 13 is 46.15 and shows 46.
  const struct {
    std::vector<int> reached;
    int percent;
  } cases[] = {{{}, 7},
               {{0}, 7},
               {{1}, 15},
               {{1, 2, 3, 4, 5}, 46},
               {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 92},
               {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 100}};
  for (const auto& c : cases) {
    Data::nimbet_enabled.fill(Data::NO);
    for (int i : c.reached) Data::nimbet_enabled[i] = Data::YES;
    EXPECT_EQ(Book::Percent(), c.percent);
  }
  // The flags are static and this test has no fixture, so they are put back for whichever test
  // runs next in the process.
  Data::ResetForNewProcess();
}

// Adds a links file under the test's asset root and a helper that opens the book for a given save.
// The base fixture runs first because it supplies the root and the store used here.
class BookTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::filesystem::create_directories(root_ + "/config");
    WriteText(
        "config/links.json",
        R"({"store": {"android": "https://example.com/store", "amazon_jp": "https://example.com/ajp",
                  "amazon": "https://example.com/a"},
                  "event": "https://example.com/event", "maker_apps": "https://example.com/apps",
                  "maker_account": "https://example.com/account"})");
  }
  // Opens the book over the main screen as the scene manager does.
  Book* Open(const std::vector<int>& reached, int level) {
    // The save goes into the store before the manager is built. A manager that the test built
    // earlier is kept, which lets a test start the ending first and then open the book over it;
    // such a test must put whatever the manager needs into the store itself.
    for (int i : reached) store_->SetInt("NIMBET_ENABLED_" + std::to_string(i), 1);
    store_->SetInt("NIMBET_LEVEL", level);
    if (!manager_) BuildManager();
    engine::Templates::Instantiate("prefab/Book", world_);
    // The manager gets its reference to the book before Open runs, so that both sides know each
    // other while the page is being filled.
    manager_->book = book_->SelfRef<Book>();
    book_->Open(manager_);
    return book_;
  }
  float Alpha(const engine::Ref<engine::UISprite>& s) { return s->color.a; }
};

TEST_F(BookTest, OpenFillsThePageForTheCurrentForm) {
  Book* b = Open({}, 0);
  EXPECT_TRUE(b->touch);
  EXPECT_EQ(b->page, 0);
  EXPECT_EQ(b->status->text, "レベル 1\n高さ : 4.2m\n体重 : 527kg");
  EXPECT_EQ(b->turn->text, "1周目");
  EXPECT_EQ(b->counter->text, "0匹\n吸収したよ");
  EXPECT_EQ(b->comp->text, "7%");
  EXPECT_EQ(b->desc->text, "ja0.0\nja0.1\nja0.2");
  // An alpha of 0.3 marks a button that leads nowhere. There is no page below 0, and form 1 has
  // not been reached, so both arrows are dim, while the mark for the current form is at full
  // strength.
  EXPECT_FLOAT_EQ(Alpha(b->prev), 0.3f);
  EXPECT_FLOAT_EQ(Alpha(b->next), 0.3f);
  EXPECT_FLOAT_EQ(Alpha(b->current), 1.0f);
  EXPECT_FALSE(b->retry->activeSelf());
  EXPECT_FALSE(b->optout->gameObject().activeSelf());  // outside the EEA
  EXPECT_FALSE(b->update_info->activeSelf());
  EXPECT_EQ(b->vol_sprite->spriteName, "b_vol_on");
  EXPECT_EQ(b->current->spriteName, "icon_current");
  EXPECT_EQ(b->back->spriteName, "b_back");
}

// Spanish keeps its own sprites on the book, its own texts, and smaller print.
TEST_F(BookTest, LanguagesPickTheirSpritesAndTexts) {
  // Portuguese has no texts of its own in this table and gets the Spanish ones. The level is 12,
  // the last form, so the description must start with row 12, and with all forms reached the
  // counter stands at 100%.
  const struct {
    const char* lang;
    const char* suffix;
    const char* desc_start;
    float size;
  } cases[] = {{"ja", "", "ja12.0\n", 1.0f},
               {"en", "_en", "en12.0\n", 0.83f},
               {"es", "_es", "es12.0\n", 0.83f},
               {"pt", "_es", "es12.0\n", 0.83f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    world_.Clear();
    // Without a manager, Open builds a new one for this language. Data is reset as well, so that
    // nothing from the previous language's pass is carried over, and the language is set before
    // anything is built.
    manager_ = nullptr;
    Data::ResetForNewProcess();
    engine::Device::SetLanguage(c.lang);
    store_->SetInt("VOLUME_OFF", 1);
    Book* b = Open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12);
    EXPECT_EQ(b->vol_sprite->spriteName, std::string("b_vol_off") + c.suffix);
    EXPECT_EQ(b->current->spriteName, std::string("icon_current") + c.suffix);
    EXPECT_EQ(b->back->spriteName, std::string("b_back") + c.suffix);
    EXPECT_EQ(b->desc->text.rfind(c.desc_start, 0), 0u) << b->desc->text;
    EXPECT_FLOAT_EQ(b->desc->characterSize, c.size);
    EXPECT_EQ(b->comp->text, "100%");
    EXPECT_TRUE(b->retry->activeSelf());  // the last form
  }
}

// Row 0 has ten cells in Spanish, joined by line breaks with none after the last. The row number
// is the form's index, so 13 lies past the last form, 12, and gives an empty text instead of
// failing.
TEST_F(BookTest, DescriptionJoinsEveryCellOfTheRow) {
  engine::Device::SetLanguage("es");
  Book* b = Open({}, 0);
  std::string want;
  for (int c = 0; c < 10; ++c) want += "es0." + std::to_string(c) + (c < 9 ? "\n" : "");
  EXPECT_EQ(b->GetNimbetDesc(0), want);
  EXPECT_EQ(b->GetNimbetDesc(13), "");
}

// Lower pages are always open; a higher page only when its form has been reached.
TEST_F(BookTest, PagingStopsAtTheLimits) {
  // The book opens on the current form's page. Form 4 has not been reached, so the next button is
  // dim and pressing it leaves the page at 3.
  Book* b = Open({1, 2, 3}, 3);
  EXPECT_EQ(b->page, 3);
  b->OnClickNext();
  EXPECT_EQ(b->page, 3);
  EXPECT_FLOAT_EQ(Alpha(b->next), 0.3f);
  // Four presses from page 3 give 2, 1, 0 and 0 again: the last one meets the lower limit. The
  // status text must follow the page being shown, not the creature's own level.
  for (int want : {2, 1, 0, 0}) {
    b->OnClickPrev();
    EXPECT_EQ(b->page, want);
    EXPECT_EQ(b->status->text.rfind("レベル " + std::to_string(want + 1), 0), 0u);
  }
  b->SetPrevNextView();
  EXPECT_FLOAT_EQ(Alpha(b->prev), 0.3f);
  EXPECT_FLOAT_EQ(Alpha(b->next), 1.0f);
  // Page 0 is not the current form's page, so the mark that was bright on opening is now dim.
  EXPECT_FLOAT_EQ(Alpha(b->current), 0.3f);
  for (int want : {1, 2, 3, 3}) {
    b->OnClickNext();
    EXPECT_EQ(b->page, want);
  }
  // The last page has no next one, reached or not.
  world_.Clear();
  manager_ = nullptr;
  Data::ResetForNewProcess();
  b = Open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12);
  b->OnClickNext();
  EXPECT_EQ(b->page, 12);
  EXPECT_FLOAT_EQ(Alpha(b->next), 0.3f);
  // Without touch nothing turns.
  b->touch = false;
  b->OnClickPrev();
  EXPECT_EQ(b->page, 12);
}

// The picture's number is the form's index plus one, so page 7 shows g_8. Frame, scale and offset
// differ from form to form, which is why the test compares page 7 with page 6.
TEST_F(BookTest, StandingCreatureByForm) {
  for (int i = 1; i <= 13; ++i)
    screens_test::AddAnim("kfpj/Export/assets/g_" + std::to_string(i) + "_stay_1_run_kfa");
  screens_test::AddAnim("kfpj/Export/assets/g_8_stay_1_run_kfa");
  Book* b = Open({1, 2, 3, 4, 5, 6, 7}, 7);
  KfSprite* s = b->nimbet->transform().Find("sprite")->gameObject().GetComponent<KfSprite>();
  EXPECT_EQ(Shown(s), "g_8_stay_1_run_kfa");
  EXPECT_EQ(s->_animeFrame, 5.0f);
  // The end frame is 0, below the frame shown, and thirty more steps must not move the animation
  // off frame 5.
  EXPECT_EQ(s->_endAnimeFrame, 0);
  Step(30);  // it stands still on that frame
  EXPECT_EQ(s->_animeFrame, 5.0f);
  EXPECT_FLOAT_EQ(b->nimbet->transform().localScale.x, 0.6f);
  EXPECT_FLOAT_EQ(s->transform().localPosition.x, 20);
  EXPECT_FLOAT_EQ(s->transform().localPosition.y, -75);
  b->OnClickPrev();
  EXPECT_EQ(Shown(s), "g_7_stay_1_run_kfa");
  EXPECT_EQ(s->_animeFrame, 0.0f);
  EXPECT_FLOAT_EQ(b->nimbet->transform().localScale.x, 0.5f);
  EXPECT_FLOAT_EQ(s->transform().localPosition.y, -110);
}

// Both the plain and the English picture are registered, so the result depends on which one is
// preferred. The gauge stands at frame 7, the same number as the 7% of a save with just the first
// form.
TEST_F(BookTest, LocalisedStandingCreatureWinsOverThePlainOne) {
  engine::Device::SetLanguage("en");
  screens_test::AddAnim("kfpj/Export/assets/g_1_stay_1_run_kfa");
  screens_test::AddAnim("kfpj/Export/assets/g_1_stay_1_run_en_kfa");
  screens_test::AddAnim("kfpj/Export/assets/x_comp_gauge_run_en_kfa");
  Book* b = Open({}, 0);
  KfSprite* s = b->nimbet->transform().Find("sprite")->gameObject().GetComponent<KfSprite>();
  EXPECT_EQ(Shown(s), "g_1_stay_1_run_en_kfa");
  EXPECT_EQ(Shown(b->comp_gauge.get()), "x_comp_gauge_run_en_kfa");
  EXPECT_EQ(b->comp_gauge->_animeFrame, 7.0f);
}

// Most forms' pictures have no variant in the player's language: the plain one shows and
// nothing is logged.
TEST_F(BookTest, AStandingCreatureWithoutALanguageVariantIsQuiet) {
  engine::Device::SetLanguage("en");
  screens_test::AddAnim("kfpj/Export/assets/g_1_stay_1_run_kfa");
  screens_test::AddAnim("kfpj/Export/assets/x_comp_gauge_run_en_kfa");
  // The capture must exist before the book opens, because the pictures are looked up during Open.
  engine::LogCapture log;
  Book* b = Open({}, 0);
  KfSprite* s = b->nimbet->transform().Find("sprite")->gameObject().GetComponent<KfSprite>();
  EXPECT_EQ(Shown(s), "g_1_stay_1_run_kfa");
  EXPECT_FALSE(log.Contains("g_1_stay_1_run_en_kfa"));
}

// Every second visit loads an interstitial on opening and shows it on closing.
TEST_F(BookTest, InterstitialOnEverySecondVisit) {
  engine::LogCapture log;
  BuildManager();
  // With this switch on, requests to the native side show up as log lines, which is what the test
  // counts. The log is cleared on each pass, so visits 1 and 3 must give 0 lines of both kinds and
  // visits 2 and 4 one of each.
  WebMediator::no_native = true;
  for (int visit = 1; visit <= 4; ++visit) {
    SCOPED_TRACE(visit);
    log.Clear();
    Open({}, 0);
    book_->OnClickBack();
    bool second = visit % 2 == 0;
    EXPECT_EQ(log.Count("no_native: LoadInterstitial", engine::LogLevel::Plain), second ? 1 : 0);
    EXPECT_EQ(log.Count("no_native: ShowInterstitial", engine::LogLevel::Plain), second ? 1 : 0);
    EXPECT_EQ(Book::interstitial_count, visit);
    Step();
  }
  // The visit counter belongs to the engine context, so making a new context here is enough to see
  // it start at 0.
  engine::OwnContext next;  // a new process counts from 0
  EXPECT_EQ(Book::interstitial_count, 0);
}

TEST_F(BookTest, VolumeSwitchTogglesAndSavesTheSetting) {
  Book* b = Open({}, 0);
  b->OnClickVolume();
  EXPECT_EQ(Data::volume_off, Data::YES);
  // The setting is written to the store by the press itself, not on closing the book. The default
  // of -1 tells a missing key from a saved 0.
  EXPECT_EQ(store_->GetInt("VOLUME_OFF", -1), 1);
  EXPECT_EQ(b->vol_sprite->spriteName, "b_vol_off");
  b->OnClickVolume();
  EXPECT_EQ(Data::volume_off, Data::NO);
  EXPECT_EQ(b->vol_sprite->spriteName, "b_vol_on");
  // With touch off the handler returns without changing the setting, as it does while a question
  // is open over the book.
  b->touch = false;
  b->OnClickVolume();
  EXPECT_EQ(Data::volume_off, Data::NO);
}

// Over the ending: before its music nothing starts; after the switch the second piece does.
TEST_F(BookTest, VolumeOverTheEndingRestartsTheRightMusic) {
  BuildManager();
  manager_->StartEnding();
  Ending* e = ending_;
  Book* b = Open({}, 0);
  b->OnClickVolume();  // off
  b->OnClickVolume();  // on, before any ending music
  EXPECT_FALSE(e->_audio->clip());
  // Setting the flag by hand stands for the ending having passed on to its second piece. Switching
  // the sound off and on must then pick that clip, where the earlier pair of presses left the
  // source without one.
  e->bgm_2 = true;
  b->OnClickVolume();
  b->OnClickVolume();
  EXPECT_EQ(e->_audio->clip(), e->clip_ending_2);
  EXPECT_TRUE(e->_audio->isPlaying());
  b->OnClickVolume();  // off pauses it
  EXPECT_FALSE(e->_audio->isPlaying());
}

TEST_F(BookTest, LinksOpenOnlyTheirConfiguredPages) {
  Book* b = Open({}, 0);
  b->OnClickEvent();
  b->OnClickGame();
  b->OnClickInfo();
  // The review button asks first: it opens a question and takes touch away from the book. Yes
  // opens the store page, removes the question and gives touch back, so the store address comes
  // last in the list.
  b->OnClickReview();
  ASSERT_TRUE(b->_query);
  EXPECT_EQ(b->_query->_query, Query::REVIEW);
  EXPECT_FALSE(b->touch);
  b->_query->OnClickYes();
  EXPECT_FALSE(b->_query);
  EXPECT_TRUE(b->touch);
  EXPECT_EQ(engine::Application::openedUrls(),
            (std::vector<std::string>{"https://example.com/event", "https://example.com/apps",
                                      "https://example.com/account", "https://example.com/store"}));
  // The event page is for Japanese players only.
  engine::Application::Reset();
  world_.Clear();
  manager_ = nullptr;
  Data::ResetForNewProcess();
  engine::Device::SetLanguage("en");
  b = Open({}, 0);
  b->OnClickEvent();
  EXPECT_TRUE(engine::Application::openedUrls().empty());
}

// Answering no must leave the turn at 0 and return touch, or the second press on retry would do
// nothing. Yes raises the turn to 1, sets the creature back to level 0, and counts as one visit to
// the book.
TEST_F(BookTest, RetryYesStartsTheNextTurnAndCloses) {
  Book* b = Open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11);
  b->OnClickRetry();
  ASSERT_TRUE(b->_query);
  EXPECT_EQ(b->_query->_query, Query::RESET);
  b->_query->OnClickNo();
  EXPECT_EQ(Data::game_turn, 0);
  EXPECT_TRUE(b->touch);
  b->OnClickRetry();
  b->_query->OnClickYes();
  EXPECT_EQ(Data::game_turn, 1);
  EXPECT_EQ(Data::NIMBET_EXP, 6);
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Book::interstitial_count, 1);
}

// Retry from the book over the final tableau starts the next turn and closes the ending too.
TEST_F(BookTest, RetryOverTheFinalTableauClosesTheEnding) {
  // The phase, turn and level are stored before the manager is built, so that StartEnding finds a
  // game already at its last picture. Turn 1 then becomes 2 and the experience value 12, against 6
  // after the first retry in the test above.
  store_->SetInt("ENDING_PHASE", 3);
  store_->SetInt("GAME_TURN", 1);
  store_->SetInt("NIMBET_LEVEL", 12);
  BuildManager();
  manager_->StartEnding();
  Book* b = Open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12);
  ASSERT_TRUE(b->retry->activeSelf());
  b->OnClickRetry();
  b->_query->OnClickYes();
  EXPECT_EQ(Data::game_turn, 2);
  EXPECT_EQ(Data::NIMBET_EXP, 12);
  EXPECT_EQ(Data::level, 0);
  EXPECT_EQ(Data::ending, Data::ENDING::NONE);
  EXPECT_EQ(store_->GetInt("ENDING_PHASE", -1), 0);
  EXPECT_EQ(Book::interstitial_count, 1);
  // The book is gone as soon as yes is answered, and the cleared phase is already saved. The
  // ending itself is looked at after 1.1 s of world time, which leaves frames for its closing to
  // finish.
  EXPECT_FALSE(manager_->book);
  double t = engine::Time::time();
  RunTo(t, 1.1);
  EXPECT_FALSE(manager_->ending);
}

}  // namespace

/*
 * Drives the confirmation query, the reward offer and the info page through their click handlers
 * and checks what comes out: sprite names, messages to the caller, calls to the host, opened
 * pages, log lines and the click sound. Screens are assembled by hand from bare objects and
 * components, so sprite names can be checked without drawing anything. The link tests feed JSON
 * either straight to the parser or through a written asset that is loaded afterwards. Language,
 * prefix and store choice are global state, so the tests that depend on them set them before
 * opening or loading anything.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/book.h"
#include "shell/ending.h"
#include "shell/info_view.h"
#include "shell/query.h"
#include "shell/reward.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

// A screen object that answers the confirmation by name and remembers the answers.
class Answers : public engine::Component {
 public:
  // Registers one handler per message name, each recording its own name with the integer it
  // received. The lambda keeps the bare pointer, which is sound because the names are string
  // literals and live as long as the program.
  Answers() {
    for (const char* name : {"ResetCallback", "RevieweCallback", "NoCallBack"})
      RegisterMessage(name, [this, name](const engine::MessageArg& a) {
        got.emplace_back(name, engine::MessageInt(a));
      });
  }
  std::vector<std::pair<std::string, int>> got;
};

// Builds the widgets by hand and links them through self references, the way the components hold
// them, so a test controls exactly which parts exist.
class DialogTest : public ShellFixture {
 protected:
  engine::UISprite* Widget(const char* name, engine::GameObject* parent) {
    return world.CreateObject(name, parent)->AddComponent<engine::UISprite>();
  }
  Query* MakeQuery() {
    engine::GameObject* obj = world.CreateObject("Query");
    auto* q = obj->AddComponent<Query>();
    q->sprite = Widget("sprite", obj)->SelfRef<engine::UISprite>();
    // A starting name that no question image uses, so a test can tell a sprite that was replaced
    // from one that was left alone.
    q->sprite->spriteName = "template_question";
    q->b_yes = Widget("b_yes", obj)->SelfRef<engine::UISprite>();
    q->b_no = Widget("b_no", obj)->SelfRef<engine::UISprite>();
    return q;
  }
};

TEST_F(DialogTest, QueryShowsTheQuestionOfItsKindInTheDialogLanguage) {
  struct Case {
    const char* prefix;
    int kind;
    const char* question;
    const char* yes;
  } cases[] = {
      {"", Query::REVIEW, "info_review_str", "b_yes"},
      {"_en", Query::RESET, "info_retry_str_en", "b_yes_en"},
      {"_es", Query::RESET, "info_retry_str_es", "b_yes_es"},
      {"_es", Query::CREATE, "template_question", "b_yes_es"},  // kinds without an image
      {"", Query::NONE, "template_question", "b_yes"},
  };
  // Every pass makes a new Query, so a sprite name left by the previous case cannot satisfy the
  // next one.
  for (const Case& c : cases) {
    Data::prefix = c.prefix;
    Query* q = MakeQuery();
    q->RunQuery(c.kind, nullptr, std::nullopt, 0, std::nullopt, 0);
    EXPECT_EQ(q->_query, c.kind);
    EXPECT_EQ(q->sprite->spriteName, c.question) << c.prefix << " " << c.kind;
    EXPECT_EQ(q->b_yes->spriteName, c.yes);
    // The No button takes the same suffix as Yes: with the prefix "_es" the expected name is
    // "b_no_es".
    EXPECT_EQ(q->b_no->spriteName, std::string("b_no") + c.prefix);
  }
}

TEST_F(DialogTest, QueryAnswersItsCallerByNameWithTheGivenValues) {
  engine::GameObject* caller_obj = world.CreateObject("Book");
  auto* caller = caller_obj->AddComponent<Answers>();
  Query* q = MakeQuery();
  // Different values for the two answers, 7 and 9, show that each button sends its own value and
  // not the other's.
  q->RunQuery(Query::RESET, caller_obj, "ResetCallback", 7, "NoCallBack", 9);
  q->OnClickYes();
  q->OnClickNo();
  q->OnClickYes();  // it answers every tap until its caller closes it
  EXPECT_EQ(caller->got, (std::vector<std::pair<std::string, int>>{
                             {"ResetCallback", 7}, {"NoCallBack", 9}, {"ResetCallback", 7}}));
  // A null name does nothing beyond the click; an unknown name is logged, not fatal.
  q->RunQuery(Query::REVIEW, caller_obj, std::nullopt, 0, "Nonesuch", 0);
  // The second RunQuery replaced both answers, so neither tap may reach the old callbacks: the
  // count stays at the three recorded above.
  q->OnClickYes();
  q->OnClickNo();
  EXPECT_EQ(caller->got.size(), 3u);
  EXPECT_TRUE(log.Contains("does not answer Nonesuch"));
  // The caller gone: nothing happens.
  world.Destroy(caller_obj);
  q->RunQuery(Query::RESET, caller_obj, "ResetCallback", 1, "NoCallBack", 0);
  q->OnClickYes();
}

TEST_F(DialogTest, RewardOfferYesPlaysTheVideoAndNoDeclinesWithoutAnAdvertisement) {
  for (bool yes : {true, false}) {
    // Both passes share the fixture, so the world, the mediator and the host's recorded calls are
    // cleared before each. Otherwise the video requested in the Yes pass could be counted in the
    // No pass.
    world.Clear();
    WebMediator::ResetForNewProcess();
    host->TakeCalls();
    Build(/*debug_ads=*/false);
    Frame();
    // Starts closed so that the final check proves the answer opened it again, whichever button
    // was tapped.
    driver->touch = false;
    engine::GameObject* obj = world.CreateObject("Reward");
    auto* r = obj->AddComponent<Reward>();
    manager->reward = r->SelfRef<Reward>();
    r->Open(manager);
    // Cleared after opening, so a "NO t:" line found below can only come from the answer itself.
    log.Clear();
    yes ? r->OnClickYes() : r->OnClickNo();
    EXPECT_EQ(Calls("showVideo").size(), yes ? 1u : 0u);
    EXPECT_EQ(log.Contains("NO t:"), !yes);
    EXPECT_FALSE(manager->reward) << "back on the main screen";
    EXPECT_TRUE(driver->touch);
  }
}

TEST_F(DialogTest, OtherAppsOpenTheirConfiguredPagesWithTheStoreLanguage) {
  WriteAsset("config/links.json", R"({
    "other_apps": [
      {"android": "https://example.com/a1", "amazon_jp": "https://example.com/a1-jp",
       "amazon": "https://example.com/a1-int"},
      {"android": "https://example.com/a2?ref=game", "amazon": "https://example.com/a2-int"}]})");
  // The language is added as hl, joined with "?" or, when the address already has a query, with
  // "&": the second app's "?ref=game" becomes "?ref=game&hl=pt". A language without its own value,
  // such as fr, gets en. Amazon links are opened unchanged, with amazon_jp chosen for ja and
  // amazon for en.
  struct Case {
    const char* lang;
    bool amazon;
    int app;
    const char* want;
  } cases[] = {
      {"ja", false, 0, "https://example.com/a1?hl=ja"},
      {"es", false, 0, "https://example.com/a1?hl=es"},
      {"pt", false, 1, "https://example.com/a2?ref=game&hl=pt"},
      {"fr", false, 1, "https://example.com/a2?ref=game&hl=en"},
      {"ja", true, 0, "https://example.com/a1-jp"},
      {"en", true, 0, "https://example.com/a1-int"},
  };
  for (const Case& c : cases) {
    // Forgets the pages opened by the previous case, since the check expects a list of exactly one
    // address.
    engine::Application::Reset();
    engine::Device::SetLanguage(c.lang);
    Links::Load();
    Data::amazon = c.amazon;
    InfoView* v = world.CreateObject("InfoView")->AddComponent<InfoView>();
    c.app == 0 ? v->OnClickTobbin1() : v->OnClickTobbin2();
    EXPECT_EQ(engine::Application::openedUrls(), std::vector<std::string>{c.want}) << c.lang;
  }
  // Not configured: nothing opens.
  engine::Application::Reset();
  // The second app has an amazon link but no amazon_jp one. With ja the missing link is reported
  // and the other is not used in its place. The log counts apps from 1.
  Data::amazon = true;
  engine::Device::SetLanguage("ja");
  world.CreateObject("InfoView")->AddComponent<InfoView>()->OnClickTobbin2();
  EXPECT_TRUE(engine::Application::openedUrls().empty());
  EXPECT_TRUE(log.Contains("links: no link configured for other app 2"));
}

TEST_F(DialogTest, InfoViewArtFollowsTheLanguage) {
  struct Case {
    const char* prefix;
    const char* banner;
    const char* back;
  } cases[] = {{"", "info_tobbin_1", "b_back"},
               {"_en", "info_tobbin_1_en", "b_back_en"},
               {"_es", "info_tobbin_1_es", "b_back_es"}};
  for (const Case& c : cases) {
    Data::prefix = c.prefix;
    engine::GameObject* obj = world.CreateObject("InfoView");
    auto* v = obj->AddComponent<InfoView>();
    v->tobbin_1 = Widget("tobbin_1", obj)->SelfRef<engine::UISprite>();
    v->b_back = Widget("b_back", obj)->SelfRef<engine::UISprite>();
    // The names are chosen in the start step, so both widgets have to be attached before this
    // frame runs.
    Frame();  // its start step
    EXPECT_EQ(v->tobbin_1->spriteName, c.banner);
    EXPECT_EQ(v->b_back->spriteName, c.back);
  }
}

// Each Clicked() check covers only the clicks since the previous one. The silent cases rely on
// this, as they come right after a check that heard a click.
TEST_F(DialogTest, TheClickSoundsThroughTheOpenersManagerOnly) {
  Build();
  Frame();
  engine::GameObject* book_obj = world.CreateObject("Book");
  book_obj->SetActive(false);  // its own behaviour is not under test
  Book* book = book_obj->AddComponent<Book>();
  book->manager = manager->SelfRef<Manager>();
  engine::GameObject* ending_obj = world.CreateObject("Ending");
  ending_obj->SetActive(false);
  Ending* ending = ending_obj->AddComponent<Ending>();
  ending->m = manager->SelfRef<Manager>();

  Query* q = MakeQuery();
  q->book = book->SelfRef<Book>();
  q->RunQuery(Query::REVIEW, nullptr, std::nullopt, 0, std::nullopt, 0);
  q->OnClickYes();  // no name: the click and nothing else
  EXPECT_TRUE(Clicked()) << "query from the book";
  // With the book dropped, the next click can only sound through the ending's manager.
  q->book.reset();
  q->ending = ending->SelfRef<Ending>();
  q->OnClickNo();
  EXPECT_TRUE(Clicked()) << "query from the ending";

  InfoView* from_book = world.CreateObject("InfoView")->AddComponent<InfoView>();
  from_book->book = book->SelfRef<Book>();
  from_book->OnClickTobbin1();
  EXPECT_TRUE(Clicked()) << "other apps from the book";
  InfoView* from_ending = world.CreateObject("InfoView")->AddComponent<InfoView>();
  from_ending->ending = ending->SelfRef<Ending>();
  from_ending->OnClickTobbin2();
  EXPECT_FALSE(Clicked()) << "no click when opened from the ending";

  driver->touch = false;
  manager->OnClickScreenShot();
  manager->OnClickTweet();
  EXPECT_FALSE(Clicked()) << "a click the gate stops is silent";
  driver->touch = true;
  manager->OnClickScreenShot();
  EXPECT_TRUE(Clicked());
}

// A misspelled member is an error, not ignored, and is named by its dotted path, such as
// store.andriod. The exact message is compared, so rewording an error in the parser means changing
// this table too.
TEST(LinksParse, RefusesWhatIsNotALinkRecord) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[", "not valid JSON"},
      {R"({"store": {"android": "x"}, "stroe": {}})", "unknown member \"stroe\""},
      {R"({"store": {"andriod": "x"}})", "unknown member \"store.andriod\""},
      {R"({"event": 3})", "event must be a string"},
      {R"({"other_apps": [{}, {}, {}]})", "other_apps must be a list of at most 2 apps"},
      {R"({"share_store_link": {"de": "x"}})", "unknown member \"share_store_link.de\""},
  };
  for (const Case& c : cases) {
    Links l;
    std::string error;
    EXPECT_FALSE(Links::Parse(c.text, l, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  Links l;
  std::string error;
  ASSERT_TRUE(Links::Parse(R"({"store": {"android": "https://example.com/s"},
      "share_store_link": {"pt": "https://example.com/pt"}})",
                           l, error))
      << error;
  EXPECT_EQ(l.store.android, "https://example.com/s");
  EXPECT_EQ(l.share_pt, "https://example.com/pt");
  EXPECT_EQ(l.store.amazon, "");
}

TEST_F(DialogTest, TheShareTextCarriesTheConfiguredStoreLink) {
  WriteAsset("config/links.json", R"({"share_store_link": {
      "ja": "https://example.com/j", "en": "https://example.com/e",
      "es": "https://example.com/s", "pt": "https://example.com/p"}})");
  struct Case {
    const char* lang;
    const char* link;
  } cases[] = {{"ja", "https://example.com/j"},
               {"en", "https://example.com/e"},
               {"es", "https://example.com/s"},
               {"pt", "https://example.com/p"}};
  for (const Case& c : cases) {
    // The order matters: the language is set between the reset and Init, so that Init starts from
    // it, and the links are loaded before the text is asked for.
    Data::ResetForNewProcess();
    engine::Device::SetLanguage(c.lang);
    Data::Init();
    Links::Load();
    EXPECT_NE(Data::GetTweetStr().find(c.link), std::string::npos) << c.lang;
  }
}

TEST(ShippedLinks, EveryDefaultLinkIsOursOrAReservedExample) {
  // The settings file the game ships with.
  std::ifstream in(std::string(NIMBET_SOURCE_DIR) + "/content/config/links.json");
  // Stops here if the file cannot be opened, so a wrong path is not mistaken for a parse error.
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  Links l;
  std::string error;
  ASSERT_TRUE(Links::Parse(text.str(), l, error)) << error;
  // The members are listed by hand, so a link added to Links is checked only once it is added here
  // as well.
  std::vector<std::string> all = {l.store.android, l.store.amazon_jp, l.store.amazon, l.event,
                                  l.maker_apps,    l.maker_account,   l.share_ja,     l.share_en,
                                  l.share_es,      l.share_pt};
  for (const AppLinks& a : l.other_apps)
    for (const std::string& s : {a.android, a.amazon_jp, a.amazon}) all.push_back(s);
  // The links built into the code are held to the same rule as those in the settings file.
  for (const std::string& s : {Data::LINK_IOS_JP, Data::LINK_IOS_EN, Data::LINK_IOS_ES,
                               Data::LINK_IOS_PT, Data::DEFAULT_LINK_ANDROID})
    all.push_back(s);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. An empty link gives npos and fails, which means every link listed must also be filled
  // in.
  for (const std::string& url : all) EXPECT_EQ(url.rfind("https://example.com/", 0), 0u) << url;
}

}  // namespace
}  // namespace shell_test

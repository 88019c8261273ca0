/*
 * Checks the settings parser first, then the bridge in its two modes. With the plug-in, a request
 * becomes a named call that the recording host keeps in order; without it, the bridge answers
 * advertisement requests itself through delayed messages and the log. The settings file has to be
 * in the asset folder before the bridge is installed, and the host's record is emptied after
 * installation so that only the requests under test are compared.
 */
#include "shell/web_mediator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shell_test::ShellFixture;

// Serves both as parser input and as the fixture's settings file. Every value is different, so a
// swapped argument in the Init call shows up, and the ios block has only one member, to test
// defaults.
const char* kSettings = R"({
  "log_tag": "tag", "publisher_id": "pub", "privacy_policy_url": "https://p.example/pp",
  "android": { "app": "a-app", "banner": "a-banner", "interstitial": "a-inter", "video": "a-video" },
  "ios": { "app": "i-app" },
  "object_name": "Manager" })";

TEST(WebMediatorSetting, ReadsEveryMemberAndRefusesUnknownOrMistypedOnes) {
  NativeSetting s;
  std::string error;
  ASSERT_TRUE(WebMediator::ParseSetting(kSettings, s, error)) << error;
  EXPECT_EQ(s.log_tag, "tag");
  EXPECT_EQ(s.android.interstitial, "a-inter");
  EXPECT_EQ(s.ios.app, "i-app");
  EXPECT_EQ(s.ios.video, "") << "absent members keep their defaults";
  EXPECT_EQ(s.object_name, "Manager");
  struct Case {
    const char* text;
    const char* error_names;
  };
  // In order: an unknown member at the top, an unknown one inside a block (reported with its
  // dotted path), a number for a string, a string for a block, text cut off midway, and an array
  // at the root.
  const Case bad[] = {
      {R"({"log_tag": "t", "object": "x"})", "object"},
      {R"({"android": {"app": "a", "rewarded": "r"}})", "android.rewarded"},
      {R"({"publisher_id": 7})", "publisher_id"},
      {R"({"ios": "none"})", "ios"},
      {R"({"log_tag": )", "JSON"},
      {R"(["log_tag"])", "object"},
  };
  for (const Case& c : bad) {
    NativeSetting out;
    // The first case has a valid log_tag ahead of its unknown member. The old value must still
    // stand afterwards, so the parser may hand over its result only once the whole text has
    // passed.
    out.log_tag = "kept";
    EXPECT_FALSE(WebMediator::ParseSetting(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.error_names), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(out.log_tag, "kept") << "nothing taken from a refused file";
  }
}

// Since the parser refuses unknown and mistyped members, a slip in the real file fails here. The
// object name must match the manager object, which the fixture also creates as "Manager".
TEST(WebMediatorSetting, TheShippedSettingsFileIsValidAndNamesTheManager) {
  std::ifstream in(std::string(NIMBET_SOURCE_DIR) + "/content/config/native_setting.json");
  std::stringstream text;
  text << in.rdbuf();
  NativeSetting s;
  std::string error;
  ASSERT_TRUE(WebMediator::ParseSetting(text.str(), s, error)) << error;
  EXPECT_EQ(s.object_name, "Manager");
  EXPECT_FALSE(s.android.video.empty());
}

// Adds the settings file to the shell fixture and lists the recorded host calls by name.
class WebMediatorTest : public ShellFixture {
 protected:
  // The base SetUp wipes and recreates the data folder, so the file can only be written after it.
  void SetUp() override {
    ShellFixture::SetUp();
    WriteAsset("config/native_setting.json", kSettings);
  }
  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const auto& c : host->calls()) out.push_back(c.method);
    return out;
  }
};

TEST_F(WebMediatorTest, TheFirstInstallHoldsItsModeAndSurvivesSceneLoads) {
  // The scene's builder creates nothing, so the bridge object found after the load must have come
  // through from before.
  engine::World::RegisterScene("web_mediator_test_empty", [](engine::World&) {});
  engine::LogCapture log;
  WebMediator::Install(false);
  // The second call asks for the other mode, yet the mode stays as it was and the host still sees
  // a single Init.
  WebMediator::Install(true);
  EXPECT_FALSE(WebMediator::no_native);
  ASSERT_TRUE(WebMediator::IsThereInstance());
  const auto& init = host->calls();
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].method, "Init");
  // The order is log tag, publisher, the four Android ids, privacy address and object name; the
  // ios id is not passed.
  EXPECT_EQ(init[0].args, (engine::NativeArgs{"tag", "pub", "a-app", "a-banner", "a-inter",
                                              "a-video", "https://p.example/pp", "Manager"}));
  world.LoadScene("web_mediator_test_empty");
  Frame();
  engine::GameObject* obj = world.Find(WebMediator::WebMediatorPath);
  ASSERT_NE(obj, nullptr) << "kept across scene loads";
  EXPECT_EQ(WebMediator::GetPrivacyPolicy(), "https://p.example/pp");
}

TEST_F(WebMediatorTest, WithThePlugInEveryRequestIsTheNamedHostCall) {
  WebMediator::Install(false);
  // Drops the Init call, so index 0 below is showBanner and the checks at 9 and 16 hit doTweet and
  // the second addFilePathData.
  host->TakeCalls();
  WebMediator::ShowBanner();
  WebMediator::RemoveBanner();
  WebMediator::LoadInterstitial();
  WebMediator::ShowInterstitial();
  WebMediator::LoadVideo();
  WebMediator::PlayVideo();
  EXPECT_FALSE(WebMediator::IsEEA());
  WebMediator::SetConsentForm();
  WebMediator::SaveGallery("/d/1.png");
  WebMediator::DoTweet("hello", "/d/s.png");
  WebMediator::Quit();
  EXPECT_EQ(WebMediator::GetVersion(), "");
  // Even an empty report makes two calls. Each report starts with initFilePathData, adds one call
  // per file and ends with postReportMail.
  WebMediator::PostReportMail({});
  WebMediator::PostReportMail({"a.log", "b.log"});
  EXPECT_EQ(Methods(),
            (std::vector<std::string>{
                "showBanner", "removeBanner", "loadInterstitial", "showInterstitial", "loadVideo",
                "showVideo", "isEEA", "setConsentForm", "doSaveGallery", "doTweet", "quit",
                "getVersion", "initFilePathData", "postReportMail", "initFilePathData",
                "addFilePathData", "addFilePathData", "postReportMail"}));
  EXPECT_EQ(host->calls()[9].args, (engine::NativeArgs{"hello", "/d/s.png"}));
  EXPECT_EQ(host->calls()[16].args, (engine::NativeArgs{"b.log"}));
  EXPECT_FALSE(WebMediator::ChkAmazon()) << "only asked on Android";
}

TEST_F(WebMediatorTest, WithoutThePlugInAdvertisementsAnswerThemselves) {
  Build(true);  // the manager installs the bridge in the no-native mode
  Frame();
  host->TakeCalls();
  engine::LogCapture log;
  WebMediator::LoadVideo();
  EXPECT_TRUE(manager->IconVisible(Manager::ICON_REWARD)) << "loaded within the same call";
  // Set by hand, because the pool is switched off; the flag going false is the sign that the
  // reward message arrived.
  pool->check_reward = true;
  WebMediator::PlayVideo();
  // Five frames of 1/60 s make about 0.083 s, short of the 0.1 s delay; two more make about 0.117
  // s. The sixth lands almost on 0.1 s, where rounding could decide, so it is not checked.
  Frames(5);
  EXPECT_TRUE(pool->check_reward) << "the video is watched 0.1 s later, not before";
  Frames(2);
  EXPECT_FALSE(pool->check_reward);
  WebMediator::LoadInterstitial();
  WebMediator::ShowInterstitial();
  Frames(7);
  EXPECT_TRUE(log.Contains("no_native: LoadInterstitial t:"));
  EXPECT_TRUE(log.Contains("interstitialAdLoaded <Call From Native.>"));
  EXPECT_TRUE(log.Contains("interstitialAdShowed <Call From Native.>"));
  WebMediator::ShowBanner();
  WebMediator::RemoveBanner();
  WebMediator::SetConsentForm();
  EXPECT_FALSE(WebMediator::IsEEA());
  EXPECT_EQ(WebMediator::GetVersion(), engine::Device::appVersion());
  WebMediator::PostReportMail({"r.txt"});
  EXPECT_TRUE(log.Contains("SetContentForm... t:"));
  EXPECT_TRUE(log.Contains(" -> Report File Name [ r.txt ] t:"));
  // Has to come before the gallery and quit requests, which do reach the host.
  EXPECT_TRUE(host->calls().empty()) << "nothing reaches the host";
  WebMediator::SaveGallery("/d/x.png");
  WebMediator::Quit();
  EXPECT_EQ(Methods(), (std::vector<std::string>{"doSaveGallery", "quit"}))
      << "the gallery, posting and quitting always address the host";
}

// Nothing is installed in this test: the screen size comes straight from the device, and the
// privacy address falls back to an empty string.
TEST_F(WebMediatorTest, ScreenInfoIsTheScreenInPixelsAtTheOrigin) {
  engine::Device::SetScreenSize(720, 1280);
  ScreenInfo info = WebMediator::GetScreenInfo();
  EXPECT_EQ(info.Xper, 0);
  EXPECT_EQ(info.Yper, 0);
  EXPECT_EQ(info.Width, 720);
  EXPECT_EQ(info.Height, 1280);
  EXPECT_EQ(WebMediator::GetPrivacyPolicy(), "") << "no bridge installed";
}

TEST(LoggingNativeHost, WritesOneLinePerCallWithItsArguments) {
  engine::LogCapture log;
  engine::LoggingNativeHost h;
  h.Call("doTweet", {"hi", "/x.png"});
  EXPECT_FALSE(h.CallBool("isEEA", {}));
  // Compares the whole captured log, so an extra line would fail too. CallBool logs its call and
  // answers false.
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"native: doTweet(hi, /x.png)", "native: isEEA()"}));
}

}  // namespace

/*
 * Runs the manager's screen frame by frame and checks its native calls, icons, log lines and open
 * screens. A test prepares assets, language or screen size, calls Build, normally runs a frame so
 * start-up work is done, then calls a click handler or sends a message by name and advances until
 * the timed work ends. Delays are counted in frames at 60 a second. The flag driver->touch ties
 * the tests together: an open reward offer clears it, closing the offer gives it back, and the
 * click handlers do nothing while it is false, though the quit key ignores it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/host/files.h"
#include "engine/input/input.h"
#include "engine/input/queued_input.h"
#include "engine/render/camera.h"
#include "game/nimbet_main.h"
#include "shell/ending.h"
#include "shell/reward.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

// Reads in binary so image bytes compare unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using ManagerTest = ShellFixture;

// Portuguese shares the Spanish art, and French, which has none of its own, gets the English art.
// Japanese names carry no suffix.
TEST_F(ManagerTest, CreationLoadsProgressAndGivesTheIconsTheirLanguageArt) {
  struct Case {
    const char* lang;
    const char* suffix;
  } cases[] = {{"ja", ""}, {"en", "_en"}, {"es", "_es"}, {"pt", "_es"}, {"fr", "_en"}};
  for (const Case& c : cases) {
    world.Clear();
    // Data is static and outlives the cleared world, so without this reset each language would
    // start with what the one before it loaded.
    Data::ResetForNewProcess();
    // Must come before Build: the icon names are checked straight after it, with no frame run in
    // between.
    engine::Device::SetLanguage(c.lang);
    engine::Store::Current()->SetInt("GAME_TURN", 1);
    Build();
    EXPECT_EQ(Data::NIMBET_EXP, 6) << "Data::Init ran at creation";
    EXPECT_FALSE(Data::amazon);
    for (int i = 0; i < Manager::ICON_COUNT; ++i)
      EXPECT_EQ(Icon(i), std::string(Manager::ICON_NAMES[i]) + c.suffix) << c.lang;
  }
}

TEST_F(ManagerTest, TheHostGetsInitWithItsEightSettingsThenTheBanner) {
  // Written before Build because the Init call is expected as soon as Build returns. The ios app
  // id differs from the android one, so "app" among the arguments shows which block was used.
  WriteAsset("config/native_setting.json", R"({
    "log_tag": "tag", "publisher_id": "pub", "privacy_policy_url": "https://example.com/pp",
    "android": {"app": "app", "banner": "ban", "interstitial": "int", "video": "vid"},
    "ios": {"app": "i-app"}, "object_name": "Manager"})");
  Build(/*debug_ads=*/false);
  auto init = Calls("Init");
  ASSERT_EQ(init.size(), 1u);
  // The argument order is not the file's order: the policy URL stands third in the file but
  // seventh here, after the four android ids.
  EXPECT_EQ(init[0].args, (engine::NativeArgs{"tag", "pub", "app", "ban", "int", "vid",
                                              "https://example.com/pp", "Manager"}));
  // The banner is due 2 s in. 110 frames fall short of that, and the 12 more below make 122
  // frames, or 2.03 s.
  Frames(110);  // 1.83 s: not yet
  EXPECT_TRUE(Calls("showBanner").empty());
  Frames(12);
  EXPECT_EQ(Calls("showBanner").size(), 1u);
  // A changed consent brings the banner back 2 s later.
  world.Find("Manager")->SendMessage("changedConsentState");
  EXPECT_TRUE(log.Contains("changedConsentState"));
  // The recorded calls add up over the test, so the second banner makes the count two, not one.
  Frames(122);
  EXPECT_EQ(Calls("showBanner").size(), 2u);
}

TEST_F(ManagerTest, NoNativeModeMakesNoInitCall) {
  Build(/*debug_ads=*/true);
  // 130 frames is 2.17 s, past the banner's delay, so an Init made late would be caught as well as
  // one made at creation.
  Frames(130);
  EXPECT_TRUE(Calls("Init").empty());
  EXPECT_TRUE(log.Contains("InstallPlatform"));
}

// Icons drop by 140 for each unit of aspect above 1.5. For 540x960 that is (1.7778 - 1.5) * 140 =
// 38.889, which takes them from 400 to 361.111. At 1.5 or below, as with 1536x2048, they stay at
// 400.
TEST_F(ManagerTest, StartCorrectsForTheAspectAndHidesTheBonusAndRewardIcons) {
  struct Case {
    int w, h;
    float icon_y, camera_y;
    const char* aspect_log;
  } cases[] = {
      {540, 960, 400 - 38.889f, 0, "ASPECT: 1.7777778 t:"},  // 16:9: icons down, camera stays
      {1536, 2048, 400, 0, "ASPECT: 1.3333334 t:"},          // 4:3: camera and icons stay
      {640, 960, 400, 0, "ASPECT: 1.5 t:"},                  // exactly 1.5: nothing moves
  };
  for (const Case& c : cases) {
    world.Clear();
    // Set before the manager is built, since its correction is made once at the start from the
    // size it finds then.
    engine::Device::SetScreenSize(c.w, c.h);
    engine::GameObject* cam = world.CreateObject("Main Camera");
    cam->AddComponent<engine::Camera>();
    Build();
    Frame();
    EXPECT_NEAR(manager->icons[0]->transform().localPosition.y, c.icon_y, 1e-2f) << c.w;
    EXPECT_NEAR(manager->icons[4]->transform().localPosition.y, c.icon_y, 1e-2f) << c.w;
    EXPECT_NEAR(cam->transform().localPosition.y, c.camera_y, 1e-4f) << c.w;
    EXPECT_TRUE(log.Contains(c.aspect_log)) << c.w;
    EXPECT_TRUE(manager->IconVisible(0));
    EXPECT_FALSE(manager->IconVisible(Manager::ICON_TWEET_SPEC));
    EXPECT_FALSE(manager->IconVisible(Manager::ICON_REWARD));
  }
}

TEST_F(ManagerTest, VideoCallbacksDriveTheRewardIcon) {
  struct Case {
    const char* callback;
    const char* log_text;
    bool icon_after;
    bool check_reward_after;
  } cases[] = {
      {"videoAdLoaded", "rvAdLoaded t:", true, true},
      {"videoAdFailedToLoad", "rvAdFailedToLoad t:", false, false},
      {"videoAdPlayed", "rvAdPlayed t:", false, false},
      {"videoAdFailedToPlay", "rvAdFailedToPlay t:", false, false},
      {"interstitialAdLoaded", "interstitialAdLoaded <Call From Native.> t:", true, true},
      {"interstitialAdShowed", "interstitialAdShowed <Call From Native.> t:", true, true},
  };
  Build();
  Frame();
  for (const Case& c : cases) {
    // Icon and flag both start true for each callback, so a false afterwards was caused by that
    // callback and a true means it left them alone.
    manager->icons[Manager::ICON_REWARD]->SetActive(true);
    pool->check_reward = true;
    // Cleared so that a line logged by an earlier callback cannot satisfy this case's check.
    log.Clear();
    EXPECT_TRUE(world.Find("Manager")->SendMessage(c.callback, std::string()));
    EXPECT_EQ(manager->IconVisible(Manager::ICON_REWARD), c.icon_after) << c.callback;
    EXPECT_EQ(pool->check_reward, c.check_reward_after) << c.callback;
    EXPECT_TRUE(log.Contains(c.log_text)) << c.callback;
  }
}

TEST_F(ManagerTest, TheScreenshotReachesTheGalleryOnlyOnceWritten) {
  Build();
  Frame();
  bool existed_when_called = false;
  // Looks for the file during the call itself. A check made after the frame could not tell a file
  // written in time from one written just after the call.
  host->SetOnCall([&](const engine::RecordingNativeHost::CallRecord& c) {
    if (c.method == "doSaveGallery") existed_when_called = engine::Files::Exists(c.args[0]);
  });
  manager->OnClickScreenShot();
  // The picture is named after the fixture's tick count, so ticks of 500 would give 500.png in
  // dir.
  const std::string name = std::to_string(ticks) + ".png";
  const std::string path = dir.string() + "/" + name;
  EXPECT_TRUE(log.Contains("NIMBET : " + path));
  EXPECT_TRUE(Calls("doSaveGallery").empty()) << "not before the capture is written";
  Frame();  // the capture is written after this frame
  EXPECT_TRUE(Calls("doSaveGallery").empty());
  // The capture was written after the previous frame, so this is the first frame in which the
  // waiting code can find it.
  Frame();
  auto calls = Calls("doSaveGallery");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, engine::NativeArgs{path});
  EXPECT_TRUE(existed_when_called);
}

TEST_F(ManagerTest, AScreenshotNeverWrittenIsNotHandedOn) {
  Build();
  Frame();
  drop_captures = true;
  manager->OnClickScreenShot();
  // 305 frames is 5.08 s, just long enough for the wait to run out and log its failure.
  Frames(5 * 60 + 5);
  EXPECT_TRUE(Calls("doSaveGallery").empty());
  EXPECT_TRUE(log.Contains("[GALLERY] Timeover Failed : "));
}

TEST_F(ManagerTest, ShareCapturesAfreshAndWritesOneOutboxPair) {
  Build();
  Frame();
  // A leftover from an earlier share. If it were not deleted first, the wait for the new capture
  // would find it at once and share the old picture.
  std::ofstream(dir / "screenshot.png") << "old";
  manager->OnClickTweet();
  EXPECT_TRUE(manager->m_ImageSaving);
  EXPECT_FALSE(engine::Files::Exists((dir / "screenshot.png").string())) << "the old one is gone";
  manager->OnClickTweet();  // a second tap while it runs starts nothing
  Frames(5);
  EXPECT_FALSE(manager->m_ImageSaving);
  ASSERT_EQ(engine::SocialShare::shares().size(), 1u);
  // Copied, because it is compared again after a second share has been added to the list.
  const engine::SocialShare::Record share = engine::SocialShare::shares()[0];
  const std::string text = Data::GetTweetStr();
  EXPECT_EQ(ReadFile(share.text_file), text);
  EXPECT_EQ(ReadFile(share.image_file), ReadFile((dir / "screenshot.png").string()));
  EXPECT_EQ(std::filesystem::path(share.text_file).parent_path(), dir / "outbox");
  const std::string path = (dir / "screenshot.png").string();
  EXPECT_TRUE(log.Contains("[SHARE] time=0 : " + path + " False"));
  EXPECT_TRUE(log.Contains("[SHARE] : " + text));
  // A second share later makes a second pair.
  Frame();
  manager->OnClickTweet();
  Frames(5);
  ASSERT_EQ(engine::SocialShare::shares().size(), 2u);
  // Each share needs file names of its own, or the second would overwrite a pair the first share
  // may still be using.
  EXPECT_NE(engine::SocialShare::shares()[1].text_file, share.text_file);
}

TEST_F(ManagerTest, ShareStillOpensWhenTheCaptureIsNeverWritten) {
  Build();
  Frame();
  drop_captures = true;
  manager->OnClickTweet();
  // 240 frames is 4 s, inside the limit. The 62 that follow make 302 frames, or 5.03 s, just past
  // it.
  Frames(4 * 60);
  EXPECT_TRUE(manager->m_ImageSaving) << "waits up to 5 s for the capture";
  Frames(62);
  EXPECT_FALSE(manager->m_ImageSaving);
  ASSERT_EQ(engine::SocialShare::shares().size(), 1u);
  // A missing capture costs only the picture: the share is still made, with an empty image path.
  EXPECT_EQ(engine::SocialShare::shares()[0].image_file, "");
}

// Keeps a file in place whatever deletes it, as a file held open elsewhere would stay.
class StubbornFile : public engine::Component {
 public:
  std::string path;
  // Writes the file again on each update, so a deletion lasts no longer than until the next one.
  void Update() override { std::ofstream(path) << "held"; }
};

TEST_F(ManagerTest, ShareGivesUpWhenTheOldFileStays) {
  Build();
  engine::GameObject* holder = world.CreateObject("holder");
  // The path is set before the first frame, so the file is already there when the share tries to
  // delete it.
  holder->AddComponent<StubbornFile>()->path = (dir / "screenshot.png").string();
  Frame();
  manager->OnClickTweet();
  Frames(5 * 60 + 5);
  EXPECT_TRUE(log.Contains("[SHARE] Timeover Failed"));
  EXPECT_FALSE(manager->m_ImageSaving);
  // Unlike a capture that never arrives, an old file that will not go cancels the whole share,
  // since it could be mistaken for the new picture.
  EXPECT_TRUE(engine::SocialShare::shares().empty());
}

TEST_F(ManagerTest, AShareClaimsTheBonusOnlyWhileTheWindowIsOpen) {
  for (bool open : {false, true}) {
    world.Clear();
    Data::ResetForNewProcess();
    Build();
    Frame();
    pool->tweet_enabled = open;
    manager->OnClickTweet();
    // The window ends closed either way. When it was open, the share used it up and set each flag
    // to YES; when it was closed, the flags stay at NO.
    EXPECT_EQ(pool->tweet_enabled, false);
    for (int flag : Data::tweet_nimbet_enabled) EXPECT_EQ(flag, open ? Data::YES : Data::NO);
    // Lets the running share finish before the world is cleared for the next pass.
    Frames(5);
  }
}

TEST_F(ManagerTest, TheInputGateStopsClicksSilently) {
  Build();
  Frame();
  driver->touch = false;
  manager->OnClickScreenShot();
  manager->OnClickTweet();
  manager->OnClickReward();
  manager->OnClickNimbet();
  EXPECT_FALSE(engine::ScreenCapture::HasPending());
  EXPECT_FALSE(manager->m_ImageSaving);
  EXPECT_EQ(manager->TopScreen(), "main");
}

TEST_F(ManagerTest, TheBookAndRewardWaitForATransformationAndAnEndingButtonsWaitForTheFinale) {
  // Without a registered template the offer could not open even when allowed, and the cases that
  // expect it would fail.
  engine::Templates::Register("prefab/Reward", [](engine::World& w) {
    engine::GameObject* o = w.CreateObject("Reward");
    o->AddComponent<Reward>();
    return o;
  });
  Build();
  engine::GameObject* creature_obj = world.CreateObject("nimbet_main");
  creature_obj->SetActive(false);  // its behaviour is not under test
  NimbetMain* creature = creature_obj->AddComponent<NimbetMain>();
  pool->nimbet = creature->SelfRef<NimbetMain>();
  Frame();
  struct Case {
    const char* name;
    bool level_up;
    int ending;  // 0 none, 1 with touch off, 2 with touch on
    bool reward_opens, tweet_runs;
  } cases[] = {
      {"plain", false, 0, true, true},
      {"transforming", true, 0, false, true},
      {"ending running", false, 1, false, false},
      {"ending finale", false, 2, true, true},
  };
  for (const Case& c : cases) {
    creature->state = c.level_up ? Nimbet::STATE::LEVEL_UP : Nimbet::STATE::STAY;
    engine::GameObject* ending_obj = nullptr;
    if (c.ending) {
      ending_obj = world.CreateObject("ending");
      Ending* e = ending_obj->AddComponent<Ending>();
      // An ending blocks both buttons until its own touch flag is on, which stands for the finale
      // here. A transformation blocks the offer but not the share.
      e->touch = c.ending == 2;
      manager->ending = e->SelfRef<Ending>();
    }
    driver->touch = true;
    manager->OnClickReward();
    EXPECT_EQ(static_cast<bool>(manager->reward), c.reward_opens) << c.name;
    EXPECT_EQ(driver->touch, !c.reward_opens) << c.name;
    // An open offer keeps driver->touch off, which would stop the share click below for a reason
    // this case is not about.
    if (manager->reward) manager->BackToMain();
    manager->OnClickTweet();
    EXPECT_EQ(manager->m_ImageSaving, c.tweet_runs) << c.name;
    Frames(5);
    if (ending_obj) world.Destroy(ending_obj);
    // Dropped by hand so that the next case starts with no ending, whatever this one used.
    manager->ending.reset();
    Frame();
  }
}

TEST_F(ManagerTest, FinishingTheEndingHidesItThenDestroysItAndGivesTheFieldBack) {
  Build();
  Frame();
  engine::GameObject* ending_obj = world.CreateObject("ending");
  manager->ending = ending_obj->AddComponent<Ending>()->SelfRef<Ending>();
  driver->touch = false;
  manager->FinishEnding();
  EXPECT_FALSE(ending_obj->activeSelf());
  EXPECT_TRUE(manager->ending);
  // 58 frames is 0.97 s, so the hidden ending must still exist. Three more make 61 frames, or 1.02
  // s, and only then is it destroyed and touch given back.
  Frames(58);
  EXPECT_TRUE(manager->ending) << "one second passes first";
  EXPECT_FALSE(driver->touch);
  Frames(3);
  EXPECT_FALSE(manager->ending);
  EXPECT_TRUE(driver->touch);
  EXPECT_EQ(manager->TopScreen(), "main");
}

TEST_F(ManagerTest, SetEndingBgShowsAndHidesTheDarkBackground) {
  Build();
  manager->SetEndingBgEnabled(true);
  EXPECT_TRUE(manager->ending_bg->activeSelf());
  manager->SetEndingBgEnabled(false);
  EXPECT_FALSE(manager->ending_bg->activeSelf());
}

// Samples the scripted input at step 2, as a host does.
struct InputHooks : engine::FrameHooks {
  void SampleInput() override { engine::Input::Sample(); }
};

// Escape counts when it is released, so holding it does nothing, while Menu counts as soon as it
// is down. Neither key quits on another platform.
TEST_F(ManagerTest, TheBackOrMenuKeyQuitsOnAndroidWhateverIsOpen) {
  struct Case {
    engine::RuntimePlatform platform;
    engine::KeyCode key;
    bool tap;  // released this frame, else held
    bool quits;
  } cases[] = {
      {engine::RuntimePlatform::Android, engine::KeyCode::Escape, true, true},
      {engine::RuntimePlatform::Android, engine::KeyCode::Escape, false, false},  // held only
      {engine::RuntimePlatform::Android, engine::KeyCode::Menu, false, true},
      {engine::RuntimePlatform::LinuxPlayer, engine::KeyCode::Escape, true, false},
      {engine::RuntimePlatform::LinuxPlayer, engine::KeyCode::Menu, false, false},
  };
  InputHooks hooks;
  engine::ScriptedInput input;
  world.SetHooks(&hooks);
  engine::Input::SetBackend(&input);
  Build();
  Frame();
  driver->touch = false;  // as when a dialog is open: the key does not look
  for (const Case& c : cases) {
    // Clears the quit request of the case before, which would otherwise still read as true.
    engine::Application::Reset();
    engine::Device::SetPlatform(c.platform);
    c.tap ? input.KeyTap(c.key) : input.KeyDown(c.key);
    Frame();
    EXPECT_EQ(engine::Application::quitRequested(), c.quits)
        << static_cast<int>(c.key) << " " << static_cast<int>(c.platform);
    input.KeyUp(c.key);
    // The key's release is played out in a frame on a platform where neither key quits, so the
    // next case starts with nothing held or just released.
    engine::Device::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    Frame();
  }
  // The input and the hooks are locals of this test, so the engine must let go of both before they
  // are destroyed.
  engine::Input::SetBackend(nullptr);
  engine::Input::Reset();
  world.SetHooks(nullptr);
}

TEST_F(ManagerTest, AMissingScreenTemplateLeavesTheMainScreenUsable) {
  Build();
  Frame();
  manager->OnClickNimbet();
  manager->OnClickReward();
  manager->StartEnding();
  // Touch has to stay on: with no screen open, nothing would be left to turn it back on and the
  // main screen would ignore its buttons.
  EXPECT_TRUE(driver->touch);
  EXPECT_EQ(manager->TopScreen(), "main");
  EXPECT_TRUE(log.Contains("manager: prefab/Book has no book"));
  EXPECT_TRUE(log.Contains("manager: prefab/Reward has no reward offer"));
  EXPECT_TRUE(log.Contains("manager: prefab/Ending has no ending"));
}

TEST_F(ManagerTest, ThePoolClosingTheOfferGivesTheFieldItsTouchesBack) {
  engine::Templates::Register("prefab/Reward", [](engine::World& w) {
    engine::GameObject* o = w.CreateObject("Reward");
    o->AddComponent<Reward>();
    return o;
  });
  Build();
  Frame();
  manager->icons[Manager::ICON_REWARD]->SetActive(true);
  manager->OnClickReward();
  ASSERT_TRUE(manager->reward);
  EXPECT_FALSE(driver->touch);
  // The icon is hidden and the offer closed from outside, without the player's back step, so this
  // path must restore touch and the top screen itself.
  manager->HideRewardIcon();
  manager->CloseRewardDialog();
  EXPECT_FALSE(manager->reward);
  EXPECT_FALSE(manager->IconVisible(Manager::ICON_REWARD));
  EXPECT_TRUE(driver->touch);
  EXPECT_EQ(manager->TopScreen(), "main");
  manager->CloseRewardDialog();  // none open: nothing changes
  EXPECT_TRUE(driver->touch);
}

}  // namespace
}  // namespace shell_test

/*
 * Runs the main screen as handlers around one lock, the touch flag of GameMain. An icon tap first
 * asks MainGateOpen; the handlers that open the book or the reward offer then clear the flag, and
 * BackToMain, CloseRewardDialog or finishEnding sets it again. Native messages, bound by name in
 * the constructor, show or hide the reward icon and trigger the creature's recovery. Work that
 * spans frames, such as the banner delay, the close of the ending and the wait for picture files,
 * runs as sequences started on this object.
 */
#include "shell/manager.h"

#include <algorithm>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/host/application.h"
#include "engine/host/files.h"
#include "engine/host/screen_capture.h"
#include "engine/host/social_share.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "game/game_main.h"
#include "game/nimbet_main.h"
#include "game/nimbet_manager.h"
#include "game/utils.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/info_view.h"
#include "shell/links.h"
#include "shell/notice.h"
#include "shell/query.h"
#include "shell/reward.h"
#include "shell/screen_parts.h"
#include "shell/web_mediator.h"

namespace {

// A float as the shortest text that reads back as the same value ("1.7777778", "0", "5.5").
std::string FloatText(float v) {
  return engine::ShortestFloatText(v);
}

}  // namespace

// Binds each message name to the method of the same name. Lookup is by string, so renaming a
// method is harmless, while changing a string here cuts that callback off.
Manager::Manager() {
  using Arg = const engine::MessageArg&;
  RegisterMessage("videoAdLoaded", [this](Arg a) { videoAdLoaded(engine::MessageString(a)); });
  RegisterMessage("videoAdFailedToLoad",
                  [this](Arg a) { videoAdFailedToLoad(engine::MessageString(a)); });
  RegisterMessage("videoAdPlayed", [this](Arg a) { videoAdPlayed(engine::MessageString(a)); });
  RegisterMessage("videoAdFailedToPlay",
                  [this](Arg a) { videoAdFailedToPlay(engine::MessageString(a)); });
  RegisterMessage("interstitialAdLoaded",
                  [this](Arg a) { interstitialAdLoaded(engine::MessageString(a)); });
  RegisterMessage("interstitialAdFailedToLoad",
                  [this](Arg a) { interstitialAdFailedToLoad(engine::MessageString(a)); });
  RegisterMessage("interstitialAdShowed",
                  [this](Arg a) { interstitialAdShowed(engine::MessageString(a)); });
  RegisterMessage("interstitialAdFailedToShow",
                  [this](Arg a) { interstitialAdFailedToShow(engine::MessageString(a)); });
  RegisterMessage("changedConsentState", [this](Arg) { changedConsentState(); });
}

// ---- start-up ----

void Manager::Awake() {
  Data::Init();
  Links::Load();
  WebMediator::Install(debug_ads);
  // The sequence waits before it calls the bridge, so the banner is asked for only after Install
  // above has run.
  StartSequence(ShowBanner());
  Data::amazon = false;
  LocaliseIcons();
}

std::string Manager::IconSuffix() {
  return Data::prefix;
}

void Manager::LocaliseIcons() {
  const std::string suffix = IconSuffix();
  for (int i = 0; i < ICON_COUNT; ++i) {
    // An empty icon slot gives null here too, so the warning covers both a missing icon and a
    // missing Background; the remaining icons are still localised.
    auto* sprite = screen_parts::PartOf<engine::UISprite>(icons[i].get(), "Background");
    if (!sprite) {
      engine::Log::Warning(std::string("manager: icon ") + ICON_NAMES[i] + " has no Background");
      continue;
    }
    // For index 1 and the prefix "_en" this gives "icon_tweet_en", which must exist as a sprite
    // name.
    sprite->spriteName = std::string(ICON_NAMES[i]) + suffix;
  }
}

namespace {
// Long side over short side, so portrait and landscape give the same value, never below 1: 1080 by
// 1920 gives 1.7778. A short side of 0 gives 1 instead of a division by zero.
float Aspect(int width, int height) {
  float lo = static_cast<float>(std::min(width, height));
  float hi = static_cast<float>(std::max(width, height));
  return lo > 0 ? hi / lo : 1.0f;
}
}  // namespace

// Zero up to 3:2, then growing evenly from there without a jump: 640 by 960 gives 0, and 1080 by
// 1920 gives 0.2778 * 140, about 38.9.
float Manager::IconDrop(int width, int height) {
  float aspect = Aspect(width, height);
  return aspect > 1.5f ? (aspect - 1.5f) * 140.0f : 0.0f;
}

void Manager::Start() {
  const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
  float aspect = Aspect(w, h);
  // The field fills the main camera's view down to its bottom edge on every screen shape the
  // game supports: a screen wider than 2:3 sees more of it beside, the camera stays put.
  Utils::Log("ASPECT: " + FloatText(aspect));
  // The drop is subtracted from the current position, so this must run once per scene; a second
  // pass would lower the icons again.
  if (aspect > 1.5f)
    for (auto& icon : icons)
      if (engine::GameObject* obj = icon.get()) obj->transform().localPosition.y -= IconDrop(w, h);
  // The reward icon comes back when videoAdLoaded arrives.
  SetIconActive(ICON_TWEET_SPEC, false);
  SetIconActive(ICON_REWARD, false);
}

// Escape counts on its release, Menu as soon as it is down.
void Manager::Update() {
  if (engine::Device::platform() != engine::RuntimePlatform::Android) return;
  // No screen state is consulted: the back key quits even over a dialog.
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape) ||
      engine::Input::GetKey(engine::KeyCode::Menu))
    engine::Application::Quit();
}

engine::Sequence Manager::ShowBanner() {
  co_await engine::WaitSeconds{BANNER_DELAY_SECONDS};
  WebMediator::ShowBanner();
}

// ---- icons and the input gate ----

void Manager::SetIconActive(int i, bool on) {
  // The index is not range-checked here, unlike in IconVisible; pass one of the ICON_ constants.
  if (engine::GameObject* icon = icons[i].get()) icon->SetActive(on);
}

bool Manager::IconVisible(int i) const {
  engine::GameObject* icon = i >= 0 && i < ICON_COUNT ? icons[i].get() : nullptr;
  return icon && icon->activeInHierarchy();
}

// A missing game_main closes the gate, but a missing pool, creature or ending does not: each of
// those tests can only close it when its object exists. The picture handlers pass false, so photos
// and shares stay possible during a level-up.
bool Manager::MainGateOpen(bool level_up_test) const {
  GameMain* gm = game_main.get();
  if (!gm || !gm->touch) return false;
  if (level_up_test) {
    NimbetManager* pool = gm->gm.get();
    NimbetMain* creature = pool ? pool->nimbet.get() : nullptr;
    if (creature && creature->state == Nimbet::STATE::LEVEL_UP) return false;
  }
  if (Ending* e = ending.get(); e && !e->touch) return false;
  return true;
}

void Manager::PlayClickSE() {
  if (GameMain* gm = game_main.get()) gm->PlayClick();
}

// ---- screens ----

void Manager::OnClickNimbet() {
  if (!MainGateOpen(true)) return;
  // Locked before the screen is built, so a second tap stops at the gate. Every exit that leaves
  // no book open has to unlock it again, or the main screen stays dead.
  game_main->touch = false;
  PlayClickSE();
  Book* b = screen_parts::OpenScreen<Book>(world(), "prefab/Book").get();
  if (!b) {
    engine::Log::Error("manager: prefab/Book has no book");
    game_main->touch = true;
    return;
  }
  // Stored before Open runs, so TopScreen and BackToMain can already find the book from inside
  // that call.
  book = b->SelfRef<Book>();
  b->Open(this);
}

void Manager::OnClickReward() {
  if (!MainGateOpen(true)) return;
  game_main->touch = false;
  PlayClickSE();
  Reward* r = screen_parts::OpenScreen<Reward>(world(), "prefab/Reward").get();
  if (!r) {
    engine::Log::Error("manager: prefab/Reward has no reward offer");
    game_main->touch = true;
    return;
  }
  reward = r->SelfRef<Reward>();
  r->manager = SelfRef<Manager>();
}

void Manager::BackToMain() {
  PlayClickSE();
  if (Book* b = book.get()) world().Destroy(&b->gameObject());
  book.reset();
  if (Reward* r = reward.get()) world().Destroy(&r->gameObject());
  reward.reset();
  engine::Resources::UnloadUnusedAssets();
  if (GameMain* gm = game_main.get()) gm->touch = true;
  // The ending is not closed here. When the book was opened over it, this gives the ending its own
  // touches back, which MainGateOpen also requires.
  if (Ending* e = ending.get()) e->touch = true;
}

void Manager::StartEnding() {
  // One ending at a time: the reference stays set until finishEnding resets it, its one-second
  // wait included.
  if (ending) {
    engine::Log::Warning("manager: the ending is already running");
    return;
  }
  Ending* e = screen_parts::OpenScreen<Ending>(world(), "prefab/Ending").get();
  if (!e) {
    engine::Log::Error("manager: prefab/Ending has no ending");
    return;
  }
  ending = e->SelfRef<Ending>();
  e->StartEnding(this);
}

void Manager::FinishEnding() {
  // Run on the manager and not on the ending, because the sequence destroys the ending partway
  // through.
  StartSequence(finishEnding());
}

engine::Sequence Manager::finishEnding() {
  if (Ending* e = ending.get()) e->gameObject().SetActive(false);
  co_await engine::WaitSeconds{1.0f};
  PlayClickSE();
  // Fetched again after the wait, since the pointer taken before it may no longer be valid.
  if (Ending* e = ending.get()) world().Destroy(&e->gameObject());
  ending.reset();
  engine::Resources::UnloadUnusedAssets();
  if (GameMain* gm = game_main.get()) {
    gm->touch = true;
    gm->PlayBGM();
  }
}

void Manager::SetEndingBgEnabled(bool enabled) {
  if (engine::GameObject* bg = ending_bg.get()) bg->SetActive(enabled);
}

std::string_view Manager::TopScreen() const {
  // The book is tested before the ending because it can be opened from the ending and then lies on
  // top. Within either, a query outranks the info screen.
  if (const Book* b = book.get()) return b->_query ? "query" : b->info ? "info" : "book";
  if (reward) return "reward";
  if (const Ending* e = ending.get()) return e->_query ? "query" : e->info ? "info" : "ending";
  return "main";
}

// ---- the food pool's requests ----

void Manager::HideRewardIcon() {
  SetIconActive(ICON_REWARD, false);
}

void Manager::CloseRewardDialog() {
  Reward* r = reward.get();
  // Leaves the touch flag alone when no offer is open, so a call made while the book is up does
  // not unlock the field behind it.
  if (!r) return;
  world().Destroy(&r->gameObject());
  reward.reset();
  // The offer covered the field; with it gone the field takes touches again.
  if (GameMain* gm = game_main.get()) gm->touch = true;
}

void Manager::LoadVideo() {
  WebMediator::LoadVideo();
}

// ---- native callbacks ----

namespace {
// Called when a video fails to load, fails to play or has played. A successful load leaves
// check_reward as it is.
void ClearCheckReward(GameMain* gm) {
  if (NimbetManager* pool = gm ? gm->gm.get() : nullptr) pool->check_reward = false;
}
}  // namespace

void Manager::videoAdLoaded(const std::string&) {
  Utils::Log("rvAdLoaded");
  SetIconActive(ICON_REWARD, true);
}

void Manager::videoAdFailedToLoad(const std::string&) {
  Utils::Log("rvAdFailedToLoad");
  ClearCheckReward(game_main.get());
  SetIconActive(ICON_REWARD, false);
}

void Manager::videoAdPlayed(const std::string&) {
  Utils::Log("rvAdPlayed");
  ClearCheckReward(game_main.get());
  SetIconActive(ICON_REWARD, false);
  GameMain* gm = game_main.get();
  // The reward is granted here, after the flag and the icon are settled. Without a pool there is
  // no recovery, yet the icon is still hidden.
  if (NimbetManager* pool = gm ? gm->gm.get() : nullptr) pool->NimbetRecover();
}

void Manager::videoAdFailedToPlay(const std::string&) {
  Utils::Log("rvAdFailedToPlay");
  ClearCheckReward(game_main.get());
  SetIconActive(ICON_REWARD, false);
}

void Manager::interstitialAdLoaded(const std::string&) {
  Utils::Log("interstitialAdLoaded <Call From Native.>");
}
void Manager::interstitialAdFailedToLoad(const std::string&) {
  Utils::Log("interstitialAdFailedToLoad <Call From Native.>");
}
void Manager::interstitialAdShowed(const std::string&) {
  Utils::Log("interstitialAdShowed <Call From Native.>");
}
void Manager::interstitialAdFailedToShow(const std::string&) {
  Utils::Log("interstitialAdFailedToShow <Call From Native.>");
}

void Manager::changedConsentState() {
  engine::Log::Plain("changedConsentState");
  // Starts a new delay of its own, even if the one from Awake is still running.
  StartSequence(ShowBanner());
}

// ---- pictures ----

std::string Manager::ScreenShotName(std::int64_t ticks) {
  return std::to_string(ticks) + ".png";
}

void Manager::OnClickScreenShot() {
  if (!MainGateOpen(false)) return;
  PlayClickSE();
  if (Notice* n = notice.get()) n->Hide();  // not in the picture
  // Two photos in one tick keep both: the second takes a free name beside the first.
  std::string name = engine::ScreenCapture::FreeFileName(ScreenShotName(engine::Time::NowTicks()));
  engine::ScreenCapture::CaptureScreenshot(name);
  // The capture takes a bare file name, while the file checks and the gallery need the full path.
  std::string path = engine::Device::persistentDataPath() + "/" + name;
  Utils::Log("NIMBET : " + path);
  StartSequence(SaveGallery(path));
}

// The path is taken by value because the sequence outlives the local string of OnClickScreenShot.
engine::Sequence Manager::SaveGallery(std::string path) {
  // The capture is written at the end of the frame; the gallery gets the path once it is.
  co_await engine::EndOfFrame{};
  float time = 0;
  while (engine::Files::Length(path) <= 0) {
    // The file is tested before the clock: with frames of 0.5 s it is checked at 0, 0.5 and so on
    // up to 5.0, eleven times, before giving up. A timeout shows no notice.
    if (time >= FILE_WAIT_SECONDS) {
      Utils::Log("[GALLERY] Timeover Failed : " + path);
      co_return;
    }
    co_await engine::NextFrame{};
    time += engine::Time::deltaTime();
  }
  WebMediator::SaveGallery(path);
  if (Notice* n = notice.get()) n->Show(Notice::PHOTO_SAVED);
}

void Manager::OnClickTweet() {
  // Shares all use the one SHARE_FILE, so a second must not start while the first is deleting or
  // writing it.
  if (!MainGateOpen(false) || m_ImageSaving) return;
  PlayClickSE();
  if (Notice* n = notice.get()) n->Hide();  // not in the picture
  // A share made while the bonus window is open claims the bonus.
  GameMain* gm = game_main.get();
  if (NimbetManager* pool = gm ? gm->gm.get() : nullptr) pool->TweetNimbetActive();
  StartSequence(Share());
}

engine::Sequence Manager::Share() {
  m_ImageSaving = true;
  const std::string path = engine::Device::persistentDataPath() + "/" + SHARE_FILE;
  // The previous picture goes first; if it stayed, the size test further down would pass at once
  // on the old file.
  engine::Files::Delete(path);
  co_await engine::EndOfFrame{};
  float time = 0;
  co_await engine::NextFrame{};
  while (engine::Files::Exists(path)) {
    time += engine::Time::deltaTime();
    if (time >= FILE_WAIT_SECONDS) {
      Utils::Log("[SHARE] Timeover Failed");
      // Needed on this early exit as well, or OnClickTweet would refuse every later share.
      m_ImageSaving = false;
      co_return;
    }
    co_await engine::NextFrame{};
  }
  Utils::Log("[SHARE] time=" + FloatText(time) + " : " + path + " " + "False");
  engine::ScreenCapture::CaptureScreenshot(SHARE_FILE);
  // The second wait gets its own full allowance, so the two together can last about 10 s.
  time = 0;
  std::int64_t size = 0;
  co_await engine::NextFrame{};
  for (;;) {
    if (engine::Files::Exists(path)) size = engine::Files::Length(path);
    time += engine::Time::deltaTime();
    // Running out of time here only ends the wait: the text and path still go to the share call,
    // whose result decides whether the notice appears.
    if (size > 0 || time >= FILE_WAIT_SECONDS) break;
    co_await engine::NextFrame{};
  }
  std::string text = Data::GetTweetStr();
  const bool shared = engine::SocialShare::Share(text, path);
  Utils::Log("[SHARE] : " + text);
  if (Notice* n = notice.get(); n && shared) n->Show(Notice::SHARED);
  m_ImageSaving = false;
}

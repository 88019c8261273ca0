// The scene manager: the one object of the main scene that owns the app shell. It starts the
// progress record and the native bridge, localises and places the main screen's five icons,
// opens and closes the book, the reward offer and the ending, saves and shares screenshots,
// starts the banner, quits on the back key and answers the native plug-in's callbacks, which
// arrive by name on its object (the bridge settings' object_name).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "game/manager_link.h"

class GameMain;
class Book;
class Reward;
class Ending;
class Notice;

class Manager : public ManagerLink {
 public:
  static constexpr int ICON_COUNT = 5;
  // Base sprite names of the icons, by index; the objects carry the same names.
  static constexpr std::array<const char*, ICON_COUNT> ICON_NAMES = {
      "icon_nimbet", "icon_tweet", "screenshot", "tweet_spec", "bt_g_reward"};
  static constexpr int ICON_NIMBET = 0;
  static constexpr int ICON_TWEET = 1;
  static constexpr int ICON_SCREENSHOT = 2;
  static constexpr int ICON_TWEET_SPEC = 3;
  static constexpr int ICON_REWARD = 4;
  // The file the share flow captures into, in the persistent data folder.
  static constexpr const char* SHARE_FILE = "screenshot.png";
  // Seconds the share and gallery flows wait for a file before giving up.
  static constexpr float FILE_WAIT_SECONDS = 5.0f;
  // Seconds from creation (and from a consent change) to the banner.
  static constexpr float BANNER_DELAY_SECONDS = 2.0f;

  Manager();

  // Scene data: passed to WebMediator::Install as the no-native flag.
  bool debug_ads = true;
  // The main scene driver; its touch flag gates the main screen, its gm is the food pool.
  engine::Ref<GameMain> game_main;
  // The open book, reward offer and ending screen; absent when none.
  engine::Ref<Book> book;
  engine::Ref<Reward> reward;
  engine::Ref<Ending> ending;
  // The five icon buttons of the main screen, each with a child "Background" sprite.
  std::array<engine::Ref<engine::GameObject>, ICON_COUNT> icons;
  // The dark background behind the ending's texts.
  engine::Ref<engine::GameObject> ending_bg;
  // Says on screen that a photo was saved or a share made; may be absent.
  engine::Ref<Notice> notice;
  // True exactly while the share flow runs.
  bool m_ImageSaving = false;

  // Creation: Data::Init, the bridge, the banner 2 s later, the icons' language art.
  void Awake() override;
  // Aspect correction of the icons; hides icons 3 and 4.
  void Start() override;
  // The back key (Escape) or the menu key quits, on Android only.
  void Update() override;

  // Creates the ending screen and starts its sequence on it.
  void StartEnding() override;
  // icons[4] hidden; the open reward offer destroyed; a video load asked of the bridge.
  void HideRewardIcon() override;
  void CloseRewardDialog() override;
  void LoadVideo() override;
  // Starts finishEnding on this manager.
  void FinishEnding();
  // Hides the ending, waits 1 s, destroys it and resumes the main game.
  engine::Sequence finishEnding();
  // Shows or hides ending_bg.
  void SetEndingBgEnabled(bool enabled);
  // Closes the book and the reward offer and re-enables the main screen.
  void BackToMain();
  // The shared click sound of every button.
  void PlayClickSE();

  // Icon handlers (and the ending's book and share buttons).
  void OnClickNimbet();
  void OnClickTweet();
  void OnClickScreenShot();
  void OnClickReward();

  // Waits BANNER_DELAY_SECONDS, then shows the banner.
  engine::Sequence ShowBanner();
  // Captures "screenshot.png" afresh and opens the share chooser with it and the share text.
  engine::Sequence Share();
  // Hands a capture to the gallery once its file is written; gives up after 5 s.
  engine::Sequence SaveGallery(std::string path);

  // Native callbacks; the argument is ignored.
  void videoAdLoaded(const std::string& msg);
  void videoAdFailedToLoad(const std::string& msg);
  void videoAdPlayed(const std::string& msg);
  void videoAdFailedToPlay(const std::string& msg);
  void interstitialAdLoaded(const std::string& msg);
  void interstitialAdFailedToLoad(const std::string& msg);
  void interstitialAdShowed(const std::string& msg);
  void interstitialAdFailedToShow(const std::string& msg);
  void changedConsentState();

  // The icons' language suffix: Data::prefix ("" Japanese, "_en", "_es").
  static std::string IconSuffix();
  // How far the icons move down on a screen of that size (the aspect correction).
  static float IconDrop(int width, int height);
  // Screenshot file name for a wall-clock tick count: decimal ticks + ".png".
  static std::string ScreenShotName(std::int64_t ticks);

  // The topmost open screen: "main", "book", "reward", "ending", "query" or "info".
  std::string_view TopScreen() const;
  // Whether icon i is shown (its object active in the hierarchy).
  bool IconVisible(int i) const;

 private:
  // The main screen's gate; level_up_test adds the main creature's LEVEL_UP test.
  bool MainGateOpen(bool level_up_test) const;
  void SetIconActive(int i, bool on);
  void LocaliseIcons();
};

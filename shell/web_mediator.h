// The bridge between the game and the app's native host activity: advertisements, the
// consent form, the gallery, posting and a few queries, each a named host call with string
// arguments. Answers arrive later as by-name messages to the object named
// setting.object_name. In the no-native mode the advertisement requests answer themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class GameObject;
}

struct AdmobUnitID {
  std::string app;
  std::string banner;
  std::string interstitial;
  std::string video;
};

struct NativeSetting {
  std::string log_tag;
  std::string publisher_id;
  std::string privacy_policy_url;
  AdmobUnitID android;
  AdmobUnitID ios;          // never passed on Android
  std::string object_name;  // receiver of the host's callbacks
};

struct ScreenInfo {
  float Xper, Yper, Width, Height;
  ScreenInfo(float xper, float yper, float width, float height)
      : Xper(xper), Yper(yper), Width(width), Height(height) {}
};

class WebMediator : public engine::Component {
 public:
  static inline const std::string WebMediatorPath = "WebMediator";
  // Where the template reads its settings, under the asset root.
  static inline const std::string SettingsPath = "config/native_setting.json";

  NativeSetting setting;
  static inline bool no_native = false;
  static inline engine::Ref<WebMediator> instance;

  // Creates the bridge once per process; later calls change nothing.
  static void Install(bool _no_native);
  static bool IsThereInstance();
  static void InstallPlatform();
  static void ShowBanner();
  static void RemoveBanner();
  static void LoadInterstitial();
  static void ShowInterstitial();
  static void LoadVideo();
  static void PlayVideo();
  static bool IsEEA();
  static void SetConsentForm();
  static void SaveGallery(const std::string& path);
  static void DoTweet(const std::string& tweet, const std::string& path);
  static void Quit();
  static std::string GetVersion();
  static bool ChkAmazon();
  static void PostReportMail(const std::vector<std::string>& filePaths);
  static ScreenInfo GetScreenInfo();
  static std::string GetPrivacyPolicy();
  static void IOSLog(const std::string& msg);

  // The settings in the text of a settings file; unknown members are refused. False with a
  // message naming the member when the text is not a valid settings record.
  static bool ParseSetting(const std::string& text, NativeSetting& out, std::string& error);
  // Settings from the file under the asset root; defaults (logged) when it is missing or bad.
  static NativeSetting LoadSetting();
  // Builds the "WebMediator" template's object (registered by the app).
  static engine::GameObject* BuildTemplate(engine::World& world);

  // Forgets the installed bridge and the mode, as in a new process.
  static void ResetForNewProcess();

 private:
  // Sends name to the callback object 0.1 s later, on the bridge object.
  static void SendDelayed(const std::string& name);
  engine::Sequence DelayedMessage(std::string name, float delay);
  static void SendNow(const std::string& name);
};

// The bridge's shared fields live in the engine context: each game has its own bridge.
struct WebMediatorStatics {
  decltype(WebMediator::no_native) no_native{};
  decltype(WebMediator::instance) instance{};
  static void Swap(WebMediatorStatics& s) {
    using std::swap;
    swap(s.no_native, WebMediator::no_native);
    swap(s.instance, WebMediator::instance);
  }
};
inline const bool kWebMediatorStaticsBound = engine::Context::BindStatics<WebMediatorStatics>();

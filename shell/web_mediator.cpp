/*
 * Carries the game's requests to the native host as named calls and, in no-native mode, imitates
 * the replies to interstitial and video requests. Install instantiates the template that
 * BuildTemplate filled from the settings file, keeps the bridge in instance, then has
 * InstallPlatform hand those settings to the host. The shared no_native flag picks the route in
 * the methods that test it. Simulated replies need instance, both to name the receiving object and
 * to run the delay, so without a bridge they are dropped.
 */
#include "shell/web_mediator.h"

#include <nlohmann/json.hpp>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/regular_file.h"
#include "engine/core/world.h"
#include "engine/host/native_host.h"
#include "engine/resources/resources.h"
#include "game/utils.h"

namespace {

// Seconds between a simulated request and its reply, so that the reply comes after the requesting
// call has returned, as a host's later answer would.
constexpr float kSimulatedDelay = 0.1f;
// Far more than any settings file needs.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// A host call: the activity is looked up afresh for every call and not kept.
void HostCall(const char* method, const engine::NativeArgs& args = {}) {
  engine::NativeHost::Current().Call(method, args);
}

// Copies one optional string member into out. A member present with another type, null included,
// is a fault and leaves out as it was.
bool ReadMember(const nlohmann::json& obj, const char* where, const char* name, std::string& out,
                std::string& error) {
  auto it = obj.find(name);
  if (it == obj.end()) return true;  // absent members keep their defaults
  if (!it->is_string()) {
    error = std::string(where) + name + " must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// prefix is "" for the top level, "android." for a member record.
bool CheckMembers(const nlohmann::json& obj, const std::string& prefix,
                  std::initializer_list<const char*> known, std::string& error) {
  // This check has to precede ReadMember: find on a JSON value that is not an object returns
  // end(), so a wrong shape would otherwise pass as a record with every member absent.
  if (!obj.is_object()) {
    // The prefix loses its trailing dot here: "android." gives "android must be an object".
    error = prefix.empty() ? "the settings must be an object"
                           : prefix.substr(0, prefix.size() - 1) + " must be an object";
    return false;
  }
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) {
      error = "unknown member " + engine::Quote(prefix + it.key());
      return false;
    }
  }
  return true;
}

// An absent record leaves the ids empty and is no fault; a present one may hold any subset of the
// four ids.
bool ReadUnitIds(const nlohmann::json& root, const char* name, AdmobUnitID& out,
                 std::string& error) {
  auto it = root.find(name);
  if (it == root.end()) return true;
  std::string where = std::string(name) + ".";
  if (!CheckMembers(*it, where, {"app", "banner", "interstitial", "video"}, error)) return false;
  return ReadMember(*it, where.c_str(), "app", out.app, error) &&
         ReadMember(*it, where.c_str(), "banner", out.banner, error) &&
         ReadMember(*it, where.c_str(), "interstitial", out.interstitial, error) &&
         ReadMember(*it, where.c_str(), "video", out.video, error);
}

}  // namespace

bool WebMediator::ParseSetting(const std::string& text, NativeSetting& out, std::string& error) {
  // With exceptions turned off, bad text comes back as a discarded value, which must be tested
  // before any other use of root.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!CheckMembers(
          root, "",
          {"log_tag", "publisher_id", "privacy_policy_url", "android", "ios", "object_name"},
          error))
    return false;
  // Filled apart from out and moved over only when every member has passed, so a failed parse
  // never leaves the caller with half a record. The || chain stops at the first fault, which is
  // the one error describes.
  NativeSetting s;
  if (!ReadMember(root, "", "log_tag", s.log_tag, error) ||
      !ReadMember(root, "", "publisher_id", s.publisher_id, error) ||
      !ReadMember(root, "", "privacy_policy_url", s.privacy_policy_url, error) ||
      !ReadUnitIds(root, "android", s.android, error) || !ReadUnitIds(root, "ios", s.ios, error) ||
      !ReadMember(root, "", "object_name", s.object_name, error))
    return false;
  out = std::move(s);
  return true;
}

NativeSetting WebMediator::LoadSetting() {
  std::string file = engine::Resources::root() + "/" + SettingsPath;
  NativeSetting s;
  std::string error;
  std::optional<std::string> text = engine::ReadRegularFile(file, kMaxSettingsBytes, &error);
  if (!text) {
    engine::Log::Warning("native: " + engine::QuotePath(file) + ": " + error +
                         "; using empty settings");
    return s;
  }
  if (!ParseSetting(*text, s, error)) {
    engine::Log::Warning("native: " + engine::QuotePath(file) + ": " + error +
                         "; using empty settings");
    return NativeSetting{};
  }
  return s;
}

engine::GameObject* WebMediator::BuildTemplate(engine::World& world) {
  engine::GameObject* obj = world.CreateObject(WebMediatorPath);
  WebMediator* bridge = obj->AddComponent<WebMediator>();
  // The settings must be on the object by now, because Install passes them to the host right after
  // instantiating.
  bridge->setting = LoadSetting();
  return obj;
}

// Dropping the reference is what lets Install run in full again; the mode returns to calling the
// host.
void WebMediator::ResetForNewProcess() {
  no_native = false;
  instance.reset();
}

bool WebMediator::IsThereInstance() {
  return static_cast<bool>(instance);
}

void WebMediator::Install(bool _no_native) {
  // A repeated call leaves before the assignment below, so it cannot switch the mode of a bridge
  // already installed.
  if (IsThereInstance()) return;
  no_native = _no_native;
  // Without a world the mode is still recorded but no bridge is made; a later call can finish the
  // job.
  if (!engine::World::HasCurrent()) return;
  engine::World& world = engine::World::Current();
  engine::GameObject* obj = engine::Templates::Instantiate(WebMediatorPath, world);
  WebMediator* bridge = obj ? obj->GetComponent<WebMediator>() : nullptr;
  if (!bridge) {
    engine::Log::Error("native: the template " + WebMediatorPath + " has no bridge");
    return;
  }
  // Set before InstallPlatform, which returns without calling the host when instance is empty.
  instance = bridge->SelfRef<WebMediator>();
  obj->SetName(WebMediatorPath);
  world.DontDestroyOnLoad(obj);
  InstallPlatform();
}

void WebMediator::InstallPlatform() {
  if (no_native) {
    Utils::Log("InstallPlatform");
    return;
  }
  if (!instance) return;
  const NativeSetting& s = instance->setting;
  // The arguments carry no names, so their order is part of the contract with the host's Init.
  HostCall("Init", {s.log_tag, s.publisher_id, s.android.app, s.android.banner,
                    s.android.interstitial, s.android.video, s.privacy_policy_url, s.object_name});
}

// Delivers a simulated reply with an empty string argument. The receiver is looked up by name at
// the moment of sending; if none is found, the reply is logged and lost.
void WebMediator::SendNow(const std::string& name) {
  if (!instance || !engine::World::HasCurrent()) return;
  const std::string& target = instance->setting.object_name;
  engine::GameObject* obj = engine::World::Current().Find(target);
  if (!obj) {
    engine::Log::Warning("native: no object named " + engine::Quote(target) + " for " +
                         engine::Quote(name));
    return;
  }
  obj->SendMessage(name, std::string());
}

// name is taken by value because the sequence outlives the call that started it; a reference could
// dangle by the time the wait ends.
engine::Sequence WebMediator::DelayedMessage(std::string name, float delay) {
  co_await engine::WaitSeconds{delay};
  SendNow(name);
}

void WebMediator::SendDelayed(const std::string& name) {
  if (WebMediator* bridge = instance.get())
    bridge->StartSequence(bridge->DelayedMessage(name, kSimulatedDelay));
}

void WebMediator::ShowBanner() {
  if (!no_native) HostCall("showBanner");
}

void WebMediator::RemoveBanner() {
  if (!no_native) HostCall("removeBanner");
}

void WebMediator::LoadInterstitial() {
  // Returning the void call ends the method here, so the simulated reply below belongs to
  // no-native mode alone.
  if (!no_native) return HostCall("loadInterstitial");
  Utils::Log("no_native: LoadInterstitial");
  SendDelayed("interstitialAdLoaded");
}

void WebMediator::ShowInterstitial() {
  if (!no_native) return HostCall("showInterstitial");
  Utils::Log("no_native: ShowInterstitial");
  SendDelayed("interstitialAdShowed");
}

void WebMediator::LoadVideo() {
  if (!no_native) return HostCall("loadVideo");
  // Sent within the call itself, without the delay the other simulated replies have, so the
  // receiver must already exist.
  SendNow("videoAdLoaded");
}

void WebMediator::PlayVideo() {
  if (!no_native) return HostCall("showVideo");
  SendDelayed("videoAdPlayed");
}

bool WebMediator::IsEEA() {
  if (no_native) return false;
  return engine::NativeHost::Current().CallBool("isEEA", {});
}

void WebMediator::SetConsentForm() {
  if (!no_native) return HostCall("setConsentForm");
  Utils::Log("SetContentForm...");
}

void WebMediator::SaveGallery(const std::string& path) {
  HostCall("doSaveGallery", {path});
}

void WebMediator::DoTweet(const std::string& tweet, const std::string& path) {
  HostCall("doTweet", {tweet, path});
}

void WebMediator::Quit() {
  HostCall("quit");
}

std::string WebMediator::GetVersion() {
  if (no_native) return engine::Device::appVersion();
  return engine::NativeHost::Current().CallString("getVersion", {});
}

bool WebMediator::ChkAmazon() {
  // The platform test comes first, so the host is asked on Android only.
  if (no_native || engine::Device::platform() != engine::RuntimePlatform::Android) return false;
  return engine::NativeHost::Current().CallBool("chkAmazon", {});
}

void WebMediator::PostReportMail(const std::vector<std::string>& filePaths) {
  if (no_native) {
    Utils::Log("PostReportMail...");
    for (const std::string& p : filePaths) Utils::Log(" -> Report File Name [ " + p + " ]");
    return;
  }
  // Paths travel one per call between an opening and a closing call, and this order must hold. An
  // empty list still makes both outer calls.
  HostCall("initFilePathData");
  for (const std::string& p : filePaths) HostCall("addFilePathData", {p});
  HostCall("postReportMail");
}

ScreenInfo WebMediator::GetScreenInfo() {
  return ScreenInfo(0, 0, static_cast<float>(engine::Device::screenWidth()),
                    static_cast<float>(engine::Device::screenHeight()));
}

// Empty before Install, and also when the settings name no address.
std::string WebMediator::GetPrivacyPolicy() {
  return instance ? instance->setting.privacy_policy_url : std::string();
}

void WebMediator::IOSLog(const std::string&) {}

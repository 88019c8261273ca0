// Device and app queries. The host fills them in at start; headless runs and tests set them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/context.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer };

class Device {
 public:
  // Two-letter language code of the device: "ja", "en", "es", "pt", ...
  static const std::string& language() { return state().language; }
  static RuntimePlatform platform() { return state().platform; }
  // Screen size in pixels.
  static int screenWidth() { return state().screen_width; }
  static int screenHeight() { return state().screen_height; }
  // Graphics shader level, e.g. 30 for OpenGL 3.3.
  static int graphicsShaderLevel() { return state().shader_level; }
  static const std::string& appVersion() { return state().app_version; }
  // Folder where the store, screenshots and other persistent files live.
  static const std::string& persistentDataPath() { return state().data_path; }

  static void SetLanguage(std::string code) { state().language = std::move(code); }
  static void SetPlatform(RuntimePlatform p) { state().platform = p; }
  static void SetScreenSize(int w, int h) {
    state().screen_width = w;
    state().screen_height = h;
  }
  static void SetGraphicsShaderLevel(int level) { state().shader_level = level; }
  static void SetAppVersion(std::string v) { state().app_version = std::move(v); }
  static void SetPersistentDataPath(std::string p) { state().data_path = std::move(p); }
  static void Reset() { state() = State{}; }

  // Language code from a POSIX locale string ("ja_JP.UTF-8" -> "ja"); "en" when unusable.
  static std::string LanguageFromLocale(const std::string& locale);

 private:
  struct State {
    std::string language = "en";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int screen_width = 540;
    int screen_height = 960;
    int shader_level = 30;
    std::string app_version = "1.0.0";
    std::string data_path = ".";
  };
  // Kept in the current context.
  static State& state() { return Context::Current().Slot<State>(); }
};

}  // namespace engine

// Load by path: assets are found under one root by the path without its extension
// ("kfpj/Export/assets/g_1_walk_run_kfa" -> <root>/kfpj/Export/assets/g_1_walk_run_kfa.kfa).
// A loader is registered per type and file extension. Loaded assets are shared; a missing
// resource, or one of another type, is absent (logged once per path).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class World;

class Resources {
 public:
  // Folder the paths are relative to; usually build/assets.
  static void SetRoot(std::string root);
  static const std::string& root();

  template <class T>
  static void RegisterLoader(std::string extension,
                             std::function<std::shared_ptr<T>(const std::string& file)> load) {
    AddLoader(typeid(T), std::move(extension),
              [load = std::move(load)](const std::string& f) -> std::shared_ptr<void> {
                return load(f);
              });
  }

  // An asset made in code, found by path like a loaded one.
  template <class T>
  static void Add(std::string path, std::shared_ptr<T> asset) {
    AddAsset(typeid(T), std::move(path), std::move(asset));
  }

  // The asset, or absent.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadAs(typeid(T), path));
  }
  // Like Load, but a path with no file of that type is absent without a log line: for a
  // lookup that has a fallback (a language variant of an asset). A file that fails to load,
  // or an asset of another type, is still logged.
  template <class T>
  static std::shared_ptr<T> LoadIfPresent(std::string_view path) {
    return std::static_pointer_cast<T>(LoadAs(typeid(T), path, /*quiet_when_missing=*/true));
  }

  // Releases loaded assets that nothing outside the cache refers to; returns how many.
  static int UnloadUnusedAssets();
  static int loadedCount();
  // Forgets loaders, assets and logged paths (a new process).
  static void Reset();

 private:
  static void AddLoader(std::type_index type, std::string extension,
                        std::function<std::shared_ptr<void>(const std::string&)> load);
  static void AddAsset(std::type_index type, std::string path, std::shared_ptr<void> asset);
  static std::shared_ptr<void> LoadAs(std::type_index type, std::string_view path,
                                      bool quiet_when_missing = false);
};

// Screen templates: builder functions by path that create an object tree and return its root.
using TemplateBuilder = std::function<GameObject*(World&)>;

class Templates {
 public:
  static void Register(std::string path, TemplateBuilder builder);
  static bool Has(std::string_view path);
  // Builds the template in the world inside one build scope, so every Awake and OnEnable of
  // the new objects has run when it returns. nullptr (logged) when there is no such template.
  static GameObject* Instantiate(std::string_view path, World& world);
  static void Reset();
};

}  // namespace engine

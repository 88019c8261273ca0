/*
 * Keeps shared assets and template builders in one State, reached through the current Context. The
 * typed calls of the header arrive here as a type_index and a shared_ptr<void>; LoadAs answers
 * from the cache, or else tries the loaders of that type in registration order and caches what one
 * of them returns. A loader must therefore be registered before the first load that needs it.
 * Assets and templates share one set of logged paths.
 */
#include "engine/resources/resources.h"

#include <filesystem>
#include <map>
#include <set>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct Loader {
  std::type_index type;
  std::string extension;
  std::function<std::shared_ptr<void>(const std::string&)> load;
};

struct Cached {
  std::type_index type;
  std::shared_ptr<void> asset;
  // Set for assets from AddAsset. UnloadUnusedAssets passes over them even when only the cache
  // holds them, as a later load might find no file to bring them back.
  bool made_in_code;
};

struct State {
  std::string root = ".";
  std::vector<Loader> loaders;
  std::map<std::string, Cached, std::less<>> cache;
  std::set<std::string, std::less<>> logged;
  std::map<std::string, TemplateBuilder, std::less<>> templates;
};

State& S() {
  return Context::Current().Slot<State>();
}

// Keyed by path alone, not by message: once a path was reported as not found, a later failure to
// load it stays silent until Reset.
void LogOnce(std::string_view path, const std::string& line) {
  auto& logged = S().logged;
  if (logged.find(path) != logged.end()) return;
  logged.emplace(path);
  Log::Warning(line);
}

// Paths come from scene data; keep them inside the root.
bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::filesystem::path p{std::string(path)};
  // Compares whole components, so "a/../b" is refused while "a..b" passes.
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

void Resources::SetRoot(std::string root) {
  S().root = std::move(root);
}
const std::string& Resources::root() {
  return S().root;
}

void Resources::AddLoader(std::type_index type, std::string extension,
                          std::function<std::shared_ptr<void>(const std::string&)> load) {
  S().loaders.push_back({type, std::move(extension), std::move(load)});
}

void Resources::AddAsset(std::type_index type, std::string path, std::shared_ptr<void> asset) {
  S().cache.insert_or_assign(std::move(path), Cached{type, std::move(asset), true});
}

std::shared_ptr<void> Resources::LoadAs(std::type_index type, std::string_view path,
                                        bool quiet_when_missing) {
  State& s = S();
  // The key holds no type, so one path names one asset. This lookup precedes the path check, so an
  // asset added in code is found under any path.
  if (auto it = s.cache.find(path); it != s.cache.end()) {
    if (it->second.type == type) return it->second.asset;
    LogOnce(path, "resources: " + std::string(path) + " is of another type");
    return nullptr;
  }
  if (!IsSafeRelative(path)) {
    LogOnce(path, "resources: refusing path " + std::string(path));
    return nullptr;
  }
  for (auto& loader : s.loaders) {
    if (loader.type != type) continue;
    std::string file = s.root + "/" + std::string(path) + "." + loader.extension;
    std::error_code ec;
    // With ec, a file system error counts as no file instead of throwing, and the next loader of
    // the type gets its turn. A file that exists but fails to load ends the search, and nothing is
    // cached, so the next call tries again.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::shared_ptr<void> asset = loader.load(file);
    if (!asset) {
      LogOnce(path, "resources: " + file + " could not be loaded");
      return nullptr;
    }
    s.cache.insert_or_assign(std::string(path), Cached{type, asset, false});
    return asset;
  }
  if (!quiet_when_missing) LogOnce(path, "resources: not found: " + std::string(path));
  return nullptr;
}

int Resources::UnloadUnusedAssets() {
  int n = 0;
  auto& cache = S().cache;
  // Releasing an asset may leave another one (that only it held) unused: pass again until a
  // pass releases nothing.
  for (bool released = true; released;) {
    released = false;
    for (auto it = cache.begin(); it != cache.end();) {
      // A count of 1 is the cache's own reference. If asset b holds asset a, the first pass keeps
      // a (count 2) and erases b, the second erases a, the third releases nothing, and the result
      // is 2.
      if (!it->second.made_in_code && it->second.asset.use_count() == 1) {
        it = cache.erase(it);
        ++n;
        released = true;
      } else {
        ++it;
      }
    }
  }
  return n;
}

int Resources::loadedCount() {
  return static_cast<int>(S().cache.size());
}

void Resources::Reset() {
  State& s = S();
  // Copied first because s refers to the state overwritten next; the root survives, while
  // templates are dropped along with loaders and assets.
  std::string root = s.root;
  s = State{};
  s.root = root;
}

void Templates::Register(std::string path, TemplateBuilder builder) {
  S().templates.insert_or_assign(std::move(path), std::move(builder));
}

bool Templates::Has(std::string_view path) {
  return S().templates.find(path) != S().templates.end();
}

GameObject* Templates::Instantiate(std::string_view path, World& world) {
  auto it = S().templates.find(path);
  if (it == S().templates.end()) {
    LogOnce(path, "resources: no screen template " + std::string(path));
    return nullptr;
  }
  // Without the copy, registering this same path again would replace the function while it runs.
  TemplateBuilder builder = it->second;  // a builder may register more templates
  World::BuildScope scope(world);
  return builder(world);
}

void Templates::Reset() {
  S().templates.clear();
}

}  // namespace engine

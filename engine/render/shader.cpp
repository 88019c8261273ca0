/*
 * Keeps the shaders of the current engine context in a map by name, and holds the map's mutex
 * during each lookup, registration and clearing.
 */
#include "engine/render/shader.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/core/context.h"

namespace engine {
namespace {

struct Registry {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
};

Registry& registry() {
  return Context::Current().Slot<Registry>();
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.shaders.find(name);
  // The pointer is copied under the lock, so the caller's shader stays alive if it is later
  // replaced or cleared.
  return it == r.shaders.end() ? nullptr : it->second;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
  if (!shader) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.shaders[shader->name()] = std::move(shader);
}

void Shader::ClearRegistry() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.shaders.clear();
}

}  // namespace engine

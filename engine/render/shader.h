// Shaders by name. Backends register the programs they provide; lookups by name find them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Shader {
 public:
  explicit Shader(std::string name) : name_(std::move(name)) {}
  virtual ~Shader() = default;
  const std::string& name() const { return name_; }

  // The registered shader of that exact name; absent when none is registered.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Registers (or replaces) a shader under its name.
  static void Register(std::shared_ptr<Shader> shader);
  static void ClearRegistry();

 private:
  std::string name_;
};

}  // namespace engine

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
  // Registers (or replaces) a shader under its name. A null shader is ignored.
  static void Register(std::shared_ptr<Shader> shader);
  static void ClearRegistry();

  // Filled in by the render backend (its compiled program); opaque here.
  std::shared_ptr<void> backend;
  // Backend program id; 0 while none is attached.
  int backendId = 0;
  // Draw-queue hint of the shader (lower draws first); stored for the backend.
  int renderQueue = 2000;

 private:
  std::string name_;
};

}  // namespace engine

// The OpenGL 3.3 core renderer: draws every camera of a world into the current context's
// default framebuffer. Meshes and textures are uploaded when their versions change; each
// sub-mesh draws with its material, in index order; renderers come in the render list's
// order (sorting order, then back to front). The area outside every camera's viewport stays
// black (letterbox and pillarbox bars).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_programs.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_list.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;
class World;
struct GlMesh;
struct GlTexture;

class GlRenderer : public RenderBackend {
 public:
  GlRenderer();
  // Needs the context current; releases every GL object it made.
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Loads the GL functions and builds the programs in the current context, and registers the
  // shaders by name. False, with one logged error, when the context cannot serve.
  bool Init(gl::GetProcAddressFn get_proc);
  bool ready() const { return ready_; }
  // Draws one triangle out of sight and waits for it, so the driver has set up its drawing
  // state (hosts do it at start, where the driver's own allocations are expected).
  void WarmUp();
  // Registers the built shaders (by name) in the current engine context, as Init did in the
  // context current then: a renderer that serves one context after another.
  void RegisterShaders() { programs_.RegisterShaders(); }
  // "4.5 (Core Profile) Mesa ..." and the like; empty before Init.
  const std::string& glVersion() const { return version_; }

  // Draws the world into a framebuffer of width x height pixels (the screen size cameras
  // measure their viewports against should be the same).
  void Render(const World& world, int width, int height);
  // The same at the screen size of the device queries.
  void Render(World& world) override;
  // Called by Render after the cameras and debug lines, before the frame's overlay labels are
  // used up, with the framebuffer size: where a host draws the labels.
  void SetOverlay(std::function<void(int width, int height)> overlay) {
    overlay_ = std::move(overlay);
  }
  // Draws another world's cameras over what is drawn (no full clear): overlays.
  void DrawOver(const World& world);
  // The pixels of the bound framebuffer (a render target, or the back buffer) as RGBA, row 0
  // at the top, alpha opaque. Call after Render and before the buffers are swapped.
  std::vector<std::uint8_t> ReadPixels(int width, int height) const;

  // Counters for tests and benchmarks: buffer uploads (one per array sent), texture uploads
  // and draw calls since Init.
  std::uint64_t bufferUploads() const { return buffer_uploads_; }
  std::uint64_t textureUploads() const { return texture_uploads_; }
  std::uint64_t drawCalls() const { return draw_calls_; }

 private:
  void DrawPass(const CameraPass& pass);
  void DrawPassOf(const RenderList& list, const CameraPass& pass);
  void DrawItem(const RenderItem& item, const Matrix4x4& view_proj);
  void DrawDebugLines(const World& world);
  GlMesh& Upload(const Mesh& mesh);
  // Binds the texture (uploading it when it changed), or the white one when it has no pixels.
  // True when the bound texture holds coverage only.
  bool Bind(const Texture* texture);
  void UseProgram(const GlProgram& p, const Material& m, const Matrix4x4& mvp,
                  const Color& tint = Color::White(), bool coverage = false);
  void SetBlend(int alphaOp);

  bool ready_ = false;
  std::string version_;
  // Alive while this renderer's context objects are; GL objects of a dead renderer are never
  // touched.
  std::shared_ptr<int> context_token_;
  GlProgramSet programs_;
  RenderList list_;
  RenderList overlay_list_;
  std::function<void(int, int)> overlay_;
  GLuint white_texture_ = 0;
  GLuint line_vao_ = 0;
  GLuint line_vbo_ = 0;
  int current_blend_ = -1;
  std::vector<std::uint8_t> scratch_pixels_;  // a band of rows being uploaded
  std::vector<unsigned int> scratch_indices_;
  std::vector<float> scratch_lines_;
  std::vector<std::string> warned_shaders_;
  std::uint64_t buffer_uploads_ = 0;
  std::uint64_t texture_uploads_ = 0;
  std::uint64_t draw_calls_ = 0;
};

}  // namespace engine

/*
 * Draws a world with OpenGL, camera by camera. Render builds the render list, clears the frame,
 * draws each camera's items, then the debug lines and the overlay; for each item, Upload and Bind
 * bring mesh and texture up to date on the GPU before UseProgram sets the uniforms and the
 * blending. The GL objects hang on the backend slot of the mesh or texture and remember the
 * version last sent, so unchanged data is not sent again. They also hold a weak reference to the
 * renderer's context token, which tells whether they still belong to it. Until Init succeeds,
 * drawing does nothing.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gui.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

// The values are the layout locations in the vertex source, and the same numbers serve as slots in
// GlMesh's buffers, versions and has arrays.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kUv2 = 2, kColor = 3 };

// The GL side of a mesh: one buffer per vertex array, one index buffer of every sub-mesh,
// and the versions last uploaded.
struct GlMesh {
  // Expires with the renderer that made these objects; a mesh that outlives it must not delete
  // names in a context that may be gone.
  std::weak_ptr<int> context;
  GLuint vao = 0;
  GLuint buffers[4] = {};
  GLuint indices = 0;
  // Bytes allocated per buffer: slots 0 to 3 are the vertex arrays, 4 the indices. The versions
  // below use the same slots and start at ~0, so that any other version counts as changed on the
  // first upload.
  std::size_t capacity[5] = {};
  std::uint64_t versions[5] = {~0ull, ~0ull, ~0ull, ~0ull, ~0ull};
  bool has[4] = {};
  std::vector<std::pair<int, int>> submeshes;  // first index, index count
  ~GlMesh() {
    if (context.expired() || !gl::loaded()) return;
    gl::DeleteBuffers(4, buffers);
    gl::DeleteBuffers(1, &indices);
    gl::DeleteVertexArrays(1, &vao);
  }
};

struct GlTexture {
  std::weak_ptr<int> context;
  GLuint id = 0;
  std::uint64_t version = 0;
  ~GlTexture() {
    if (!context.expired() && gl::loaded()) gl::DeleteTextures(1, &id);
  }
};

namespace {

// Sends one array; grows the buffer when it no longer fits.
void SendBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes,
                std::size_t& capacity) {
  gl::BindBuffer(target, buffer);
  // Capacity never shrinks: after 1200 bytes, sending 600 overwrites the start in place, while
  // 2400 allocates anew. New storage keeps the buffer's name, so attribute pointers set earlier
  // still hold.
  if (bytes > capacity) {
    gl::BufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    capacity = bytes;
  } else if (bytes > 0) {
    gl::BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  }
}

GLint PixelCoord(float v) {
  return static_cast<GLint>(std::lround(v));
}

}  // namespace

GlRenderer::GlRenderer() : context_token_(std::make_shared<int>(0)) {}

GlRenderer::~GlRenderer() {
  // Comes first, so that meshes and textures outliving the renderer see an expired token and leave
  // their GL names alone.
  context_token_.reset();
  if (!ready_) return;
  gl::DeleteTextures(1, &white_texture_);
  gl::DeleteBuffers(1, &line_vbo_);
  gl::DeleteVertexArrays(1, &line_vao_);
}

bool GlRenderer::Init(gl::GetProcAddressFn get_proc) {
  std::string missing;
  if (!gl::Load(get_proc, &missing)) {
    Log::Error("render: the OpenGL context lacks " + missing + "; nothing is drawn");
    return false;
  }
  const char* v = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  version_ = v ? v : "";
  std::string error;
  if (!programs_.Build(&error)) {
    Log::Error("render: cannot build shader " + error);
    return false;
  }
  programs_.RegisterShaders();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &white_texture_);
  gl::BindTexture(GL_TEXTURE_2D, white_texture_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::GenVertexArrays(1, &line_vao_);
  gl::GenBuffers(1, &line_vbo_);
  ready_ = true;
  return true;
}

// Runs one small draw, a clear and a Finish, so that work a driver puts off until first use is
// done here. It overwrites the bound framebuffer, so call it only where the picture does not
// matter.
void GlRenderer::WarmUp() {
  if (!ready_) return;
  // Three vertices of seven floats, x y z r g b a: 28 bytes apart, the colour 12 bytes in.
  // DrawDebugLines uses the same layout.
  const float tri[21] = {0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0};
  gl::BindVertexArray(line_vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, line_vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STREAM_DRAW);
  gl::EnableVertexAttribArray(kPosition);
  gl::VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
  gl::EnableVertexAttribArray(kColor);
  gl::VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, white_texture_);
  Material plain;
  Matrix4x4 offscreen;  // identity: the triangle covers part of whatever is bound
  UseProgram(programs_.fallback(), plain, offscreen);
  gl::Viewport(0, 0, 1, 1);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::Finish();
  gl::BindVertexArray(0);
  current_blend_ = -1;
}

void GlRenderer::SetBlend(int alphaOp) {
  // Draws that share a blend skip the GL calls. That holds only while blend state is changed here
  // alone, so Render sets -1, which matches no op, to start each frame afresh.
  if (alphaOp == current_blend_) return;
  current_blend_ = alphaOp;
  switch (static_cast<GlBlendOp>(alphaOp)) {
    case GlBlendOp::Mul:
      // Gives dst * src, the shader having already faded src to white by its alpha. Mul, Add and
      // Sub all leave the frame's alpha as it is: source factor 0, destination factor 1.
      gl::BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
      gl::BlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
      break;
    case GlBlendOp::Add:
      gl::BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case GlBlendOp::Sub:
      // Reverse subtract gives dst - src * a: a frame value of 0.8 and a colour of 0.5 at alpha
      // 0.4 leave 0.6. Alpha keeps the plain add.
      gl::BlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    default:  // Non and Mix: ordinary alpha blending
      gl::BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
}

GlMesh& GlRenderer::Upload(const Mesh& mesh) {
  auto* m = static_cast<GlMesh*>(mesh.backend.get());
  // Either no objects yet or another renderer's: vertex arrays are not shared between contexts, so
  // a new set is made.
  if (!m || m->context.lock() != context_token_) {
    auto fresh = std::make_shared<GlMesh>();
    fresh->context = context_token_;
    gl::GenVertexArrays(1, &fresh->vao);
    gl::GenBuffers(4, fresh->buffers);
    gl::GenBuffers(1, &fresh->indices);
    // The backend slot is the renderer's to fill, even on a mesh it only reads.
    const_cast<Mesh&>(mesh).backend = fresh;
    m = fresh.get();
  }
  gl::BindVertexArray(m->vao);
  auto send = [&](int slot, std::uint64_t version, const void* data, std::size_t bytes, GLint size,
                  Attribute attr) {
    m->has[slot] = bytes > 0;
    if (m->versions[slot] != version) {
      m->versions[slot] = version;
      if (bytes > 0) {
        SendBuffer(GL_ARRAY_BUFFER, m->buffers[slot], data, bytes, m->capacity[slot]);
        // The vertex array object records the buffer bound at this moment along with the format,
        // so this has to follow SendBuffer; later draws get both back from BindVertexArray.
        gl::VertexAttribPointer(attr, size, GL_FLOAT, GL_FALSE, 0, nullptr);
        ++buffer_uploads_;
      }
    }
    if (m->has[slot])
      gl::EnableVertexAttribArray(attr);
    else
      gl::DisableVertexAttribArray(attr);
  };
  send(0, mesh.verticesVersion(), mesh.vertices().data(), mesh.vertices().size() * 12, 3,
       kPosition);
  send(1, mesh.uvVersion(), mesh.uv().data(), mesh.uv().size() * 8, 2, kUv);
  send(2, mesh.uv2Version(), mesh.uv2().data(), mesh.uv2().size() * 8, 2, kUv2);
  send(3, mesh.colorsVersion(), mesh.colors().data(), mesh.colors().size() * 16, 4, kColor);
  if (m->versions[4] != mesh.trianglesVersion()) {
    m->versions[4] = mesh.trianglesVersion();
    // All sub-meshes share one index buffer, end to end: with 6 and 12 indices they are recorded
    // as (0, 6) and (6, 12).
    scratch_indices_.clear();
    m->submeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const std::vector<int>& tris = mesh.GetTriangles(s);
      m->submeshes.emplace_back(static_cast<int>(scratch_indices_.size()),
                                static_cast<int>(tris.size()));
      scratch_indices_.insert(scratch_indices_.end(), tris.begin(), tris.end());
    }
    SendBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indices, scratch_indices_.data(),
               scratch_indices_.size() * sizeof(unsigned int), m->capacity[4]);
    ++buffer_uploads_;
  }
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indices);
  return *m;
}

// Binds to the active texture unit and returns whether the shader must read the texture as
// coverage, which the caller passes on to UseProgram. A null texture, or one whose pixels cannot
// be had, becomes the white texel.
bool GlRenderer::Bind(const Texture* texture) {
  // A texture whose pixels wait for their first use is decoded now.
  if (!texture || !const_cast<Texture*>(texture)->EnsurePixels()) {
    gl::BindTexture(GL_TEXTURE_2D, white_texture_);
    return false;
  }
  const bool coverage = texture->format == TextureFormat::kCoverage8;
  auto* t = static_cast<GlTexture*>(texture->backend.get());
  if (!t || t->context.lock() != context_token_) {
    auto fresh = std::make_shared<GlTexture>();
    fresh->context = context_token_;
    gl::GenTextures(1, &fresh->id);
    const_cast<Texture*>(texture)->backend = fresh;
    t = fresh.get();
  }
  gl::BindTexture(GL_TEXTURE_2D, t->id);
  if (t->version != texture->version) {
    t->version = texture->version;
    const GLenum layout = coverage ? GL_RED : GL_RGBA;
    // Rows are packed without padding; at GL's default alignment of 4, a coverage row of 5 bytes
    // would be read as 8.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture->width, texture->height,
                   0, layout, GL_UNSIGNED_BYTE, nullptr);
    // Rows go bottom-up so that v = 0 is the bottom of the picture: sent in bands of rows
    // turned over, so the copy never holds more than a band of a large picture.
    const std::size_t row =
        static_cast<std::size_t>(texture->width) * Texture::BytesPerPixel(texture->format);
    constexpr std::size_t kBandBytes = std::size_t{1} << 18;
    // A row of 4096 bytes gives bands of 64 rows; one longer than 256 KiB still gets a band of one
    // row.
    const int band = static_cast<int>(std::max<std::size_t>(1, kBandBytes / row));
    scratch_pixels_.resize(row * static_cast<std::size_t>(std::min(band, texture->height)));
    // With 100 rows in bands of 64, the first pass sends source rows 99 down to 36 as GL rows 0 to
    // 63, the second 35 down to 0 as 64 to 99.
    for (int gl_y = 0; gl_y < texture->height; gl_y += band) {
      const int rows = std::min(band, texture->height - gl_y);
      for (int r = 0; r < rows; ++r)
        std::memcpy(
            scratch_pixels_.data() + row * r,
            texture->data() + row * static_cast<std::size_t>(texture->height - 1 - gl_y - r), row);
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, gl_y, texture->width, rows, layout, GL_UNSIGNED_BYTE,
                        scratch_pixels_.data());
    }
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and not sample its pixels.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++texture_uploads_;
  }
  return coverage;
}

void GlRenderer::UseProgram(const GlProgram& p, const Material& m, const Matrix4x4& mvp,
                            const Color& tint, bool coverage) {
  gl::UseProgram(p.id);
  gl::UniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.m.data());
  gl::Uniform1i(p.texture, 0);
  gl::Uniform4f(p.materialColor, m.color.r, m.color.g, m.color.b, m.color.a);
  const Color& amb = RenderSettings::ambientLight();
  gl::Uniform4f(p.ambient, amb.r, amb.g, amb.b, amb.a);
  gl::Uniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
  gl::Uniform1i(p.coverage, coverage ? 1 : 0);
  SetBlend(p.variant.alphaOp);
}

void GlRenderer::DrawItem(const RenderItem& item, const Matrix4x4& view_proj) {
  const Mesh& mesh = *item.mesh;
  const auto& materials = item.renderer->sharedMaterials();
  Matrix4x4 mvp = view_proj * item.renderer->transform().localToWorldMatrix();
  GlMesh& m = Upload(mesh);
  // Arrays a mesh leaves empty read as uv 0, opacity 1 from the second set, colour white.
  if (!m.has[1]) gl::VertexAttrib4f(kUv, 0, 0, 0, 1);
  // These current values belong to the context, not to the vertex array, so they are set again for
  // each item. Here y is 1 because the blended colour ops multiply alpha by it; 0 would hide the
  // picture.
  if (!m.has[2]) gl::VertexAttrib4f(kUv2, 0, 1, 0, 1);
  if (!m.has[3]) gl::VertexAttrib4f(kColor, 1, 1, 1, 1);
  // Sub-mesh i is drawn with material i; extras on either side are left out.
  std::size_t n = std::min(materials.size(), m.submeshes.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Material* mat = materials[i].get();
    auto [first, count] = m.submeshes[i];
    if (!mat || count == 0) continue;
    const GlProgram* p = programs_.Find(mat->shader.get());
    if (!p) {
      p = &programs_.fallback();
      std::string_view name = mat->shader ? std::string_view(mat->shader->name()) : "(none)";
      if (std::find(warned_shaders_.begin(), warned_shaders_.end(), name) ==
          warned_shaders_.end()) {
        Log::Warning("render: no program for shader \"" + std::string(name) +
                     "\"; drawn as UI/Default");
        warned_shaders_.emplace_back(name);
      }
    }
    gl::ActiveTexture(GL_TEXTURE0);
    const bool coverage = Bind(mat->mainTexture.get());
    UseProgram(*p, *mat, mvp, item.renderer->tint, coverage);
    // With an index buffer bound, the last argument is a byte offset into it: first index 6 is
    // passed as 24.
    gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * 4));
    ++draw_calls_;
  }
}

void GlRenderer::DrawPass(const CameraPass& pass) {
  DrawPassOf(list_, pass);
}

void GlRenderer::DrawPassOf(const RenderList& list, const CameraPass& pass) {
  const Camera& cam = *pass.camera;
  // Edges are rounded before they are subtracted, so that neighbouring cameras neither overlap nor
  // leave a gap: a rect from 100.4 to 200.6 runs from 100 to 201, and one that starts at 200.6
  // begins at 201.
  GLint x = PixelCoord(pass.pixelRect.x), y = PixelCoord(pass.pixelRect.y);
  GLint w = PixelCoord(pass.pixelRect.xMax()) - x, h = PixelCoord(pass.pixelRect.yMax()) - y;
  if (w <= 0 || h <= 0) return;
  gl::Viewport(x, y, w, h);
  gl::Scissor(x, y, w, h);
  // A clear ignores the viewport and obeys only the scissor; without this, one camera's clear
  // would wipe the whole frame.
  gl::Enable(GL_SCISSOR_TEST);
  if (cam.clearFlags == CameraClearFlags::SolidColor ||
      cam.clearFlags == CameraClearFlags::Skybox) {
    const Color& c = cam.backgroundColor;
    gl::ClearColor(c.r, c.g, c.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClearFlags::Depth) {
    gl::Clear(GL_DEPTH_BUFFER_BIT);
  }
  Matrix4x4 view_proj = cam.projectionMatrix() * cam.worldToCameraMatrix();
  for (const RenderItem& item : list.items(pass)) DrawItem(item, view_proj);
}

void GlRenderer::DrawDebugLines(const World& world) {
  auto lines = DebugDraw::lines();
  Camera* cam = Camera::main(world);
  // Without a main camera nothing is drawn, though Render still lets the lines run out.
  if (lines.empty() || !cam) return;
  scratch_lines_.clear();
  for (const DebugLine& l : lines) {
    for (Vector3 p : {l.from, l.to}) {
      scratch_lines_.insert(scratch_lines_.end(),
                            {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
  }
  Rect r = cam->pixelRect();
  GLint x = PixelCoord(r.x), y = PixelCoord(r.y);
  gl::Viewport(x, y, PixelCoord(r.xMax()) - x, PixelCoord(r.yMax()) - y);
  gl::Scissor(x, y, PixelCoord(r.xMax()) - x, PixelCoord(r.yMax()) - y);
  gl::BindVertexArray(line_vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, line_vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_lines_.size() * 4),
                 scratch_lines_.data(), GL_STREAM_DRAW);
  gl::EnableVertexAttribArray(kPosition);
  gl::VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
  gl::EnableVertexAttribArray(kColor);
  gl::VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
  gl::DisableVertexAttribArray(kUv);
  gl::DisableVertexAttribArray(kUv2);
  gl::VertexAttrib4f(kUv, 0, 0, 0, 1);
  gl::VertexAttrib4f(kUv2, 0, 1, 0, 1);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, white_texture_);
  Material plain;
  UseProgram(programs_.fallback(), plain, cam->projectionMatrix() * cam->worldToCameraMatrix());
  // Seven floats a vertex, two vertices a line: 3 lines make 42 floats, so 6 vertices.
  gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(scratch_lines_.size() / 7));
  ++draw_calls_;
}

void GlRenderer::Render(const World& world, int width, int height) {
  if (!ready_) return;
  list_.Build(world);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  current_blend_ = -1;
  // DrawOver leaves the scissor test on with its last camera's rectangle, and the clear below has
  // to reach the whole frame.
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, width, height);
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraPass& pass : list_.passes()) DrawPass(pass);
  DrawDebugLines(world);
  // The overlay shows the labels of the last OnGUI pass; then they are used up.
  if (overlay_) overlay_(width, height);
  // Must follow DrawDebugLines, so that a line of duration 0 is drawn once before it is dropped.
  DebugDraw::FrameRendered(Time::time());
  GUI::BeginFrame();
  gl::Disable(GL_SCISSOR_TEST);
  gl::BindVertexArray(0);
}

// Does not set up depth test, culling or blending itself but takes them as Render left them, so it
// belongs after a Render.
void GlRenderer::DrawOver(const World& world) {
  if (!ready_) return;
  overlay_list_.Build(world);
  for (const CameraPass& pass : overlay_list_.passes()) {
    // Draws into what is there: only the camera's own clear applies.
    DrawPassOf(overlay_list_, pass);
  }
}

void GlRenderer::Render(World& world) {
  Render(world, Device::screenWidth(), Device::screenHeight());
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<std::uint8_t> out;
  if (!ready_ || width <= 0 || height <= 0) return out;
  std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> raw(row * height);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  GLint fbo = 0;
  gl::GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &fbo);
  // A bound framebuffer object is read from its colour attachment, the window from its back
  // buffer, whose contents are undefined once the buffers are swapped.
  gl::ReadBuffer(fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  out.resize(raw.size());
  for (int y = 0; y < height; ++y) {
    // GL returns the bottom row first, so the rows are turned over to put the top one first; alpha
    // is then forced to 255, whatever blending left there.
    std::memcpy(out.data() + row * y, raw.data() + row * (height - 1 - y), row);
    for (int x = 0; x < width; ++x) out[row * y + static_cast<std::size_t>(x) * 4 + 3] = 255;
  }
  return out;
}

}  // namespace engine

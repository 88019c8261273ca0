// A small offscreen scene for the rendering tests: one orthographic camera showing the
// square -1..1 on a 64 x 64 screen, and quads with a material of a given shader.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/host/offscreen_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"

namespace engine::gltest {

// One offscreen context for the whole test program. Never destroyed: its objects must not
// outlive the engine's registries during static destruction.
inline OffscreenRenderer* SharedRenderer() {
  static OffscreenRenderer* r = OffscreenRenderer::Create().release();
  return r;
}

inline std::shared_ptr<Texture> SolidTexture(Color c, int size = 4) {
  auto t = std::make_shared<Texture>("solid", size, size);
  for (std::size_t i = 0; i < t->pixels.size(); i += 4) {
    t->pixels[i] = static_cast<std::uint8_t>(std::lround(c.r * 255));
    t->pixels[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
    t->pixels[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
    t->pixels[i + 3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
  }
  return t;
}

class GlSceneTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  void SetUp() override {
    renderer = SharedRenderer();
    if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL)";
    Device::SetScreenSize(kSize, kSize);
    GameObject* obj = world.CreateObject("Main Camera");
    obj->transform().localPosition = {0, 0, -10};
    camera = obj->AddComponent<Camera>();
    camera->orthographicSize = 1;
    camera->backgroundColor = background;
  }
  void TearDown() override { Device::SetScreenSize(540, 960); }

  // A quad from (x0, y0) to (x1, y1) in world units with one vertex colour and second uv.
  MeshRenderer* Quad(const std::string& shader, std::shared_ptr<Texture> tex, Color vertex,
                     float opacity = 1, float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1) {
    GameObject* obj = world.CreateObject("quad");
    auto mesh = std::make_shared<Mesh>("quad");
    std::vector<Vector3> v = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
    std::vector<Vector2> uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<Vector2> uv2(4, Vector2{0, opacity});
    std::vector<Color> col(4, vertex);
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetUV2(uv2);
    mesh->SetColors(col);
    mesh->SetSubMeshCount(1);
    std::vector<int> tris = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(tris, 0);
    obj->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = obj->AddComponent<MeshRenderer>();
    auto s = Shader::Find(shader);
    EXPECT_TRUE(s) << shader;
    r->SetSharedMaterial(std::make_shared<Material>(s, std::move(tex)));
    return r;
  }

  void Draw() {
    renderer->Render(world);
    pixels = renderer->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
  }
  // The pixel at x, y with y counted from the bottom, as 0..1 floats.
  Color At(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(kSize - 1 - y) * kSize + x) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f,
            pixels[i + 3] / 255.0f};
  }

  OffscreenRenderer* renderer = nullptr;
  World world;
  Camera* camera = nullptr;
  Color background{0.2f, 0.4f, 0.6f, 1};
  std::vector<std::uint8_t> pixels;
};

inline ::testing::AssertionResult Near(Color got, Color want, float tol = 2.5f / 255) {
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
      std::fabs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
         << want.g << ", " << want.b << ")";
}

}  // namespace engine::gltest

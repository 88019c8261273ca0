// Every form's first idle pose rendered offscreen through kfview's scene, under one fixed
// camera, so sizes compare: the thirteen forms look different and the later ones are larger.
#include <gtest/gtest.h>

#include <cstdlib>

#include "anim/io/kfa_loader.h"
#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/host/files.h"
#include "engine/host/offscreen_renderer.h"
#include "engine/render/render_backend.h"
#include "tools/kfview/kfview_scene.h"

namespace {

constexpr int kSize = 360;                                // screen pixels, square
const engine::Color kBackground{0.25f, 0.25f, 0.25f, 1};  // 0x40 grey

struct Shot {
  std::vector<std::uint8_t> pixels;
  int covered = 0;  // pixels that are not background
};

Shot Render(engine::OffscreenRenderer& renderer, int form) {
  std::string file = std::string(ARTGEN_ASSET_DIR) + "/kfpj/Export/assets/g_" +
                     std::to_string(form) + "_stay_1_run_kfa.kfa";
  auto asset = LoadKfaAsset(file);
  EXPECT_TRUE(asset) << file;
  Shot shot;
  if (!asset) return shot;
  engine::World world;
  engine::World::SetCurrent(&world);
  KfViewScene scene = BuildKfViewScene(world, asset, kBackground, false);
  scene.sprite->Pause();
  scene.sprite->_animeFrame = 0;
  scene.sprite->UpdateVertex();
  // One camera for every form: a unit is a pixel, the origin in the middle.
  scene.camera->orthographicSize = kSize / 2.0f;
  scene.camera->transform().localPosition = {0, 0, -100};
  engine::RenderFrameHooks hooks(nullptr);
  world.SetHooks(&hooks);
  world.RunFrame(0);
  renderer.Render(world);
  shot.pixels = renderer.ReadPixels();
  world.SetHooks(nullptr);
  engine::World::SetCurrent(nullptr);
  for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4)
    shot.covered += std::abs(shot.pixels[i] - 0x40) + std::abs(shot.pixels[i + 1] - 0x40) +
                        std::abs(shot.pixels[i + 2] - 0x40) >
                    24;
  return shot;
}

// Share of pixels that differ clearly between two shots.
double Difference(const Shot& a, const Shot& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
  int differ = 0;
  for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    int d = std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
            std::abs(a.pixels[i + 2] - b.pixels[i + 2]);
    differ += d > 48;
  }
  return differ / static_cast<double>(a.pixels.size() / 4);
}

TEST(FormRender, ThirteenFormsDifferAndGrow) {
  engine::Device::SetScreenSize(kSize, kSize);
  engine::Application::SetPlaying(true);
  auto renderer = engine::OffscreenRenderer::Create();
  ASSERT_TRUE(renderer) << "no OpenGL context for the offscreen renderer";
  std::vector<Shot> shots;
  for (int n = 1; n <= 13; ++n) shots.push_back(Render(*renderer, n));
  // The camera is fixed, so a creature must sit inside the screen with room to spare.
  for (int n = 1; n <= 13; ++n) {
    EXPECT_GT(shots[n - 1].covered, kSize * kSize / 40) << "form " << n << " barely shows";
    EXPECT_LT(shots[n - 1].covered, kSize * kSize * 7 / 10) << "form " << n << " fills the view";
  }
  for (int n = 2; n <= 13; ++n)
    EXPECT_GT(shots[n - 1].covered, shots[0].covered * 1.15)
        << "form " << n << " covers " << shots[n - 1].covered << " pixels, form 1 "
        << shots[0].covered;
  // Later forms grow on the whole: the last three cover much more than the first three.
  EXPECT_GT(shots[10].covered + shots[11].covered + shots[12].covered,
            2 * (shots[0].covered + shots[1].covered + shots[2].covered));
  for (int a = 1; a <= 13; ++a)
    for (int b = a + 1; b <= 13; ++b)
      EXPECT_GT(Difference(shots[a - 1], shots[b - 1]), 0.03)
          << "forms " << a << " and " << b << " look alike";
  engine::Device::SetScreenSize(540, 960);
}

}  // namespace

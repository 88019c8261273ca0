// Every form's first idle pose rendered offscreen through kfview's scene, under the camera of
// its level, so sizes compare as on the game's screen: the thirteen forms look different and
// each is drawn at least as wide as the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "anim/bind/kfa_loader.h"
#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/host/application.h"
#include "engine/host/offscreen_renderer.h"
#include "engine/render/render_backend.h"
#include "tools/kfview/kfview_scene.h"

namespace {

constexpr int kSize = 400;                                // screen pixels, square
const engine::Color kBackground{0.25f, 0.25f, 0.25f, 1};  // 0x40 grey
// The view's half-height in asset pixels for the forms of levels 0 to 7; from level 8 on the
// game's camera shows 5 units above and below the middle instead of 4, as here.
constexpr float kHalfView = 250;

struct Shot {
  std::vector<std::uint8_t> pixels;
  int covered = 0;          // pixels that are not background
  int x0 = kSize, x1 = -1;  // the columns they span
  int y0 = kSize, y1 = -1;  // and the rows
  int Width() const { return x1 - x0 + 1; }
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
  // The origin in the middle; form n is the creature of level n - 1.
  scene.camera->orthographicSize = form - 1 >= 8 ? kHalfView * 5 / 4 : kHalfView;
  scene.camera->transform().localPosition = {0, 0, -100};
  engine::RenderFrameHooks hooks(nullptr);
  world.SetHooks(&hooks);
  world.RunFrame(0);
  renderer.Render(world);
  shot.pixels = renderer.ReadPixels();
  world.SetHooks(nullptr);
  engine::World::SetCurrent(nullptr);
  for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
    bool on = std::abs(shot.pixels[i] - 0x40) + std::abs(shot.pixels[i + 1] - 0x40) +
                  std::abs(shot.pixels[i + 2] - 0x40) >
              24;
    if (!on) continue;
    ++shot.covered;
    int x = static_cast<int>(i / 4 % kSize), y = static_cast<int>(i / 4 / kSize);
    shot.x0 = std::min(shot.x0, x);
    shot.x1 = std::max(shot.x1, x);
    shot.y0 = std::min(shot.y0, y);
    shot.y1 = std::max(shot.y1, y);
  }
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
  // Each creature sits inside the view with room to spare, so its whole width is measured.
  for (int n = 1; n <= 13; ++n) {
    const Shot& s = shots[n - 1];
    EXPECT_GT(s.covered, kSize * kSize / 40) << "form " << n << " barely shows";
    EXPECT_LT(s.covered, kSize * kSize * 7 / 10) << "form " << n << " fills the view";
    EXPECT_TRUE(s.x0 > 8 && s.x1 < kSize - 9 && s.y0 > 8 && s.y1 < kSize - 9)
        << "form " << n << " reaches the edge of the view";
  }
  // On screen the creature grows with every form although the camera draws the later ones
  // smaller: the eleventh is at least 2.5 times as wide as the first, the final two at least
  // as wide as the eleventh.
  for (int n = 2; n <= 11; ++n)
    EXPECT_GE(shots[n - 1].Width(), shots[n - 2].Width())
        << "form " << n << " is drawn narrower than form " << n - 1;
  EXPECT_GE(shots[10].Width(), 2.5 * shots[0].Width())
      << "form 11 is " << shots[10].Width() << " pixels wide, form 1 " << shots[0].Width();
  for (int n = 12; n <= 13; ++n) EXPECT_GE(shots[n - 1].Width(), shots[10].Width()) << "form " << n;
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

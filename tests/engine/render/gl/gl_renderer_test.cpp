// The OpenGL renderer through the offscreen host: blend maths, draw order, viewports,
// uploads and captures, checked on the pixels read back.
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/host/screen_capture.h"
#include "engine/render/gl/gl_programs.h"
#include "engine/render/render_settings.h"
#include "gl_test_scene.h"

namespace engine::gltest {
namespace {

using GlRendererTest = GlSceneTest;

// Blends straight from a to b: t 0 gives a, t 1 gives b, and red 0.2 to 0.6 at t 0.5 gives 0.4.
// The result's alpha is fixed at 1, which costs nothing here because Near compares red, green and
// blue alone.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
// Keeps an expected channel in the range a pixel can hold: 0.2 - 0.4 would be -0.2, but the frame
// can only show 0.
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Five colour blends times five alpha blends, each with and without the material colour, make the
// 50 names looked up here.
TEST_F(GlRendererTest, EveryShaderIsRegisteredByName) {
  int found = 0;
  for (int c = 0; c < 5; ++c)
    for (int a = 0; a < 5; ++a)
      for (bool m : {false, true}) found += Shader::Find(KfShaderName(c, a, m)) ? 1 : 0;
  EXPECT_EQ(found, 50);
  // Pins the argument order of KfShaderName: colour blend first, then alpha blend, then the
  // material colour suffix. Index 2 stands for Mul and index 3 for Add.
  EXPECT_EQ(KfShaderName(2, 3, true), "Kf/MulColorAddAlphaMulMatCol");
  EXPECT_TRUE(Shader::Find("UI/Default"));
  EXPECT_TRUE(Shader::Find("Text/Default"));
}

// Each colour blend on a known texture and vertex colour, drawn opaque and at half opacity
// (the second uv set's y) over the background with ordinary alpha blending.
TEST_F(GlRendererTest, ColourBlendsGiveTheirColours) {
  // With these two colours and the vertex alpha of 0.5 the blends give, before opacity: Non (0.12,
  // 0.32, 0.08), Mix (0.4, 0.6, 0.3), Mul (0.36, 0.36, 0.14), Add (0.7, 0.8, 0.4) and Sub (0.5, 0,
  // 0). They lie further apart than the tolerance of Near, so a mixed-up blend shows.
  const Color t{0.6f, 0.4f, 0.2f, 1};
  const Color c{0.2f, 0.8f, 0.4f, 0.5f};
  struct Case {
    const char* op;
    Color rgb;  // before opacity
    bool uses_uv2;
  } cases[] = {
      {"Non", {t.r * c.r, t.g * c.g, t.b * c.b}, false},
      {"Mix", Mix(t, c, c.a), true},
      {"Mul", Mix(t, {t.r * c.r, t.g * c.g, t.b * c.b, 1}, c.a), true},
      {"Add", {Clamp01(t.r + c.r * c.a), Clamp01(t.g + c.g * c.a), Clamp01(t.b + c.b * c.a)}, true},
      {"Sub", {Clamp01(t.r - c.r * c.a), Clamp01(t.g - c.g * c.a), Clamp01(t.b - c.b * c.a)}, true},
  };
  for (const Case& k : cases) {
    // Non runs at both opacities too and must give the same pixel each time, since the second uv
    // set does not reach it.
    for (float opacity : {1.0f, 0.5f}) {
      MeshRenderer* q =
          Quad(std::string("Kf/") + k.op + "ColorMixAlpha", SolidTexture(t), c, opacity);
      Draw();
      // Non takes its opacity from the vertex colour's alpha, the blends from uv2.y.
      float a = k.uses_uv2 ? opacity : c.a;
      // The expected pixel is the blend's colour laid over the background. Non at alpha 0.5 over
      // (0.2, 0.4, 0.6) gives (0.16, 0.36, 0.34).
      EXPECT_TRUE(Near(At(32, 32), Mix(background, k.rgb, a))) << k.op << " opacity " << opacity;
      // The quads share one place on the screen, so each must be gone before the next draw or it
      // would show through the half-opaque one that follows.
      world.DestroyImmediate(&q->gameObject());
    }
  }
}

// Each alpha blend of a half-transparent texture over the background.
TEST_F(GlRendererTest, AlphaBlendsMeetTheFrameAsDefined) {
  // The background is (0.2, 0.4, 0.6), so the wanted pixels are (0.5, 0.5, 0.5) for Non and Mix,
  // (0.18, 0.32, 0.42) for Mul, (0.6, 0.7, 0.8) for Add and (0, 0.1, 0.4) for Sub, whose red is
  // held at 0. The texture stores alpha 0.5 as 128 of 255; the tolerance of Near absorbs that
  // rounding.
  const Color s{0.8f, 0.6f, 0.4f, 0.5f};
  const Color& d = background;
  const float a = s.a;
  struct Case {
    const char* op;
    Color want;
  } cases[] = {
      {"Non", Mix(d, s, a)},
      {"Mix", Mix(d, s, a)},
      {"Mul", {d.r * (1 + (s.r - 1) * a), d.g * (1 + (s.g - 1) * a), d.b * (1 + (s.b - 1) * a)}},
      {"Add", {Clamp01(d.r + s.r * a), Clamp01(d.g + s.g * a), Clamp01(d.b + s.b * a)}},
      {"Sub", {Clamp01(d.r - s.r * a), Clamp01(d.g - s.g * a), Clamp01(d.b - s.b * a)}},
  };
  for (const Case& k : cases) {
    // The white vertex colour leaves the texture as it is under the Non colour blend, so only the
    // alpha blend shapes the result.
    MeshRenderer* q =
        Quad(std::string("Kf/NonColor") + k.op + "Alpha", SolidTexture(s), Color::White());
    Draw();
    EXPECT_TRUE(Near(At(10, 50), k.want)) << k.op;
    world.DestroyImmediate(&q->gameObject());
  }
}

TEST_F(GlRendererTest, MaterialColourMultipliesOnlyInMulMatColAndAmbientDims) {
  // The quads fill the left and right halves of the screen, so one draw compares them: x 16 lies
  // in the plain one and x 48 in the tinted one.
  const Color t{0.8f, 0.8f, 0.8f, 1};
  MeshRenderer* plain =
      Quad("Kf/NonColorMixAlpha", SolidTexture(t), Color::White(), 1, -1, -1, 0, 1);
  MeshRenderer* tinted =
      Quad("Kf/NonColorMixAlphaMulMatCol", SolidTexture(t), Color::White(), 1, 0, -1, 1, 1);
  // Both materials get a colour other than white. The plain shader must ignore its own and stay at
  // 0.8, while the other multiplies: 0.8 x (0.5, 0.25, 1) = (0.4, 0.2, 0.8).
  plain->sharedMaterial()->color = {0.5f, 0.5f, 0.5f, 1};
  tinted->sharedMaterial()->color = {0.5f, 0.25f, 1.0f, 1};
  Draw();
  EXPECT_TRUE(Near(At(16, 32), {0.8f, 0.8f, 0.8f, 1}));
  EXPECT_TRUE(Near(At(48, 32), {0.4f, 0.2f, 0.8f, 1}));

  RenderSettings::ambientLight() = {0.5f, 0.5f, 0.5f, 1};
  Draw();
  // The ambient light is shared by the tests of this program, so it goes back to white right after
  // the draw. The checks that follow read the pixels Draw has already copied.
  RenderSettings::ambientLight() = {1, 1, 1, 1};
  EXPECT_TRUE(Near(At(16, 32), {0.4f, 0.4f, 0.4f, 1}));
}

// A renderer's tint darkens what it draws whatever its shader, on top of the scene's light,
// and leaves its opacity and every other renderer alone.
TEST_F(GlRendererTest, ARenderersTintMultipliesItsColourUnderEveryShader) {
  // The left quad carries the tint and the right one does not, which shows both the dimming, 0.8 x
  // 0.5 = 0.4, and that the tint stays with its own renderer.
  const Color t{0.8f, 0.8f, 0.8f, 1};
  for (const char* shader :
       {"Kf/NonColorMixAlpha", "Kf/NonColorMixAlphaMulMatCol", "UI/Default", "Text/Default"}) {
    SCOPED_TRACE(shader);
    MeshRenderer* dimmed = Quad(shader, SolidTexture(t), Color::White(), 1, -1, -1, 0, 1);
    MeshRenderer* lit = Quad(shader, SolidTexture(t), Color::White(), 1, 0, -1, 1, 1);
    dimmed->tint = {0.5f, 0.5f, 0.5f, 1};
    Draw();
    EXPECT_TRUE(Near(At(16, 32), {0.4f, 0.4f, 0.4f, 1}));
    EXPECT_TRUE(Near(At(48, 32), {0.8f, 0.8f, 0.8f, 1}));
    // Ambient light is checked under the Kf shaders only. There it stacks with the tint: 0.8 x 0.5
    // x 0.5 = 0.2.
    if (std::string(shader).starts_with("Kf/")) {
      RenderSettings::ambientLight() = {0.5f, 0.5f, 0.5f, 1};
      Draw();
      RenderSettings::ambientLight() = {1, 1, 1, 1};
      EXPECT_TRUE(Near(At(16, 32), {0.2f, 0.2f, 0.2f, 1}));
    }
    world.DestroyImmediate(&dimmed->gameObject());
    world.DestroyImmediate(&lit->gameObject());
  }
}

TEST_F(GlRendererTest, LaterSubMeshDrawsOnTop) {
  // Two overlapping quads in one mesh: sub-mesh 0 red on the left, sub-mesh 1 green on the
  // right; where they overlap the later sub-mesh wins.
  MeshRenderer* r = Quad("Kf/NonColorMixAlpha", SolidTexture({1, 0, 0, 1}), Color::White());
  // Quad builds a mesh of four vertices, which is rewritten here with eight.
  Mesh& mesh = *r->gameObject().GetComponent<MeshFilter>()->mesh();
  std::vector<Vector3> v = {{-1, 1, 0},    {0.5f, 1, 0}, {0.5f, -1, 0}, {-1, -1, 0},
                            {-0.5f, 1, 0}, {1, 1, 0},    {1, -1, 0},    {-0.5f, -1, 0}};
  // The vertices go first because the other arrays must match their count, and the triangles below
  // use indices up to 7.
  mesh.SetVertices(v);
  mesh.SetColors(std::vector<Color>(8, Color::White()));
  mesh.SetUV(std::vector<Vector2>(8, Vector2{0.5f, 0.5f}));
  mesh.SetUV2(std::vector<Vector2>(8, Vector2{0, 1}));
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}, 0);
  mesh.SetTriangles(std::vector<int>{4, 5, 6, 4, 6, 7}, 1);
  auto green =
      std::make_shared<Material>(Shader::Find("Kf/NonColorMixAlpha"), SolidTexture({0, 1, 0, 1}));
  // Materials pair with sub-meshes by position: the first colours sub-mesh 0, the second sub-mesh
  // 1.
  std::vector<std::shared_ptr<Material>> mats = {r->sharedMaterial(), green};
  r->SetSharedMaterials(mats);
  Draw();
  // Red spans x -1 to 0.5 and green -0.5 to 1, at 32 pixels per unit. Pixel 5 is therefore red
  // alone, pixel 32 lies in the overlap and pixel 60 is green alone.
  EXPECT_TRUE(Near(At(5, 32), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(At(32, 32), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(At(60, 32), {0, 1, 0, 1}));

  // Swapping the materials swaps what shows in the overlap.
  std::swap(mats[0], mats[1]);
  r->SetSharedMaterials(mats);
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {1, 0, 0, 1}));
}

TEST_F(GlRendererTest, SortingOrderBeatsDistance) {
  MeshRenderer* near_red = Quad("Kf/NonColorMixAlpha", SolidTexture({1, 0, 0, 1}), Color::White());
  MeshRenderer* far_blue = Quad("Kf/NonColorMixAlpha", SolidTexture({0, 0, 1, 1}), Color::White());
  // The camera stands at z -10, so red is 5 units away and blue 15.
  near_red->transform().localPosition = {0, 0, -5};
  far_blue->transform().localPosition = {0, 0, 5};
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {1, 0, 0, 1})) << "back to front: the nearer quad is on top";
  // From here blue has to paint over the nearer red, so depth must not hold it back.
  far_blue->sortingOrder = 1;
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {0, 0, 1, 1})) << "a higher sorting order draws later";
}

TEST_F(GlRendererTest, ViewportRectangleLeavesBlackBars) {
  // On the 64-pixel screen this viewport covers columns 16 to 47, so pixels 5 and 58 fall in the
  // bars. The bars are black, not the camera's background colour.
  camera->rect = Rect(0.25f, 0, 0.5f, 1);  // pillarbox
  Draw();
  EXPECT_TRUE(Near(At(5, 32), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(At(58, 32), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(At(32, 32), background));

  // Now rows 8 to 55 are covered, and rows 3 and 60 fall in the bars. The quad is far larger than
  // the view, so any drawing past the viewport would turn them white.
  camera->rect = Rect(0, 0.125f, 1, 0.75f);  // letterbox
  Quad("Kf/NonColorMixAlpha", SolidTexture({1, 1, 1, 1}), Color::White(), 1, -10, -10, 10, 10);
  Draw();
  EXPECT_TRUE(Near(At(32, 3), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(At(32, 60), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(At(32, 32), {1, 1, 1, 1})) << "a large quad is clipped to the viewport";
}

TEST_F(GlRendererTest, MeshArraysUploadOnlyWhenChanged) {
  MeshRenderer* r = Quad("Kf/NonColorMixAlpha", SolidTexture({1, 1, 1, 1}), Color::White());
  GlRenderer& gl = renderer->renderer();
  Draw();
  // The first draw has sent everything, so its counts are the base the later ones are measured
  // from.
  std::uint64_t buffers = gl.bufferUploads(), textures = gl.textureUploads();
  Draw();
  EXPECT_EQ(gl.bufferUploads(), buffers);
  EXPECT_EQ(gl.textureUploads(), textures);

  Mesh& mesh = *r->gameObject().GetComponent<MeshFilter>()->mesh();
  // One colour for each of the quad's four vertices; an array of another length would be refused.
  mesh.SetColors(std::vector<Color>(4, Color{0, 1, 0, 1}));
  Draw();
  EXPECT_EQ(gl.bufferUploads(), buffers + 1) << "only the colour array is sent again";
  EXPECT_TRUE(Near(At(32, 32), {0, 1, 0, 1}));

  Texture& tex = *r->sharedMaterial()->mainTexture;
  // Every byte is set to 255 and then the green byte of each four-byte pixel to 0, which leaves
  // opaque magenta.
  std::fill(tex.pixels.begin(), tex.pixels.end(), 255);
  for (std::size_t i = 1; i < tex.pixels.size(); i += 4) tex.pixels[i] = 0;
  // The pixels were written in place, so the change has to be announced for the renderer to send
  // them again.
  tex.MarkChanged();
  Draw();
  // Counted from the first draw, so this also shows that the new colour array did not resend the
  // texture.
  EXPECT_EQ(gl.textureUploads(), textures + 1);
  EXPECT_TRUE(Near(At(32, 32), {0, 0, 0, 1})) << "green vertex colour x magenta texture";
}

TEST_F(GlRendererTest, PngAlphaAndOrientationSurvive) {
  // Top half of the picture opaque red, bottom half transparent.
  auto src = std::make_shared<Texture>("half", 2, 2);
  // Rows run from the top. The transparent half is blue on purpose: if its alpha were lost on the
  // way through the file, blue would show in place of the background.
  src->pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0};
  std::string file = ::testing::TempDir() + "/gl_half.png";
  ASSERT_TRUE(Texture::SavePng(file, 2, 2, src->pixels));
  auto tex = Texture::LoadPng(file);
  ASSERT_TRUE(tex);
  Quad("Kf/NonColorMixAlpha", tex, Color::White());
  Draw();
  // At counts y from the bottom, so row 60 is in the upper half of the picture and row 3 in the
  // lower.
  EXPECT_TRUE(Near(At(32, 60), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(At(32, 3), background));
  std::remove(file.c_str());
}

// A coverage texture (a glyph atlas) draws white with its one byte as alpha, under the text
// shader and an animation shader alike; pictures taller than one band of the upload keep
// their rows in order (the top row at the top).
TEST_F(GlRendererTest, CoverageAndTallPicturesDrawTheirRowsInPlace) {
  struct Case {
    const char* shader;
    TextureFormat format;
    int width, height;
    Color top, bottom;
  };
  // Coverage 255 over the top half and 128 over the bottom half: white, half blended there.
  const Color half = Mix(background, Color::White(), 128.0f / 255);
  const Case cases[] = {
      {"Text/Default", TextureFormat::kCoverage8, 64, 9000, Color::White(), half},
      {"Kf/NonColorMixAlpha", TextureFormat::kCoverage8, 8, 4, Color::White(), half},
      // Opaque red over the top half, opaque blue below: 300 rows of 4 KB, several bands.
      {"UI/Default", TextureFormat::kRgba8, 1024, 300, {1, 0, 0, 1}, {0, 0, 1, 1}},
  };
  // The missing texture is never drawn, because each case gives the quad a whole new material
  // before its draw.
  MeshRenderer* quad = Quad("UI/Default", nullptr, Color::White());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shader);
    auto tex = std::make_shared<Texture>("t", c.width, c.height, c.format);
    // Bytes in one row: 64 x 1 for the first case, 1024 x 4 = 4096 for the last.
    const std::size_t row = static_cast<std::size_t>(c.width) * Texture::BytesPerPixel(c.format);
    for (int y = 0; y < c.height; ++y) {
      std::uint8_t* p = tex->pixels.data() + row * static_cast<std::size_t>(y);
      // Row 0 is the top of the picture, so the first half of the rows must end up in the upper
      // half of the screen.
      const bool top = y < c.height / 2;
      if (c.format == TextureFormat::kCoverage8) {
        std::fill(p, p + row, std::uint8_t{top ? std::uint8_t{255} : std::uint8_t{128}});
        continue;
      }
      for (std::size_t x = 0; x < row; x += 4) {
        p[x] = top ? 255 : 0;
        p[x + 1] = 0;
        p[x + 2] = top ? 0 : 255;
        p[x + 3] = 255;
      }
    }
    quad->SetSharedMaterial(std::make_shared<Material>(Shader::Find(c.shader), tex));
    Draw();
    EXPECT_TRUE(Near(At(32, 60), c.top));
    EXPECT_TRUE(Near(At(32, 3), c.bottom));
  }
}

TEST_F(GlRendererTest, UnknownShaderDrawsAsUiDefaultWithOneWarning) {
  LogCapture log;
  MeshRenderer* r = Quad("UI/Default", SolidTexture({1, 1, 0, 1}), Color::White());
  // This shader is made directly instead of found by name, so it stands outside the registered
  // ones and the renderer has to fall back.
  r->sharedMaterial()->shader = std::make_shared<Shader>("Custom/Missing");
  Draw();
  // The second draw meets the same shader again and must not repeat the warning.
  Draw();
  EXPECT_TRUE(Near(At(32, 32), {1, 1, 0, 1}));
  EXPECT_EQ(log.Count("Custom/Missing", LogLevel::Warning), 1);
}

TEST_F(GlRendererTest, ScreenCaptureWritesTheFrameIntoTheDataFolder) {
  std::string dir = ::testing::TempDir() + "/gl_capture";
  std::filesystem::create_directories(dir);
  Device::SetPersistentDataPath(dir);
  Quad("Kf/NonColorMixAlpha", SolidTexture({1, 0, 0, 1}), Color::White(), 1, -1, -1, 0, 1);
  // A name that climbs out of the data folder is refused and leaves nothing pending, so the count
  // of captures written below is 1.
  EXPECT_FALSE(ScreenCapture::CaptureScreenshot("../escape.png"));
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot("shot.png"));
  // A request only queues the capture. A frame has to be rendered before WritePendingCaptures has
  // a picture to save.
  renderer->Render(world);
  EXPECT_EQ(renderer->WritePendingCaptures(), 1);
  EXPECT_FALSE(ScreenCapture::HasPending());
  auto shot = Texture::LoadPng(dir + "/shot.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, kSize);
  EXPECT_EQ(shot->height, kSize);
  // Here y counts from the top, unlike in At. The scene looks the same on every row, so this test
  // depends on columns only.
  auto px = [&](int x, int y) {
    return &shot->pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
  };
  EXPECT_EQ(px(10, 10)[0], 255);  // left half red
  EXPECT_EQ(px(10, 10)[1], 0);
  // The background's red of 0.2 is stored as 0.2 x 255 = 51.
  EXPECT_EQ(px(50, 10)[0], 51);  // right half background
  EXPECT_EQ(px(50, 10)[3], 255);
  // No partial file may stay beside the finished picture.
  EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png.part"));
  std::filesystem::remove_all(dir);
  // The data path is shared by the whole program, so it must not keep pointing at the folder just
  // removed.
  Device::SetPersistentDataPath(".");
}

}  // namespace
}  // namespace engine::gltest

#include "engine/render/debug_draw.h"
#include "engine/render/gui.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_sprite.h"
#include "tests/support/alloc_counter.h"

namespace engine::gltest {
namespace {

TEST_F(GlRendererTest, AnUnchangedFrameAllocatesNothing) {
  // Four different blend pairs, two of them with the material colour, bring several shaders and
  // materials into the frame.
  for (int i = 0; i < 4; ++i)
    Quad(KfShaderName(i, i, i % 2 == 1), SolidTexture({1, 0, 0, 0.5f}), Color::White(), 0.5f);
  auto atlas = std::make_shared<UIAtlas>("a", SolidTexture({1, 1, 1, 1}, 8));
  atlas->AddSprite("s", Rect(0, 0, 4, 4));
  auto* sprite = world.CreateObject("sprite")->AddComponent<UISprite>();
  sprite->atlas = atlas;
  sprite->spriteName = "s";
  world.CreateObject("text")->AddComponent<TextMesh>()->text = "12/30";
  DebugDraw::Line({-1, -1, 0}, {1, 1, 0}, Color::White(), 100);
  // The first two frames may allocate while caches and buffers reach their size; only the third is
  // counted. A label lasts for one frame, so it is added again before each render to keep the
  // frames alike.
  for (int i = 0; i < 2; ++i) {
    GUI::Label(Rect(0, 0, 50, 20), "FPS 60");
    renderer->Render(world);
  }
  // Added before the counter starts, so that only the work of Render is measured.
  GUI::Label(Rect(0, 0, 50, 20), "FPS 60");
  test::CountAllocations count;
  renderer->Render(world);
  EXPECT_EQ(count.count(), 0);
  // The line was given a long life in shared state and would otherwise appear in the tests that
  // follow.
  DebugDraw::Clear();
}

}  // namespace
}  // namespace engine::gltest

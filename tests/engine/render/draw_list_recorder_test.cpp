/*
 * Checks the text that DrawListRecorder writes for a frame: first how it prints numbers, then a
 * whole small scene. The fixture hooks the recorder into a World through RenderFrameHooks, and
 * after each RunFrame() the recorder's text() holds that frame's list. Screen size, debug lines
 * and ambient light live outside the World, so they have to be set and put back around it.
 */
#include "engine/render/null/draw_list_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gui.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace engine {
namespace {

TEST(DrawListRecorderNumber, RoundsHalvesUpEvenWhenTheyAreAHairOff) {
  const struct {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {12.5, 1, "12.5"},  {3, 1, "3"},           {270.04, 1, "270"},
      {0.05, 1, "0.1"},   {0.0499999, 1, "0.1"},  // a half computed a little short
      {0.0449, 1, "0"},   {-0.04, 1, "0"},       {-0.06, 1, "-0.1"},
      {-2.25, 1, "-2.2"}, {0.125, 2, "0.13"},    {0.12499999, 2, "0.13"},
      {0.3f, 2, "0.3"},   {1, 2, "1"},           {1919.96, 1, "1920"},
      {-0.5, 0, "0"},     {7.5, 0, "8"},
  };
  // Halves go up, not away from zero, so -2.25 gives -2.2 and -0.5 gives 0 without a minus sign.
  // Trailing zeros are dropped, as in 3 for 3.0.
  for (const auto& c : cases)
    EXPECT_EQ(DrawListRecorder::Number(c.v, c.decimals), c.text) << c.v << " to " << c.decimals;
}

class DrawListRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    DebugDraw::Clear();
    GUI::BeginFrame();
    Device::SetScreenSize(100, 200);
    RenderSettings::ambientLight() = {1, 1, 1, 1};
    world.SetHooks(&hooks);
    // 20 pixels a world unit: the camera shows 10 units high, centred on the origin.
    Camera* cam = world.CreateObject("cam")->AddComponent<Camera>();
    // This is half the height, so 200 pixels show 10 units and 100 pixels show 5. The origin lands
    // on pixel 50,100 and x -2.5 on the left edge.
    cam->orthographicSize = 5;
    cam->clearFlags = CameraClearFlags::Depth;
  }
  void TearDown() override {
    // The world is emptied while the hooks and the recorder still exist; declared after it, they
    // are destroyed before it.
    world.Clear();
    DebugDraw::Clear();
    GUI::BeginFrame();
    Device::SetScreenSize(540, 960);
  }
  // Quads of 4 vertices each (corners given bottom-left and top-right, at z 5).
  MeshRenderer* AddQuads(const std::string& name, GameObject* parent,
                         const std::vector<std::vector<float>>& quads, int order) {
    GameObject* o = world.CreateObject(name, parent);
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (const auto& q : quads) {
      // The index of this quad's first corner: the second quad starts at 4 and its triangles are
      // 4, 5, 6 and 6, 7, 4.
      const int at = static_cast<int>(v.size());
      v.insert(v.end(), {{q[0], q[1], 5}, {q[2], q[1], 5}, {q[2], q[3], 5}, {q[0], q[3], 5}});
      // On a 64x32 texture these corners span 16 to 32 both ways, which the list shows as region
      // 16,16 16x16.
      uv.insert(uv.end(), {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0.25f, 1}});
      tris.insert(tris.end(), {at, at + 1, at + 2, at + 2, at + 3, at});
    }
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(tris, 0);
    o->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    r->sortingOrder = order;
    return r;
  }
  World world;
  // The note adds a text to a draw. With false, as for the label, the quads are only counted; the
  // sprite keeps the default note and has its quad listed.
  DrawListRecorder recorder{[](const Renderer& r) {
    DrawListRecorder::Note note;
    if (r.gameObject().name() == "label") note = {"Hi \"there\"\nyou", false};
    return note;
  }};
  RenderFrameHooks hooks{&recorder};
};

TEST_F(DrawListRecorderTest, WritesEachDrawCallInDrawingOrderWithWhereAndWhatItShows) {
  auto shader = std::make_shared<Shader>("UI/Default");
  auto atlas = std::make_shared<Texture>("atlas", 64, 32);
  auto mat = std::make_shared<Material>(shader, atlas);
  // Colours are written to two decimals, so the alpha of 0.125 comes out as 0.13.
  mat->color = {1, 0.5f, 0.25f, 0.125f};
  GameObject* root = world.CreateObject("page");
  // Drawn second (a higher order), one of its quads folded to nothing.
  MeshRenderer* sprite = AddQuads("sprite", root, {{-1, -1, 1, 1}, {2, 2, 2, 3}}, 5);
  // The first quad covers 40x40 pixels from 30,80. The folded one has no width at x 90 and reaches
  // up to y 160; it counts as empty and gets no line, yet still widens the draw's bounds to 60x80.
  sprite->SetSharedMaterial(mat);
  sprite->tint = {0.5f, 0.5f, 0.5f, 1};
  // Drawn first; its glyphs summed up.
  MeshRenderer* label = AddQuads("label", root, {{-2.5f, 0, -2, 1}, {-2, 0, -1.5f, 0.5f}}, 1);
  // The list keeps only the file name of a font's path. Both glyphs together span x 0 to 20 and y
  // 100 to 120, hence 20x20 at 0,100.
  label->SetSharedMaterial(
      std::make_shared<Material>(shader, std::make_shared<Texture>("font:/usr/share/f.ttf", 8, 8)));
  // No material: not drawn.
  AddQuads("bare", nullptr, {{0, 0, 1, 1}}, 0);
  DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color(1, 0, 0, 1));
  world.RunFrame(1 / 60.0f);
  // The bare quad has the lowest order but takes no number, so the label is draw 1. Quotes and the
  // line break in its text are escaped to keep each draw on one line.
  EXPECT_EQ(recorder.text(),
            "screen 100x200 ambient 1,1,1,1\n"
            "camera \"cam\" depth 0 rect 0,0 100x200 clear depth\n"
            "  draw 1 \"page/label\" order 1 shader \"UI/Default\" texture \"font:f.ttf\" 8x8 "
            "colour 1,1,1,1 "
            "shows \"Hi \\\"there\\\"\\nyou\" quads 2 at 0,100 20x20\n"
            "  draw 2 \"page/sprite\" order 5 shader \"UI/Default\" texture \"atlas\" 64x32 "
            "colour 1,0.5,0.25,0.13 tint 0.5,0.5,0.5,1 quads 1 empty 1 at 30,80 60x80\n"
            "    quad 30,80 40x40 region 16,16 16x16\n"
            "debug lines 1, labels 0\n");
  // The frame's debug lines are used up, as by the other backends.
  world.RunFrame(1 / 60.0f);
  EXPECT_NE(recorder.text().find("debug lines 0"), std::string::npos);
  // A light dimmed for a scene shows in the frame's head.
  RenderSettings::ambientLight() = {0.3f, 0.3f, 0.3f, 1};
  world.RunFrame(1 / 60.0f);
  EXPECT_EQ(recorder.text().substr(0, recorder.text().find('\n')),
            "screen 100x200 ambient 0.3,0.3,0.3,1");
  // TearDown() does not touch the ambient light, so it is put back here for later tests.
  RenderSettings::ambientLight() = {1, 1, 1, 1};
}

}  // namespace
}  // namespace engine

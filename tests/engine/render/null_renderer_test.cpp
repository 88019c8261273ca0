/*
 * Runs whole frames of a small world and checks the statistics NullRenderer keeps about the last
 * one: cameras, renderers, draw calls, triangles, debug lines and labels. The world reaches the
 * renderer through its frame hooks, so a test changes the scene, calls RunFrame and then reads
 * lastFrame(). Debug lines and labels come from DebugDraw and GUI, which are reached through
 * static calls and shared between tests.
 */
#include "engine/render/null/null_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gui.h"
#include "engine/render/mesh_renderer.h"

using engine::Color;
using engine::DebugDraw;
using engine::GUI;
using engine::Vector3;

namespace {

// Adds one label per OnGUI call, so the size of the label list tells how many overlay passes it
// holds.
class Overlay : public engine::Component {
 public:
  void OnGUI() override { GUI::Label(engine::Rect(0, 0, 100, 20), "fps 60.00"); }
};

class NullRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time, debug lines and labels live outside the fixture and would otherwise carry over from
    // the test before.
    engine::Time::Reset();
    DebugDraw::Clear();
    GUI::BeginFrame();
    world.SetHooks(&hooks);
  }
  void TearDown() override {
    DebugDraw::Clear();
    GUI::BeginFrame();
  }
  engine::World world;
  engine::NullRenderer renderer;
  // Takes the renderer's address, and so is declared after it: members are constructed in
  // declaration order.
  engine::RenderFrameHooks hooks{&renderer};
};

}  // namespace

TEST_F(NullRendererTest, CountsTheDrawsOfEveryCamera) {
  world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
  auto* obj = world.CreateObject("sprite");
  auto mesh = std::make_shared<engine::Mesh>();
  std::vector<Vector3> v(12);
  mesh->SetVertices(v);
  mesh->SetSubMeshCount(3);
  mesh->SetTriangles(std::vector<int>{0, 1, 2, 2, 3, 0}, 0);
  mesh->SetTriangles(std::vector<int>{4, 5, 6, 6, 7, 4}, 1);  // no material: not drawn
  // Sub-mesh 2 is hidden (empty).
  obj->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* r = obj->AddComponent<engine::MeshRenderer>();
  auto mat = std::make_shared<engine::Material>();
  // Slot i belongs to sub-mesh i. Slot 0 has a material and 6 / 3 = 2 triangles, slot 1 lacks the
  // material and slot 2 the triangles, which leaves one draw.
  std::vector<std::shared_ptr<engine::Material>> mats{mat, nullptr, mat};
  r->SetSharedMaterials(mats);

  world.RunFrame(1 / 60.0f);
  EXPECT_EQ(renderer.framesRendered(), 1);
  EXPECT_EQ(renderer.lastFrame().cameras, 1);
  EXPECT_EQ(renderer.lastFrame().renderers, 1);
  EXPECT_EQ(renderer.lastFrame().drawCalls, 1);
  EXPECT_EQ(renderer.lastFrame().triangles, 2);

  r->SetEnabled(false);
  world.RunFrame(1 / 60.0f);
  EXPECT_EQ(renderer.lastFrame().renderers, 0);
}

// Whatever the material list holds, only sub-meshes with triangles and a material count.
TEST_F(NullRendererTest, CountsDrawsForEveryShapeOfMaterialList) {
  world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
  auto* obj = world.CreateObject("sprite");
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::vector<Vector3>(12));
  mesh->SetSubMeshCount(3);
  mesh->SetTriangles(std::vector<int>{0, 1, 2, 2, 3, 0}, 0);
  mesh->SetTriangles(std::vector<int>{4, 5, 6}, 2);  // sub-mesh 1 stays empty
  obj->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* r = obj->AddComponent<engine::MeshRenderer>();
  auto m = std::make_shared<engine::Material>();
  struct Case {
    std::vector<std::shared_ptr<engine::Material>> materials;
    int draws, triangles;
  };
  // Sub-mesh 0 has two triangles and sub-mesh 2 has one. A fourth material adds nothing, a list of
  // two leaves sub-mesh 2 without a material (1 draw, 2 triangles), and a null in front leaves
  // just sub-mesh 2 (1 draw, 1 triangle).
  const Case cases[] = {
      {{m, m, m}, 2, 3},       {{m, m, m, m}, 2, 3},    {{m, m}, 1, 2},
      {{nullptr, m, m}, 1, 1}, {{m, m, nullptr}, 1, 2}, {{}, 0, 0},
  };
  for (const Case& c : cases) {
    r->SetSharedMaterials(c.materials);
    world.RunFrame(1 / 60.0f);
    EXPECT_EQ(renderer.lastFrame().drawCalls, c.draws) << c.materials.size();
    EXPECT_EQ(renderer.lastFrame().triangles, c.triangles) << c.materials.size();
  }
  r->SetSharedMaterial(nullptr);
  world.RunFrame(1 / 60.0f);
  EXPECT_EQ(renderer.lastFrame().drawCalls, 0);
  // A single material covers sub-mesh 0 alone, hence one draw of two triangles.
  r->SetSharedMaterial(m);
  world.RunFrame(1 / 60.0f);
  EXPECT_EQ(renderer.lastFrame().drawCalls, 1);
  EXPECT_EQ(renderer.lastFrame().triangles, 2);
}

TEST_F(NullRendererTest, DebugLinesLastTheirDuration) {
  DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color(1, 0, 0, 1));         // one frame
  // 0.04 s lies between two steps of 1/60 s (0.033) and three (0.05), so this line is drawn in
  // three frames and the one above in the first.
  DebugDraw::Line({0, 0, 0}, {0, 1, 0}, Color(0, 1, 0, 1), 0.04f);  // until 0.04 s
  ASSERT_EQ(DebugDraw::lines().size(), 2u);
  EXPECT_EQ(DebugDraw::lines()[0].color, Color(1, 0, 0, 1));
  std::vector<int> drawn;
  for (int i = 0; i < 5; ++i) {
    world.RunFrame(1 / 60.0f);
    drawn.push_back(renderer.lastFrame().debugLines);
  }
  EXPECT_EQ(drawn, (std::vector<int>{2, 1, 1, 0, 0}));
}

TEST_F(NullRendererTest, LabelsHoldOneFrameOfTheOverlay) {
  world.CreateObject("hud")->AddComponent<Overlay>();
  world.RunFrame(1 / 60.0f);
  ASSERT_EQ(GUI::labels().size(), 1u);
  EXPECT_EQ(GUI::labels()[0].text, "fps 60.00");
  // A second frame is needed to tell replaced labels from accumulated ones, and to give the
  // renderer an earlier overlay to count.
  world.RunFrame(1 / 60.0f);
  EXPECT_EQ(GUI::labels().size(), 1u) << "cleared before the overlay pass, not accumulated";
  EXPECT_EQ(renderer.lastFrame().labels, 1) << "the renderer sees the previous overlay";
}

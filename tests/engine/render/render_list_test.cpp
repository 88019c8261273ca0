/*
 * Checks how RenderList::Build turns a world into passes, one per enabled camera in order of
 * depth, each with its visible renderers in draw order. The fixture's helpers create cameras and
 * sprites, and the tests compare the names or meshes that come out. Build reads the world as it is
 * at that moment, so each change to the scene needs another Build before the list shows it. The
 * last test also holds repeated builds to the storage of the first.
 */
#include "engine/render/render_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/alloc_counter.h"

using engine::Camera;
using engine::GameObject;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::RenderList;
using engine::Vector3;
using engine::World;

namespace {

class RenderListTest : public ::testing::Test {
 protected:
  RenderListTest() : quad(std::make_shared<Mesh>("quad")) {
    // No triangles are set: a mesh with vertices is enough to be listed, while one without any is
    // skipped.
    quad->SetVertices(std::vector<Vector3>{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  }
  Camera* MakeCamera(const char* name, float depth) {
    auto* obj = world.CreateObject(name);
    // Unrotated, the camera looks along +z from z = -10, so a sprite at z has the distance z + 10.
    obj->transform().localPosition = {0, 0, -10};
    auto* cam = obj->AddComponent<Camera>();
    cam->depth = depth;
    return cam;
  }
  // Sprites share the one quad and differ in position, sorting order and creation order. The order
  // of the calls matters, since creation breaks ties.
  MeshRenderer* MakeSprite(const char* name, float z, int order = 0) {
    GameObject* obj = world.CreateObject(name);
    obj->transform().localPosition = {0, 0, z};
    obj->AddComponent<MeshFilter>()->SetMesh(quad);
    auto* r = obj->AddComponent<MeshRenderer>();
    r->sortingOrder = order;
    return r;
  }
  std::vector<std::string> Order(const RenderList& list, std::size_t pass) const {
    std::vector<std::string> names;
    // The pass is an index into the sorted passes, not the order in which cameras were created.
    for (const auto& item : list.items(list.passes()[pass]))
      names.push_back(item.renderer->gameObject().name());
    return names;
  }

  World world;
  std::shared_ptr<Mesh> quad;
};

}  // namespace

TEST_F(RenderListTest, SortingOrderThenBackToFrontThenCreation) {
  MakeCamera("cam", 0);
  MakeSprite("near", -1);
  MakeSprite("far", 5);
  MakeSprite("on top", 9, 2);
  MakeSprite("behind", -5, -1);
  MakeSprite("far twin", 5);
  RenderList list;
  list.Build(world);
  ASSERT_EQ(list.passes().size(), 1u);
  // The sorting order wins over distance: "behind" (-1) comes first though it is only 5 away, and
  // "on top" (2) last though it is 19 away. Between them the two at 15 precede "near" at 9, and
  // the twins keep their creation order.
  EXPECT_EQ(Order(list, 0),
            (std::vector<std::string>{"behind", "far", "far twin", "near", "on top"}));
  EXPECT_FLOAT_EQ(list.items(list.passes()[0])[1].distance, 15);
}

TEST_F(RenderListTest, DistanceFollowsTheViewAxis) {
  Camera* cam = MakeCamera("cam", 0);
  // Turned to look along +x: x is now depth, z is sideways.
  cam->transform().localPosition = {-10, 0, 0};
  cam->transform().localRotation = engine::Quaternion::Euler(0, 90, 0);
  // The assignment replaces the position MakeSprite gave. Along the view axis a is 12 away and b
  // is 18, so b is drawn first; sorting by world z would put a first.
  MakeSprite("a", 50)->transform().localPosition = {2, 0, 50};
  MakeSprite("b", -50)->transform().localPosition = {8, 0, -50};
  RenderList list;
  list.Build(world);
  EXPECT_EQ(Order(list, 0), (std::vector<std::string>{"b", "a"}));
}

TEST_F(RenderListTest, CamerasByDepthAndCullingMask) {
  // Created before "main" but with the greater depth, so its pass must come second.
  Camera* ui = MakeCamera("ui", 1);
  MakeCamera("main", -1);
  MeshRenderer* field = MakeSprite("field", 0);
  MeshRenderer* button = MakeSprite("button", 0);
  button->gameObject().SetLayer(5);
  // Bit n of the mask admits layer n. This camera sees layer 5 alone, while the untouched mask of
  // "main" lets both sprites through.
  ui->cullingMask = 1 << 5;
  RenderList list;
  list.Build(world);
  ASSERT_EQ(list.passes().size(), 2u);
  EXPECT_EQ(list.passes()[0].camera->gameObject().name(), "main");
  EXPECT_EQ(Order(list, 0), (std::vector<std::string>{"field", "button"}));
  EXPECT_EQ(Order(list, 1), (std::vector<std::string>{"button"}));
  (void)field;
}

TEST_F(RenderListTest, SkipsWhatCannotBeSeen) {
  MakeCamera("cam", 0);
  MakeSprite("shown", 0);
  MakeSprite("disabled", 0)->SetEnabled(false);
  MakeSprite("inactive", 0)->gameObject().SetActive(false);
  MakeSprite("no mesh", 0)->gameObject().GetComponent<MeshFilter>()->SetMesh(nullptr);
  MeshRenderer* empty = MakeSprite("empty mesh", 0);
  empty->gameObject().GetComponent<MeshFilter>()->SetMesh(std::make_shared<Mesh>());
  MeshRenderer* gone = MakeSprite("destroyed", 0);
  // No frame runs before Build, so a destroyed object must drop out at once and not when it is
  // freed.
  world.Destroy(&gone->gameObject());
  auto* off_cam = MakeCamera("off", 3);
  // A disabled camera gives no pass at all, rather than an empty one.
  off_cam->SetEnabled(false);
  RenderList list;
  list.Build(world);
  ASSERT_EQ(list.passes().size(), 1u);
  EXPECT_EQ(Order(list, 0), (std::vector<std::string>{"shown"}));
}

// The renderer draws its object's first live mesh holder, whatever was added or destroyed
// since the last frame.
TEST_F(RenderListTest, TheMeshHolderFollowsTheObjectsComponents) {
  MakeCamera("cam", 0);
  MeshRenderer* r = MakeSprite("s", 0);
  auto other = std::make_shared<Mesh>("other");
  other->SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  RenderList list;
  // Rebuilds the list and gives the mesh of the sole sprite, or null when the sprite is not
  // listed. It reads pass 0, so the camera must exist.
  const auto drawn = [&]() -> const Mesh* {
    list.Build(world);
    auto items = list.items(list.passes()[0]);
    return items.empty() ? nullptr : items[0].mesh;
  };
  EXPECT_EQ(drawn(), quad.get());
  MeshFilter* first = r->gameObject().GetComponent<MeshFilter>();
  r->gameObject().AddComponent<MeshFilter>()->SetMesh(other);
  EXPECT_EQ(drawn(), quad.get());  // the first holder still comes first
  // The destroyed holder is passed over while it still awaits its release, and the answer must
  // stay the same once RunFrame has freed it.
  world.Destroy(first);
  EXPECT_EQ(drawn(), other.get());
  world.RunFrame(0.1f);  // frees the destroyed holder
  EXPECT_EQ(drawn(), other.get());
  // GetComponent now finds the second holder. With that destroyed too, the renderer has no mesh
  // and leaves the list.
  world.Destroy(r->gameObject().GetComponent<MeshFilter>());
  EXPECT_EQ(drawn(), nullptr);
  r->gameObject().AddComponent<MeshFilter>()->SetMesh(quad);
  EXPECT_EQ(drawn(), quad.get());
}

TEST_F(RenderListTest, RebuildingEachFrameReusesItsStorage) {
  MakeCamera("cam", 0);
  // Twenty sprites over seven depths give many ties, so the sort has to keep creation order
  // without a temporary buffer.
  for (int i = 0; i < 20; ++i) MakeSprite("s", static_cast<float>(i % 7));
  RenderList list;
  // The first build may allocate; counting starts after it.
  list.Build(world);
  test::CountAllocations count;
  for (int i = 0; i < 5; ++i) list.Build(world);
  EXPECT_EQ(count.count(), 0);
  EXPECT_EQ(list.items(list.passes()[0]).size(), 20u);
}

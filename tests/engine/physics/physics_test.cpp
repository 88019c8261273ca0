/*
 * Checks ray picking against box, sphere and capsule colliders: which collider wins, which are
 * skipped, and how shapes follow the transforms above them. Tests place colliders with Make, cast
 * with Pick and compare the name of the object hit. No frame is ever run, so changes to
 * transforms, layers and active states must count for the very next ray. The later tests pick
 * through a camera and fit colliders to a mesh.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Quaternion;
using engine::Ray;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;
using engine::World;

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  // Creates an object holding one component with default settings. The position is local, so under
  // a parent it is also scaled and moved by that parent.
  template <class T>
  T* Make(const char* name, Vector3 pos, GameObject* parent = nullptr) {
    GameObject* obj = world.CreateObject(name, parent);
    obj->transform().localPosition = pos;
    return obj->AddComponent<T>();
  }
  // Gives the name of the object hit, or an empty string on a miss. The details go to picked only
  // on a hit, so after a miss it still describes the hit before.
  const char* Pick(const Ray& ray, float max_distance = Physics::kInfinity,
                   int mask = Physics::kAllLayers) {
    RaycastHit hit;
    if (!Physics::Raycast(world, ray, &hit, max_distance, mask)) return "";
    picked = hit;
    return hit.gameObject()->name().c_str();
  }
  World world;
  RaycastHit picked;
  // Starts at z = -10 and runs along +z, so a surface at z is hit at distance z + 10.
  const Ray forward{Vector3{0, 0, -10}, Vector3{0, 0, 1}};
};

}  // namespace

TEST_F(PhysicsTest, NearestHitWinsWhateverTheShape) {
  // The colliders are created in a different order from their distance, so creation order can't
  // produce the right answer by chance.
  Make<BoxCollider>("box", {0, 0, 5});
  Make<SphereCollider>("sphere", {0, 0, 2});
  Make<CapsuleCollider>("capsule", {0, 0, 8});
  EXPECT_STREQ(Pick(forward), "sphere");
  // The sphere's default radius is 0.5, so its near side is at z = 1.5, which is 11.5 from the
  // start.
  EXPECT_NEAR(picked.distance, 11.5f, 1e-5f);
  EXPECT_NEAR(picked.point.z, 1.5f, 1e-5f);
  EXPECT_STREQ(Pick(Ray({0, 0, 20}, {0, 0, -1})), "capsule");
  // The nearest surface is at 11.5, just beyond the limit of 11.
  EXPECT_STREQ(Pick(forward, 11), "") << "nothing within the maximum distance";
}

TEST_F(PhysicsTest, EqualDistancesGoToTheEarlierCollider) {
  Make<BoxCollider>("first", {0, 0, 0});
  Make<BoxCollider>("second", {0, 0, 0});
  // Both boxes are hit at the same distance, so only the order of creation can decide.
  EXPECT_STREQ(Pick(forward), "first");
}

TEST_F(PhysicsTest, SkipsIgnoredLayersMasksAndInactiveColliders) {
  auto* ignored = Make<BoxCollider>("ignored", {0, 0, 0});
  auto* masked = Make<BoxCollider>("masked", {0, 0, 1});
  auto* disabled = Make<BoxCollider>("disabled", {0, 0, 2});
  auto* hidden = Make<BoxCollider>("hidden", {0, 0, 3});
  auto* gone = Make<BoxCollider>("gone", {0, 0, 4});
  Make<BoxCollider>("far", {0, 0, 10});
  ignored->gameObject().SetLayer(GameObject::kIgnoreRaycastLayer);
  masked->gameObject().SetLayer(8);
  disabled->SetEnabled(false);
  hidden->gameObject().SetActive(false);
  // The object is not freed until a frame runs, so the ray must skip it while it still exists.
  world.Destroy(&gone->gameObject());

  EXPECT_STREQ(Pick(forward), "masked");
  // With bit 8 cleared the ray passes all five boxes in front: ignored layer, masked layer,
  // disabled, inactive and destroyed.
  EXPECT_STREQ(Pick(forward, Physics::kInfinity, ~(1 << 8)), "far");
  EXPECT_STREQ(Pick(forward, Physics::kInfinity, Physics::kAllLayers), "masked")
      << "layer 2 is skipped even when the mask names it";
  ignored->gameObject().SetLayer(0);
  EXPECT_STREQ(Pick(forward), "ignored") << "back on the default layer it is hit again";
}

TEST_F(PhysicsTest, ShapesFollowRotationAndScaleUpTheTree) {
  GameObject* parent = world.CreateObject("parent");
  parent->transform().localScale = {2, 1, 1};
  parent->transform().localPosition = {10, 0, 0};
  auto* box = Make<BoxCollider>("box", {0, 0, 0}, parent);
  box->transform().localRotation = Quaternion::Euler(0, 0, 90);
  box->size = {1, 4, 1};  // turned: 4 along x, then doubled by the parent -> x in [6, 14]
  // The two rays lie 0.1 on either side of the right edge at x = 14, so a wrong order of scale and
  // rotation would show.
  EXPECT_STREQ(Pick(Ray({13.9f, 0, -10}, {0, 0, 1})), "box");
  EXPECT_STREQ(Pick(Ray({14.1f, 0, -10}, {0, 0, 1})), "");
  EXPECT_STREQ(Pick(Ray({10, 0.6f, -10}, {0, 0, 1})), "") << "y half-extent stays 0.5";
  engine::Bounds b = box->bounds();
  EXPECT_NEAR(b.min().x, 6, 1e-4f);
  EXPECT_NEAR(b.max().x, 14, 1e-4f);

  // A sphere keeps its shape, scaled by the largest axis.
  auto* sphere = Make<SphereCollider>("sphere", {0, 5, 0}, parent);
  // The default radius 0.5 times the largest scale 2 gives 1, so the sphere reaches x = 11 and the
  // ray at 10.9 hits.
  EXPECT_NEAR(sphere->worldRadius(), 1, 1e-6f);
  EXPECT_STREQ(Pick(Ray({10.9f, 5, -10}, {0, 0, 1})), "sphere");

  // A capsule along x under a parent that stretches x: longer, not thicker.
  auto* capsule = Make<CapsuleCollider>("capsule", {0, -5, 0}, parent);
  capsule->direction = 0;
  Vector3 a, e;
  float r;
  capsule->WorldSegment(&a, &e, &r);
  EXPECT_NEAR(r, 0.5f, 1e-6f);
  // The segment joins the centres of the two caps: a full length of 2 * 2 = 4, less a radius of
  // 0.5 at each end, leaves 3.
  EXPECT_NEAR((e - a).Length(), 4 - 1, 1e-5f);
  // Half of the full length puts the tip at x = 10 + 2 = 12, between this ray and the next.
  EXPECT_STREQ(Pick(Ray({11.9f, -5, -10}, {0, 0, 1})), "capsule");
  EXPECT_STREQ(Pick(Ray({12.1f, -5, -10}, {0, 0, 1})), "");
}

TEST_F(PhysicsTest, CameraPickThroughAFlatPickBox) {
  engine::Device::SetScreenSize(540, 960);
  auto* cam = Make<engine::Camera>("Main Camera", {0, 0, -10});
  // This is half the visible height, so 8 units fill the screen from bottom to top.
  cam->orthographicSize = 4;
  GameObject* food = world.CreateObject("nimbet");
  food->transform().localPosition = {1, 1, 0.5f};
  auto* pick = Make<BoxCollider>("collider", {0, -0.5f, 0}, food);
  // The box has no depth but can still be hit from the front. Its centre is at (1, 0.5), so it
  // covers x from 0.5 to 1.5 and y from -1 to 2.
  pick->transform().localScale = {1, 3, 0};  // a standing food's pick box
  // Pixels per unit: 960 / 8 = 120; the screen centre is world (0, 0).
  auto ray = cam->ScreenPointToRay(engine::Vector2{270 + 120 * 1.4f, 480 + 120 * 1.9f});
  EXPECT_STREQ(Pick(ray), "collider");
  EXPECT_EQ(picked.gameObject()->transform().parent()->gameObject().name(), "nimbet");
  EXPECT_STREQ(Pick(cam->ScreenPointToRay(engine::Vector2{270 + 120 * 1.6f, 480})), "");
  pick->transform().localScale = {0, 0, 1};  // thrown: no pick area
  // Aims exactly at the centre (1, 0.5): a box without width and height is missed even there.
  EXPECT_STREQ(Pick(cam->ScreenPointToRay(engine::Vector2{270 + 120, 480 + 60})), "");
  engine::Device::Reset();
}

TEST_F(PhysicsTest, FittedCollidersCoverTheMesh) {
  auto mesh = std::make_shared<engine::Mesh>();
  // Four corners and one inner point, spanning x from -1 to 2 and y from -1 to 3; hence the centre
  // (0.5, 1) and the size (3, 4, 0) expected below.
  std::vector<Vector3> verts{{-1, 3, 0}, {2, 3, 0}, {2, -1, 0}, {-1, -1, 0}, {0.5f, 0.5f, 0}};
  mesh->SetVertices(verts);
  // The three objects share one mesh, so each collider is fitted to the same points.
  auto build = [&](const char* name) {
    GameObject* obj = world.CreateObject(name);
    obj->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    return obj;
  };
  GameObject* b = build("box");
  GameObject* s = build("sphere");
  GameObject* c = build("capsule");
  auto* box = engine::AddFittedCollider<BoxCollider>(*b);
  auto* sphere = engine::AddFittedCollider<SphereCollider>(*s);
  auto* capsule = engine::AddFittedCollider<CapsuleCollider>(*c);
  EXPECT_EQ(box->center, Vector3(0.5f, 1, 0));
  EXPECT_EQ(box->size, Vector3(3, 4, 0));
  box->size.z = 1;  // as a sprite keeps its box
  // Direction 1 is y, where the mesh measures 4 against 3 along x.
  EXPECT_EQ(capsule->direction, 1) << "along the longest axis";
  for (Collider* col : std::vector<Collider*>{box, sphere, capsule}) {
    for (Vector3 v : verts) {
      engine::ShapeHit h;
      // A ray that starts inside a shape is a hit at distance 0, so this asks whether the vertex
      // itself is covered and not merely whether the shape lies ahead of it.
      EXPECT_TRUE(col->RaycastShape(Ray(v, {0, 0, 1}), Physics::kInfinity, &h) && h.distance == 0)
          << col->gameObject().name() << " covers (" << v.x << ", " << v.y << ")";
    }
  }

  auto* bare = world.CreateObject("bare")->AddComponent<BoxCollider>();
  // Without a mesh the fit reports false and must leave the collider as it was.
  EXPECT_FALSE(bare->FitToMesh());
  EXPECT_EQ(bare->size, Vector3(1, 1, 1)) << "no mesh: defaults kept";
}

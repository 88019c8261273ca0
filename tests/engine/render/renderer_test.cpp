/*
 * Checks what a MeshRenderer derives or keeps: its world bounds, its material list with a version,
 * and the draw count for a mesh. Two further tests cover the registry of renderers that each World
 * has and the independence of cloned materials. Several tests change one input at a time and ask
 * the same renderer again, so that a result kept from before the change would show. There is no
 * fixture; the tests that need a World create their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/alloc_counter.h"

using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Renderer;
using engine::Vector3;
using engine::World;

TEST(MeshRenderer, BoundsAreTheWorldBoxOfTheMovedMesh) {
  World world;
  auto* parent = world.CreateObject("parent");
  parent->transform().localScale = {2, 2, 2};
  parent->transform().localPosition = {10, 0, 0};
  auto* obj = world.CreateObject("sprite", parent);
  obj->transform().localRotation = Quaternion::Euler(0, 0, 90);
  auto* renderer = obj->AddComponent<MeshRenderer>();

  // Without a mesh: a point at the object.
  EXPECT_EQ(renderer->bounds().size(), Vector3{});
  EXPECT_EQ(renderer->bounds().center, Vector3(10, 0, 0));

  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0}});
  // The renderer has already answered without a mesh, so the next bounds() call must notice the
  // holder added after it.
  obj->AddComponent<MeshFilter>()->SetMesh(mesh);
  // Rotated a quarter turn: x in [0, 3] becomes y in [0, 3]; y in [0, 1] becomes x in [-1, 0];
  // then doubled and moved by 10 in x.
  engine::Bounds b = renderer->bounds();
  // The parent's scale and position apply after the child's rotation: x in [-1, 0] doubles to [-2,
  // 0] and moves to [8, 10], and y in [0, 3] becomes [0, 6]. The tolerance allows for float
  // rounding in the rotation.
  EXPECT_NEAR(b.min().x, 8, 1e-5f);
  EXPECT_NEAR(b.max().x, 10, 1e-5f);
  EXPECT_NEAR(b.min().y, 0, 1e-5f);
  EXPECT_NEAR(b.max().y, 6, 1e-5f);
  EXPECT_NEAR(b.size().z, 0, 1e-6f);
}

TEST(MeshRenderer, MaterialListsAreRewrittenInPlace) {
  World world;
  auto* renderer = world.CreateObject("o")->AddComponent<MeshRenderer>();
  // An empty list gives null instead of reading a first slot that is not there.
  EXPECT_EQ(renderer->sharedMaterial(), nullptr);
  auto a = std::make_shared<Material>();
  auto b = std::make_shared<Material>();
  std::vector<std::shared_ptr<Material>> list{a, nullptr, b};
  renderer->SetSharedMaterials(list);
  auto version = renderer->materialsVersion();
  {
    test::CountAllocations count;
    // The length stays at three, so the new list fits into the storage the renderer already has.
    // Swapping shared pointers allocates nothing itself.
    std::swap(list[0], list[2]);
    renderer->SetSharedMaterials(list);
    EXPECT_EQ(count.count(), 0);
  }
  // The list has the same length and the same materials, yet the version must rise, or results
  // derived from the old order would pass as current.
  EXPECT_GT(renderer->materialsVersion(), version);
  EXPECT_EQ(renderer->sharedMaterials(), list);
  EXPECT_EQ(renderer->sharedMaterial(), b);
  // Replaces the whole list, not just its first slot: three entries become one.
  renderer->SetSharedMaterial(a);
  EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
}

// The kept count follows each change of the mesh, its triangles and the materials, and a
// second mesh whose triangles version matches the first one's.
TEST(MeshRenderer, DrawCountsFollowMeshTrianglesAndMaterials) {
  World world;
  auto* renderer = world.CreateObject("o")->AddComponent<MeshRenderer>();
  auto count = [&](const Mesh& m) {
    Renderer::DrawCount c = renderer->CountDraws(m);
    return std::pair{c.drawCalls, c.triangles};
  };
  // Sub-mesh 0 gets one or two quads, sub-mesh 1 stays empty and sub-mesh 2 gets one quad. Both
  // variants make the same calls in the same order, which brings their triangle versions to the
  // same value.
  auto make = [](int quads) {
    auto m = std::make_unique<Mesh>();
    std::vector<Vector3> v(8);
    m->SetVertices(v);
    m->SetSubMeshCount(3);
    const std::vector<int> quad{0, 1, 2, 0, 2, 3}, two{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    m->SetTriangles(quads == 1 ? quad : two, 0);
    m->SetTriangles(quad, 2);
    return m;
  };
  auto a = make(1);
  auto b = make(2);
  // The later check of b depends on this: a count kept by version alone would return a's 2
  // triangles for b, which has 4.
  ASSERT_EQ(a->trianglesVersion(), b->trianglesVersion());
  EXPECT_EQ(count(*a), std::pair(0, 0)) << "no materials";
  auto mat = std::make_shared<Material>();
  std::vector<std::shared_ptr<Material>> list{mat, mat, nullptr};
  renderer->SetSharedMaterials(list);
  EXPECT_EQ(count(*a), std::pair(1, 2)) << "sub-mesh 1 is empty and 2 has no material";
  EXPECT_EQ(count(*b), std::pair(1, 4)) << "another mesh at the same triangles version";
  list[2] = mat;
  renderer->SetSharedMaterials(list);
  // Sub-mesh 2 now has a material as well: two draws with 4 + 2 triangles.
  EXPECT_EQ(count(*b), std::pair(2, 6));
  // The mesh object stays the same, so just its triangle data can reveal the change. Sub-mesh 2
  // remains, with one draw of two triangles.
  b->SetTriangles(std::vector<int>{}, 0);
  EXPECT_EQ(count(*b), std::pair(1, 2));
  renderer->SetSharedMaterial(mat);
  EXPECT_EQ(count(*b), std::pair(0, 0)) << "one material, for the empty sub-mesh 0";
}

TEST(ComponentRegistry, EachWorldKeepsItsOwnAndClearingEmptiesIt) {
  World a, b;
  auto* ra = a.CreateObject("a")->AddComponent<MeshRenderer>();
  auto* rb1 = b.CreateObject("b1")->AddComponent<MeshRenderer>();
  auto* rb2 = b.CreateObject("b2")->AddComponent<MeshRenderer>();
  ASSERT_EQ(engine::Renderer::registry(a).entries().size(), 1u);
  EXPECT_EQ(engine::Renderer::registry(a).entries()[0].component, ra);
  ASSERT_EQ(engine::Renderer::registry(b).entries().size(), 2u);

  // The entry goes at once, with no frame run in between, and the one behind it moves up to index
  // 0.
  b.Destroy(&rb1->gameObject());
  ASSERT_EQ(engine::Renderer::registry(b).entries().size(), 1u);
  EXPECT_EQ(engine::Renderer::registry(b).entries()[0].component, rb2);

  b.Clear();
  EXPECT_TRUE(engine::Renderer::registry(b).entries().empty());
  auto* fresh = b.CreateObject("c")->AddComponent<MeshRenderer>();
  ASSERT_EQ(engine::Renderer::registry(b).entries().size(), 1u);
  EXPECT_EQ(engine::Renderer::registry(b).entries()[0].component, fresh);
  // Serials start at 1. Two renderers were registered here before the clear, so a counter that ran
  // on would give a higher number.
  EXPECT_EQ(engine::Renderer::registry(b).entries()[0].serial, 1u) << "a cleared world counts anew";
}

TEST(Material, CopiesAreIndependent) {
  auto shader = std::make_shared<engine::Shader>("Kf/NonColorNonAlpha");
  auto tex = std::make_shared<engine::Texture>("atlas", 2, 2);
  Material original(shader, tex);
  original.color = engine::Color(1, 0, 0, 1);
  // The clone gets a color and a shader pointer of its own, so assigning either leaves the
  // original alone, while its texture pointer refers to the same Texture object.
  std::shared_ptr<Material> copy = original.Clone();
  copy->color = engine::Color(0, 1, 0, 1);
  copy->shader = std::make_shared<engine::Shader>("Kf/NonColorNonAlphaMulMatCol");
  EXPECT_EQ(original.color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(original.shader, shader);
  EXPECT_EQ(copy->mainTexture, tex) << "the texture is shared, not copied";
}

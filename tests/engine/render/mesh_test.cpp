/*
 * Checks the mesh that renderers read: vertex arrays of matching length, triangles split into
 * sub-meshes, and a version for each array that moves when the array changes. The tests fill a
 * mesh with simple quads, then look at its versions, bounds, normals and list of filled
 * sub-meshes. The vertex count is settled before the other arrays and the triangles, because both
 * are checked against it. Captured log messages confirm refused input and dropped triangles, and
 * allocation counts guard the paths that must reuse their storage.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/alloc_counter.h"

using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// A quad per part, corners top-left, top-right, bottom-right, bottom-left.
std::vector<Vector3> Quads(int n, float x0 = 0) {
  // Parts are one unit wide and start two units apart: Quads(2) spans x 0 to 1 and 2 to 3, so its
  // bounds end at (3, 1, 0).
  std::vector<Vector3> v;
  for (int i = 0; i < n; ++i) {
    float x = x0 + 2.0f * i;
    v.insert(v.end(), {{x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, {x, 0, 0}});
  }
  return v;
}
// Two clockwise triangles over the four corners Quads gives a part: part 1 yields 4, 5, 6 and 6,
// 7, 4. The result is a fixed array, so building it adds nothing to an allocation count.
std::array<int, 6> QuadTris(int part) {
  int v = part * 4;
  return {v, v + 1, v + 2, v + 2, v + 3, v};
}

// Stands in for a backend: uploads an array whenever its version moved.
struct Uploader {
  // The version last seen of each array. They start at 0, so a new Uploader reports every array
  // whose version has left 0.
  std::uint64_t vertices = 0, uv = 0, uv2 = 0, colors = 0, triangles = 0;
  std::vector<std::string> Upload(const Mesh& m) {
    std::vector<std::string> done;
    // Names the array and remembers its new version in one step, so a second call without changes
    // returns an empty list. The names come in a fixed order, which lets tests compare whole
    // lists.
    auto check = [&](std::uint64_t& seen, std::uint64_t now, const char* what) {
      if (seen != now) done.push_back(what), seen = now;
    };
    check(vertices, m.verticesVersion(), "vertices");
    check(uv, m.uvVersion(), "uv");
    check(uv2, m.uv2Version(), "uv2");
    check(colors, m.colorsVersion(), "colors");
    check(triangles, m.trianglesVersion(), "triangles");
    return done;
  }
};

}  // namespace

TEST(Mesh, OnlyChangedArraysAreUploaded) {
  Mesh m("sprite");
  auto v = Quads(2);
  std::vector<Vector2> uv(v.size(), {0.5f, 0.5f});
  std::vector<Color> colors(v.size(), Color::White());
  m.SetVertices(v);
  m.SetUV(uv);
  m.SetUV2(uv);
  m.SetColors(colors);
  m.SetSubMeshCount(2);
  // Only the first of the two sub-meshes is filled here; the second gets its triangles later, as a
  // change of its own.
  m.SetTriangles(QuadTris(0), 0);
  Uploader up;
  EXPECT_EQ(up.Upload(m),
            (std::vector<std::string>{"vertices", "uv", "uv2", "colors", "triangles"}));
  EXPECT_TRUE(up.Upload(m).empty()) << "nothing set: nothing to upload";

  colors[3] = Color(1, 0, 0, 1);
  m.SetColors(colors);
  EXPECT_EQ(up.Upload(m), (std::vector<std::string>{"colors"}));
  // One version covers the triangles of all sub-meshes, so filling another part reports the
  // triangles and none of the vertex arrays.
  m.SetTriangles(QuadTris(1), 1);
  EXPECT_EQ(up.Upload(m), (std::vector<std::string>{"triangles"}));
  EXPECT_EQ(m.colors()[3], Color(1, 0, 0, 1));
}

TEST(Mesh, SameSizeRewritesDoNotAllocate) {
  Mesh m;
  auto v = Quads(8);
  std::vector<Vector2> uv(v.size());
  std::vector<Color> colors(v.size(), Color::White());
  // The inputs are built before counting starts, so the loop measures the mesh and not the test's
  // own vectors.
  const std::vector<int> none;
  m.SetVertices(v);
  m.SetUV(uv);
  m.SetUV2(uv);
  m.SetColors(colors);
  m.SetSubMeshCount(8);
  for (int i = 0; i < 8; ++i) m.SetTriangles(QuadTris(i), i);
  m.RecalculateNormals();  // the first call sizes the normals

  test::CountAllocations count;
  // Ten frames over eight parts: frames 8 and 9 come back to parts 0 and 1, which were already
  // emptied and refilled once.
  for (int frame = 0; frame < 10; ++frame) {
    v[0].x += 0.5f;
    uv[1].y += 0.25f;
    m.SetVertices(v);
    m.SetUV(uv);
    m.SetUV2(uv);
    m.SetColors(colors);
    // A part hidden and shown again reuses its sub-mesh storage.
    m.SetTriangles(none, frame % 8);
    m.SetTriangles(QuadTris(frame % 8), frame % 8);
    m.RecalculateBounds();
    m.RecalculateNormals();
  }
  EXPECT_EQ(count.count(), 0);
  // Ten steps of 0.5 from 0 give 5, which shows that the rewrites really reached the mesh.
  EXPECT_FLOAT_EQ(m.vertices()[0].x, 5.0f);
}

TEST(Mesh, BoundsCoverEveryVertex) {
  Mesh m;
  // A mesh without vertices has bounds of zero size, and returns to them when its vertices are
  // taken away below.
  EXPECT_EQ(m.bounds().size(), Vector3{});
  std::vector<Vector3> v{{-1, 2, 0}, {3, -4, 1}, {0, 0, -2}};
  m.SetVertices(v);
  // Each axis is boxed on its own: the smallest x, y and z here come from three different
  // vertices.
  EXPECT_EQ(m.bounds().min(), Vector3(-1, -4, -2));
  EXPECT_EQ(m.bounds().max(), Vector3(3, 2, 1));
  m.SetVertices(std::vector<Vector3>{});
  EXPECT_EQ(m.bounds().size(), Vector3{});
}

// Bounds are worked out when read: they must follow the latest vertices however many writes
// came between reads, through a const mesh too, and leave the versions alone.
TEST(Mesh, BoundsReadAfterUnreadWritesFollowTheLastOne) {
  Mesh m;
  // Reading through a const reference shows that working out the bounds late needs no writable
  // mesh.
  const Mesh& view = m;
  m.SetVertices(Quads(2));
  EXPECT_EQ(view.bounds().max(), Vector3(3, 1, 0));
  m.SetVertices(Quads(2, 10));  // same count: storage reused
  m.SetVertices(Quads(3, -5));  // never read
  std::vector<Vector3> last{{7, 8, 9}, {-7, -8, -9}, {0, 0, 0}};
  m.SetVertices(last);
  // Taken after the last write and before the read, so the check below proves that reading bounds
  // does not look like a change to an uploader.
  const std::uint64_t version = m.verticesVersion();
  EXPECT_EQ(view.bounds().min(), Vector3(-7, -8, -9));
  EXPECT_EQ(view.bounds().max(), Vector3(7, 8, 9));
  EXPECT_EQ(m.verticesVersion(), version);
  m.Clear();
  EXPECT_EQ(view.bounds().center, Vector3{});
  EXPECT_EQ(view.bounds().size(), Vector3{});
  m.SetVertices(last);
  // Asking for the bounds outright must agree with what a plain read gives.
  m.RecalculateBounds();
  EXPECT_EQ(view.bounds().max(), Vector3(7, 8, 9));
}

// An owner that boxed the vertices while writing them in place hands the box over: the bounds
// are that box, the version moves, and a later plain change brings the scan back.
TEST(Mesh, BoundsSuppliedWithTheChangeAreTaken) {
  Mesh m;
  m.SetVertices(Quads(2));
  const std::uint64_t version = m.verticesVersion();
  // Writing through this span goes past SetVertices, so the mesh learns of the change only from
  // VerticesChanged.
  std::span<Vector3> v = m.vertexStorage();
  v[0] = {-4, -1, 0};
  // The box must fit all the vertices, not just the moved one: the first corner now gives the
  // minimum, while the second quad still reaches (3, 1, 0).
  m.VerticesChanged({-4, -1, 0}, {3, 1, 0});
  EXPECT_EQ(m.verticesVersion(), version + 1);
  EXPECT_EQ(m.bounds().min(), Vector3(-4, -1, 0));
  EXPECT_EQ(m.bounds().max(), Vector3(3, 1, 0));
  // The span still refers to the mesh's vertices, as their count has not changed. Without a box in
  // the call the old one must not be kept, so the maximum becomes (9, 9, 9).
  v[1] = {9, 9, 9};
  m.VerticesChanged();
  EXPECT_EQ(m.bounds().max(), Vector3(9, 9, 9));
  Mesh empty;
  // With no vertices there is nothing to enclose, so the supplied box is ignored.
  empty.VerticesChanged({1, 1, 1}, {2, 2, 2});
  EXPECT_EQ(empty.bounds().center, Vector3{});
  EXPECT_EQ(empty.bounds().size(), Vector3{});
}

TEST(Mesh, ArraysOfAnotherLengthAreRefused) {
  Mesh m("m");
  m.SetVertices(Quads(1));
  // The mesh has four vertices, so three entries are too few and the five colours below too many.
  std::vector<Vector2> three(3);
  LogCapture log;
  std::uint64_t before = m.uvVersion();
  EXPECT_FALSE(m.SetUV(three));
  EXPECT_FALSE(m.SetUV2(three));
  EXPECT_FALSE(m.SetColors(std::vector<Color>(5)));
  // Each refusal logs one error that carries the mesh's name. The array and its version stay as
  // they were, so nothing is uploaded because of it.
  EXPECT_EQ(log.Count("Mesh \"m\"", LogLevel::Error), 3);
  EXPECT_EQ(m.uvVersion(), before);
  EXPECT_TRUE(m.uv().empty());
  EXPECT_TRUE(m.SetUV(std::vector<Vector2>{})) << "empty means defaults";
}

TEST(Mesh, BadTrianglesAreRefused) {
  struct Case {
    const char* what;
    std::vector<int> indices;
    int submesh;
  } cases[] = {
      {"no such sub-mesh", {0, 1, 2}, 2},       {"negative sub-mesh", {0, 1, 2}, -1},
      {"not whole triangles", {0, 1, 2, 3}, 0}, {"index past the vertices", {0, 1, 4}, 0},
      {"negative index", {0, -1, 2}, 1},
  };
  for (const Case& c : cases) {
    // A new mesh for each case keeps one refusal from affecting the next.
    Mesh m;
    m.SetVertices(Quads(1));
    m.SetSubMeshCount(2);
    m.SetTriangles(QuadTris(0), 0);
    std::uint64_t version = m.trianglesVersion();
    LogCapture log;
    EXPECT_FALSE(m.SetTriangles(c.indices, c.submesh)) << c.what;
    EXPECT_EQ(log.Count("Mesh", LogLevel::Error), 1) << c.what;
    EXPECT_EQ(m.trianglesVersion(), version) << c.what;
    // The refused call must not disturb the triangles set before it.
    EXPECT_EQ(m.GetTriangles(0).size(), 6u) << c.what;
  }
}

TEST(Mesh, NewVertexCountKeepsArraysConsistent) {
  Mesh m;
  m.SetVertices(Quads(2));
  m.SetUV(std::vector<Vector2>(8, {1, 1}));
  m.SetColors(std::vector<Color>(8, Color(0, 0, 1, 1)));
  m.SetSubMeshCount(2);
  m.SetTriangles(QuadTris(0), 0);
  m.SetTriangles(QuadTris(1), 1);

  // Going from eight vertices to four cuts the other arrays to fit. Sub-mesh 1 uses indices 4 to 7
  // and loses its triangles with one warning, while sub-mesh 0 uses 0 to 3 and keeps them.
  LogCapture log;
  m.SetVertices(Quads(1));
  EXPECT_EQ(m.uv().size(), 4u);
  EXPECT_EQ(m.colors().size(), 4u);
  EXPECT_TRUE(m.uv2().empty()) << "an empty array stays empty";
  EXPECT_EQ(m.GetTriangles(0).size(), 6u);
  EXPECT_TRUE(m.GetTriangles(1).empty()) << "indices past the end are dropped";
  EXPECT_EQ(log.Count("dropped", LogLevel::Warning), 1);

  // Growing to twelve keeps the colours of the first four vertices and adds eight new ones.
  m.SetVertices(Quads(3));
  ASSERT_EQ(m.colors().size(), 12u);
  EXPECT_EQ(m.colors()[3], Color(0, 0, 1, 1));
  EXPECT_EQ(m.colors()[11], Color::White()) << "new vertices are white";
  // Dropped triangles do not return when their indices become valid again; the six left belong to
  // sub-mesh 0.
  EXPECT_EQ(m.indexCount(), 6);
}

TEST(Mesh, NormalsFaceTheViewerOfAClockwiseQuad) {
  Mesh m;
  // The fifth vertex belongs to no triangle.
  m.SetVertices(std::vector<Vector3>{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {5, 5, 5}});
  m.SetSubMeshCount(1);
  m.SetTriangles(QuadTris(0), 0);
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 5u);
  // The edges from the first corner, (1, 0, 0) and (1, -1, 0), have the cross product (0, 0, -1),
  // which points to a viewer on the negative z side. Corners 0 and 2 belong to both triangles and
  // must still come out with unit length.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.normals()[i], Vector3(0, 0, -1)) << i;
  EXPECT_EQ(m.normals()[4], Vector3(0, 0, -1)) << "an unused vertex gets the default";
}

TEST(Mesh, ClearEmptiesEverythingAndMarksItChanged) {
  Mesh m;
  m.SetVertices(Quads(1));
  m.SetSubMeshCount(1);
  m.SetTriangles(QuadTris(0), 0);
  Uploader up;
  up.Upload(m);
  m.Clear();
  // All five versions have to move, even those of the uv and colour arrays this mesh never filled,
  // so that an uploader drops whatever it holds.
  EXPECT_EQ(up.Upload(m).size(), 5u);
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_EQ(m.subMeshCount(), 0);
  // Asking for a sub-mesh that no longer exists gives an empty list.
  EXPECT_TRUE(m.GetTriangles(0).empty());
}

// A mesh reset for another size reads as a new mesh of that size; once it has held its
// largest size, resetting among smaller and larger sizes allocates nothing.
TEST(Mesh, ResetReadsAsANewMeshAndKeepsItsStorage) {
  struct Size {
    int quads, submeshes;
  };
  // The largest size comes first. The rest cover shrinking, growing back with one sub-mesh fewer,
  // and a mesh with nothing in it.
  const Size sizes[] = {{6, 6}, {2, 2}, {6, 5}, {0, 0}, {4, 4}};
  Mesh m("old");
  // Enough vertices for the largest size, made once outside the counted code; a smaller mesh
  // copies only the first part of them.
  std::vector<Vector3> quads = Quads(6, 3);
  // Something in every array, from another size.
  const auto fill = [&m, &quads](Size s) {
    // Reset has to come first, because it gives the storage spans their length and the triangles
    // the sub-meshes they go into.
    m.Reset(static_cast<std::size_t>(s.quads) * 4, s.submeshes);
    std::copy_n(quads.begin(), m.vertexStorage().size(), m.vertexStorage().begin());
    for (Vector2& uv : m.uvStorage()) uv = {0.5f, 0.25f};
    for (Vector2& uv : m.uv2Storage()) uv = {0.75f, 1};
    for (Color& c : m.colorStorage()) c = Color(1, 0, 0, 0.5f);
    for (int i = 0; i < s.submeshes; ++i) m.SetTriangles(QuadTris(i), i);
    // The arrays were written in place, so the change is announced before the normals are worked
    // out from the vertices.
    m.VerticesChanged();
    m.RecalculateNormals();
  };
  for (const Size& s : sizes) fill(s);  // every size seen once
  long allocations = 0;
  for (int round = 0; round < 3; ++round) {
    for (size_t k = 0; k < std::size(sizes); ++k) {
      const Size s = sizes[k];
      SCOPED_TRACE(k);
      Uploader up;
      std::uint64_t triangles = 0, vertices = 0;
      {
        test::CountAllocations count;
        // Fills the mesh with the next size, wrapping from the last to the first, so that the
        // reset below always starts from another size with data in every array the mesh has room
        // for.
        fill(sizes[(k + 1) % std::size(sizes)]);
        triangles = m.trianglesVersion();
        vertices = m.verticesVersion();
        allocations += count.count();
      }
      // Brings the uploader level with the filled mesh, so that what it reports later comes from
      // the reset alone. It stays outside the counted blocks because its list allocates.
      up.Upload(m);
      {
        test::CountAllocations count;
        m.Reset(static_cast<std::size_t>(s.quads) * 4, s.submeshes);
        allocations += count.count();
      }
      // Versions must keep rising across a reset; starting over could repeat a number the uploader
      // has already seen.
      EXPECT_GT(m.trianglesVersion(), triangles);
      EXPECT_GT(m.verticesVersion(), vertices);
      EXPECT_EQ(up.Upload(m).size(), 5u) << "every array is uploaded anew";
      ASSERT_EQ(m.vertexCount(), s.quads * 4);
      EXPECT_EQ(m.subMeshCount(), s.submeshes);
      for (int i = 0; i < m.vertexCount(); ++i) {
        // Nothing of the previous contents may show through the reused storage: positions and uvs
        // read as zero and colours as white.
        EXPECT_EQ(m.vertices()[i], Vector3{});
        EXPECT_EQ(m.uv()[i], Vector2{});
        EXPECT_EQ(m.uv2()[i], Vector2{});
        EXPECT_EQ(m.colors()[i], Color::White());
      }
      EXPECT_TRUE(m.normals().empty());
      EXPECT_EQ(m.indexCount(), 0);
      // Goes up to the largest sub-mesh count, so sub-meshes the current size lacks are read too
      // and must be empty.
      for (int i = 0; i < 6; ++i) EXPECT_TRUE(m.GetTriangles(i).empty()) << i;
      EXPECT_EQ(m.bounds().size(), Vector3{});
    }
  }
  EXPECT_EQ(allocations, 0);
}

// Sub-meshes dropped by a smaller count come back empty when the count grows again, and
// their storage is reused.
TEST(Mesh, SubMeshesDroppedAndRegrownComeBackEmpty) {
  Mesh m;
  m.SetVertices(Quads(3));
  m.SetSubMeshCount(3);
  for (int i = 0; i < 3; ++i) m.SetTriangles(QuadTris(i), i);
  // Two of three quads go away, leaving the six indices of the first.
  m.SetSubMeshCount(1);
  EXPECT_EQ(m.subMeshCount(), 1);
  EXPECT_EQ(m.indexCount(), 6);
  EXPECT_TRUE(m.GetTriangles(1).empty()) << "a dropped sub-mesh does not exist";
  {
    LogCapture log;
    // The error names the sub-mesh asked for and the present count, although storage for it was
    // used before.
    EXPECT_FALSE(m.SetTriangles(QuadTris(2), 2));
    EXPECT_EQ(log.Count("no sub-mesh 2 of 1", LogLevel::Error), 1);
  }
  long allocations = 0;
  {
    test::CountAllocations count;
    // Growing back to three and refilling the last part must be served from the storage kept when
    // the count shrank.
    m.SetSubMeshCount(3);
    m.SetTriangles(QuadTris(2), 2);
    allocations = count.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(m.GetTriangles(1).empty());
  // Six indices each for sub-meshes 0 and 2; sub-mesh 1 came back without its old triangles.
  EXPECT_EQ(m.indexCount(), 12);
  const std::array<int, 6> third = QuadTris(2);
  EXPECT_EQ(m.GetTriangles(2), (std::vector<int>(third.begin(), third.end())));
}

// The list of sub-meshes with triangles follows every change that can fill or empty one.
TEST(Mesh, FilledSubMeshesFollowEveryTriangleChange) {
  using Filled = std::vector<std::pair<int, int>>;
  // Copies the list into plain pairs of sub-mesh number and triangle count, which compare and
  // print easily.
  auto filled = [](const Mesh& m) {
    Filled out;
    for (const Mesh::FilledSubMesh& f : m.filledSubMeshes())
      out.emplace_back(f.submesh, f.triangles);
    return out;
  };
  Mesh m;
  EXPECT_TRUE(filled(m).empty()) << "a new mesh has none";
  m.SetVertices(Quads(3));
  m.SetSubMeshCount(4);
  EXPECT_TRUE(filled(m).empty());
  m.SetTriangles(QuadTris(0), 1);
  m.SetTriangles(QuadTris(2), 3);
  // A quad is two triangles, so each filled sub-mesh appears with 2, and the empty ones, 0 and 2,
  // are left out.
  EXPECT_EQ(filled(m), (Filled{{1, 2}, {3, 2}}));
  m.SetTriangles({}, 1);
  EXPECT_EQ(filled(m), (Filled{{3, 2}})) << "emptied by new triangles";
  // Sub-mesh 3 is now past the count, so its entry has to go with it.
  m.SetSubMeshCount(3);
  EXPECT_TRUE(filled(m).empty()) << "dropped with the sub-mesh";
  // Filled in the order 2, then 0, yet the list must come out by sub-mesh number.
  m.SetTriangles(QuadTris(2), 2);
  m.SetTriangles(QuadTris(0), 0);
  EXPECT_EQ(filled(m), (Filled{{0, 2}, {2, 2}}));
  {
    LogCapture log;
    // Four vertices remain. Sub-mesh 2 used indices 8 to 11 and loses its triangles; the capture
    // holds the warning this logs.
    m.SetVertices(Quads(1));
  }
  EXPECT_EQ(filled(m), (Filled{{0, 2}})) << "dropped past the new vertex count";
  m.Clear();
  EXPECT_TRUE(filled(m).empty());
  // Eight vertices make room for two quads, so the indices 4 to 7 set below are valid straight
  // after the reset.
  m.Reset(8, 2);
  EXPECT_TRUE(filled(m).empty());
  m.SetTriangles(QuadTris(1), 1);
  EXPECT_EQ(filled(m), (Filled{{1, 2}}));
}

// A mesh: vertex arrays (positions, uvs, a second uv set, colours, normals) and sub-meshes
// of triangles drawn in index order. Each array has a version that changes whenever the
// array is set, so a backend uploads only the arrays that changed since its last upload.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name(std::move(name)) {}
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;

  // Unique among the process's meshes and never given again; the first is 1.
  std::uint64_t serial() const { return serial_; }

  // Positions in the owner's local space. A new count resizes the other non-empty arrays to
  // match (new entries zero, colours white) and drops sub-meshes that index past the end,
  // with a warning. The bounds follow at their next read. Same-count writes reuse the storage.
  void SetVertices(std::span<const Vector3> v);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // The other arrays are empty (the backend uses defaults: uv 0, colour white, normal -z)
  // or hold one entry per vertex. A set of another length logs an error and is ignored.
  bool SetUV(std::span<const Vector2> uv);
  bool SetUV2(std::span<const Vector2> uv2);  // second texture-coordinate set
  bool SetColors(std::span<const Color> colors);
  bool SetNormals(std::span<const Vector3> normals);
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector2>& uv2() const { return uv2_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector3>& normals() const { return normals_; }

  // Writing in place, for an owner that rewrites a mesh every frame: the storage of an array
  // (empty until the array has been set), written without a copy. After writing, the owner
  // calls the array's ...Changed, which moves its version (and for the positions marks the
  // bounds) so that the backend uploads it. The storage stays where it is until the array's
  // size changes.
  std::span<Vector3> vertexStorage() { return vertices_; }
  std::span<Vector2> uvStorage() { return uv_; }
  std::span<Vector2> uv2Storage() { return uv2_; }
  std::span<Color> colorStorage() { return colors_; }
  void VerticesChanged() {
    ++vertices_version_;
    bounds_dirty_ = true;
  }
  // The same, for an owner that kept track of the box while writing: lo and hi are the
  // smallest and largest coordinates of every vertex, as RecalculateBounds would find them
  // (where several are equal, the value of the last such vertex, which tells -0 from 0). The
  // bounds are then taken from them instead of a scan of the vertices.
  void VerticesChanged(Vector3 lo, Vector3 hi) {
    ++vertices_version_;
    bounds_dirty_ = false;
    if (vertices_.empty())
      bounds_ = Bounds{};
    else
      bounds_.SetMinMax(lo, hi);
  }
  void UVChanged() { ++uv_version_; }
  void UV2Changed() { ++uv2_version_; }
  void ColorsChanged() { ++colors_version_; }

  // Sub-meshes. Growing adds empty sub-meshes; shrinking drops the last ones (their storage is
  // kept for a later growth).
  void SetSubMeshCount(int count);
  int subMeshCount() const { return submesh_count_; }
  // Triangle list of a sub-mesh (3 vertex indices per triangle, possibly empty). False plus
  // an error line when the sub-mesh does not exist, the count is not a multiple of 3 or an
  // index is outside the vertex array; the sub-mesh is then unchanged.
  bool SetTriangles(std::span<const int> indices, int submesh);
  // Empty for a sub-mesh that does not exist.
  const std::vector<int>& GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= submesh_count_) return EmptyIndices();
    return submeshes_[static_cast<std::size_t>(submesh)].indices;
  }
  // Sum of the sub-meshes' index counts.
  int indexCount() const;
  // The sub-meshes that hold triangles, in order, each with its triangle count; listed again
  // on the first read after the triangles or the sub-mesh count changed.
  struct FilledSubMesh {
    int submesh;
    int triangles;
  };
  std::span<const FilledSubMesh> filledSubMeshes() const {
    if (filled_version_ != triangles_version_) ListFilledSubMeshes();
    return filled_;
  }

  // Local-space box around every vertex; centre 0 and size 0 without vertices. Recomputed
  // on the first read after the vertices changed, so per-frame vertex writes cost nothing
  // until someone asks.
  const Bounds& bounds() const {
    if (bounds_dirty_) ComputeBounds();
    return bounds_;
  }
  void RecalculateBounds() { ComputeBounds(); }
  // Area-weighted vertex normals from every sub-mesh's triangles; unused vertices get (0, 0, -1).
  void RecalculateNormals();

  // Empties every array and sub-mesh (storage kept) and bumps every version.
  void Clear();
  // As a new mesh sized for an owner that writes every array in place: vertexCount positions
  // and uvs of both sets at zero, as many white colours, no normals, subMeshCount empty
  // sub-meshes. The storage is kept (it grows only past its largest size so far) and every
  // version moves.
  void Reset(std::size_t vertexCount, int subMeshCount);

  // Versions start at 0 (never set) and grow by one per change of that array.
  std::uint64_t verticesVersion() const { return vertices_version_; }
  std::uint64_t uvVersion() const { return uv_version_; }
  std::uint64_t uv2Version() const { return uv2_version_; }
  std::uint64_t colorsVersion() const { return colors_version_; }
  std::uint64_t normalsVersion() const { return normals_version_; }
  // Any sub-mesh's triangles or the sub-mesh count.
  std::uint64_t trianglesVersion() const { return triangles_version_; }

  // Filled in by the render backend (its buffers and the versions it uploaded); opaque here.
  std::shared_ptr<void> backend;

 private:
  struct SubMesh {
    std::vector<int> indices;
    int maxIndex = -1;
  };
  template <class T>
  bool SetArray(std::vector<T>& dst, std::span<const T> src, std::uint64_t& version,
                const char* what);
  void MatchVertexCount();
  static const std::vector<int>& EmptyIndices();
  void ComputeBounds() const;
  void ListFilledSubMeshes() const;
  static std::uint64_t NextSerial();

  const std::uint64_t serial_ = NextSerial();
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<Vector2> uv2_;
  std::vector<Color> colors_;
  std::vector<Vector3> normals_;
  std::vector<SubMesh> submeshes_;  // the first submesh_count_ are in use
  int submesh_count_ = 0;
  mutable std::vector<FilledSubMesh> filled_;
  // The triangles version filled_ was listed at; a new mesh has no sub-meshes at version 0.
  mutable std::uint64_t filled_version_ = 0;
  mutable Bounds bounds_;
  mutable bool bounds_dirty_ = false;
  std::uint64_t vertices_version_ = 0;
  std::uint64_t uv_version_ = 0;
  std::uint64_t uv2_version_ = 0;
  std::uint64_t colors_version_ = 0;
  std::uint64_t normals_version_ = 0;
  std::uint64_t triangles_version_ = 0;
};

}  // namespace engine

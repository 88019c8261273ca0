/*
 * Keeps a mesh's arrays and triangle lists consistent with each other: an optional array is either
 * empty or as long as the positions, and stored indices stay below the vertex count. Positions
 * therefore go in first and sub-meshes must exist before triangles are set, as the setters check
 * against both. Changes move a version counter per array, from which readers tell stale data.
 * Bounds and the list of filled sub-meshes are worked out on demand, by const methods that write
 * mutable fields.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

template <class T>
void Resize(std::vector<T>& v, std::size_t n, const T& fill, std::uint64_t& version) {
  // An empty array stays empty, as empty means the backend's defaults; one already at n keeps its
  // version, so it is not uploaded again.
  if (v.empty() || v.size() == n) return;
  v.resize(n, fill);
  ++version;
}

}  // namespace

template <class T>
bool Mesh::SetArray(std::vector<T>& dst, std::span<const T> src, std::uint64_t& version,
                    const char* what) {
  // An empty source passes and clears the array back to the defaults. With 4 vertices, 0 or 4
  // entries are taken and 3 are refused.
  if (!src.empty() && src.size() != vertices_.size()) {
    Log::Error(std::string("Mesh \"") + name + "\": " + what + " has " +
               std::to_string(src.size()) + " entries for " + std::to_string(vertices_.size()) +
               " vertices; ignored");
    return false;
  }
  dst.assign(src.begin(), src.end());  // same size: no allocation
  ++version;
  return true;
}

void Mesh::SetVertices(std::span<const Vector3> v) {
  // Compared before the assign below, which makes the two sizes equal.
  bool resized = v.size() != vertices_.size();
  vertices_.assign(v.begin(), v.end());
  ++vertices_version_;
  if (resized) MatchVertexCount();
  bounds_dirty_ = true;
}

void Mesh::MatchVertexCount() {
  std::size_t n = vertices_.size();
  Resize(uv_, n, Vector2{}, uv_version_);
  Resize(uv2_, n, Vector2{}, uv2_version_);
  Resize(colors_, n, Color::White(), colors_version_);
  Resize(normals_, n, Vector3{}, normals_version_);
  bool dropped = false;
  for (int i = 0; i < submesh_count_; ++i) {
    SubMesh& s = submeshes_[static_cast<std::size_t>(i)];
    // maxIndex stands in for a scan of the list: triangles reaching index 5 survive 6 vertices but
    // not 5. An empty list has -1 and is never dropped.
    if (s.maxIndex >= static_cast<int>(n)) {
      s.indices.clear();
      s.maxIndex = -1;
      dropped = true;
    }
  }
  if (dropped) {
    ++triangles_version_;
    Log::Warning("Mesh \"" + name + "\": triangles past the new vertex count were dropped");
  }
}

bool Mesh::SetUV(std::span<const Vector2> uv) {
  return SetArray(uv_, uv, uv_version_, "uv");
}
bool Mesh::SetUV2(std::span<const Vector2> uv2) {
  return SetArray(uv2_, uv2, uv2_version_, "uv2");
}
bool Mesh::SetColors(std::span<const Color> colors) {
  return SetArray(colors_, colors, colors_version_, "colors");
}
bool Mesh::SetNormals(std::span<const Vector3> normals) {
  return SetArray(normals_, normals, normals_version_, "normals");
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 0) count = 0;
  if (count == submesh_count_) return;
  if (static_cast<std::size_t>(count) > submeshes_.size())
    submeshes_.resize(static_cast<std::size_t>(count));
  // Dropped sub-meshes keep their storage, empty, for a later growth.
  for (int i = count; i < submesh_count_; ++i) {
    SubMesh& s = submeshes_[static_cast<std::size_t>(i)];
    s.indices.clear();
    s.maxIndex = -1;
  }
  submesh_count_ = count;
  ++triangles_version_;
}

bool Mesh::SetTriangles(std::span<const int> indices, int submesh) {
  if (submesh < 0 || submesh >= subMeshCount()) {
    Log::Error("Mesh \"" + name + "\": no sub-mesh " + std::to_string(submesh) + " of " +
               std::to_string(subMeshCount()));
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh \"" + name + "\": " + std::to_string(indices.size()) +
               " indices do not make whole triangles");
    return false;
  }
  // Kept for MatchVertexCount; nothing is stored until the whole list has passed, so a bad index
  // midway leaves the old triangles.
  int max_index = -1;
  for (int i : indices) {
    if (i < 0 || i >= vertexCount()) {
      Log::Error("Mesh \"" + name + "\": index " + std::to_string(i) + " outside " +
                 std::to_string(vertexCount()) + " vertices");
      return false;
    }
    if (i > max_index) max_index = i;
  }
  SubMesh& s = submeshes_[static_cast<std::size_t>(submesh)];
  s.indices.assign(indices.begin(), indices.end());  // capacity kept when it shrinks and regrows
  s.maxIndex = max_index;
  ++triangles_version_;
  return true;
}

std::uint64_t Mesh::NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  // Relaxed order is enough: the atomic add alone makes each value unique, and no other data is
  // published through the counter.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::ListFilledSubMeshes() const {
  filled_.clear();
  for (int i = 0; i < submesh_count_; ++i) {
    const std::vector<int>& tris = submeshes_[static_cast<std::size_t>(i)].indices;
    if (!tris.empty()) filled_.push_back({i, static_cast<int>(tris.size() / 3)});
  }
  filled_version_ = triangles_version_;
}

const std::vector<int>& Mesh::EmptyIndices() {
  static const std::vector<int> empty;
  return empty;
}

int Mesh::indexCount() const {
  std::size_t n = 0;
  for (int i = 0; i < submesh_count_; ++i)
    n += submeshes_[static_cast<std::size_t>(i)].indices.size();
  return static_cast<int>(n);
}

void Mesh::ComputeBounds() const {
  bounds_dirty_ = false;
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from a vertex instead of zero keeps the origin out of the box: x values 2 and 5 span
  // 2 to 5.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{});
  for (int i = 0; i < submesh_count_; ++i) {
    const SubMesh& s = submeshes_[static_cast<std::size_t>(i)];
    for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
      int a = s.indices[t], b = s.indices[t + 1], c = s.indices[t + 2];
      // The cross product's length is twice the triangle's area: larger faces weigh more.
      Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      normals_[a] += n;
      normals_[b] += n;
      normals_[c] += n;
    }
  }
  // The sum is still zero for a vertex in no triangle or one whose faces cancel out; it has no
  // direction to normalise, so it gets the default.
  for (Vector3& n : normals_) n = n.SqrLength() > 0 ? n.Normalized() : Vector3{0, 0, -1};
  ++normals_version_;
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  normals_.clear();
  SetSubMeshCount(0);
  bounds_ = Bounds{};
  bounds_dirty_ = false;
  ++vertices_version_;
  ++uv_version_;
  ++uv2_version_;
  ++colors_version_;
  ++normals_version_;
  // SetSubMeshCount(0) returns early when there were no sub-meshes, so the version is moved here
  // as well; a mesh that had some moves it twice.
  ++triangles_version_;
}

void Mesh::Reset(std::size_t vertexCount, int subMeshCount) {
  // Must come first: resize fills only new entries, so old values would survive in the others.
  // Clear also moves the versions and resets the bounds, which already fit positions that are all
  // zero.
  Clear();
  vertices_.resize(vertexCount, Vector3{});
  uv_.resize(vertexCount, Vector2{});
  uv2_.resize(vertexCount, Vector2{});
  colors_.resize(vertexCount, Color::White());
  SetSubMeshCount(subMeshCount);
}

}  // namespace engine

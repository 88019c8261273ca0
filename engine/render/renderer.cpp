/*
 * Keeps each renderer in its world's registry from Awake to OnDestroy, and works out its draw
 * counts and world bounds. Both material setters raise a version number; CountDraws compares it,
 * the mesh's serial and the mesh's triangle version with those of its last count, and walks the
 * sub-meshes only when one differs.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
const ComponentRegistry<Renderer>& Renderer::registry(const World& world) {
  return world.Slot<ComponentRegistry<Renderer>>();
}

void Renderer::Awake() {
  world().Slot<ComponentRegistry<Renderer>>().Add(this);
}
void Renderer::OnDestroy() {
  world().Slot<ComponentRegistry<Renderer>>().Remove(this);
}

void Renderer::SetSharedMaterials(std::span<const std::shared_ptr<Material>> materials) {
  materials_.assign(materials.begin(), materials.end());
  ++materials_version_;
}

Renderer::DrawCount Renderer::CountDraws(const Mesh& mesh) const {
  if (counted_mesh_ != mesh.serial() || counted_triangles_ != mesh.trianglesVersion() ||
      counted_materials_ != materials_version_) {
    DrawCount c;
    for (const Mesh::FilledSubMesh& f : mesh.filledSubMeshes()) {
      const auto i = static_cast<std::size_t>(f.submesh);
      // With materials {A, null} and filled sub-meshes 0, 1 and 2, only 0 counts: 1 has a null
      // entry and 2 lies past the end.
      if (i >= materials_.size() || !materials_[i]) continue;
      ++c.drawCalls;
      c.triangles += f.triangles;
    }
    counted_ = c;
    counted_mesh_ = mesh.serial();
    counted_triangles_ = mesh.trianglesVersion();
    counted_materials_ = materials_version_;
  }
  return counted_;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // Gives an empty list its slot and drops any materials after the first.
  materials_.resize(1);
  materials_[0] = std::move(material);
  ++materials_version_;
}

Bounds Renderer::bounds() const {
  const Mesh* mesh = drawMesh();
  if (!mesh || mesh->vertexCount() == 0) return Bounds(transform().position(), Vector3{});
  return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  // Centre moves as a point; each world half-extent sums the absolute matrix row times the
  // local half-extents (the box of the eight transformed corners).
  Vector3 c = m.MultiplyPoint3x4(local.center);
  Vector3 e = local.extents;
  // A quarter turn about z has the rows (0, -1, 0) and (1, 0, 0), so half-extents (2, 1, 0) become
  // (1, 2, 0); without fabs the first would be -1.
  Vector3 w{std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
            std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
            std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z};
  Bounds b;
  b.center = c;
  b.extents = w;
  return b;
}

}  // namespace engine

// A renderer: draws a mesh with one material per sub-mesh, in a sorting order.
// Derived renderers name the mesh they draw; MeshRenderer takes it from the MeshFilter.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
 public:
  // Registers the renderer for drawing. Derived classes that override these call them.
  void Awake() override;
  void OnDestroy() override;

  // Sub-mesh i draws with material i; a missing or absent entry draws nothing.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  // Replaces the list; a list of the same length is rewritten in place.
  void SetSharedMaterials(std::span<const std::shared_ptr<Material>> materials);
  // The first material, or absent.
  std::shared_ptr<Material> sharedMaterial() const;
  // Makes the list this one material.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // Changes whenever the material list is set.
  std::uint64_t materialsVersion() const { return materials_version_; }

  // Within one camera, lower orders draw first (further back).
  int sortingOrder = 0;
  // Multiplies the rgb of everything this renderer draws, after its material and the scene's
  // light; alpha is left alone. White draws as the materials say (a scene dims a few with it).
  Color tint = Color::White();
  // Stored for backends with shadows; this engine draws none.
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;

  // The mesh to draw; absent when there is none.
  virtual const Mesh* drawMesh() const = 0;
  // World-space box around the drawn mesh; with no mesh, size 0 at the object's position.
  Bounds bounds() const;

  // The draws mesh would make with this renderer's materials (a sub-mesh with triangles and
  // a material at its place) and their triangles, for a backend that only counts. Kept until
  // the mesh, its triangles or the materials change.
  struct DrawCount {
    int drawCalls = 0;
    int triangles = 0;
  };
  DrawCount CountDraws(const Mesh& mesh) const;

  // The world's renderers in registration order.
  static const ComponentRegistry<Renderer>& registry(const World& world);

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::uint64_t materials_version_ = 0;
  mutable DrawCount counted_;
  mutable std::uint64_t counted_mesh_ = 0;  // the mesh's serial; 0 for none yet
  mutable std::uint64_t counted_triangles_ = 0;
  mutable std::uint64_t counted_materials_ = 0;
};

// World-space axis-aligned box around a local box moved by an affine matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& local_to_world);

}  // namespace engine

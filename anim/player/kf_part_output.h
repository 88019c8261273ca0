// What the parts of a sprite write while it steps: the sprite's mesh arrays, written in place,
// the materials of its sub-meshes, and the change flags the sprite reads once every part has
// run, to upload only what changed.
#pragma once

#include <memory>
#include <span>

#include "anim/player/kf_slice_box.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

struct KfPartOutput {
  // The mesh's own arrays, 4 entries per part but the root.
  std::span<engine::Vector3> vertices;  // sprite-node space
  std::span<engine::Vector2> uvs;
  std::span<engine::Color> colors;
  std::span<engine::Vector2> extras;  // y carries opacity for blend shaders
  // One box per 4 vertices, kept by whoever writes them (the mesh's bounds come from these),
  // and whether any was written since the sprite last folded them.
  std::span<KfSliceBox> boxes;
  bool boxesChanged = false;
  // One material per sub-mesh, in drawing order.
  std::span<std::shared_ptr<engine::Material>> materials;
  // For the sub-meshes' triangles; absent without a mesh.
  engine::Mesh* mesh = nullptr;
  bool vertChanged = false, uvChanged = false, colorChanged = false;
  bool prioChanged = false, matChanged = false, extraChanged = false;
  // A quad turned over or degenerated: the mesh's normals are recomputed at the next upload.
  bool normalsChanged = false;
};

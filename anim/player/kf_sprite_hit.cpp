// Bounds, collider refit, hit tests and debug drawing of a sprite.
#include <string>

#include "anim/player/kf_sprite.h"
#include "engine/host/files.h"

void KfSprite::updateBoundingBox() {
  UpdateBounds(true);
}

void KfSprite::UpdateBounds(bool recalculateBounds) {
  engine::Mesh* mesh = _mesh.get();
  if (!mesh) return;
  if (recalculateBounds) mesh->RecalculateBounds();
  // Normals follow only the turning of the drawn triangles: recomputed when that changed.
  if (_normalsChanged || mesh->trianglesVersion() != _normalsTrianglesVersion ||
      mesh->normals().size() != mesh->vertices().size()) {
    mesh->RecalculateNormals();
    _normalsTrianglesVersion = mesh->trianglesVersion();
    _normalsChanged = false;
  }
  if (engine::MeshRenderer* r = _meshRenderer.get())
    _bounds = r->bounds();
  else
    _bounds = engine::TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
  if (UpdateCollider) RefitCollider();
}

void KfSprite::LookUpColliders() {
  engine::GameObject& obj = gameObject();
  _boxCollider = engine::Ref<engine::BoxCollider>(obj.GetComponent<engine::BoxCollider>());
  _sphereCollider = engine::Ref<engine::SphereCollider>(obj.GetComponent<engine::SphereCollider>());
  _capsuleCollider =
      engine::Ref<engine::CapsuleCollider>(obj.GetComponent<engine::CapsuleCollider>());
}

engine::Collider* KfSprite::collider() const {
  if (engine::BoxCollider* b = _boxCollider.get()) return b;
  if (engine::SphereCollider* s = _sphereCollider.get()) return s;
  return _capsuleCollider.get();
}

void KfSprite::RefitCollider() {
  // The kept collider is fitted in place to the mesh just uploaded: the same shape a newly
  // added one would get, without a new component every frame.
  if (engine::BoxCollider* box = _boxCollider.get()) {
    if (box->FitToMesh()) box->size.z = 1;
  } else if (engine::SphereCollider* sphere = _sphereCollider.get()) {
    sphere->FitToMesh();
  } else if (engine::CapsuleCollider* capsule = _capsuleCollider.get()) {
    capsule->FitToMesh();
  }
}

bool KfSprite::IntersectsByBounds(const KfSprite& other, bool ignoreZ) const {
  if (!_mesh || !other._mesh) return false;
  engine::Bounds b = other._bounds;
  if (ignoreZ) b.center.z = _bounds.center.z;
  const engine::Vector3 amin = _bounds.min(), amax = _bounds.max();
  const engine::Vector3 bmin = b.min(), bmax = b.max();
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
         amin.z <= bmax.z && amax.z >= bmin.z;
}

bool KfSprite::IntersectsByBoundingParts(const KfSprite& other, bool ignoreZ, bool useAABB) const {
  for (const KfPart* a : _boundPartList)
    for (const KfPart* b : other._boundPartList)
      if (useAABB ? a->IntersectsByAABB(*b, ignoreZ) : a->Intersects(*b, ignoreZ)) return true;
  return false;
}

bool KfSprite::ContainsPoint(engine::Vector3 point, bool ignoreZ) const {
  if (!_mesh) return false;
  if (ignoreZ) point.z = _bounds.center.z;
  return _bounds.Contains(point);
}

void KfSprite::DrawDebug() {
  if (!_mesh) return;
  if (DrawBoundingBox) {
    if (!engine::Application::isPlaying()) updateBoundingBox();
    KfPart::DrawBounds(_bounds, engine::Color(1, 0, 0, 1));
  }
  if (DrawBoundingParts) {
    for (const KfPart* p : _boundPartList) {
      p->DrawBoundingPart();
      p->DrawBoundingPartAABB();
    }
  }
}

// Bounds, collider refit, hit tests and debug drawing of a sprite.
#include <cstring>
#include <string>

#include "anim/player/kf_sprite.h"
#include "engine/core/play_mode.h"

namespace {

// The same bits: the same placement gives the same matrix.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

const engine::Bounds& KfSprite::bounds() const {
  if (_boundsPending) ResolveBounds();
  return _bounds;
}

void KfSprite::updateBoundingBox() {
  UpdateBounds(true);
}

void KfSprite::UpdateBounds(bool recalculateBounds) {
  engine::Mesh* mesh = _mesh.get();
  if (!mesh) return;
  if (recalculateBounds) mesh->RecalculateBounds();
  // Normals follow only the turning of the drawn triangles: recomputed when that changed.
  if (_out.normalsChanged || mesh->trianglesVersion() != _normalsTrianglesVersion ||
      mesh->normals().size() != mesh->vertices().size()) {
    mesh->RecalculateNormals();
    _normalsTrianglesVersion = mesh->trianglesVersion();
    _out.normalsChanged = false;
  }
  // The box is what the renderer would report now. For the sprite's own mesh only the
  // placement is taken here (the mesh is held until the read); any other is boxed at once.
  const engine::Mesh* source = mesh;
  if (engine::MeshRenderer* r = _meshRenderer.get()) {
    // The renderer draws the first mesh holder's mesh: the one kept at Awake, unless it has
    // gone since.
    const engine::MeshFilter* filter = _meshFilter.get();
    source = filter ? filter->mesh().get() : r->drawMesh();
  }
  _boundsPending = false;
  if (!source || source->vertexCount() == 0) {
    _bounds = engine::Bounds(transform().position(), engine::Vector3{});
  } else if (source == mesh) {
    // A node at the top of the tree that has not moved keeps its matrix.
    const engine::Transform& t = transform();
    const bool same = !t.parent() && _boundsPlaced && SameBits(t.localPosition, _boundsPosition) &&
                      SameBits(t.localRotation, _boundsRotation) &&
                      SameBits(t.localScale, _boundsScale);
    if (!same) {
      _boundsMatrix = t.localToWorldMatrix();
      _boundsPlaced = !t.parent();
      _boundsPosition = t.localPosition;
      _boundsRotation = t.localRotation;
      _boundsScale = t.localScale;
    }
    _boundsPending = true;
  } else {
    _bounds = engine::TransformBounds(source->bounds(), transform().localToWorldMatrix());
  }
  if (UpdateCollider) RefitCollider();
}

void KfSprite::ResolveBounds() const {
  _boundsPending = false;
  if (_mesh) _bounds = engine::TransformBounds(_mesh->bounds(), _boundsMatrix);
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
  engine::Bounds b = other.bounds();
  const engine::Bounds& own = bounds();
  if (ignoreZ) b.center.z = own.center.z;
  const engine::Vector3 amin = own.min(), amax = own.max();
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
  const engine::Bounds& own = bounds();
  if (ignoreZ) point.z = own.center.z;
  return own.Contains(point);
}

void KfSprite::DrawDebug() {
  if (!_mesh) return;
  if (DrawBoundingBox) {
    if (!engine::PlayMode::isPlaying()) updateBoundingBox();
    KfPart::DrawBounds(bounds(), engine::Color(1, 0, 0, 1));
  }
  if (DrawBoundingParts) {
    for (const KfPart* p : _boundPartList) {
      p->DrawBoundingPart();
      p->DrawBoundingPartAABB();
    }
  }
}

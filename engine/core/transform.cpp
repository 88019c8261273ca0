#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
  bool was_active = owner_->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (world_position_stays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
    localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                  ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  if (was_active != owner_->activeInHierarchy()) owner_->world().OnActiveChanged(owner_, was_active);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == head) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace engine

/*
 * Keeps an object's place in the tree and turns its local values into world ones. Matrices are
 * made on demand: a read brings the ancestors up to date first, then compares what the kept matrix
 * was made from, so a write to a local value needs no notice to descendants. Tree changes update
 * both sides of the link, then the owner's active state, and only then tell the world.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  // Unlike ==, this treats equal NaN bits as unchanged, so a NaN does not force a remake on each
  // read.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

const Matrix4x4& Transform::WorldMatrix() const {
  const Transform* p = parent();
  std::uint64_t parent_stamp = 0;
  if (p) {
    // Called for its effect: the parent's stamp is current only after its own check, which climbs
    // to the root.
    p->WorldMatrix();
    parent_stamp = p->stamp_;
  }
  if (world_dirty_ || p != made_parent_ || parent_stamp != made_parent_stamp_ ||
      !SameBits(localPosition, made_position_) || !SameBits(localRotation, made_rotation_) ||
      !SameBits(localScale, made_scale_))
    Remake(p, parent_stamp);
  return world_;
}

// Out of line, so that the check above stays small.
[[gnu::noinline]] void Transform::Remake(const Transform* p, std::uint64_t parent_stamp) const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
  world_ = p ? p->world_ * local : local;
  made_position_ = localPosition;
  made_rotation_ = localRotation;
  made_scale_ = localScale;
  made_parent_ = p;
  made_parent_stamp_ = parent_stamp;
  ++stamp_;
  world_dirty_ = false;
}

const Matrix4x4& Transform::InverseWorldMatrix() const {
  const Matrix4x4& w = WorldMatrix();
  // Valid only after the WorldMatrix call above, which may move stamp_. Stamps start at 1 once a
  // matrix exists, so the initial 0 never matches.
  if (inverse_stamp_ != stamp_) {
    inverse_ = w.Inverse();
    inverse_stamp_ = stamp_;
  }
  return inverse_;
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->WorldMatrix().MultiplyPoint3x4(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition = p ? p->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = parent();
  localRotation = p ? p->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

void Transform::DetachFromParent() {
  if (Transform* p = parent()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = nullptr;
  parent_alive_.reset();
  world_dirty_ = true;
  owner_->RefreshHierarchyActive();
}

void Transform::Sever() {
  DetachFromParent();
  // The links are cut by hand because DetachFromParent on a child would erase from the list being
  // walked. Children keep their local values, so their world position may jump.
  for (Transform* c : children_)
    if (c->parent_ == this) {
      c->parent_ = nullptr;
      c->parent_alive_.reset();
      c->world_dirty_ = true;
      c->owner_->RefreshHierarchyActive();
    }
  children_.clear();
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == this->parent()) return;
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
  const GameObject* refused = !owner_->IsAlive()                     ? owner_
                              : parent && !parent->owner_->IsAlive() ? parent->owner_
                                                                     : nullptr;
  if (refused) {
    Log::Warning("transform: not moving " + owner_->name() +
                 (parent ? " under " + parent->owner_->name() : std::string(" to the root")) +
                 ": " + refused->name() + " is destroyed");
    return;
  }
  bool was_active = owner_->activeInHierarchy();
  // World values are read before detaching, while the old parent still counts towards them.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent_alive_ = parent->owner_->weak_from_this();
    parent->children_.push_back(this);
  }
  world_dirty_ = true;
  owner_->RefreshHierarchyActive();
  if (world_position_stays) {
    SetPosition(wp);
    SetRotation(wr);
    // World scale 6 under a parent of scale 2 becomes local 3; an axis where the parent is 0 takes
    // the world scale undivided.
    Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
    localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                  ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // Compared with the state before the detach, so a move between two active parents sends nothing.
  // It comes last so that callbacks see the final parent and pose.
  if (was_active != owner_->activeInHierarchy())
    owner_->world().OnActiveChanged(owner_, was_active);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child of that name is taken for good: if it lacks the rest of the path, a later
    // namesake is not tried.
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
  // An empty path never leaves this object and gives nullptr; a trailing slash is ignored.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  const Transform* p = parent();
  if (!p) return 0;
  auto& s = p->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at the object itself, so it counts as its own child; SetParent tests that case
  // separately.
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

}  // namespace engine

// Position, rotation and scale of a game object relative to its parent; the object tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};

  // World-space position and rotation; the setters keep the parent as it is.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { localRotation = Quaternion::Euler(deg); }
  // Product of the scales up the tree (ignores rotation skew).
  Vector3 lossyScale() const;

  // Kept from call to call: made again only when a local value, the parent or the parent's
  // own matrix has changed since (the same product as making it from scratch).
  Matrix4x4 localToWorldMatrix() const { return WorldMatrix(); }
  // The inverse is kept beside the world matrix, made again when the world matrix was.
  Matrix4x4 worldToLocalMatrix() const { return InverseWorldMatrix(); }
  Vector3 TransformPoint(Vector3 local) const { return WorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const {
    return worldToLocalMatrix().MultiplyPoint3x4(world);
  }

  // Tree. A null parent makes the object a root. With world_position_stays the world
  // position, rotation and scale are kept; otherwise the local values are. A destroyed
  // object is neither moved nor made a parent (refused with a log line).
  Transform* parent() const { return parent_alive_.expired() ? nullptr : parent_; }
  void SetParent(Transform* parent, bool world_position_stays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'; nullptr when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform* ancestor) const;

 private:
  friend class World;
  void DetachFromParent();
  // Forgets parent and children, for an object whose memory is about to go.
  void Sever();
  // The kept world matrix, made again first when it is out of date. The local values are
  // open fields written anywhere, so being out of date is read off what the matrix was made
  // from: the local values (bit for bit), the parent and the parent's stamp; a change of
  // parent marks the matrix out of date at once.
  const Matrix4x4& WorldMatrix() const;
  // The inverse of the world matrix, kept under the stamp it was made at.
  const Matrix4x4& InverseWorldMatrix() const;
  // Makes the kept matrix anew under parent p (whose own is up to date).
  void Remake(const Transform* p, std::uint64_t parent_stamp) const;
  GameObject* owner_;
  Transform* parent_ = nullptr;  // read only while parent_alive has not expired
  std::weak_ptr<GameObject> parent_alive_;
  // A destroyed child leaves its live parent at once; destroyed descendants are freed with
  // their destroyed ancestor, so no entry outlives its child.
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_;
  mutable Vector3 made_position_;
  mutable Quaternion made_rotation_;
  mutable Vector3 made_scale_;
  mutable const Transform* made_parent_ = nullptr;
  mutable std::uint64_t made_parent_stamp_ = 0;
  // Moves with every new world matrix; 0 until the first. A child made under an older stamp
  // of its parent is out of date.
  mutable std::uint64_t stamp_ = 0;
  mutable Matrix4x4 inverse_;
  mutable std::uint64_t inverse_stamp_ = 0;  // the stamp inverse_ was made at; 0 for none
  mutable bool world_dirty_ = true;
};

}  // namespace engine

// A named object of the scene: a transform, a layer, an active flag and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Layer skipped by ray casts.
  static constexpr int kIgnoreRaycastLayer = 2;

  GameObject(World* world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  // Renaming keeps World::Find's name index right.
  void SetName(std::string n);
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return active_self_; }
  // Kept up to date by SetActive and reparenting, so reading it costs nothing.
  bool activeInHierarchy() const { return ancestors_active_ && !destroyed_; }
  void SetActive(bool active);
  bool IsAlive() const { return !destroyed_; }
  // Destroyed and its components told so; its memory goes at the end of the frame.
  bool tornDown() const { return torn_down_; }
  // Creation order: later objects have larger serials.
  std::uint64_t serial() const { return serial_; }

  // Adds a component; it is awoken (and enabled) at once when the object is active in the
  // hierarchy, or when the current build scope closes. On a destroyed object the component
  // is refused (logged): it is returned destroyed, attached to nothing, freed at step 8.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) {
    if (!include_inactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(out, include_inactive);
    return out;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // Moves whenever a component is added or destroyed, so that what was looked up among the
  // components can be kept until then.
  std::uint64_t componentsVersion() const { return components_version_; }

  // Calls every handler of that name on this object's components at once. False when none
  // (warned once per name: a mistyped name must not pass silently).
  bool SendMessage(std::string_view name, const MessageArg& arg = {});

  Ref<GameObject> SelfRef() { return Ref<GameObject>(shared_from_this()); }

 private:
  friend class World;
  friend class NameIndex;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool include_inactive) {
    if (!include_inactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().CollectInChildren<T>(out, include_inactive);
  }
  void Attach(std::shared_ptr<Component> c);
  friend class Transform;
  // Sets ancestors_active_ of this object and its descendants from the flags up the tree.
  void RefreshHierarchyActive();

  World* world_;
  std::string name_;
  std::uint64_t serial_ = 0;  // creation order
  std::uint64_t components_version_ = 0;
  int layer_ = 0;
  bool active_self_ = true;
  bool ancestors_active_ = true;  // this object's and every ancestor's active_self_
  bool destroyed_ = false;
  bool torn_down_ = false;      // OnDisable and OnDestroy delivered to its components
  bool persistent_ = false;     // kept across scene loads
  bool lists_dead_ = false;     // lists destroyed components to drop at the end of the frame
  bool released_ = false;       // left the world (kept only by a component someone holds)
  void* name_entry_ = nullptr;  // its entry in the world's name index
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine

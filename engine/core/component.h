// A component: behaviour attached to a game object, called by the world at fixed points.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Creation step: once, when the object is first active in the hierarchy.
  virtual void Awake() {}
  // Each time the component becomes enabled and active.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Before the first Update the component sees.
  virtual void Start() {}
  // Per-frame step. The default notes that the component has none, so the frame stops
  // calling it; an override does not call it.
  virtual void Update() { no_update_ = true; }
  // When the object or component is torn down.
  virtual void OnDestroy() {}
  // Debug overlays; called after rendering. The default notes that there are none, as Update's.
  virtual void OnGUI() { no_gui_ = true; }

  // The owning object. It stays allocated as long as the component is (even when a held
  // handle keeps the component past the object's teardown); it then reads as destroyed.
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsAlive() const { return !destroyed_; }
  bool started() const { return started_; }

  // Runs the sequence at once, up to its first wait; it then belongs to this component.
  void StartSequence(Sequence seq);
  // Ends this component's sequences; costs as many as it has.
  void StopAllSequences();

  // By-name message handlers: SendMessage(obj, name, arg) reaches every handler of that name.
  void RegisterMessage(std::string name, MessageHandler handler);
  const std::vector<std::pair<std::string, MessageHandler>>& messageHandlers() const {
    return handlers_;
  }

  template <class T>
  Ref<T> SelfRef() {
    return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

 private:
  friend class GameObject;
  friend class World;
  // Set at attachment. The world frees an object only with its component list, and hands
  // the object to owner_kept_ of any component someone still holds, so this never dangles.
  GameObject* owner_ = nullptr;
  std::shared_ptr<GameObject> owner_kept_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool torn_down_ = false;      // OnDestroy delivered (or never due)
  bool awake_pending_ = false;  // waiting in a build scope for its Awake
  bool enable_sent_ = false;    // OnEnable delivered without a matching OnDisable
  bool no_update_ = false;      // Update is the empty default: the frame skips it
  bool no_gui_ = false;         // the same for OnGUI
  std::vector<std::pair<std::string, MessageHandler>> handlers_;
  std::vector<SequenceRecord*> sequences_;  // this component's running sequences
};

}  // namespace engine

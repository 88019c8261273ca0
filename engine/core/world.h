// The world: every game object, the frame loop, sequences, messages and deferred teardown.
//
// One frame (RunFrame):
//   1. deliver by-name messages queued since the last frame;
//   2. sample input;
//   3. Start for every enabled, active component not yet started (creation order);
//   4. Update for every started, enabled component of an active object (creation order);
//   5. resume sequences waiting for the next frame or whose wait in seconds has passed;
//   6. render, then OnGUI;
//   7. resume sequences waiting for the end of the frame;
//   8. tear down objects destroyed during the frame; load a requested scene.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_step.h"
#include "engine/core/game_object.h"
#include "engine/core/message.h"
#include "engine/core/name_index.h"
#include "engine/core/sequence.h"
#include "engine/core/world_slots.h"

namespace engine {

// What the host plugs into the frame: input sampling and rendering.
class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  virtual void SampleInput() {}
  virtual void Render(World&) {}
};

using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static helpers (Find, Destroy, Instantiate) act on, in the current context:
  // the first made there, or the one set. Asking with none stops the program (a programmer's
  // error; HasCurrent tells first).
  static World& Current();
  static bool HasCurrent();
  static void SetCurrent(World* world);

  void SetHooks(FrameHooks* hooks) { hooks_ = hooks; }

  // A new active root object, or a child of parent (local values identity). Under a destroyed
  // parent the attachment is refused (logged): the object is returned already destroyed.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

  // Batches creation: components added while a scope is open are awoken and enabled, in
  // creation order, when the outermost scope closes.
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& w_;
    std::size_t start_;  // this scope's first entry in the pending-Awake list
  };

  // References read as absent at once; torn down (OnDisable, OnDestroy) and freed at step 8.
  // Between frames the teardown runs at once; the memory still waits for the next step 8.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  // Tears down at once; memory is still released only at step 8.
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);

  // An active object by name (the first made), or by a path "root/child/grandchild"; nullptr
  // when absent. Independent of the number of objects.
  GameObject* Find(std::string_view name_or_path) const;
  // Root objects in creation order (live ones only).
  std::vector<GameObject*> Roots() const;
  // Every live component of type T in creation order (active or not).
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  // Messages queued for step 1 of the next frame (the host's callbacks come this way).
  void PostMessage(Ref<GameObject> target, std::string name, MessageArg arg = {});
  // Resolved by object name at delivery; dropped with a warning when no such object.
  void PostMessage(std::string object_name, std::string name, MessageArg arg = {});

  // Scenes by name; LoadScene replaces every object not kept across loads at step 8 of the
  // current frame (or at once between frames when no frame is running).
  static void RegisterScene(std::string name, SceneBuilder builder);
  static bool HasScene(const std::string& name);
  void LoadScene(const std::string& name);
  const std::string& sceneName() const { return scene_name_; }

  // Runs one frame of dt seconds.
  void RunFrame(float dt);
  bool inFrame() const { return in_frame_; }
  FrameStep step() const { return step_; }
  std::int64_t frame() const { return frame_; }

  // Tears down every object (kept ones too), ends every sequence and drops the world's slots.
  // Inside a frame the memory and the slots go at its end.
  void Clear();

  // This world's T (a component registry, a library's per-world state), made on first use.
  template <class T>
  T& Slot() const {
    return slots_.Get<T>();
  }

  // Sequence plumbing (used by Component and the awaiters). A wait in seconds that is not a
  // finite number >= 0 waits 0 (with a warning).
  void Start(Component* owner, Sequence seq);
  void StopSequences(Component* owner);
  void Suspend(SequenceRecord* r, co::coroutine_handle<> leaf, SequenceWait wait, double seconds);
  int sequenceCount() const;

  // Object plumbing (used by GameObject and Component).
  void OnAttach(GameObject* obj, std::shared_ptr<Component> c);
  void OnActiveChanged(GameObject* obj, bool was_active);
  void OnEnabledChanged(Component* c);
  void OnRenamed(GameObject* obj);
  // A component may have become usable (enabled, alive, active in the hierarchy) when joined,
  // or may have stopped being so.
  void OnUsableChanged(bool joined) {
    if (joined)
      ++usable_joins_;
    else
      usable_stale_ = true;
  }
  void OnUnhandledMessage(std::string_view name, const std::string& object_name);

 private:
  struct Message {
    Ref<GameObject> target;
    std::string object_name;
    std::string name;
    MessageArg arg;
  };
  void Resume(SequenceRecord* r);
  void EndRecord(SequenceRecord* r);
  void ResumeDue(SequenceWait kind);
  void AwakeAndEnable(Component* c);
  void SendDisable(Component* c);
  void MarkDestroyed(GameObject* obj);
  void TearDownObject(GameObject* obj);
  void TearDownComponent(Component* c);
  void TearDownPending();
  void Release();
  void ReleaseObject(GameObject& obj);
  void DeliverMessages();
  void DoLoadScene();
  // Lists the usable components again when any may have joined, or (leavers_too) when any
  // may have left or the positions moved.
  void RefreshUsable(bool leavers_too);
  template <class Skip, class F>
  void ForEachUsable(const std::vector<std::uint32_t>& listed, const Skip& skip, F&& call);

  FrameHooks* hooks_ = nullptr;
  // Creation order. Destroyed objects and components stay listed (skipped) until released
  // at the end of the frame, so no loop sees its list shrink under it.
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<std::shared_ptr<Component>> pending_awake_;
  // Positions in components_ of those alive, enabled and active in the hierarchy when last
  // listed, so the per-frame passes skip the rest without looking: those not yet started, and
  // those with an Update, an OnGUI of their own (or not yet known to have none). Listed again
  // before a pass when any may have joined (usable_joins_ moved) or left, or when components_
  // shrank.
  std::vector<std::uint32_t> usable_start_;
  std::vector<std::uint32_t> usable_update_;
  std::vector<std::uint32_t> usable_gui_;
  std::uint64_t usable_joins_ = 0;
  std::uint64_t usable_listed_at_ = 0;
  bool usable_stale_ = true;
  int build_depth_ = 0;
  std::uint64_t next_serial_ = 0;
  NameIndex names_;
  std::vector<GameObject*> pending_destroy_;  // destroyed, not yet torn down
  std::vector<Component*> pending_component_destroy_;
  bool tearing_down_ = false;
  std::size_t torn_down_objects_ = 0;                // waiting for release
  std::size_t dead_components_ = 0;                  // waiting for release
  std::vector<GameObject*> lists_dead_;              // live objects listing destroyed components
  std::vector<std::shared_ptr<Component>> refused_;  // added to destroyed objects
  std::vector<Message> messages_;
  std::vector<Message> delivering_;
  std::set<std::string, std::less<>> unhandled_warned_;
  std::vector<std::unique_ptr<SequenceRecord>> sequences_;
  std::size_t ended_sequences_ = 0;  // waiting for release
  bool in_frame_ = false;
  bool clear_at_frame_end_ = false;
  FrameStep step_ = FrameStep::Idle;
  std::int64_t frame_ = 0;
  std::string scene_name_;
  std::string pending_scene_;
  mutable WorldSlots slots_;
};

// Shorthands on the current world.
inline GameObject* Find(std::string_view name) {
  return World::Current().Find(name);
}
inline void Destroy(GameObject* obj) {
  World::Current().Destroy(obj);
}
inline void Destroy(Component* c) {
  World::Current().Destroy(c);
}

}  // namespace engine

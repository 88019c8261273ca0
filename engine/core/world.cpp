#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>

#include "engine/core/callback_guard.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// The scenes the host registered, kept in the context (each game registers its own).
struct Scenes {
  std::map<std::string, SceneBuilder> builders;
};

std::map<std::string, SceneBuilder>& SceneRegistry() {
  return Context::Current().Slot<Scenes>().builders;
}

// Calls fn for obj and then its descendants, depth first. A callback may reparent or
// destroy children: walk a copy of each list.
template <class F>
void ForEachInSubtree(GameObject* obj, const F& fn) {
  fn(obj);
  auto children = obj->transform().children();
  for (Transform* c : children) ForEachInSubtree(&c->gameObject(), fn);
}

}  // namespace

World::World() {
  World*& current = Context::Current().world;
  if (!current) current = this;
}

World::~World() {
  Clear();
  World*& current = Context::Current().world;
  if (current == this) current = nullptr;
}

World& World::Current() {
  World* w = Context::Current().world;
  if (!w) {
    // A programmer's error: the helpers that act on the current world ran with none.
    std::fputs("world: no current world\n", stderr);
    std::abort();
  }
  return *w;
}
bool World::HasCurrent() {
  return Context::Current().world != nullptr;
}
void World::SetCurrent(World* world) {
  Context::Current().world = world;
}

// ---- creation ----

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_shared<GameObject>(this, std::move(name));
  obj->serial_ = ++next_serial_;
  objects_.push_back(obj);
  names_.Add(obj.get());
  if (parent && !parent->IsAlive()) {
    Log::Warning("world: not making " + obj->name() + " under " + parent->name() +
                 ": it is destroyed");
    MarkDestroyed(obj.get());
    if (!in_frame_) TearDownPending();
  } else if (parent) {
    obj->transform().SetParent(&parent->transform(), false);
  }
  return obj.get();
}

World::BuildScope::BuildScope(World& w) : w_(w), start_(w.pending_awake_.size()) {
  ++w_.build_depth_;
}

World::BuildScope::~BuildScope() {
  if (--w_.build_depth_ > 0) return;
  // A scope opened by an Awake below handles its own entries and removes them. Awake may
  // add components (they join the list: re-read its size) or destroy any (they stay listed).
  for (size_t i = start_; i < w_.pending_awake_.size(); ++i) {
    Component* c = w_.pending_awake_[i].get();
    c->awake_pending_ = false;
    if (c->IsAlive() && c->owner_->activeInHierarchy()) w_.AwakeAndEnable(c);
  }
  w_.pending_awake_.erase(w_.pending_awake_.begin() + static_cast<std::ptrdiff_t>(start_),
                          w_.pending_awake_.end());
}

void World::OnAttach(GameObject* obj, std::shared_ptr<Component> c) {
  if (!obj->IsAlive()) {
    Log::Warning("world: not adding a component to " + obj->name() + ": it is destroyed");
    c->destroyed_ = c->torn_down_ = true;
    c->owner_kept_ = obj->shared_from_this();
    refused_.push_back(std::move(c));
    return;
  }
  obj->components_.push_back(c);
  ++obj->components_version_;
  components_.push_back(c);
  OnUsableChanged(true);
  if (build_depth_ > 0) {
    c->awake_pending_ = true;
    pending_awake_.push_back(std::move(c));
  } else if (obj->activeInHierarchy()) {
    AwakeAndEnable(c.get());
  }
}

void World::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    GuardedCall("Awake", *c->owner_, [c] { c->Awake(); });
  }
  if (c->IsAlive() && c->enabled_ && !c->enable_sent_ && c->owner_->activeInHierarchy()) {
    c->enable_sent_ = true;
    GuardedCall("OnEnable", *c->owner_, [c] { c->OnEnable(); });
  }
}

void World::SendDisable(Component* c) {
  if (!c->enable_sent_) return;
  c->enable_sent_ = false;
  GuardedCall("OnDisable", *c->owner_, [c] { c->OnDisable(); });
}

void World::OnActiveChanged(GameObject* obj, bool /*was_active*/) {
  ForEachInSubtree(obj, [this](GameObject* o) {
    bool active = o->activeInHierarchy();
    auto comps = o->components_;
    for (auto& c : comps) {
      if (!c->IsAlive()) continue;
      if (active) {
        if (c->awake_pending_) continue;  // its build scope will awaken it
        AwakeAndEnable(c.get());
      } else {
        SendDisable(c.get());
        // Sequences end when their object leaves the hierarchy; they do not come back.
        StopSequences(c.get());
      }
    }
  });
}

void World::OnEnabledChanged(Component* c) {
  if (!c->owner_->activeInHierarchy() || !c->awoken_) return;
  if (c->enabled_ && !c->enable_sent_) {
    c->enable_sent_ = true;
    GuardedCall("OnEnable", *c->owner_, [c] { c->OnEnable(); });
  } else if (!c->enabled_) {
    SendDisable(c);
  }
}

void World::OnRenamed(GameObject* obj) {
  if (!obj->released_) names_.Rename(obj);
}

// ---- destruction ----

void World::MarkDestroyed(GameObject* o) {
  if (o->destroyed_) return;
  o->destroyed_ = true;
  // Every object of the subtree is listed: a child moved away before its teardown (refused
  // now, but any) is still torn down and freed.
  pending_destroy_.push_back(o);
  usable_stale_ = true;
  ++o->components_version_;
  for (auto& c : o->components_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    ++dead_components_;
    StopSequences(c.get());
  }
  auto& children = o->transform_.children_;
  for (size_t i = 0; i < children.size(); ++i) MarkDestroyed(&children[i]->gameObject());
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  MarkDestroyed(obj);
  obj->transform().DetachFromParent();
  if (!in_frame_) TearDownPending();
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  usable_stale_ = true;
  ++dead_components_;
  StopSequences(c);
  // Dropped from its object's list at the end of the frame: a loop over the list (a message
  // being sent) may be walking it now.
  GameObject* o = c->owner_;
  ++o->components_version_;
  if (!o->lists_dead_) {
    o->lists_dead_ = true;
    lists_dead_.push_back(o);
  }
  pending_component_destroy_.push_back(c);
  if (!in_frame_) TearDownPending();
}

void World::TearDownComponent(Component* c) {
  if (c->torn_down_) return;
  c->torn_down_ = true;
  SendDisable(c);
  if (c->awoken_) GuardedCall("OnDestroy", *c->owner_, [c] { c->OnDestroy(); });
}

void World::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  size_t first = pending_destroy_.size();
  MarkDestroyed(obj);
  obj->transform().DetachFromParent();
  // This subtree now; anything its callbacks destroy follows at the next teardown.
  size_t last = pending_destroy_.size();
  for (size_t i = first; i < last; ++i) TearDownObject(pending_destroy_[i]);
  if (!in_frame_) TearDownPending();
}

void World::TearDownObject(GameObject* o) {
  if (o->torn_down_) return;
  o->torn_down_ = true;
  ++torn_down_objects_;
  names_.MarkReleased(o);
  // Nothing is added to a destroyed object, so the list keeps its length.
  auto& comps = o->components_;
  for (size_t i = 0; i < comps.size(); ++i)
    if (!comps[i]->torn_down_) SendDisable(comps[i].get());
  for (size_t i = 0; i < comps.size(); ++i) TearDownComponent(comps[i].get());
}

void World::TearDownPending() {
  // OnDestroy may destroy more: they join the list and this walk reaches them.
  if (tearing_down_) return;
  tearing_down_ = true;
  while (!pending_component_destroy_.empty() || !pending_destroy_.empty()) {
    for (size_t i = 0; i < pending_component_destroy_.size(); ++i)
      TearDownComponent(pending_component_destroy_[i]);
    pending_component_destroy_.clear();
    for (size_t i = 0; i < pending_destroy_.size(); ++i) TearDownObject(pending_destroy_[i]);
    pending_destroy_.clear();
  }
  tearing_down_ = false;
}

void World::ReleaseObject(GameObject& o) {
  o.released_ = true;
  o.name_entry_ = nullptr;
  o.transform_.Sever();
  // A component someone still holds keeps its object's memory (it reads as destroyed); the
  // object no longer holds its components, so nothing holds itself.
  std::vector<std::shared_ptr<Component>> comps = std::move(o.components_);
  o.components_.clear();
  auto self = o.shared_from_this();
  for (auto& c : comps) c->owner_kept_ = self;
}

void World::Release() {
  names_.DropReleased();
  for (GameObject* o : lists_dead_) {
    o->lists_dead_ = false;
    auto& list = o->components_;
    auto dead = std::stable_partition(list.begin(), list.end(),
                                      [](const auto& c) { return !c->destroyed_; });
    for (auto it = dead; it != list.end(); ++it) (*it)->owner_kept_ = o->shared_from_this();
    list.erase(dead, list.end());
  }
  lists_dead_.clear();
  if (dead_components_ > 0) {
    std::erase_if(components_, [](const auto& c) { return c->destroyed_; });
    dead_components_ = 0;
    usable_stale_ = true;  // the positions moved
  }
  if (torn_down_objects_ > 0) {
    for (auto& o : objects_)
      if (o->torn_down_) ReleaseObject(*o);
    std::erase_if(objects_, [](const auto& o) { return o->torn_down_; });
    torn_down_objects_ = 0;
  }
  refused_.clear();
  if (ended_sequences_ > 0) {
    std::erase_if(sequences_, [](const auto& r) { return r->ended; });
    ended_sequences_ = 0;
  }
}

void World::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  Transform* t = &obj->transform();
  while (t->parent()) t = t->parent();
  t->gameObject().persistent_ = true;
}

GameObject* World::Find(std::string_view name_or_path) const {
  size_t slash = name_or_path.find('/');
  std::string_view head = name_or_path.substr(0, slash);
  for (GameObject* o : names_.Lookup(head)) {
    if (!o->IsAlive() || !o->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) return o;
    if (o->transform().parent()) continue;  // a path starts at a root
    Transform* t = o->transform().Find(name_or_path.substr(slash + 1));
    if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// ---- messages ----

void World::PostMessage(Ref<GameObject> target, std::string name, MessageArg arg) {
  messages_.push_back({std::move(target), {}, std::move(name), std::move(arg)});
}

void World::PostMessage(std::string object_name, std::string name, MessageArg arg) {
  messages_.push_back({{}, std::move(object_name), std::move(name), std::move(arg)});
}

void World::DeliverMessages() {
  // Most frames have none; an empty deque still allocates when made.
  if (messages_.empty()) return;
  // Messages posted while delivering wait for the next frame.
  delivering_.swap(messages_);
  for (auto& m : delivering_) {
    GameObject* obj = m.object_name.empty() ? m.target.get() : Find(m.object_name);
    if (!obj) {
      Log::Warning("message: no receiver for " + m.name +
                   (m.object_name.empty() ? std::string() : " on " + m.object_name));
      continue;
    }
    obj->SendMessage(m.name, m.arg);
  }
  delivering_.clear();
}

void World::OnUnhandledMessage(std::string_view name, const std::string& object_name) {
  if (unhandled_warned_.find(name) != unhandled_warned_.end()) return;
  unhandled_warned_.emplace(name);
  Log::Warning("message: nothing on " + object_name + " handles " + std::string(name));
}

// ---- scenes ----

void World::RegisterScene(std::string name, SceneBuilder builder) {
  SceneRegistry()[std::move(name)] = std::move(builder);
}
bool World::HasScene(const std::string& name) {
  return SceneRegistry().count(name) > 0;
}

void World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("scene: no scene named " + name);
    return;
  }
  pending_scene_ = name;
  if (!in_frame_) DoLoadScene();
}

void World::DoLoadScene() {
  std::string name = std::exchange(pending_scene_, {});
  // Marking adds no objects: a plain walk over the list.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->destroyed_ && !o->persistent_ && !o->transform().parent()) MarkDestroyed(o);
  }
  TearDownPending();
  scene_name_ = name;
  BuildScope scope(*this);
  try {
    SceneRegistry()[name](*this);
  } catch (...) {
    ReportFrameException("building scene " + name);
  }
}

void World::Clear() {
  for (auto& r : sequences_) EndRecord(r.get());
  for (size_t i = 0; i < objects_.size(); ++i)
    if (!objects_[i]->transform().parent()) MarkDestroyed(objects_[i].get());
  TearDownPending();
  if (in_frame_) {
    // Called from a callback: the frame's loops still hold what this frees.
    clear_at_frame_end_ = true;
    return;
  }
  Release();
  // Whatever the teardown made goes too, without callbacks.
  for (auto& o : objects_) ReleaseObject(*o);
  objects_.clear();
  components_.clear();
  usable_start_.clear();
  usable_update_.clear();
  usable_gui_.clear();
  usable_stale_ = true;
  pending_awake_.clear();
  pending_destroy_.clear();
  pending_component_destroy_.clear();
  lists_dead_.clear();
  refused_.clear();
  names_.Clear();
  messages_.clear();
  unhandled_warned_.clear();
  sequences_.clear();
  torn_down_objects_ = dead_components_ = ended_sequences_ = 0;
  // Last: the teardown above still unregisters from the registries.
  slots_.Clear();
}

// ---- the frame ----

void World::RefreshUsable(bool leavers_too) {
  if ((!leavers_too || !usable_stale_) && usable_listed_at_ == usable_joins_) return;
  usable_start_.clear();
  usable_update_.clear();
  usable_gui_.clear();
  for (size_t i = 0; i < components_.size(); ++i) {
    const Component* c = components_[i].get();
    if (c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
    const auto at = static_cast<std::uint32_t>(i);
    if (!c->started_) usable_start_.push_back(at);
    if (!c->no_update_) usable_update_.push_back(at);
    if (!c->no_gui_) usable_gui_.push_back(at);
  }
  usable_stale_ = false;
  usable_listed_at_ = usable_joins_;
}

template <class Skip, class F>
void World::ForEachUsable(const std::vector<std::uint32_t>& listed, const Skip& skip, F&& call) {
  // The same calls, in the same order, as a walk over every component testing each as it is
  // reached: the listed ones are tested when reached, and the others would not pass (or would
  // call an empty default). One a callback made usable (added, enabled, activated) may sit
  // anywhere after, so from there on every component is walked, re-reading the size (a
  // callback may add). Positions stay valid until the release at the end of the frame.
  const std::uint64_t joins = usable_joins_;
  for (size_t k = 0; k < listed.size(); ++k) {
    const size_t i = listed[k];
    Component* c = components_[i].get();
    if (!skip(c)) call(c);
    if (usable_joins_ != joins) {
      for (size_t j = i + 1; j < components_.size(); ++j) {
        Component* d = components_[j].get();
        if (!skip(d)) call(d);
      }
      return;
    }
  }
}

void World::RunFrame(float dt) {
  Time::BeginFrame(dt);
  ++frame_;
  in_frame_ = true;

  step_ = FrameStep::Messages;
  DeliverMessages();

  step_ = FrameStep::Input;
  if (hooks_) try {
      hooks_->SampleInput();
    } catch (...) {
      ReportFrameException("input sampling");
    }

  step_ = FrameStep::Start;
  // Listed anew once a frame for those that left; within the frame only for those that may
  // have joined (the positions move only at the release, after the passes).
  RefreshUsable(true);
  ForEachUsable(
      usable_start_,
      [](const Component* c) {
        return c->destroyed_ || !c->awoken_ || c->started_ || !c->enabled_ ||
               !c->owner_->activeInHierarchy();
      },
      [this](Component* c) {
        c->started_ = true;
        usable_stale_ = true;  // no longer waiting for its Start
        GuardedCall("Start", *c->owner_, [c] { c->Start(); });
      });

  // Components added during Update start next frame, so they are skipped by the started test.
  const auto not_running = [](const Component* c) {
    return c->destroyed_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy();
  };
  step_ = FrameStep::Update;
  RefreshUsable(false);
  ForEachUsable(usable_update_, not_running, [this](Component* c) {
    GuardedCall("Update", *c->owner_, [c] { c->Update(); });
    if (c->no_update_) usable_stale_ = true;  // listed no more
  });

  step_ = FrameStep::Sequences;
  ResumeDue(SequenceWait::Seconds);

  step_ = FrameStep::Render;
  if (hooks_) try {
      hooks_->Render(*this);
    } catch (...) {
      ReportFrameException("rendering");
    }
  RefreshUsable(false);
  ForEachUsable(usable_gui_, not_running, [this](Component* c) {
    GuardedCall("OnGUI", *c->owner_, [c] { c->OnGUI(); });
    if (c->no_gui_) usable_stale_ = true;
  });

  step_ = FrameStep::EndOfFrame;
  ResumeDue(SequenceWait::EndOfFrame);

  step_ = FrameStep::TearDown;
  TearDownPending();
  if (!pending_scene_.empty()) {
    // No callback is running now: the old scene's memory can go before the new one is made.
    Release();
    DoLoadScene();
    TearDownPending();
  }
  Release();
  in_frame_ = false;
  step_ = FrameStep::Idle;
  if (std::exchange(clear_at_frame_end_, false)) Clear();
}

}  // namespace engine

#include "engine/core/world.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

World* g_current = nullptr;

std::map<std::string, SceneBuilder>& SceneRegistry() {
  static std::map<std::string, SceneBuilder> r;
  return r;
}

// A wait in seconds counts game time in doubles; this absorbs the rounding of summed frames.
constexpr double kTimeEpsilon = 1e-6;

void ForEachInSubtree(GameObject* obj, const std::function<void(GameObject*)>& fn) {
  fn(obj);
  // Copy: a callback may reparent or destroy children.
  auto children = obj->transform().children();
  for (Transform* c : children) ForEachInSubtree(&c->gameObject(), fn);
}

}  // namespace

void SuspendSequence(SequenceRecord* r, std::coroutine_handle<> leaf, SequenceWait wait,
                     double seconds) {
  r->world->Suspend(r, leaf, wait, seconds);
}

void ReportSequenceException(SequenceRecord* r) {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("sequence: ended by an exception: " + what);
  if (r) r->cancelled = true;
}

World::World() {
  if (!g_current) g_current = this;
}

World::~World() {
  Clear();
  if (g_current == this) g_current = nullptr;
}

World& World::Current() {
  if (!g_current) {
    static World fallback;
    g_current = &fallback;
  }
  return *g_current;
}
bool World::HasCurrent() {
  return g_current != nullptr;
}
void World::SetCurrent(World* world) {
  g_current = world;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_shared<GameObject>(this, std::move(name));
  objects_.push_back(obj);
  if (parent) obj->transform().SetParent(&parent->transform(), false);
  return obj.get();
}

World::BuildScope::BuildScope(World& w) : w_(w) {
  ++w_.build_depth_;
}

World::BuildScope::~BuildScope() {
  if (--w_.build_depth_ > 0) return;
  // Awake may create more components; they join the list and are handled in this loop too.
  for (size_t i = 0; i < w_.pending_awake_.size(); ++i) {
    Component* c = w_.pending_awake_[i];
    if (c->IsAlive() && c->gameObject().activeInHierarchy()) w_.AwakeAndEnable(c);
  }
  w_.pending_awake_.clear();
}

void World::OnAttach(GameObject* obj, std::shared_ptr<Component> c) {
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (build_depth_ > 0) {
    pending_awake_.push_back(raw);
  } else if (obj->activeInHierarchy()) {
    AwakeAndEnable(raw);
  }
}

void World::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->IsAlive() && c->enabled_ && !c->enable_sent_ && c->gameObject().activeInHierarchy()) {
    c->enable_sent_ = true;
    c->OnEnable();
  }
}

void World::OnActiveChanged(GameObject* obj, bool /*was_active*/) {
  ForEachInSubtree(obj, [this](GameObject* o) {
    bool active = o->activeInHierarchy();
    auto comps = o->components_;
    for (auto& c : comps) {
      if (!c->IsAlive()) continue;
      if (active) {
        if (build_depth_ > 0 && !c->awoken_) continue;  // the scope will awaken it
        AwakeAndEnable(c.get());
      } else {
        if (c->enable_sent_) {
          c->enable_sent_ = false;
          c->OnDisable();
        }
        // Sequences end when their object leaves the hierarchy; they do not come back.
        StopSequences(c.get());
      }
    }
  });
}

void World::OnEnabledChanged(Component* c) {
  if (!c->gameObject().activeInHierarchy() || !c->awoken_) return;
  if (c->enabled_ && !c->enable_sent_) {
    c->enable_sent_ = true;
    c->OnEnable();
  } else if (!c->enabled_ && c->enable_sent_) {
    c->enable_sent_ = false;
    c->OnDisable();
  }
}

// ---- destruction ----

void World::MarkDestroyed(GameObject* root) {
  ForEachInSubtree(root, [this](GameObject* o) {
    if (o->destroyed_) return;
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      StopSequences(c.get());
    }
    o->destroyed_ = true;
  });
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  MarkDestroyed(obj);
  obj->transform().DetachFromParent();
  pending_destroy_.push_back(obj);
  if (!in_frame_) TearDownPending();
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  StopSequences(c);
  if (c->enable_sent_) {
    c->enable_sent_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  // Freed with the frame's other teardown.
  auto& list = c->owner_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      component_graveyard_.push_back(*it);
      list.erase(it);
      break;
    }
}

void World::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  MarkDestroyed(obj);
  obj->transform().DetachFromParent();
  TearDown(obj);
}

void World::TearDown(GameObject* root) {
  // Children first were detached from their parent only at the top; walk the subtree as is.
  std::vector<GameObject*> order;
  ForEachInSubtree(root, [&](GameObject* o) { order.push_back(o); });
  for (GameObject* o : order) {
    for (auto& c : o->components_) {
      if (c->enable_sent_) {
        c->enable_sent_ = false;
        c->OnDisable();
      }
    }
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
  }
  for (GameObject* o : order) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [o](const std::shared_ptr<GameObject>& p) { return p.get() == o; });
    if (it != objects_.end()) {
      graveyard_.push_back(*it);
      objects_.erase(it);
    }
  }
}

void World::TearDownPending() {
  // OnDestroy may destroy more objects; re-read the list.
  for (size_t i = 0; i < pending_destroy_.size(); ++i) TearDown(pending_destroy_[i]);
  pending_destroy_.clear();
  std::erase_if(components_, [](const std::shared_ptr<Component>& c) { return !c->IsAlive(); });
  std::erase_if(pending_awake_, [](Component* c) { return !c->IsAlive(); });
  // Memory is released at the end of a frame only, so code still running on a destroyed
  // object (a sequence that destroyed its own owner) never touches freed memory.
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
  for (auto& o : objects_) {
    if (!o->IsAlive() || !o->activeInHierarchy() || o->name() != head) continue;
    if (slash == std::string_view::npos) return o.get();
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
  std::deque<Message> batch;
  batch.swap(messages_);
  for (auto& m : batch) {
    GameObject* obj = m.object_name.empty() ? m.target.get() : Find(m.object_name);
    if (!obj) {
      Log::Warning("message: no receiver for " + m.name +
                   (m.object_name.empty() ? std::string() : " on " + m.object_name));
      continue;
    }
    obj->SendMessage(m.name, m.arg);
  }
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
  for (GameObject* root : Roots())
    if (!root->persistent_) {
      MarkDestroyed(root);
      TearDown(root);
    }
  std::erase_if(components_, [](const std::shared_ptr<Component>& c) { return !c->IsAlive(); });
  scene_name_ = name;
  BuildScope scope(*this);
  SceneRegistry()[name](*this);
}

void World::Clear() {
  for (auto& r : sequences_) EndRecord(r.get());
  sequences_.clear();
  for (GameObject* root : Roots()) {
    MarkDestroyed(root);
    TearDown(root);
  }
  objects_.clear();
  components_.clear();
  pending_awake_.clear();
  pending_destroy_.clear();
  messages_.clear();
  graveyard_.clear();
  component_graveyard_.clear();
  // Last: the teardown above still unregisters from the registries.
  slots_.Clear();
}

// ---- sequences ----

void World::Start(Component* owner, Sequence seq) {
  if (!seq.valid()) return;
  if (!owner->IsAlive() || !owner->gameObject().activeInHierarchy()) {
    Log::Warning("sequence: not started because " + owner->gameObject().name() + " is inactive");
    return;  // the sequence object destroys the frame
  }
  auto rec = std::make_unique<SequenceRecord>();
  rec->world = this;
  rec->owner = owner;
  Sequence::Handle h = seq.release();
  h.promise().record = rec.get();
  rec->top = h;
  rec->leaf = h;
  SequenceRecord* r = rec.get();
  sequences_.push_back(std::move(rec));
  Resume(r);
}

void World::Suspend(SequenceRecord* r, std::coroutine_handle<> leaf, SequenceWait wait,
                    double seconds) {
  r->leaf = leaf;
  r->wait = wait;
  switch (wait) {
    case SequenceWait::Seconds:
      r->wake_time = Time::time() + seconds;
      r->wake_frame = frame_ + 1;
      break;
    case SequenceWait::NextFrame:
      r->wake_frame = frame_ + 1;
      break;
    case SequenceWait::EndOfFrame:
      // Inside a frame before its end: this frame's step 7; otherwise the next frame's.
      r->wake_frame = (in_frame_ && step_ < FrameStep::EndOfFrame) ? frame_ : frame_ + 1;
      break;
    case SequenceWait::Running:
      break;
  }
}

void World::Resume(SequenceRecord* r) {
  if (r->ended) return;
  r->wait = SequenceWait::Running;
  r->running = true;
  r->leaf.resume();
  r->running = false;
  if (r->finished || r->cancelled) EndRecord(r);
}

void World::EndRecord(SequenceRecord* r) {
  if (r->ended) return;
  if (r->running) {  // the sequence stopped its own owner: end it when it suspends
    r->cancelled = true;
    return;
  }
  r->ended = true;
  if (r->top) r->top.destroy();  // destroys the nested sequences it awaits too
  r->top = {};
  r->leaf = {};
}

void World::StopSequences(Component* owner) {
  for (auto& r : sequences_)
    if (r->owner == owner) EndRecord(r.get());
}

int World::sequenceCount() const {
  int n = 0;
  for (auto& r : sequences_)
    if (!r->ended) ++n;
  return n;
}

void World::CompactSequences() {
  std::erase_if(sequences_, [](const std::unique_ptr<SequenceRecord>& r) { return r->ended; });
}

// ---- the frame ----

void World::RunFrame(float dt) {
  Time::BeginFrame(dt);
  ++frame_;
  in_frame_ = true;

  step_ = FrameStep::Messages;
  DeliverMessages();

  step_ = FrameStep::Input;
  if (hooks_) hooks_->SampleInput();

  step_ = FrameStep::Start;
  // Start may add components; re-read the size each time.
  for (size_t i = 0; i < components_.size(); ++i) {
    std::shared_ptr<Component> c = components_[i];
    if (c->IsAlive() && c->awoken_ && !c->started_ && c->enabled_ &&
        c->gameObject().activeInHierarchy()) {
      c->started_ = true;
      c->Start();
    }
  }

  step_ = FrameStep::Update;
  // Components added during Update start next frame, so they are skipped by the started test.
  for (size_t i = 0; i < components_.size(); ++i) {
    std::shared_ptr<Component> c = components_[i];
    if (c->IsAlive() && c->started_ && c->enabled_ && c->gameObject().activeInHierarchy())
      c->Update();
  }

  step_ = FrameStep::Sequences;
  {
    size_t n = sequences_.size();  // sequences started now wait for a later frame anyway
    double now = Time::time();
    for (size_t i = 0; i < n; ++i) {
      SequenceRecord* r = sequences_[i].get();
      if (r->ended || r->running) continue;
      bool due = (r->wait == SequenceWait::NextFrame && frame_ >= r->wake_frame) ||
                 (r->wait == SequenceWait::Seconds && frame_ >= r->wake_frame &&
                  now + kTimeEpsilon >= r->wake_time);
      if (due) Resume(r);
    }
  }

  step_ = FrameStep::Render;
  if (hooks_) hooks_->Render(*this);
  for (size_t i = 0; i < components_.size(); ++i) {
    std::shared_ptr<Component> c = components_[i];
    if (c->IsAlive() && c->started_ && c->enabled_ && c->gameObject().activeInHierarchy())
      c->OnGUI();
  }

  step_ = FrameStep::EndOfFrame;
  {
    size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
      SequenceRecord* r = sequences_[i].get();
      if (!r->ended && !r->running && r->wait == SequenceWait::EndOfFrame &&
          frame_ >= r->wake_frame)
        Resume(r);
    }
  }

  step_ = FrameStep::TearDown;
  TearDownPending();
  CompactSequences();
  if (!pending_scene_.empty()) DoLoadScene();
  graveyard_.clear();
  component_graveyard_.clear();
  in_frame_ = false;
  step_ = FrameStep::Idle;
}

}  // namespace engine

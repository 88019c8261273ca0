/*
 * Keeps names, active flags and enabled flags in step with the world, and delivers by-name
 * messages. The setters return early when nothing changes, store the new value, and only then
 * notify the world. Components reach the world through their owner, so one must be attached before
 * its enabled flag changes or a sequence starts.
 */
#include "engine/core/game_object.h"

#include "engine/core/callback_guard.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

void GameObject::SetName(std::string n) {
  if (n == name_) return;
  name_ = std::move(n);
  world_->OnRenamed(this);
}

void GameObject::RefreshHierarchyActive() {
  const Transform* p = transform_.parent();
  // Reads the parent's cached flag, so the parent must be refreshed first and the recursion runs
  // downward. Under a root just switched off, a child with its own flag on gets true && false =
  // false, and its children follow.
  bool on = active_self_ && (!p || p->gameObject().ancestors_active_);
  if (on == ancestors_active_) return;  // the subtree below already follows
  ancestors_active_ = on;
  world_->OnUsableChanged(on);
  for (Transform* c : transform_.children()) c->gameObject().RefreshHierarchyActive();
}

void GameObject::SetActive(bool active) {
  if (active == active_self_ || destroyed_) return;
  bool was = activeInHierarchy();
  active_self_ = active;
  RefreshHierarchyActive();
  // Switching on an object under an inactive parent leaves both values false: active_self_
  // changes, but this notice is not sent.
  if (was != activeInHierarchy()) world_->OnActiveChanged(this, was);
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  world_->OnAttach(this, std::move(c));
}

bool GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
  bool found = false;
  // A handler may add components or handlers, or destroy any (destroyed ones stay listed
  // until step 8): walk by index over what was there at the start.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i].get();
    size_t handlers = c->handlers_.size();
    // The count is taken before the first call, so handlers registered meanwhile wait for the next
    // message; a component destroyed by its own handler gets no further calls.
    for (size_t h = 0; h < handlers && c->IsAlive(); ++h) {
      if (c->handlers_[h].first != name) continue;
      found = true;
      // A copy: the handler may register more handlers, which moves the list.
      MessageHandler handler = c->handlers_[h].second;
      GuardedCall(
          "message handler", *this, [&] { handler(arg); }, name);
    }
  }
  if (!found) world_->OnUnhandledMessage(name, name_);
  return found;
}

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // A destroyed component still records the flag, but the world is not told.
  if (destroyed_) return;
  owner_->world().OnUsableChanged(on);
  owner_->world().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::StartSequence(Sequence seq) {
  owner_->world().Start(this, std::move(seq));
}
void Component::StopAllSequences() {
  owner_->world().StopSequences(this);
}

void Component::RegisterMessage(std::string name, MessageHandler handler) {
  handlers_.emplace_back(std::move(name), std::move(handler));
}

}  // namespace engine

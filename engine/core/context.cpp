#include "engine/core/context.h"

#include "engine/core/log.h"

namespace engine {

Context::Context() : log_(std::make_shared<LogState>()) {
  const std::shared_ptr<LogState>& base = Base().logState();
  log_->forward = base;
  log_->echo = base->echo;
}

// The base allocates nothing until it is used: a program that never logs finds the heap as
// it would without it.
Context::Context(BaseTag) {
  if (!current_) current_ = this;
}

const std::shared_ptr<LogState>& Context::logState() {
  if (!log_) log_ = std::make_shared<LogState>();
  return log_;
}

Context::~Context() {
  // The slots' teardown may reach the context's other state (a cache giving back textures
  // through the renderer's registry): it runs with this context current.
  const bool was_current = IsCurrent(*this);
  Context* previous = was_current ? nullptr : &Current();
  if (!was_current) SetCurrent(this);
  // The game's shared fields first (they hold assets of the slots below)...
  if (this != &Base())
    for (const Bound& b : BoundList()) b.park();
  // ...then the slots, latest first; a slot that a teardown makes again goes in its turn.
  while (!made_order_.empty()) {
    std::size_t id = made_order_.back();
    made_order_.pop_back();
    std::shared_ptr<void> value = std::move(slots_[id]);
    value.reset();
  }
  world = nullptr;
  if (this == &Base()) {
    // Program end: nothing is current after the base.
    return;
  }
  SetCurrent(was_current ? nullptr : previous);
  parked_.clear();
}

Context& Context::Base() {
  static Context base{BaseTag{}};
  return base;
}

std::size_t Context::NextId() {
  static std::size_t next = 0;
  return next++;
}

void* Context::MakeSlot(std::size_t id, std::shared_ptr<void> value) {
  if (id >= slots_.size()) slots_.resize(id + 1);
  slots_[id] = std::move(value);
  made_order_.push_back(id);
  return slots_[id].get();
}

std::vector<Context::Bound>& Context::BoundList() {
  static std::vector<Bound> list;
  return list;
}

void Context::RegisterBound(Bound b) {
  BoundList().push_back(std::move(b));
}

void Context::ParkBound() {
  const auto& list = BoundList();
  parked_.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) parked_[i] = list[i].park();
}

void Context::RestoreBound() {
  const auto& list = BoundList();
  parked_.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::shared_ptr<void> values = parked_[i] ? std::move(parked_[i]) : list[i].fresh();
    list[i].restore(values);
    parked_[i] = nullptr;
  }
}

void Context::SetCurrent(Context* ctx) {
  Context& from = Current();
  Context& to = ctx ? *ctx : Base();
  current_ = &to;
  if (&from == &to) return;
  from.ParkBound();
  to.RestoreBound();
}

Context::Scope::Scope(Context& ctx) : previous_(&Current()) {
  SetCurrent(&ctx);
}

Context::Scope::~Scope() {
  SetCurrent(previous_);
}

}  // namespace engine

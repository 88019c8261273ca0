// The world's part of sequences: starting, suspending, resuming and ending them.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/callback_guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// A wait in seconds counts game time in doubles; this absorbs the rounding of summed frames.
constexpr double kTimeEpsilon = 1e-6;

// The owner's object name, or "a destroyed component" once the owner is gone.
std::string OwnerName(const SequenceRecord* r) {
  if (!r || r->owner_alive.expired()) return "a destroyed component";
  return r->owner->gameObject().name();
}

}  // namespace

void SuspendSequence(SequenceRecord* r, co::coroutine_handle<> leaf, SequenceWait wait,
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
  CountReportedException();
  Log::Error("sequence: ended by an exception on " + OwnerName(r) + ": " + what);
  if (r) r->cancelled = true;
}

void World::Start(Component* owner, Sequence seq) {
  if (!seq.valid()) return;
  if (!owner->IsAlive() || !owner->gameObject().activeInHierarchy()) {
    Log::Warning("sequence: not started because " + owner->gameObject().name() + " is inactive");
    return;  // the sequence object destroys the frame
  }
  auto rec = std::make_unique<SequenceRecord>();
  rec->world = this;
  rec->owner = owner;
  rec->owner_alive = owner->weak_from_this();
  Sequence::Handle h = seq.release();
  h.promise().record = rec.get();
  rec->top = h;
  rec->leaf = h;
  SequenceRecord* r = rec.get();
  owner->sequences_.push_back(r);
  sequences_.push_back(std::move(rec));
  Resume(r);
}

void World::Suspend(SequenceRecord* r, co::coroutine_handle<> leaf, SequenceWait wait,
                    double seconds) {
  r->leaf = leaf;
  r->wait = wait;
  switch (wait) {
    case SequenceWait::Seconds:
      if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("sequence: a wait of " + std::to_string(seconds) + " seconds on " +
                     OwnerName(r) + " waits 0");
        seconds = 0;
      }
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
  if (r->owner_alive.expired()) {
    EndRecord(r);
    return;
  }
  r->wait = SequenceWait::Running;
  r->running = true;
  r->next = r->leaf;
  while (r->next) std::exchange(r->next, {}).resume();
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
  ++ended_sequences_;
  if (!r->owner_alive.expired()) {
    auto& own = r->owner->sequences_;
    own.erase(std::remove(own.begin(), own.end(), r), own.end());
  }
  // Destroys the nested sequences it awaits too. Last: their locals' destructors may call
  // back into the world.
  co::coroutine_handle<> top = std::exchange(r->top, {});
  r->leaf = {};
  if (top) top.destroy();
}

void World::StopSequences(Component* owner) {
  auto& own = owner->sequences_;
  // Ending one removes it from the list (a running one is only marked): walk from the back.
  for (size_t i = own.size(); i-- > 0;)
    if (i < own.size()) EndRecord(own[i]);
}

int World::sequenceCount() const {
  return static_cast<int>(sequences_.size() - ended_sequences_);
}

void World::ResumeDue(SequenceWait kind) {
  size_t n = sequences_.size();  // sequences started now wait for a later frame anyway
  double now = Time::time();
  for (size_t i = 0; i < n; ++i) {
    SequenceRecord* r = sequences_[i].get();
    if (r->ended || r->running || frame_ < r->wake_frame) continue;
    bool due = kind == SequenceWait::EndOfFrame
                   ? r->wait == SequenceWait::EndOfFrame
                   : r->wait == SequenceWait::NextFrame ||
                         (r->wait == SequenceWait::Seconds && now + kTimeEpsilon >= r->wake_time);
    if (due) Resume(r);
  }
}

}  // namespace engine

// Resumable sequences: C++20 coroutines owned by a component and resumed by the world.
//
//   Sequence Blink(Foo* self) {
//     co_await WaitSeconds{0.5f};   // step 5 of the first frame at least 0.5 s of game time on
//     co_await NextFrame{};         // step 5 of the next frame
//     co_await EndOfFrame{};        // step 7 of the current frame
//     co_await OtherSequence();     // runs another sequence to its end as part of this one
//   }
//   StartSequence(Blink(this));
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/coroutine.h"
#include "engine/core/sequence_frame_pool.h"

namespace engine {

class Component;
class World;

enum class SequenceWait { Running, Seconds, NextFrame, EndOfFrame };

// The world's bookkeeping for one started sequence (and the nested ones it awaits).
struct SequenceRecord {
  World* world = nullptr;
  Component* owner = nullptr;  // read only while owner_alive has not expired
  std::weak_ptr<Component> owner_alive;
  co::coroutine_handle<> top;
  co::coroutine_handle<> leaf;  // the innermost suspended coroutine: the one to resume
  // Set while running when the chain passes control within the step: a nested sequence that
  // starts, or an awaiting one whose nested sequence returned. The world resumes it at once.
  co::coroutine_handle<> next;
  SequenceWait wait = SequenceWait::Running;
  double wake_time = 0;
  std::int64_t wake_frame = 0;
  bool running = false;   // inside resume()
  bool finished = false;  // the top coroutine returned
  bool ended = false;     // finished or cancelled, frame destroyed
  bool cancelled = false;

  // Records come and go with their sequences: kept for reuse as the frames are.
  static void* operator new(std::size_t n) { return SequenceFramePool::Allocate(n); }
  static void operator delete(void* p, std::size_t n) noexcept { SequenceFramePool::Free(p, n); }
};

// Called by the awaiters below; implemented by the world.
void SuspendSequence(SequenceRecord* record, co::coroutine_handle<> leaf, SequenceWait wait,
                     double seconds);
void ReportSequenceException(SequenceRecord* record);

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceRecord* record = nullptr;
    co::coroutine_handle<> continuation;
    bool failed = false;

    // Frames are kept for reuse: starting a sequence of a size seen before allocates nothing.
    static void* operator new(std::size_t n) { return SequenceFramePool::Allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { SequenceFramePool::Free(p, n); }

    Sequence get_return_object() {
      return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    // Control passes on through the world rather than from frame to frame, so no awaiter
    // needs a tail call.
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(co::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation && !p.failed) {
          p.record->next = p.continuation;
          return;
        }
        if (p.record) p.record->finished = true;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      failed = true;
      ReportSequenceException(record);
    }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Awaiting a sequence from another runs it inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  void await_suspend(co::coroutine_handle<P> parent) {
    h_.promise().continuation = parent;
    h_.promise().record = parent.promise().record;
    h_.promise().record->next = h_;
  }
  void await_resume() const {
    // A nested sequence that threw ends the whole chain.
    if (h_ && h_.promise().failed) h_.promise().record->cancelled = true;
  }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(co::coroutine_handle<P> h) {
    SuspendSequence(h.promise().record, h, SequenceWait::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(co::coroutine_handle<P> h) {
    SuspendSequence(h.promise().record, h, SequenceWait::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(co::coroutine_handle<P> h) {
    SuspendSequence(h.promise().record, h, SequenceWait::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine

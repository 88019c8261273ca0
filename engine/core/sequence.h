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

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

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
  std::coroutine_handle<> top;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine: the one to resume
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
void SuspendSequence(SequenceRecord* record, std::coroutine_handle<> leaf, SequenceWait wait,
                     double seconds);
void ReportSequenceException(SequenceRecord* record);

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceRecord* record = nullptr;
    std::coroutine_handle<> continuation;
    bool failed = false;

    // Frames are kept for reuse: starting a sequence of a size seen before allocates nothing.
    static void* operator new(std::size_t n) { return SequenceFramePool::Allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { SequenceFramePool::Free(p, n); }

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation && !p.failed) return p.continuation;
        if (p.record) p.record->finished = true;
        return std::noop_coroutine();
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
  using Handle = std::coroutine_handle<promise_type>;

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
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
    h_.promise().continuation = parent;
    h_.promise().record = parent.promise().record;
    return h_;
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
  void await_suspend(std::coroutine_handle<P> h) {
    SuspendSequence(h.promise().record, h, SequenceWait::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    SuspendSequence(h.promise().record, h, SequenceWait::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    SuspendSequence(h.promise().record, h, SequenceWait::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine

// The engine context: every piece of state a running game keeps outside its objects (clocks,
// randomness, the log's sinks, the current world, and through typed slots the device queries
// and the state of the libraries above the core: the store, resources, input, shaders, audio,
// the host plug-ins, the game's progress and the shell's tables).
//
// The host owns one per game; making a new one is starting as a new process would. The
// static names the game calls (Time::deltaTime(), Input::GetKey(), Device::language(), ...)
// read and write the current context. Programs that never make one (tools, unit tests) use the
// process's own base context, made on first use.
//
// Two contexts may live in one process; the host makes its context current (Context::Scope)
// while it runs its game. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class World;

// The frame clock and the injected clocks behind Time.
struct TimeState {
  float delta = 0;
  double time = 0;
  std::int64_t frame = 0;
  std::function<std::int64_t()> wall_clock;  // empty: the system's local clock
  std::function<double()> real_clock;        // empty: seconds since the process started
};

struct LogState;

class Context {
 public:
  // A fresh context; it is not made current. Its log lines reach the base context's sinks
  // too, and it starts with the base's echo setting.
  Context();
  // Its bound fields and then its slots (in the reverse order of their making) go while it is
  // current (made current for the teardown when it is not). When it was current, the base
  // context is current after it.
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The current context: the one made current last, or the process's base context.
  static Context& Current() {
    if (Context* c = current_) [[likely]]
      return *c;
    return Base();  // the first use; from then on current_ is never null
  }
  // Makes ctx current (null: the base context). State bound with BindStatics moves with it.
  static void SetCurrent(Context* ctx);
  static bool IsCurrent(const Context& ctx) { return &Current() == &ctx; }

  // Makes a context current while it lives; the previous one is current again after it.
  class Scope {
   public:
    explicit Scope(Context& ctx);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Context* previous_;
  };

  // The log's sinks (shared with the log captures attached to them).
  const std::shared_ptr<LogState>& logState();

  // The context's T (a library's state), default-constructed on first use.
  template <class T>
  T& Slot() {
    std::size_t id = IdOf<T>();
    if (id < slots_.size())
      if (void* p = slots_[id].get()) return *static_cast<T*>(p);
    return *static_cast<T*>(MakeSlot(id, std::make_shared<T>()));
  }

  // Core state.
  TimeState time;
  // Random's generator.
  std::uint64_t random[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                             1};
  bool playing = true;     // PlayMode
  World* world = nullptr;  // the world the static helpers act on

  // State reached through static variables of its own (a class's public static fields that
  // the game reads and writes by name): the variables hold the current context's values, and
  // each other context keeps its own parked here. G lists the variables: default-constructible
  // fields and a static Swap(G&) that swaps each field with its variable. A new context starts
  // with the values the variables had when G was bound (at static initialisation, once per G).
  template <class G>
  static bool BindStatics() {
    auto start = std::make_shared<G>();
    G::Swap(*start);  // the values at process start, taken out...
    G copy = *start;
    G::Swap(copy);  // ...and put back
    RegisterBound(
        {[]() -> std::shared_ptr<void> {
           auto g = std::make_shared<G>();
           G::Swap(*g);
           return g;
         },
         [](const std::shared_ptr<void>& parked) { G::Swap(*static_cast<G*>(parked.get())); },
         [start]() -> std::shared_ptr<void> { return std::make_shared<G>(*start); }});
    return true;
  }

 private:
  struct Bound {
    std::shared_ptr<void> (*park)();                       // the variables' values, taken out
    void (*restore)(const std::shared_ptr<void>& parked);  // put into the variables
    std::function<std::shared_ptr<void>()> fresh;          // the values a new context starts with
  };
  struct BaseTag {};
  explicit Context(BaseTag);
  static std::vector<Bound>& BoundList();
  static void RegisterBound(Bound b);
  static Context& Base();
  static std::size_t NextId();
  template <class T>
  static std::size_t IdOf() {
    static const std::size_t id = NextId();
    return id;
  }
  void* MakeSlot(std::size_t id, std::shared_ptr<void> value);
  void ParkBound();
  void RestoreBound();

  static inline Context* current_ = nullptr;  // null only before the base is made
  std::shared_ptr<LogState> log_;
  std::vector<std::shared_ptr<void>> slots_;
  std::vector<std::size_t> made_order_;        // slot ids in the order they were made
  std::vector<std::shared_ptr<void>> parked_;  // by bound group; null: live or never used
};

// A fresh context, current while it lives: a test's or a tool's own.
class OwnContext {
 public:
  OwnContext() : scope_(context_) {}
  Context& context() { return context_; }

 private:
  Context context_;
  Context::Scope scope_;
};

}  // namespace engine

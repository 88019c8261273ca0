// Cost of the world with 10,000 objects: a frame of trivial Updates, destroying every object,
// loading a scene, finding the last object by name, a message posted by name, and stopping
// one component's sequences while every other component has one waiting. Reports heap
// allocations per frame (counted by a replaced global operator new) where steady state
// should need none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/core/world.h"
#include "tests/support/alloc_counter.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kDt = 1.0f / 60.0f;

class Counter : public engine::Component {
 public:
  void Update() override { ++updates; }
  long updates = 0;
};

// Waits far longer than any run: a sequence the world keeps but never resumes.
engine::Sequence LongWait() {
  co_await engine::WaitSeconds{1e6f};
}

class Waiter : public engine::Component {
 public:
  void Start() override { StartSequence(LongWait()); }
  void Update() override {}
};

class Pinged : public engine::Component {
 public:
  void Awake() override {
    RegisterMessage("Ping", [this](const engine::MessageArg&) { ++pings; });
  }
  long pings = 0;
};

// Objects "o0" .. "o{n-1}", each with a component of type C, as roots.
template <class C>
std::vector<engine::GameObject*> Populate(engine::World& world, int n) {
  std::vector<engine::GameObject*> out;
  out.reserve(n);
  engine::World::BuildScope scope(world);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = world.CreateObject("o" + std::to_string(i));
    o->AddComponent<C>();
    out.push_back(o);
  }
  return out;
}

void TrivialUpdateFrame(benchmark::State& state) {
  engine::World world;
  Populate<Counter>(world, kObjects);
  for (int i = 0; i < 3; ++i) world.RunFrame(kDt);
  const long long before = test::AllocationCount();
  for (auto _ : state) world.RunFrame(kDt);
  state.counters["allocs_per_frame"] = static_cast<double>(test::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(kObjects),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Destroys every object of a list from its Update.
class Destroyer : public engine::Component {
 public:
  void Update() override {
    for (engine::GameObject* o : targets) world().Destroy(o);
    targets.clear();
  }
  std::vector<engine::GameObject*> targets;
};

// Every object (each with a waiting sequence) destroyed: between frames (each torn down at
// once) or during a frame (all torn down at its end; the frame is timed too).
void DestroyAll(benchmark::State& state) {
  const bool in_frame = state.range(0) != 0;
  engine::World world;
  Destroyer* destroyer = world.CreateObject("destroyer")->AddComponent<Destroyer>();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<engine::GameObject*> objs = Populate<Waiter>(world, kObjects);
    world.RunFrame(kDt);  // starts the sequences
    state.ResumeTiming();
    if (in_frame) {
      destroyer->targets = std::move(objs);
      world.RunFrame(kDt);
    } else {
      for (engine::GameObject* o : objs) world.Destroy(o);
    }
  }
}

// Asks for a scene load from an Update.
class Loader : public engine::Component {
 public:
  void Update() override {
    if (std::exchange(load, false)) world().LoadScene(scene);
  }
  bool load = false;
  std::string scene;
};

// A scene of 10,000 objects (each with a trivial component, or with one waiting on a sequence)
// replaced by a new copy: between frames (at once; the old memory goes at the next frame) or
// asked for during a frame (at its step 8; the frame is timed too).
void LoadScene(benchmark::State& state) {
  const bool in_frame = state.range(0) != 0;
  const bool sequences = state.range(1) != 0;
  const std::string scene = sequences ? "bench_waiters" : "bench_counters";
  engine::World world;
  engine::World::RegisterScene("bench_waiters", [](engine::World& w) {
    for (int i = 0; i < kObjects; ++i)
      w.CreateObject("o" + std::to_string(i))->AddComponent<Waiter>();
  });
  engine::World::RegisterScene("bench_counters", [](engine::World& w) {
    for (int i = 0; i < kObjects; ++i)
      w.CreateObject("o" + std::to_string(i))->AddComponent<Counter>();
  });
  Loader* loader = world.CreateObject("loader")->AddComponent<Loader>();
  loader->scene = scene;
  world.DontDestroyOnLoad(&loader->gameObject());
  world.LoadScene(scene);
  world.RunFrame(kDt);
  const long long before = test::AllocationCount();
  for (auto _ : state) {
    if (in_frame) {
      loader->load = true;
      world.RunFrame(kDt);
    } else {
      world.LoadScene(scene);
    }
    state.PauseTiming();
    world.RunFrame(kDt);  // starts the new scene's sequences
    state.ResumeTiming();
  }
  // Per object and load, the untimed frame's sequence starts included.
  state.counters["allocs_per_object"] = static_cast<double>(test::AllocationCount() - before) /
                                        static_cast<double>(state.iterations() * kObjects);
}

void FindLast(benchmark::State& state) {
  engine::World world;
  Populate<Counter>(world, kObjects);
  const std::string last = "o" + std::to_string(kObjects - 1);
  for (auto _ : state) benchmark::DoNotOptimize(world.Find(last));
}

// Posted by object name: each is found at step 1 of the next frame.
void MessageByName(benchmark::State& state) {
  engine::World world;
  std::vector<engine::GameObject*> objs = Populate<Pinged>(world, kObjects);
  const std::string last = "o" + std::to_string(kObjects - 1);
  constexpr int kMessages = 100;
  world.RunFrame(kDt);
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) world.PostMessage(last, "Ping");
    world.RunFrame(kDt);
  }
  benchmark::DoNotOptimize(objs.back()->GetComponent<Pinged>()->pings);
  state.counters["messages"] = kMessages;
}

// One component starts and stops a sequence while every other one has a sequence waiting.
void StopSequences(benchmark::State& state) {
  engine::World world;
  std::vector<engine::GameObject*> objs = Populate<Waiter>(world, kObjects);
  world.RunFrame(kDt);
  Waiter* w = objs.front()->GetComponent<Waiter>();
  for (auto _ : state) {
    w->StartSequence(LongWait());
    w->StopAllSequences();
  }
}

}  // namespace

BENCHMARK(TrivialUpdateFrame)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyAll)
    ->ArgName("in_frame")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoadScene)
    ->ArgNames({"in_frame", "sequences"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FindLast)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(MessageByName)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(StopSequences)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

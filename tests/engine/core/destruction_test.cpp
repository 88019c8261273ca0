/*
 * Checks when a destroyed object disappears and when its teardown runs. References and lookups
 * read it as absent at once, while OnDisable and OnDestroy wait for the teardown step unless
 * DestroyImmediate is used. Small local components trigger the destruction from inside a frame,
 * and a journal or a list of frame steps records what followed. The sequence tests check that a
 * sequence does not go on past its next wait once its owner is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "recorder.h"

using engine::FrameStep;
using engine::NextFrame;
using engine::Ref;
using engine::Sequence;
using engine::World;
using test::Journal;
using test::Recorder;

TEST(Destruction, ReferencesReadAbsentAtOnceAndTeardownWaitsForFrameEnd) {
  Journal j;
  World w;
  auto* parent = w.CreateObject("parent");
  auto* child = w.CreateObject("child", parent);
  auto* rec = child->AddComponent<Recorder>(&j, "child");
  Ref<engine::GameObject> parent_ref = parent->SelfRef();
  Ref<Recorder> rec_ref = rec->SelfRef<Recorder>();

  struct Killer : engine::Component {
    engine::GameObject* victim = nullptr;
    void Update() override {
      // The pointer is cleared before Destroy is called, so the Update of the next frame does not
      // destroy a freed object.
      if (victim) World::Current().Destroy(std::exchange(victim, nullptr));
    }
  };
  // Killer reaches the world through World::Current(), so that has to be w before the frame runs.
  World::SetCurrent(&w);
  auto* killer = w.CreateObject("killer")->AddComponent<Killer>();
  killer->victim = parent;
  w.RunFrame(0.016f);  // Start + Update, killer destroys parent during Update
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(rec_ref) << "components of destroyed descendants read as absent too";
  EXPECT_EQ(w.Find("child"), nullptr);
  EXPECT_EQ(j.back(), "child.OnDestroy");
  j.clear();
  // A second frame shows that the teardown is not repeated.
  w.RunFrame(0.016f);
  EXPECT_TRUE(j.empty());
}

TEST(Destruction, DestroyedComponentIsNotUpdatedLaterInTheSameFrame) {
  Journal j;
  World w;
  struct First : engine::Component {
    Recorder* other = nullptr;
    void Update() override {
      if (other) World::Current().Destroy(std::exchange(other, nullptr));
    }
  };
  World::SetCurrent(&w);
  auto* o = w.CreateObject("o");
  auto* first = o->AddComponent<First>();
  // First is added before the Recorder, so its Update runs first and the Recorder is destroyed
  // before its own turn comes.
  first->other = o->AddComponent<Recorder>(&j, "r");
  j.clear();
  w.RunFrame(0.016f);
  // The whole journal is compared. Start had run before the updates began, Update is missing, and
  // OnDisable comes before OnDestroy.
  EXPECT_EQ(j, (Journal{"r.Start", "r.OnDisable", "r.OnDestroy"}));
}

TEST(Destruction, SequenceThatDestroysItsOwnerStopsSafely) {
  World w;
  World::SetCurrent(&w);
  struct Owner : engine::Component {};
  auto* obj = w.CreateObject("o");
  auto* owner = obj->AddComponent<Owner>();
  int after = 0;
  owner->StartSequence([](Owner* self, int* a) -> Sequence {
    co_await NextFrame{};
    // Destroys the owner of the sequence that is running at this moment, so the coroutine must not
    // be freed under its own feet.
    World::Current().DestroyImmediate(&self->gameObject());
    ++*a;  // still runs: the memory lives until the frame ends
    co_await NextFrame{};
    ++*a;  // never reached
  }(owner, &after));
  w.RunFrame(0.016f);
  w.RunFrame(0.016f);
  // The first frame resumes the sequence and counts 1. The second would make it 2 if the sequence
  // were still waiting.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(w.sequenceCount(), 0);
}

TEST(Destruction, WaitingSequenceOfDestroyedOwnerIsNeverResumed) {
  World w;
  struct Owner : engine::Component {};
  auto* obj = w.CreateObject("o");
  auto* owner = obj->AddComponent<Owner>();
  bool resumed = false;
  owner->StartSequence([](bool* r) -> Sequence {
    // Shorter than one frame of 0.016 s, so the wait would be over in the first frame if the owner
    // were alive.
    co_await engine::WaitSeconds{0.01f};
    *r = true;
  }(&resumed));
  w.Destroy(obj);
  for (int i = 0; i < 3; ++i) w.RunFrame(0.016f);
  EXPECT_FALSE(resumed);
}

TEST(Destruction, ChildDetachesAtOnceAndSiblingsRemain) {
  World w;
  auto* p = w.CreateObject("p");
  auto* a = w.CreateObject("a", p);
  w.CreateObject("b", p);
  w.Destroy(a);
  // No frame has run yet, so the child left its parent in the call to Destroy itself.
  ASSERT_EQ(p->transform().childCount(), 1);
  EXPECT_EQ(p->transform().GetChild(0)->gameObject().name(), "b");
}

namespace {

// Notes the frame step its OnDestroy runs at.
struct StepProbe : engine::Component {
  // Belongs to the test and not to the probe, so the steps can still be read after the probe is
  // freed.
  std::vector<FrameStep>* steps = nullptr;
  void OnDestroy() override { steps->push_back(world().step()); }
};

}  // namespace

TEST(Destruction, TeardownHappensAtStepEightWhereverTheDestroyIsCalled) {
  struct Case {
    const char* name;
    FrameStep expected;
    // Destroys probe (or its object) from inside a frame; called during Update.
    std::function<void(World&, StepProbe*)> destroy;
  };
  World::RegisterScene("teardown-probe-empty", [](World&) {});
  const Case cases[] = {
      {"object", FrameStep::TearDown, [](World& w, StepProbe* p) { w.Destroy(&p->gameObject()); }},
      {"parent", FrameStep::TearDown,
       [](World& w, StepProbe* p) { w.Destroy(&p->transform().parent()->gameObject()); }},
      {"component", FrameStep::TearDown, [](World& w, StepProbe* p) { w.Destroy(p); }},
      {"scene load", FrameStep::TearDown,
       [](World& w, StepProbe*) { w.LoadScene("teardown-probe-empty"); }},
      {"from a sequence", FrameStep::TearDown,
       [](World& w, StepProbe* p) {
         // Started in the first frame's Update, the sequence destroys the probe only in the
         // second, so this row's teardown comes one frame later than the others.
         p->StartSequence([](World* ww, StepProbe* pp) -> Sequence {
           co_await NextFrame{};  // step 5 of the next frame
           ww->Destroy(&pp->gameObject());
         }(&w, p));
       }},
      {"immediate", FrameStep::Update,
       [](World& w, StepProbe* p) { w.DestroyImmediate(&p->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    std::vector<FrameStep> steps;
    auto* parent = w.CreateObject("parent");
    auto* probe = w.CreateObject("probe", parent)->AddComponent<StepProbe>();
    probe->steps = &steps;
    struct Trigger : engine::Component {
      std::function<void()> fire;
      void Update() override {
        // Empties fire before calling it, so the destruction happens once although Update runs in
        // both frames.
        if (fire) std::exchange(fire, nullptr)();
      }
    };
    w.CreateObject("trigger")->AddComponent<Trigger>()->fire = [&] { c.destroy(w, probe); };
    // The end of each frame, before its teardown, sees the probe still there.
    std::vector<size_t> seen_at_step7;
    struct Watcher : engine::Component {};
    w.CreateObject("watcher")->AddComponent<Watcher>()->StartSequence(
        [](std::vector<FrameStep>* s, std::vector<size_t>* seen) -> Sequence {
          for (;;) {
            co_await engine::EndOfFrame{};
            // Adds one entry a frame: how many teardowns had happened by the end of that frame.
            seen->push_back(s->size());
          }
        }(&steps, &seen_at_step7));
    w.RunFrame(0.016f);
    w.RunFrame(0.016f);
    // Exactly one entry, so OnDestroy ran once, even where the parent or the whole scene was
    // destroyed.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], c.expected);
    // The step 7 of the frame of the teardown (the second for the sequence) saw none yet.
    size_t frame = std::string(c.name) == "from a sequence" ? 1 : 0;
    // The immediate row is left out because its probe is already gone in Update, before the end of
    // the frame is seen.
    if (c.expected == FrameStep::TearDown) {
      ASSERT_GT(seen_at_step7.size(), frame);
      EXPECT_EQ(seen_at_step7[frame], 0u) << "nothing is torn down before step 8";
    }
  }
}

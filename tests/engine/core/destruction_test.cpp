#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "recorder.h"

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
      if (victim) World::Current().Destroy(std::exchange(victim, nullptr));
    }
  };
  World::SetCurrent(&w);
  auto* killer = w.CreateObject("killer")->AddComponent<Killer>();
  killer->victim = parent;
  w.RunFrame(0.016f);  // Start + Update, killer destroys parent during Update
  EXPECT_FALSE(parent_ref);
  EXPECT_FALSE(rec_ref) << "components of destroyed descendants read as absent too";
  EXPECT_EQ(w.Find("child"), nullptr);
  EXPECT_EQ(j.back(), "child.OnDestroy") << "torn down at step 8";
  j.clear();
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
  first->other = o->AddComponent<Recorder>(&j, "r");
  j.clear();
  w.RunFrame(0.016f);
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
    World::Current().DestroyImmediate(&self->gameObject());
    ++*a;  // still runs: the memory lives until the frame ends
    co_await NextFrame{};
    ++*a;  // never reached
  }(owner, &after));
  w.RunFrame(0.016f);
  w.RunFrame(0.016f);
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
  ASSERT_EQ(p->transform().childCount(), 1);
  EXPECT_EQ(p->transform().GetChild(0)->gameObject().name(), "b");
}

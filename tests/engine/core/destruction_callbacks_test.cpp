// Every loop of the world survives the callbacks it calls destroying, adding or reparenting
// anything; attaching to a destroyed object is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "hooked.h"
#include "recorder.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::World;
using test::HasInOrder;
using test::Hooked;
using test::Journal;
using test::Recorder;

namespace {
constexpr float kDt = 1.0f / 60;
// Has no callbacks, so adding it tests the attachment alone.
struct Plain : engine::Component {};
}  // namespace

TEST(DestructionDuringCallbacks, DestroyingInAwakeWhileBuildingHidesNoLaterComponent) {
  // The spawn-once pattern: a second copy of a singleton destroys itself (or the copy it
  // replaces) in Awake, while the scene is still being built.
  struct Case {
    const char* name;
    bool destroy_earlier;
  };
  for (const Case& c : {Case{"itself", false}, Case{"an earlier object", true}}) {
    SCOPED_TRACE(c.name);
    Journal j;
    World w;
    // The builder captures this pass's locals by reference, so the name is registered afresh on
    // each pass. A builder left from the pass before would refer to a journal that no longer
    // exists.
    World::RegisterScene("spawn-once", [&](World& world) {
      GameObject* earlier = world.CreateObject("earlier");
      earlier->AddComponent<Recorder>(&j, "earlier");
      GameObject* single = world.CreateObject("single");
      // The hook is assigned after AddComponent returns, so it fires only if Awake is held back
      // while the scene is built. By then the builder may have returned, which is why its local
      // pointer earlier is copied and not captured by reference.
      single->AddComponent<Hooked>(&j, "single")->awake = [&, earlier](Hooked& self) {
        world.Destroy(c.destroy_earlier ? earlier : &self.gameObject());
      };
      world.CreateObject("next")->AddComponent<Recorder>(&j, "next");
    });
    w.LoadScene("spawn-once");
    w.RunFrame(kDt);
    EXPECT_TRUE(HasInOrder(j, {"next.Awake", "next.OnEnable", "next.Start", "next.Update"}))
        << ::testing::PrintToString(j);
  }
}

TEST(DestructionDuringCallbacks, HandlerDestroyingItsComponentHidesNoOtherFromTheMessage) {
  Journal j;
  World w;
  GameObject* o = w.CreateObject("o");
  int first = 0, second = 0;
  auto* a = o->AddComponent<Recorder>(&j, "a");
  a->RegisterMessage("Ping", [&, a](const engine::MessageArg&) {
    ++first;
    // The component goes while the message is still being handed round. A dispatch that lost its
    // place here would skip b and leave second at 0.
    w.Destroy(a);
  });
  o->AddComponent<Recorder>(&j, "b")->RegisterMessage("Ping",
                                                      [&](const engine::MessageArg&) { ++second; });
  w.PostMessage("o", "Ping");
  w.RunFrame(kDt);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "the next component still gets the message";
  // True because b still handles Ping. Only second moves, from 1 to 2.
  EXPECT_TRUE(o->SendMessage("Ping"));
  EXPECT_EQ(first, 1) << "the destroyed component is gone";
  EXPECT_EQ(second, 2);
}

TEST(DestructionDuringCallbacks, AttachingToAnObjectDestroyedThisFrameIsRefused) {
  struct Case {
    const char* name;
    // Attaches something to victim; returns what should read as absent.
    std::function<bool(World&, GameObject* victim, GameObject* other)> attach;
  };
  const Case cases[] = {
      {"a child moved under it",
       [](World&, GameObject* victim, GameObject* other) {
         // A refused move leaves other as it was: alive and with no parent.
         other->transform().SetParent(&victim->transform());
         return other->transform().parent() == nullptr && other->IsAlive();
       }},
      {"an object made under it",
       [](World& w, GameObject* victim, GameObject*) {
         // The refusal still returns an object, not null, but one that already reads as destroyed
         // and that Find does not know. Calling code can use the result without a null check.
         GameObject* made = w.CreateObject("made", victim);
         return made && !made->IsAlive() && w.Find("made") == nullptr;
       }},
      {"a component added to it",
       [](World&, GameObject* victim, GameObject*) {
         // As with the object above, the caller gets a component that is not null but not alive,
         // and a lookup on the victim does not see it.
         auto* c = victim->AddComponent<Plain>();
         return c && !c->IsAlive() && victim->GetComponent<Plain>() == nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    World w;
    GameObject* victim = w.CreateObject("victim");
    GameObject* other = w.CreateObject("other");
    bool refused = false;
    LogCapture log;
    // The hook turns its component off on the first run, so over the three frames the victim is
    // destroyed and the attachment tried just once. A second run would use a victim that is
    // already freed.
    w.CreateObject("killer")->AddComponent<Hooked>(&j, "k")->update = [&](Hooked& self) {
      if (!self.enabled()) return;
      self.SetEnabled(false);
      w.Destroy(victim);
      refused = c.attach(w, victim, other);
    };
    // The frame that frees the victim, then frames that would read it if anything held on.
    for (int i = 0; i < 3; ++i) w.RunFrame(kDt);
    EXPECT_TRUE(refused);
    // One refused attachment gives one warning naming the victim. The later frames add none.
    EXPECT_EQ(log.Count("victim", LogLevel::Warning), 1) << ::testing::PrintToString(log.texts());
    EXPECT_TRUE(other->IsAlive());
  }
}

TEST(DestructionDuringCallbacks, OnDestroyAddingAComponentIsRefusedAndTheTeardownGoesOn) {
  Journal j;
  World w;
  GameObject* o = w.CreateObject("o");
  GameObject* live = w.CreateObject("live");
  // The adds come from a's OnDestroy while b, on the same object, still waits for its own. If they
  // were accepted, the list of components would change in the middle of the teardown.
  o->AddComponent<Hooked>(&j, "a")->on_destroy = [&](Hooked& self) {
    for (int i = 0; i < 8; ++i) self.gameObject().AddComponent<Recorder>(&j, "added");
    // An add to a live object is allowed even during a teardown, and its Awake runs at once. That
    // is why elsewhere.Awake falls between the two OnDestroy entries.
    live->AddComponent<Recorder>(&j, "elsewhere");
  };
  o->AddComponent<Recorder>(&j, "b");
  LogCapture log;
  j.clear();
  w.Destroy(o);
  w.RunFrame(kDt);
  EXPECT_TRUE(HasInOrder(j, {"a.OnDestroy", "elsewhere.Awake", "b.OnDestroy"}))
      << ::testing::PrintToString(j);
  EXPECT_FALSE(HasInOrder(j, {"added.Awake"}));
  // Every refused add warns, so eight adds give eight lines and not one for the object.
  EXPECT_EQ(log.Count("not adding a component to o", LogLevel::Warning), 8);
  EXPECT_NE(live->GetComponent<Recorder>(), nullptr);
}

TEST(DestructionDuringCallbacks, DestroyedChildMovedAwayIsStillTornDownAndFreed) {
  struct Case {
    const char* name;
    bool to_root;
  };
  for (const Case& c : {Case{"to the root", true}, Case{"under a live object", false}}) {
    SCOPED_TRACE(c.name);
    Journal j;
    World w;
    GameObject* parent = w.CreateObject("parent");
    GameObject* child = w.CreateObject("child", parent);
    GameObject* elsewhere = w.CreateObject("elsewhere");
    child->AddComponent<Recorder>(&j, "child");
    // A weak reference does not keep the child alive, so once it has expired nothing else holds
    // the object either. A raw pointer could not show this.
    std::weak_ptr<GameObject> child_memory = child->weak_from_this();
    w.CreateObject("mover")->AddComponent<Hooked>(&j, "m")->update = [&](Hooked& self) {
      if (!self.enabled()) return;
      self.SetEnabled(false);
      w.Destroy(parent);
      // Destroying the parent has already marked the child, and only then is the child moved out
      // of the parent's tree. A teardown that found its objects by walking down from the parent at
      // the end of the frame would miss it.
      child->transform().SetParent(c.to_root ? nullptr : &elsewhere->transform());
    };
    w.RunFrame(kDt);
    EXPECT_TRUE(HasInOrder(j, {"child.OnDestroy"})) << ::testing::PrintToString(j);
    EXPECT_TRUE(child_memory.expired()) << "freed at the end of the frame";
    // Holds for both rows. In the second it shows that the freed child leaves no entry behind in
    // the live object's child list.
    EXPECT_EQ(elsewhere->transform().childCount(), 0);
  }
}

TEST(DestructionDuringCallbacks, AHeldComponentOutlivesItsObjectAndReadsItAsDestroyed) {
  Journal j;
  World w;
  GameObject* o = w.CreateObject("held-owner");
  auto* r = o->AddComponent<Recorder>(&j, "r");
  // This shared pointer keeps the component's memory past the teardown. gameObject() returns a
  // reference, so the owner must stay readable for as long as the component is held.
  std::shared_ptr<Recorder> held = r->SelfRef<Recorder>().lock();
  ASSERT_TRUE(held);
  w.Destroy(o);
  // The first frame tears the object down. The second shows that the held component does not
  // disturb a later one.
  for (int i = 0; i < 2; ++i) w.RunFrame(kDt);
  EXPECT_FALSE(held->IsAlive());
  EXPECT_FALSE(held->gameObject().IsAlive());
  EXPECT_EQ(held->gameObject().name(), "held-owner");
  EXPECT_EQ(held->gameObject().GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(w.Find("held-owner"), nullptr);
  // Renaming could put the object back under a new name if the name lookup still accepted it, so
  // the new name is looked up too.
  held->gameObject().SetName("renamed");
  EXPECT_EQ(w.Find("renamed"), nullptr) << "a freed object stays out of the world";
}

TEST(DestructionDuringCallbacks, ClearingTheWorldFromAnUpdateEndsTheFrameSafely) {
  Journal j;
  World w;
  w.CreateObject("clearer")->AddComponent<Hooked>(&j, "clearer")->update = [&](Hooked&) {
    // Clears the world while its update loop is running, with the later object still waiting for
    // its turn in that loop.
    w.Clear();
  };
  w.CreateObject("later")->AddComponent<Recorder>(&j, "later");
  j.clear();
  w.RunFrame(kDt);
  EXPECT_TRUE(HasInOrder(j, {"clearer.Update", "clearer.OnDestroy", "later.OnDestroy"}))
      << ::testing::PrintToString(j);
  EXPECT_FALSE(HasInOrder(j, {"later.Update"})) << "a cleared object is not updated";
  EXPECT_TRUE(w.Roots().empty());
  // An emptied world must still be able to run a frame.
  w.RunFrame(kDt);
}

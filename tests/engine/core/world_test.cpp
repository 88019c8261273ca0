/*
 * Checks the life cycle of objects and components in a World: when each callback runs, how names
 * and paths are looked up, and what survives a scene load. Recorder components append their
 * callbacks to a shared Journal, so the expected order is written as a list of strings. RunFrame
 * drives everything that waits for a frame, such as Start, Update, posted messages and the freeing
 * of destroyed objects.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include "recorder.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Recorder;

TEST(World, BuildScopeAwakensEverythingAfterCreationThenStartsNextFrame) {
  // Declared before the world, so it is destroyed after it and the recorders never hold a dangling
  // pointer.
  Journal j;
  World w;
  {
    // The closing brace matters: leaving the block ends the scope, and that is what releases the
    // held-back Awake calls.
    World::BuildScope scope(w);
    auto* a = w.CreateObject("a");
    a->AddComponent<Recorder>(&j, "a");
    auto* b = w.CreateObject("b", a);
    b->AddComponent<Recorder>(&j, "b");
    EXPECT_TRUE(j.empty()) << "nothing is awoken before the scope closes";
  }
  // Awake and OnEnable run as a pair for one object before the next object gets its own, parent
  // first.
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  j.clear();
  w.RunFrame(1 / 60.0f);
  // All pending Start calls come before the first Update, so an Update can rely on its neighbours
  // having started.
  EXPECT_EQ(j, (Journal{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST(World, FrameStepsRunInOrder) {
  Journal j;
  World w;
  test::JournalHooks hooks(&j);
  w.SetHooks(&hooks);
  auto* o = w.CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j, "c");
  r->RegisterMessage("Ping", [&](const engine::MessageArg&) { j.push_back("message"); });
  // The journal is passed as a parameter and not captured: a coroutine keeps its parameters in its
  // own frame, while captures live in the lambda object, which is gone once this statement ends.
  r->StartSequence([](Journal* jj) -> engine::Sequence {
    co_await engine::NextFrame{};
    jj->push_back("next-frame");
    co_await engine::EndOfFrame{};
    jj->push_back("end-of-frame");
  }(&j));
  w.PostMessage(o->SelfRef(), "Ping");
  // Drops what was recorded while the component was added, leaving only what the frame itself
  // does.
  j.clear();
  w.RunFrame(0.016f);
  EXPECT_EQ(j, (Journal{"message", "input", "c.Start", "c.Update", "next-frame", "render",
                        "end-of-frame"}));
}

TEST(World, InactiveObjectIsAwokenWhenFirstActivated) {
  Journal j;
  World w;
  auto* parent = w.CreateObject("p");
  parent->SetActive(false);
  auto* child = w.CreateObject("c", parent);
  // No Awake happens here, because the inactive parent makes the child inactive in the hierarchy
  // although its own flag is on.
  child->AddComponent<Recorder>(&j, "c");
  w.RunFrame(0.016f);
  EXPECT_TRUE(j.empty());
  parent->SetActive(true);
  // Activation runs Awake and OnEnable at once, without waiting for a frame.
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  w.RunFrame(0.016f);
  EXPECT_EQ(j.back(), "c.Update");
  parent->SetActive(false);
  EXPECT_EQ(j.back(), "c.OnDisable");
  j.clear();
  w.RunFrame(0.016f);
  EXPECT_TRUE(j.empty()) << "no Update for an inactive object";
}

TEST(World, ComponentAddedDuringUpdateStartsNextFrame) {
  Journal j;
  World w;
  struct Spawner : engine::Component {
    Journal* j;
    bool done = false;
    explicit Spawner(Journal* jj) : j(jj) {}
    void Update() override {
      if (done) return;
      done = true;
      gameObject().AddComponent<Recorder>(j, "late");
    }
  };
  auto* o = w.CreateObject("o");
  o->AddComponent<Spawner>(&j);
  w.RunFrame(0.016f);
  // The new component awakes inside the running Update, but its Start and first Update wait for
  // the following frame.
  EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));
  j.clear();
  w.RunFrame(0.016f);
  EXPECT_EQ(j, (Journal{"late.Start", "late.Update"}));
}

TEST(World, FindByNameAndPathSkipsInactive) {
  World w;
  auto* root = w.CreateObject("root");
  auto* mid = w.CreateObject("mid", root);
  auto* leaf = w.CreateObject("leaf", mid);
  EXPECT_EQ(w.Find("leaf"), leaf);
  EXPECT_EQ(w.Find("root/mid/leaf"), leaf);
  EXPECT_EQ(w.Find("mid/leaf"), nullptr) << "a path starts at a root";
  mid->SetActive(false);
  // The leaf's own flag is still on; an inactive ancestor is enough to hide it.
  EXPECT_EQ(w.Find("leaf"), nullptr);
}

TEST(World, FindByNameFollowsRenamesCreationAndDestruction) {
  World w;
  auto* a = w.CreateObject("x");
  auto* b = w.CreateObject("x");
  EXPECT_EQ(w.Find("x"), a) << "the first made of a name";
  a->SetName("y");
  EXPECT_EQ(w.Find("x"), b);
  EXPECT_EQ(w.Find("y"), a);
  b->SetName("y");
  EXPECT_EQ(w.Find("y"), a) << "a renamed object keeps its place in creation order";
  w.Destroy(a);
  // A destroyed object stops being found at once, even though its memory stays until the next
  // frame.
  EXPECT_EQ(w.Find("y"), b);
  w.RunFrame(0.016f);  // a is freed
  EXPECT_EQ(w.Find("y"), b);
  EXPECT_EQ(w.Find("x"), nullptr);
  auto* c = w.CreateObject("y");
  b->SetName("z");
  // After b is renamed, c is the only live object left with this name.
  EXPECT_EQ(w.Find("y"), c);
  auto* child = w.CreateObject("leaf", c);
  EXPECT_EQ(w.Find("y/leaf"), child);
  child->SetName("twig");
  EXPECT_EQ(w.Find("y/leaf"), nullptr);
  EXPECT_EQ(w.Find("y/twig"), child);
  w.Destroy(c);
  w.RunFrame(0.016f);
  // Destroying c took its child with it.
  EXPECT_EQ(w.Find("twig"), nullptr);
  EXPECT_EQ(w.Find("z"), b);
}

TEST(World, FindAfterASceneIsMadeAgainGivesTheNewObjects) {
  World w;
  World::RegisterScene("find-again", [](World& world) {
    world.CreateObject("root");
    world.CreateObject("twin");
    world.CreateObject("twin");
  });
  struct Loader : engine::Component {
    void Update() override { world().LoadScene("find-again"); }
  };
  w.LoadScene("find-again");
  GameObject* old_root = w.Find("root");
  ASSERT_NE(old_root, nullptr);
  // The reference is taken before the load because it can be tested afterwards, while the raw
  // pointer can't be used once the object is freed.
  auto old_ref = old_root->SelfRef();
  w.LoadScene("find-again");  // between frames: the old copy is freed at the next frame
  GameObject* new_root = w.Find("root");
  EXPECT_NE(new_root, nullptr);
  EXPECT_FALSE(old_ref);
  w.RunFrame(0.016f);
  EXPECT_EQ(w.Find("root"), new_root);
  for (int i = 0; i < 3; ++i) {  // loads at step 8, old copies freed first
    GameObject* keeper = w.CreateObject("loader");
    w.DontDestroyOnLoad(keeper);
    keeper->AddComponent<Loader>();
    w.RunFrame(0.016f);
    w.Destroy(keeper);
    ASSERT_NE(w.Find("twin"), nullptr);
    // One root and two twins: the keeper destroyed just above is no longer counted, and no copies
    // pile up over the three loads.
    EXPECT_EQ(w.Roots().size(), 3u);
  }
}

TEST(World, LoadSceneKeepsPersistentObjects) {
  World w;
  World::RegisterScene("test-scene", [](World& world) { world.CreateObject("fresh"); });
  auto* keep = w.CreateObject("keep");
  w.DontDestroyOnLoad(keep);
  auto* gone = w.CreateObject("gone");
  auto gone_ref = gone->SelfRef();
  w.LoadScene("test-scene");
  EXPECT_TRUE(w.Find("keep"));
  EXPECT_TRUE(w.Find("fresh"));
  // An object not marked as persistent is dead as soon as the load returns, before any frame runs.
  EXPECT_FALSE(gone_ref);
  EXPECT_EQ(w.sceneName(), "test-scene");
}

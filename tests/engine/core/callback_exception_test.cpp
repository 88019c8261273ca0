// A callback that throws ends only that call: one error line names the object, and the
// frame goes on through rendering, the end of the frame and teardown.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "hooked.h"
#include "recorder.h"

using engine::FrameStep;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::World;
using test::HasInOrder;
using test::Hooked;
using test::Journal;
using test::Recorder;

// Each row of the table plants the same throw in a different callback and runs a frame around it.
// The killer's destroyed victim and the waiting sequence give that frame work to do after the
// throw.
TEST(CallbackExceptions, AThrowingCallbackIsLoggedWithItsObjectAndTheFrameGoesOn) {
  auto boom = [](Hooked&) { throw std::runtime_error("boom"); };
  struct Case {
    const char* callback;
    void (*arm)(Hooked&, Hooked::Hook);
  };
  const Case cases[] = {
      {"Start", [](Hooked& h, Hooked::Hook f) { h.start = f; }},
      {"Update", [](Hooked& h, Hooked::Hook f) { h.update = f; }},
      {"OnGUI", [](Hooked& h, Hooked::Hook f) { h.on_gui = f; }},
      {"message handler Ping",
       [](Hooked& h, Hooked::Hook f) {
         // The handler outlives this call, so it copies f. It keeps h by reference, which holds
         // because h is the component the handler is registered on.
         h.RegisterMessage("Ping", [&h, f](const engine::MessageArg&) { f(h); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callback);
    Journal j;
    World w;
    test::JournalHooks hooks(&j);
    w.SetHooks(&hooks);
    GameObject* victim = w.CreateObject("victim");
    victim->AddComponent<Recorder>(&j, "victim");
    w.CreateObject("killer")->AddComponent<Hooked>(&j, "killer")->start = [&](Hooked&) {
      w.Destroy(victim);
    };
    Hooked* thrower = w.CreateObject("thrower")->AddComponent<Hooked>(&j, "thrower");
    c.arm(*thrower, boom);
    w.CreateObject("after")->AddComponent<Recorder>(&j, "after");
    // The journal comes in as a parameter because a coroutine keeps its parameters but not its
    // lambda's captures, and this lambda is gone after the statement.
    thrower->StartSequence([](Journal* jj) -> engine::Sequence {
      co_await engine::EndOfFrame{};
      jj->push_back("end-of-frame");
    }(&j));
    // Posted for every row, though only the Ping row registers a handler. Elsewhere it can only
    // add a warning, which the count of error lines below leaves out.
    w.PostMessage("thrower", "Ping");
    LogCapture log;
    j.clear();
    w.RunFrame(1.0f / 60);
    EXPECT_FALSE(w.inFrame());
    EXPECT_EQ(w.step(), FrameStep::Idle);
    EXPECT_EQ(log.Count(std::string(c.callback) + " of thrower threw: boom", LogLevel::Error), 1)
        << ::testing::PrintToString(log.texts());
    EXPECT_TRUE(HasInOrder(
        j, {"after.Start", "after.Update", "render", "end-of-frame", "victim.OnDestroy"}))
        << ::testing::PrintToString(j);
    j.clear();
    // Hooked writes its journal entry before running the hook, so thrower.Update shows up even in
    // the row where Update throws again.
    w.RunFrame(1.0f / 60);
    EXPECT_TRUE(HasInOrder(j, {"thrower.Update", "after.Update"})) << "the next frame runs too";
  }
}

TEST(CallbackExceptions, AThrowingAwakeDuringABuildStillAwakensTheRest) {
  Journal j;
  World w;
  LogCapture log;
  {
    // The scope holds Awake back until it closes. Without it Awake would run inside AddComponent,
    // before the hook is assigned.
    World::BuildScope scope(w);
    w.CreateObject("bad")->AddComponent<Hooked>(&j, "bad")->awake = [](Hooked&) {
      throw std::runtime_error("no");
    };
    w.CreateObject("good")->AddComponent<Recorder>(&j, "good");
  }
  EXPECT_EQ(log.Count("Awake of bad threw: no", LogLevel::Error), 1);
  EXPECT_TRUE(HasInOrder(j, {"bad.Awake", "bad.OnEnable", "good.Awake", "good.OnEnable"}));
}

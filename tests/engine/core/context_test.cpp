/*
 * Checks that state reached through static calls belongs to whichever engine::Context is current.
 * The tests enter a context with a Context::Scope, change clocks, language, statics or log sinks
 * through the ordinary calls, then leave the scope and look for the outer values again. Counter
 * stands for statics that are swapped in and out through CounterStatics, and Named for slot
 * contents whose destruction order is recorded through g_gone.
 */
#include "engine/core/context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

using engine::Context;

// A class whose shared fields the code reads by name, bound to the context.
struct Counter {
  static inline int count = 7;
  static inline std::string name = "start";
};
// Holds one set of Counter's values while another set is live. Swap exchanges the two, so a second
// call with the same object puts back what the first took out.
struct CounterStatics {
  int count;
  std::string name;
  static void Swap(CounterStatics& s) {
    std::swap(s.count, Counter::count);
    std::swap(s.name, Counter::name);
  }
};
// Runs during static initialisation, after Counter's fields and before a test body can change
// them, which is why the tests expect 7 and "start" in a new context.
const bool kCounterBound = Context::BindStatics<CounterStatics>();

// A library's state kept in a slot; records the order its instances go.
std::vector<std::string>* g_gone = nullptr;
// Writes its name only while g_gone is set, so slots that die in other tests record nothing.
struct Named {
  std::string name = "?";
  ~Named() {
    if (g_gone) g_gone->push_back(name);
  }
};
struct First : Named {};
struct Second : Named {};

}  // namespace

TEST(Context, EachContextHasItsOwnClocksDeviceRandomnessAndSlots) {
  engine::OwnContext outer;
  engine::Time::BeginFrame(0.5f);
  engine::Device::SetLanguage("pt");
  Context& base = outer.context();
  base.Slot<First>().name = "base";
  Context other;
  {
    Context::Scope use(other);
    EXPECT_EQ(&Context::Current(), &other);
    EXPECT_EQ(engine::Time::frameCount(), 0) << "a new context starts as a new process";
    EXPECT_EQ(engine::Device::language(), "en");
    EXPECT_EQ(Context::Current().Slot<First>().name, "?");
    engine::Time::BeginFrame(0.25f);
    engine::Device::SetLanguage("ja");
  }
  EXPECT_EQ(&Context::Current(), &base);
  EXPECT_EQ(engine::Time::deltaTime(), 0.5f);
  EXPECT_EQ(engine::Device::language(), "pt");
  EXPECT_EQ(base.Slot<First>().name, "base");
  EXPECT_EQ(other.time.delta, 0.25f);
  {
    Context::Scope use(other);
    EXPECT_EQ(engine::Device::language(), "ja");
  }

  // Two generators of one seed, drawn alternately, give the same sequence each.
  Context c1, c2;
  std::vector<int> a, b;
  // Each context is seeded inside its own scope. With one shared generator the alternating draws
  // would split a single sequence between a and b.
  for (Context* c : {&c1, &c2}) {
    Context::Scope use(*c);
    engine::Random::InitState(11);
  }
  for (int i = 0; i < 5; ++i) {
    {
      Context::Scope use(c1);
      a.push_back(engine::Random::Range(0, 1000));
    }
    Context::Scope use(c2);
    b.push_back(engine::Random::Range(0, 1000));
  }
  EXPECT_EQ(a, b);
}

TEST(Context, BoundStaticsMoveWithTheCurrentContext) {
  ASSERT_TRUE(kCounterBound);
  engine::OwnContext outer;
  Counter::count = 1;
  Counter::name = "outer";
  Context a, b;
  {
    Context::Scope use(a);
    EXPECT_EQ(Counter::count, 7) << "the value at process start";
    EXPECT_EQ(Counter::name, "start");
    Counter::count = 2;
    Counter::name = "a";
    {
      // Entering b from inside a must put a's 2 and "a" aside and bring up the starting values,
      // not a's.
      Context::Scope inner(b);
      EXPECT_EQ(Counter::count, 7);
      Counter::count = 3;
    }
    EXPECT_EQ(Counter::count, 2);
    EXPECT_EQ(Counter::name, "a");
  }
  EXPECT_EQ(Counter::count, 1);
  EXPECT_EQ(Counter::name, "outer");
  Context::Scope use(b);
  EXPECT_EQ(Counter::count, 3);
}

TEST(Context, SlotsGoLatestFirstAndTheBaseBecomesCurrentAfterACurrentOne) {
  std::vector<std::string> gone;
  g_gone = &gone;
  {
    auto* ctx = new Context;
    Context::SetCurrent(ctx);
    Context::Current().Slot<First>().name = "first";
    Context::Current().Slot<Second>().name = "second";
    // Deleted while still current. First was made before Second, so the record must read second,
    // first; afterwards ctx serves only as an address to compare.
    delete ctx;
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    EXPECT_NE(&Context::Current(), ctx);
  }
  // The vector is local to this test, so the global must let go of it before it dies.
  g_gone = nullptr;
}

TEST(Context, LinesReachTheContextsOwnSinksAndTheBasesWithItsEcho) {
  engine::Log::SetEchoToStderr(false);
  engine::LogCapture base_log;
  Context ctx;
  // The base's echo is switched back on after ctx is made, so the false seen inside ctx can only
  // have been taken when ctx was constructed.
  engine::Log::SetEchoToStderr(true);
  std::unique_ptr<engine::LogCapture> own;
  {
    Context::Scope use(ctx);
    EXPECT_FALSE(ctx.logState()->echo) << "starts with the base's setting";
    own = std::make_unique<engine::LogCapture>();
    engine::Log::Plain("in the context");
  }
  engine::Log::Plain("in the base");
  EXPECT_EQ(own->texts(), std::vector<std::string>{"in the context"});
  EXPECT_EQ(base_log.texts(), (std::vector<std::string>{"in the context", "in the base"}));
  // A capture that outlives its context collects nothing more and leaves without harm.
  {
    // Declared before the scope, so the scope ends first and the context dies next, while the
    // capture in own lives on.
    Context gone;
    Context::Scope use(gone);
    own = std::make_unique<engine::LogCapture>();
  }
  engine::Log::Plain("later");
  EXPECT_TRUE(own->texts().empty());
  own.reset();
  engine::Log::SetEchoToStderr(true);
}

TEST(ContextDeathTest, TheCurrentWorldWithNoneIsAProgrammersError) {
  Context ctx;
  Context::Scope use(ctx);
  EXPECT_FALSE(engine::World::HasCurrent());
#if GTEST_HAS_DEATH_TEST
  // The death runs in a child process, so the test carries on here with the context unchanged.
  EXPECT_DEATH(engine::World::Current(), "no current world");
#endif  // a build that cannot fork (the web's) checks the rest
  engine::World w;
  EXPECT_EQ(&engine::World::Current(), &w) << "the first world made in the context";
}

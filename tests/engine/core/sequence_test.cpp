/*
 * Checks how sequences, coroutines owned by a component, run across frames. StartSequence runs the
 * body up to its first wait, and RunFrame then resumes each one whose wait is over. The tests
 * record frame numbers or tags and compare them exactly, so a resume that comes a frame early or
 * late fails. A sequence ends by finishing, by throwing, by being stopped or when its owner's
 * object is deactivated, and sequenceCount shows that it is gone.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using engine::NextFrame;
using engine::Sequence;
using engine::WaitSeconds;
using engine::World;

namespace {

struct Owner : engine::Component {};

Sequence Marks(std::vector<std::int64_t>* frames, World* w, float wait, int times) {
  for (int i = 0; i < times; ++i) {
    co_await WaitSeconds{wait};
    frames->push_back(w->frame());
  }
}

}  // namespace

TEST(Sequence, RunsToFirstWaitInsideStart) {
  World w;
  auto* o = w.CreateObject("o")->AddComponent<Owner>();
  int steps = 0;
  o->StartSequence([](int* s) -> Sequence {
    ++*s;
    co_await NextFrame{};
    ++*s;
  }(&steps));
  EXPECT_EQ(steps, 1);
  w.RunFrame(0.016f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(w.sequenceCount(), 0);
}

TEST(Sequence, WaitSecondsResumesOnFirstFrameAtOrPastTheTime) {
  struct Case {
    float dt;
    float wait;
    std::vector<std::int64_t> frames;
  };
  const Case cases[] = {
      {1 / 60.0f, 0.0f, {1, 2, 3}},       // a wait of 0 resumes in the next frame
      {1 / 60.0f, 0.05f, {3, 6, 9}},      // 3 frames of 1/60 reach 0.05 s
      {0.1f, 0.25f, {3, 6, 9}},           // 0.3 >= 0.25
      {1 / 60.0f, 1.0f, {60, 120, 180}},  // summed frames reach exactly 1 s
  };
  for (const Case& c : cases) {
    World w;
    // The clock is static and shared by all worlds, so each case starts it afresh.
    engine::Time::Reset();
    auto* o = w.CreateObject("o")->AddComponent<Owner>();
    std::vector<std::int64_t> frames;
    o->StartSequence(Marks(&frames, &w, c.wait, 3));
    // Enough frames for the longest case, whose third mark falls in frame 180. The rest show that
    // no further marks come.
    for (int i = 0; i < 200; ++i) w.RunFrame(c.dt);
    EXPECT_EQ(frames, c.frames) << "dt " << c.dt << " wait " << c.wait;
  }
}

TEST(Sequence, SeveralRunAtOnceAndNestedSequencesRunInline) {
  World w;
  auto* o = w.CreateObject("o")->AddComponent<Owner>();
  std::vector<std::string> log;
  auto inner = [](std::vector<std::string>* l) -> Sequence {
    l->push_back("inner-begin");
    co_await NextFrame{};
    l->push_back("inner-end");
  };
  // The body reads the captured inner, which works because outer is a named local that outlives
  // both sequences. A temporary lambda would have to take it as a parameter.
  auto outer = [inner](std::vector<std::string>* l, std::string tag) -> Sequence {
    l->push_back(tag + "-begin");
    co_await inner(l);
    l->push_back(tag + "-after-inner");
  };
  o->StartSequence(outer(&log, "A"));
  o->StartSequence(outer(&log, "B"));
  // Two and not four: a nested sequence counts as part of the one awaiting it.
  EXPECT_EQ(w.sequenceCount(), 2);
  // One frame is enough for both. When inner ends, the outer sequence goes on in the same frame,
  // so A finishes before B is resumed.
  w.RunFrame(0.016f);
  EXPECT_EQ(log,
            (std::vector<std::string>{"A-begin", "inner-begin", "B-begin", "inner-begin",
                                      "inner-end", "A-after-inner", "inner-end", "B-after-inner"}));
  EXPECT_EQ(w.sequenceCount(), 0);
}

TEST(Sequence, EndsWhenOwnerObjectIsDeactivatedAndDoesNotComeBack) {
  World w;
  auto* obj = w.CreateObject("o");
  auto* o = obj->AddComponent<Owner>();
  int ticks = 0;
  o->StartSequence([](int* t) -> Sequence {
    for (;;) {
      co_await NextFrame{};
      ++*t;
    }
  }(&ticks));
  w.RunFrame(0.016f);
  EXPECT_EQ(ticks, 1);
  obj->SetActive(false);
  w.RunFrame(0.016f);
  // Activating the object again must not revive the sequence, so ticks stays at 1 through the next
  // frame.
  obj->SetActive(true);
  w.RunFrame(0.016f);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(w.sequenceCount(), 0);
}

TEST(Sequence, ExceptionEndsTheSequenceWithAnErrorLine) {
  World w;
  engine::LogCapture log;
  auto* o = w.CreateObject("o")->AddComponent<Owner>();
  bool after = false;
  o->StartSequence([](bool* a) -> Sequence {
    co_await NextFrame{};
    throw std::runtime_error("boom");
    *a = true;
  }(&after));
  // The exception stops inside the world. If it came out of RunFrame the test would fail here.
  w.RunFrame(0.016f);
  EXPECT_FALSE(after);
  EXPECT_EQ(log.Count("boom", engine::LogLevel::Error), 1);
  EXPECT_EQ(w.sequenceCount(), 0);
}

TEST(Sequence, NotStartedOnInactiveObject) {
  World w;
  auto* obj = w.CreateObject("o");
  auto* o = obj->AddComponent<Owner>();
  obj->SetActive(false);
  engine::LogCapture log;
  bool ran = false;
  o->StartSequence([](bool* r) -> Sequence {
    *r = true;
    // Makes the lambda a coroutine. ran stays false, so neither creating the sequence nor the
    // refused start runs its body.
    co_return;
  }(&ran));
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Count("inactive", engine::LogLevel::Warning), 1);
}

TEST(Sequence, AWaitThatIsNoTimeWaitsZeroWithAWarning) {
  const float cases[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float wait : cases) {
    SCOPED_TRACE(wait);
    World w;
    engine::LogCapture log;
    auto* o = w.CreateObject("waiter")->AddComponent<Owner>();
    std::vector<std::int64_t> frames;
    o->StartSequence(Marks(&frames, &w, wait, 2));
    for (int i = 0; i < 3; ++i) w.RunFrame(1 / 60.0f);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2})) << "resumes in the next frame";
    // Marks waits twice, and each bad wait warns, so two lines are expected.
    EXPECT_EQ(log.Count("seconds on waiter waits 0", engine::LogLevel::Warning), 2);
  }
}

TEST(Sequence, StoppingOneComponentsSequencesLeavesTheOthersRunning) {
  World w;
  auto* a = w.CreateObject("a")->AddComponent<Owner>();
  auto* b = w.CreateObject("b")->AddComponent<Owner>();
  std::vector<std::int64_t> fa, fb;
  a->StartSequence(Marks(&fa, &w, 0, 3));
  // Two sequences of a write into the same list, so one frame adds two entries, {1, 1}, before
  // they are stopped.
  a->StartSequence(Marks(&fa, &w, 0, 3));
  b->StartSequence(Marks(&fb, &w, 0, 3));
  w.RunFrame(1 / 60.0f);
  a->StopAllSequences();
  // Three were running and the two of a are gone at once, without waiting for a frame.
  EXPECT_EQ(w.sequenceCount(), 1);
  a->StopAllSequences();  // nothing left to stop
  // Frames 2 and 3 give b its last two marks, and the sequence ends there.
  for (int i = 0; i < 3; ++i) w.RunFrame(1 / 60.0f);
  EXPECT_EQ(fa, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(fb, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(w.sequenceCount(), 0);
}

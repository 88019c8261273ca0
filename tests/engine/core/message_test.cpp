/*
 * Checks how named messages reach the handlers that components register. SendMessage calls the
 * handlers at once and returns whether there was one, while PostMessage stores the message until
 * the next frame. A message that finds no object or no handler is dropped with a warning, which
 * the tests read through LogCapture.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::MessageArg;
using engine::World;

namespace {
struct Listener : engine::Component {
  std::vector<std::string> got;
  // Registering in Awake means the handlers are in place when AddComponent returns, so the tests
  // can send without running a frame.
  void Awake() override {
    RegisterMessage("Say",
                    [this](const MessageArg& a) { got.push_back(engine::MessageString(a)); });
    RegisterMessage("Count", [this](const MessageArg& a) {
      got.push_back(std::to_string(engine::MessageInt(a)));
    });
  }
};
}  // namespace

TEST(Messages, SendIsImmediateAndReachesEveryComponent) {
  World w;
  auto* o = w.CreateObject("o");
  auto* a = o->AddComponent<Listener>();
  auto* b = o->AddComponent<Listener>();
  EXPECT_TRUE(o->SendMessage("Say", std::string("hi")));
  EXPECT_TRUE(o->SendMessage("Count", 7));
  EXPECT_FALSE(o->SendMessage("Nobody"));
  EXPECT_EQ(a->got, (std::vector<std::string>{"hi", "7"}));
  EXPECT_EQ(b->got, a->got);
}

TEST(Messages, PostedMessagesArriveAtStepOneOfTheNextFrame) {
  World w;
  auto* o = w.CreateObject("bridge");
  auto* l = o->AddComponent<Listener>();
  w.PostMessage("bridge", "Say", std::string("by name"));
  // Posted by reference, not by name. Both kinds arrive in the order they were posted.
  w.PostMessage(o->SelfRef(), "Count", 3);
  EXPECT_TRUE(l->got.empty());
  w.RunFrame(0.016f);
  EXPECT_EQ(l->got, (std::vector<std::string>{"by name", "3"}));
}

TEST(Messages, MessageForMissingObjectIsDroppedWithWarning) {
  World w;
  engine::LogCapture log;
  w.PostMessage("nobody", "Say", std::string("x"));
  w.RunFrame(0.016f);
  EXPECT_EQ(log.Count("no receiver for Say on nobody", engine::LogLevel::Warning), 1);
}

TEST(Messages, ANameNothingHandlesIsWarnedOncePerName) {
  World w;
  auto* o = w.CreateObject("bridge");
  o->AddComponent<Listener>();
  engine::LogCapture log;
  EXPECT_FALSE(o->SendMessage("Sya"));
  EXPECT_FALSE(o->SendMessage("Sya"));
  w.PostMessage("bridge", "Sya");
  w.PostMessage("bridge", "Cuont", 1);
  w.RunFrame(0.016f);
  // Two direct sends and one posted message used this name, yet there is one line.
  EXPECT_EQ(log.Count("nothing on bridge handles Sya", engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("handles Cuont", engine::LogLevel::Warning), 1);
  EXPECT_TRUE(o->SendMessage("Say", std::string("x")));
  // The two lines are those for Sya and Cuont.
  EXPECT_EQ(log.lines().size(), 2u) << "a handled name warns nothing";
}

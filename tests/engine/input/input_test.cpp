/*
 * Checks what the game reads from Input when a scripted source feeds it. The fixture installs the
 * script as backend, and each test queues pointer or key events, calls Input::Sample() to start a
 * frame, then reads the buttons, keys and position for that frame. Down and up edges belong to the
 * frame of one Sample(), while held state carries on until a release is sampled.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/input/queued_input.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // Input gets the script by address, so the script is a fixture member and stays alive for the
  // whole test body.
  void SetUp() override { Input::SetBackend(&script); }
  engine::OwnContext context;  // input of the test's own
  ScriptedInput script;
};

TEST_F(InputTest, PointerEdgesLastOneFrame) {
  script.PointerDown({10, 20});
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
  EXPECT_FALSE(Input::GetMouseButton(1));

  Input::Sample();  // held, no new edge
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));

  script.PointerUp();
  Input::Sample();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // PointerUp() carries no position, so the last one pressed at must stay readable.
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));

  Input::Sample();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeyTapInsideOneFrameShowsBothEdgesButNotHeld) {
  script.KeyTap(KeyCode::Escape);
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  // Held means the state at the end of the frame: the tap has already been released, though both
  // edges show.
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Menu));
  Input::Sample();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, HeldKeyStaysUntilReleased) {
  script.KeyDown(KeyCode::Menu);
  for (int i = 0; i < 3; ++i) {
    Input::Sample();
    EXPECT_TRUE(Input::GetKey(KeyCode::Menu)) << i;
  }
  script.KeyUp(KeyCode::Menu);
  Input::Sample();
  EXPECT_FALSE(Input::GetKey(KeyCode::Menu));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Menu));
  // None and Count may be asked for like any key and answer false.
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
  EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

// A press the UI takes stays away from the field until it is released; the next press is free.
TEST_F(InputTest, TakenPointerIsHiddenUntilTheFrameAfterRelease) {
  script.PointerDown({5, 5});
  Input::Sample();
  Input::TakePointer();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // Taking hides the button but not the raw pointer or the position, so the taker can still follow
  // the press.
  EXPECT_TRUE(Input::rawPointer().down);
  EXPECT_EQ(Input::mousePosition(), Vector3(5, 5, 0));

  Input::Sample();  // still held
  EXPECT_TRUE(Input::pointerTaken());
  EXPECT_FALSE(Input::GetMouseButton(0));

  script.PointerUp();
  Input::Sample();
  // The release is hidden too, or the field would see an up without its down.
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  // No idle frame lies between: a press sampled right after the release's frame is already free.
  script.PointerDown({6, 6});
  Input::Sample();
  EXPECT_FALSE(Input::pointerTaken());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, NoBackendReadsNothing) {
  // A null backend is allowed, and Sample() can still be called.
  Input::SetBackend(nullptr);
  Input::Sample();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

}  // namespace
}  // namespace engine

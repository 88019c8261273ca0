/*
 * Checks an orthographic camera's conversions between screen and world, its viewport rectangle,
 * its matrices and the choice of the main camera. The fixture fixes the screen at 540 x 960, and
 * expected values follow from that size, the camera's pose and orthographicSize, which is half the
 * height of the view in world units. Screen points count pixels from the bottom left, with z as
 * the distance ahead of the camera. The screen size is global to the process, while the world
 * belongs to one test.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "engine/core/world.h"

using engine::Camera;
using engine::Device;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;
using engine::World;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Device::SetScreenSize(540, 960); }
  // The screen size outlives the fixture, so it is reset for tests that follow in the same
  // program.
  void TearDown() override { Device::Reset(); }

  // The name matters to Camera::main, which looks for "Main Camera" first. The default position
  // puts the plane z = 0 at screen depth 10.
  Camera* MakeCamera(const char* name = "Main Camera", Vector3 pos = {0, 0, -10}) {
    auto* obj = world.CreateObject(name);
    obj->transform().localPosition = pos;
    return obj->AddComponent<Camera>();
  }
  // The test framework builds a new fixture for each test, so Camera::main never finds cameras
  // left by an earlier one.
  World world;
};

void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST_F(CameraTest, ScreenEdgesMapToTheOrthographicBox) {
  Camera* cam = MakeCamera();
  cam->orthographicSize = 5;
  // Centre, top-right and bottom-left corners of a 540 x 960 screen, 10 units ahead.
  ExpectNear(cam->ScreenToWorldPoint({270, 480, 10}), {0, 0, 0}, 1e-5f, "centre");
  // Half the width is 5 * 540 / 960 = 2.8125. The next point has depth 0, so it stays in the
  // camera's own plane at z = -10.
  ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {5 * 540.0f / 960, 5, 0}, 1e-5f, "top right");
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 0}), {-5 * 540.0f / 960, -5, -10}, 1e-5f,
             "bottom left");
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960);
}

TEST_F(CameraTest, ViewportRectLetterboxesThePicture) {
  Camera* cam = MakeCamera();
  cam->orthographicSize = 4;
  // The viewport starts at pixel 74.88 and is 810.24 high. The aspect comes from these pixels, not
  // from the screen: 540 / 810.24 = 0.666, which puts the right edge at 4 * 0.666 = 2.67.
  cam->rect = Rect(0, 0.078f, 1, 0.844f);
  Rect px = cam->pixelRect();
  EXPECT_FLOAT_EQ(px.x, 0);
  EXPECT_NEAR(px.y, 0.078f * 960, 1e-3f);
  EXPECT_FLOAT_EQ(px.width, 540);
  EXPECT_NEAR(px.height, 0.844f * 960, 1e-3f);
  // The bottom edge of the viewport (not of the screen) is the bottom of the view.
  EXPECT_NEAR(cam->ScreenToWorldPoint({270, px.y, 10}).y, -4, 1e-4f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({540, px.y + px.height, 10}).x, 4 * cam->aspect(), 1e-4f);
}

TEST_F(CameraTest, ViewportIsClippedToTheScreen) {
  Camera* cam = MakeCamera();
  // Across, -0.5..0.5 is cut to 0..0.5, or 270 pixels; upwards, 0.5..1.5 is cut to 0.5..1, or
  // pixels 480 to 960.
  cam->rect = Rect(-0.5f, 0.5f, 1, 1);
  Rect px = cam->pixelRect();
  EXPECT_EQ(px, Rect(0, 480, 270, 480));
  // Wholly off the screen, the viewport has no size to divide by, so the aspect falls back to 1.
  cam->rect = Rect(2, 0, 1, 1);
  EXPECT_EQ(cam->pixelRect().width, 0);
  EXPECT_FLOAT_EQ(cam->aspect(), 1) << "an empty viewport has a usable aspect";
}

TEST_F(CameraTest, ScreenWorldRoundTrip) {
  struct Case {
    Rect rect;
    Vector3 pos;
    Quaternion rot;
    float size;
  } cases[] = {
      {Rect(0, 0, 1, 1), {0, 0, -10}, Quaternion::Identity(), 5},
      {Rect(0, 0.078f, 1, 0.844f), {1, 2, -10}, Quaternion::Identity(), 4},
      {Rect(0.1f, 0, 0.8f, 1), {-3, 0.5f, -5}, Quaternion::Euler(0, 0, 30), 4.5f},
      {Rect(0, 0, 0.5f, 0.5f), {0, 0, 0}, Quaternion::Euler(20, 40, 0), 2},
  };
  Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 4, 0.5f}};
  for (const Case& c : cases) {
    Camera* cam = MakeCamera("cam", c.pos);
    cam->transform().localRotation = c.rot;
    cam->rect = c.rect;
    cam->orthographicSize = c.size;
    for (Vector3 p : points) {
      Vector3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-4f, "world -> screen -> world");
      // In the last case the viewport covers only 270 x 480 pixels, so y = 700 lies outside it:
      // conversions must extend past the viewport and not clamp. The tolerance is in pixels and
      // wider than the one above, as a world unit spans 96 to 120 pixels in these cases.
      Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({100, 700, 7}));
      ExpectNear(back, {100, 700, 7}, 2e-3f, "screen -> world -> screen");
    }
  }
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneAndLooksForward) {
  Camera* cam = MakeCamera();
  cam->transform().localRotation = Quaternion::Euler(0, 90, 0);  // looking along +x
  engine::Ray ray = cam->ScreenPointToRay(engine::Vector2{270, 480});
  // The turn takes +z to +x, so the near plane, 0.3 ahead by default, moves the origin along x and
  // leaves z at -10.
  ExpectNear(ray.origin, {0.3f, 0, -10}, 1e-5f, "origin");
  ExpectNear(ray.direction, {1, 0, 0}, 1e-5f, "direction");
}

TEST_F(CameraTest, MatricesAgreeWithScreenPoints) {
  Camera* cam = MakeCamera();
  cam->transform().localPosition = {2, 1, -10};
  cam->orthographicSize = 4;
  // The matrix on the right acts first: world to camera, then camera to clip space.
  engine::Matrix4x4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix();
  Vector3 top_right = cam->ScreenToWorldPoint({540, 960, 5});
  Vector3 corner = clip.MultiplyPoint(top_right);
  EXPECT_NEAR(corner.x, 1, 1e-5f);
  EXPECT_NEAR(corner.y, 1, 1e-5f);
  Vector3 centre = clip.MultiplyPoint(cam->ScreenToWorldPoint({270, 480, 5}));
  EXPECT_NEAR(centre.x, 0, 1e-5f);
  EXPECT_NEAR(centre.y, 0, 1e-5f);
  // Screen z is a distance along the view, so passing the clip distances lands exactly on those
  // planes. They must map to -1 and 1, the depth range OpenGL uses.
  float near_z = clip.MultiplyPoint(cam->ScreenToWorldPoint({0, 0, cam->nearClipPlane})).z;
  float far_z = clip.MultiplyPoint(cam->ScreenToWorldPoint({0, 0, cam->farClipPlane})).z;
  EXPECT_NEAR(near_z, -1, 1e-4f);
  EXPECT_NEAR(far_z, 1, 1e-4f);
}

TEST_F(CameraTest, MainCameraPrefersTheNamedOneThenTheFirstUsable) {
  EXPECT_EQ(Camera::main(world), nullptr);
  Camera* ui = MakeCamera("UI Camera");
  EXPECT_EQ(Camera::main(world), ui) << "no named camera: the first usable one";
  Camera* main_cam = MakeCamera("Main Camera");
  EXPECT_EQ(Camera::main(world), main_cam);
  // A camera drops out in two ways, by disabling the component here and by deactivating its object
  // below; both must be respected.
  main_cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(world), ui);
  main_cam->SetEnabled(true);
  ui->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(world), main_cam);
  // The UI camera is still inactive, so nothing usable remains. The destroyed one must be passed
  // over straight after this call, with no world update in between.
  world.Destroy(&main_cam->gameObject());
  EXPECT_EQ(Camera::main(world), nullptr) << "destroyed and inactive cameras are not used";

  World other;
  auto* elsewhere = other.CreateObject("Main Camera")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), nullptr) << "cameras of another world are not seen";
  EXPECT_EQ(Camera::main(other), elsewhere);
}

/*
 * Converts points between world, viewport and screen pixels for an orthographic view, and builds
 * the matching matrices. Screen conversions go through the viewport ones, which use the object's
 * position and rotation plus a half-height and an aspect taken from the pixel rectangle. Cameras
 * register on Awake and leave on OnDestroy, and main picks from that registry.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
const ComponentRegistry<Camera>& Camera::registry(const World& world) {
  return world.Slot<ComponentRegistry<Camera>>();
}

void Camera::Awake() {
  world().Slot<ComponentRegistry<Camera>>().Add(this);
}
void Camera::OnDestroy() {
  world().Slot<ComponentRegistry<Camera>>().Remove(this);
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Device::screenWidth());
  float h = static_cast<float>(Device::screenHeight());
  // Clamps the edges rather than the size, so an overhanging part is cut off: x = -0.5 with width
  // 1 on an 800-pixel screen gives 0 to 400.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
  float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::forward() const {
  return transform().rotation() * Vector3{0, 0, 1};
}

// Viewport 0..1 maps to -1..1 around the centre line: with orthographicSize 5 and aspect 2, vp.x =
// 1 lies 10 units to the right and 0.5 lies on the line.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float half_h = orthographicSize;
  float half_w = orthographicSize * aspect();
  Quaternion q = transform().rotation();
  Vector3 right = q * Vector3{1, 0, 0}, up = q * Vector3{0, 1, 0}, fwd = q * Vector3{0, 0, 1};
  return transform().position() + right * ((vp.x * 2 - 1) * half_w) +
         up * ((vp.y * 2 - 1) * half_h) + fwd * vp.z;
}

// Inverse of ViewportToWorldPoint: dot products with the rotated axes recover the offsets. A zero
// half-size yields 0.5, the centre, instead of dividing by zero.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  float half_h = orthographicSize;
  float half_w = orthographicSize * aspect();
  Vector3 d = world - transform().position();
  Quaternion q = transform().rotation();
  Vector3 right = q * Vector3{1, 0, 0}, up = q * Vector3{0, 1, 0}, fwd = q * Vector3{0, 0, 1};
  float x = half_w != 0 ? Vector3::Dot(d, right) / half_w : 0;
  float y = half_h != 0 ? Vector3::Dot(d, up) / half_h : 0;
  return {(x + 1) * 0.5f, (y + 1) * 0.5f, Vector3::Dot(d, fwd)};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Rect r = pixelRect();
  // An empty pixel rectangle maps to the viewport centre.
  float vx = r.width > 0 ? (s.x - r.x) / r.width : 0.5f;
  float vy = r.height > 0 ? (s.y - r.y) / r.height : 0.5f;
  return ViewportToWorldPoint({vx, vy, s.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Rect r = pixelRect();
  Vector3 vp = WorldToViewportPoint(world);
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  // The incoming z is replaced by nearClipPlane, so distances along the ray count from the near
  // plane, not from the camera's position.
  return Ray(ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), forward());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Matrix4x4 flip;
  flip(2, 2) = -1;  // the view looks down -z, the object looks down +z
  // Scale is fixed at one so that scaling the camera's object does not zoom the view.
  return flip *
         Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  float half_h = orthographicSize;
  float half_w = orthographicSize * aspect();
  return Matrix4x4::Ortho(-half_w, half_w, -half_h, half_h, nearClipPlane, farClipPlane);
}

Camera* Camera::main() {
  return main(World::Current());
}

Camera* Camera::main(const World& world) {
  Camera* first = nullptr;
  for (const auto& e : registry(world).entries()) {
    Camera* c = e.component;
    if (!ComponentRegistry<Camera>::Usable(c, world)) continue;
    // A name match returns at once, even after another usable camera was remembered as the
    // fallback.
    if (c->gameObject().name() == "Main Camera") return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace engine

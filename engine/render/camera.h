// An orthographic camera. It looks along its object's forward axis (+z unrotated) and shows
// a box orthographicSize world units high above and below its centre line, as wide as the
// aspect of its pixel rectangle asks. Screen points are in pixels, origin bottom-left; the
// screen size comes from Device::screenWidth()/screenHeight().
#pragma once

#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  // Half the view height in world units; typically 4 or 5.
  float orthographicSize = 5;
  // Cameras draw in ascending depth; a later camera draws over an earlier one.
  float depth = 0;
  // Viewport in normalised screen coordinates (0..1, origin bottom-left).
  Rect rect{0, 0, 1, 1};
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  // Bit n set: objects on layer n are drawn.
  int cullingMask = ~0;
  // Distances along the view axis, world units.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The viewport in pixels: rect scaled by the screen size and clipped to the screen.
  Rect pixelRect() const;
  // Width / height of the pixel rectangle; 1 when it is empty.
  float aspect() const;

  // Screen point (pixels; z = distance in front of the camera) to a world point.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // World point to a screen point (pixels; z = distance in front of the camera).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Viewport point (0..1 over the pixel rectangle; z = distance) to a world point.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // A ray from the near plane through the screen point, along the view axis.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const {
    return ScreenPointToRay(Vector3{screen.x, screen.y, 0});
  }

  // World to view space for OpenGL-style projections (the view looks down -z).
  Matrix4x4 worldToCameraMatrix() const;
  // View to clip space: the orthographic box of this camera.
  Matrix4x4 projectionMatrix() const;
  // Unit view axis in world space.
  Vector3 forward() const;

  // The camera of the current world to use for picks: the first active, enabled camera on an
  // object named "Main Camera" (in creation order), else the first active, enabled camera;
  // absent when there is none.
  static Camera* main();
  static Camera* main(const World& world);

  // The world's cameras in registration order.
  static const ComponentRegistry<Camera>& registry(const World& world);
};

}  // namespace engine

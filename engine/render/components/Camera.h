#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {

// A perspective camera looking along its object's +Z. Cameras render in
// order of `depth`; the one tagged "MainCamera" is Camera::Main().
class Camera : public Component {
  WR_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;
  Color backgroundColor = Color(0.55f, 0.62f, 0.7f, 1);
  bool clearColor = true;
  float depth = 0;
  Vec4 viewportRect{0, 0, 1, 1};

  static void DescribeFields(FieldList<Camera>& f);

  // First enabled camera tagged "MainCamera", else the first enabled one.
  static Camera* Main();

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;  // uses the screen's aspect
  // Pixels with the origin bottom-left (as touches are reported to game code), z = depth in
  // world units along the view; z <= 0 means behind the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Ray ScreenPointToRay(const Vec2& screenBottomLeft) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
};

}  // namespace wr

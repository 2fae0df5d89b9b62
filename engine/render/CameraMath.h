#pragma once
#include "engine/core/Math.h"

namespace wr {

// Cameras look along their local +Z with +X to the right and +Y up. GL's eye
// space looks along -Z, so ViewFromPose mirrors Z; that mirror is the only
// place the two conventions meet. Because of it, faces that wind
// counter-clockwise about their outward normal appear clockwise on screen,
// and the GL backend treats clockwise as front-facing.

// Vertical field of view in degrees; aspect = width / height.
Mat4 PerspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// World to view transform for a camera at `position` turned by `rotation`.
// Scale is ignored.
Mat4 ViewFromPose(const Vec3& position, const Quat& rotation);

// Viewport coordinates run 0..1 across the camera's viewport, origin
// bottom-left. z is the depth: distance along the view direction in world
// units; z <= 0 means the point is behind the camera and x, y mean nothing.
Vec3 WorldToViewport(const Mat4& view, const Mat4& proj, const Vec3& world);
// The ray from the camera through a viewport point, starting on the near
// plane, unit direction.
Ray ViewportToRay(const Mat4& view, const Mat4& proj, const Vec2& viewport);

// Screen coordinates are pixels with the origin top-left (like UI and
// touches); viewportRect is the camera's 0..1 rectangle (origin bottom-left).
Vec3 WorldToScreen(const Mat4& view, const Mat4& proj, const Vec4& viewportRect, int screenWidth, int screenHeight,
                   const Vec3& world);
Ray ScreenToRay(const Mat4& view, const Mat4& proj, const Vec4& viewportRect, int screenWidth, int screenHeight,
                const Vec2& screen);

}  // namespace wr

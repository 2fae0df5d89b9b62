/*
 * Builds a camera's projection and view matrices and maps points between the world, the 0..1
 * viewport and screen pixels. The screen functions wrap the viewport ones, adding the camera's
 * rectangle and the y flip. Depth is positive in front only if `view` follows ViewFromPose's
 * mirrored convention.
 */
#include "engine/render/CameraMath.h"

#include <algorithm>

namespace wr {

Mat4 PerspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  fovYDegrees = std::clamp(fovYDegrees, 0.01f, 179.0f);
  aspect = aspect > 1e-6f ? aspect : 1.0f;
  nearPlane = std::max(nearPlane, 1e-5f);
  // Keeps the depth range from collapsing: near 1 with far 0 gives far 1.0001.
  farPlane = std::max(farPlane, nearPlane * 1.0001f);
  return glm::perspective(fovYDegrees * kDeg2Rad, aspect, nearPlane, farPlane);
}

Mat4 ViewFromPose(const Vec3& position, const Quat& rotation) {
  Mat4 cameraToWorld = TRS(position, glm::normalize(rotation), Vec3(1));
  Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  // Mirrored after the inverse: a point 5 units ahead has z 5 in camera space and -5 in eye space.
  return flipZ * glm::inverse(cameraToWorld);
}

Vec3 WorldToViewport(const Mat4& view, const Mat4& proj, const Vec3& world) {
  Vec4 eye = view * Vec4(world, 1.0f);
  float depth = -eye.z;
  Vec4 clip = proj * eye;
  // Such a point has no projection, so the viewport centre stands in.
  if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, depth};
  Vec3 ndc = Vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Ray ViewportToRay(const Mat4& view, const Mat4& proj, const Vec2& viewport) {
  Mat4 inv = glm::inverse(proj * view);
  Vec2 ndc = viewport * 2.0f - Vec2(1.0f);
  Vec4 nearH = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farH = inv * Vec4(ndc, 1.0f, 1.0f);
  Vec3 nearP = Vec3(nearH) / nearH.w;
  Vec3 farP = Vec3(farH) / farH.w;
  Ray ray;
  ray.origin = nearP;
  Vec3 dir = farP - nearP;
  ray.direction = glm::length2(dir) > 0 ? glm::normalize(dir) : Vec3(0, 0, 1);
  return ray;
}

Vec3 WorldToScreen(const Mat4& view, const Mat4& proj, const Vec4& rect, int screenWidth, int screenHeight,
                   const Vec3& world) {
  Vec3 vp = WorldToViewport(view, proj, world);
  float x = (rect.x + vp.x * rect.z) * screenWidth;
  float yUp = (rect.y + vp.y * rect.w) * screenHeight;
  return {x, screenHeight - yUp, vp.z};
}

Ray ScreenToRay(const Mat4& view, const Mat4& proj, const Vec4& rect, int screenWidth, int screenHeight,
                const Vec2& screen) {
  float w = std::max(screenWidth, 1) * (rect.z > 1e-6f ? rect.z : 1.0f);
  float h = std::max(screenHeight, 1) * (rect.w > 1e-6f ? rect.w : 1.0f);
  float yUp = screenHeight - screen.y;
  // With a 1000 pixel wide screen, rect.x 0.5 and rect.z 0.5, pixel 750 gives (750 - 500) / 500 =
  // 0.5.
  Vec2 vp{(screen.x - rect.x * screenWidth) / w, (yUp - rect.y * screenHeight) / h};
  return ViewportToRay(view, proj, vp);
}

}  // namespace wr

/*
 * Tests the camera functions that take a world point to the viewport or screen and turn such a
 * position back into a ray. Viewport x and y run from 0 to 1 with the centre at 0.5, and z holds
 * the distance along the view direction. Screen positions are pixels counted from the top left, so
 * their y runs the other way. The round trips project a point, cast a ray through the result and
 * check that the ray passes through the point.
 */
#include <gtest/gtest.h>

#include "engine/render/CameraMath.h"

namespace wr {
namespace {

struct Pose {
  const char* name;
  Vec3 position;
  Quat rotation;
};

// The quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
const Pose kPoses[] = {
    {"identity", {0, 0, 0}, Quat(1, 0, 0, 0)},
    {"yawed_and_moved", {3, 1, -2}, QuatFromEuler({0, 90, 0})},
    {"pitched_down_rolled", {-5, 10, 4}, QuatFromEuler({35, -120, 15})},
};

TEST(CameraMath, LooksAlongPlusZWithXRightAndYUp) {
  Mat4 view = ViewFromPose({0, 0, 0}, Quat(1, 0, 0, 0));
  Mat4 proj = PerspectiveProjection(60, 16.0f / 9.0f, 0.1f, 100);
  Vec3 ahead = WorldToViewport(view, proj, {0, 0, 5});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
  EXPECT_GT(WorldToViewport(view, proj, {1, 0, 5}).x, 0.5f);
  EXPECT_GT(WorldToViewport(view, proj, {0, 1, 5}).y, 0.5f);
  EXPECT_LT(WorldToViewport(view, proj, {0, 0, -5}).z, 0.0f);
  // The top edge of a 60 degree view at distance d is d * tan(30 deg) up.
  float top = 5 * std::tan(30 * kDeg2Rad);
  EXPECT_NEAR(WorldToViewport(view, proj, {0, top, 5}).y, 1.0f, 1e-4f);
}

TEST(CameraMath, DepthIsDistanceAlongTheViewDirection) {
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(pose.name);
    Mat4 view = ViewFromPose(pose.position, pose.rotation);
    Mat4 proj = PerspectiveProjection(70, 1.5f, 0.3f, 500);
    Vec3 forward = pose.rotation * Vec3(0, 0, 1);
    Vec3 right = pose.rotation * Vec3(1, 0, 0);
    Vec3 up = pose.rotation * Vec3(0, 1, 0);
    // The point is 12 ahead, 2 right and 1 down. Its depth must be 12, not its straight-line
    // distance of about 12.2.
    Vec3 p = pose.position + forward * 12.0f + right * 2.0f - up * 1.0f;
    Vec3 vp = WorldToViewport(view, proj, p);
    EXPECT_NEAR(vp.z, 12.0f, 1e-3f);
    EXPECT_GT(vp.x, 0.5f);
    EXPECT_LT(vp.y, 0.5f);
    EXPECT_LE(WorldToViewport(view, proj, pose.position - forward * 3.0f + right).z, 0.0f);
    // A point level with the camera has depth 0, where the perspective divide has no useful x or
    // y, so z alone is checked.
    EXPECT_NEAR(WorldToViewport(view, proj, pose.position + right * 4.0f).z, 0.0f, 1e-4f);
  }
}

TEST(CameraMath, ProjectThenCastRayLandsOnThePoint) {
  // Some points lie outside the picture. At depth 3 this view reaches about 1.87 to the side, so x
  // = -7 lands near viewport x -1.4, and the ray must still find it.
  const Vec3 points[] = {{0, 0, 10}, {4, -3, 25}, {-7, 2, 3}, {30, 40, 100}};
  for (const Pose& pose : kPoses) {
    Mat4 view = ViewFromPose(pose.position, pose.rotation);
    Mat4 proj = PerspectiveProjection(50, 4.0f / 3.0f, 0.5f, 1000);
    for (Vec3 local : points) {
      SCOPED_TRACE(std::string(pose.name) + " point " + std::to_string(local.x));
      Vec3 world = pose.position + pose.rotation * local;
      Vec3 vp = WorldToViewport(view, proj, world);
      ASSERT_GT(vp.z, 0);
      Ray ray = ViewportToRay(view, proj, Vec2(vp));
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // The direction has unit length, so the dot product is the distance along the ray to the
      // spot nearest the point. The tolerance below grows with depth: 0.1 at depth 100.
      float t = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(t, 0);
      EXPECT_LT(glm::distance(ray.At(t), world), 1e-3f * std::max(1.0f, vp.z));
    }
  }
}

TEST(CameraMath, ScreenPixelsAreTopLeftWithinTheViewportRect) {
  Mat4 view = ViewFromPose({0, 0, 0}, Quat(1, 0, 0, 0));
  Mat4 proj = PerspectiveProjection(60, 1.0f, 0.1f, 100);
  // Right half of an 800x400 screen.
  Vec4 rect(0.5f, 0, 0.5f, 1);
  // The viewport starts at 0.5 * 800 = 400 and is 400 wide, so its centre is at 400 + 200 = 600.
  Vec3 centre = WorldToScreen(view, proj, rect, 800, 400, {0, 0, 5});
  EXPECT_NEAR(centre.x, 600.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 200.0f, 1e-2f);
  Vec3 above = WorldToScreen(view, proj, rect, 800, 400, {0, 1, 5});
  EXPECT_LT(above.y, centre.y);

  Vec3 target{1.5f, -0.7f, 8};
  Vec3 s = WorldToScreen(view, proj, rect, 800, 400, target);
  Ray ray = ScreenToRay(view, proj, rect, 800, 400, Vec2(s));
  float t = glm::dot(target - ray.origin, ray.direction);
  EXPECT_LT(glm::distance(ray.At(t), target), 1e-3f);
}

}  // namespace
}  // namespace wr

/*
 * Checks the conventions for angles, rotations and bounds that other code builds on. Euler angles
 * are turned into quaternions and back, and the result is compared either angle by angle, where
 * the reported values matter, or as a rotation, where several triples can mean the same thing.
 * Angles are in degrees.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace wr {
namespace {

::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tolDeg = 0.05f) {
  // Compares the rotations themselves, because different Euler triples can describe the same one.
  float angle = AngleBetween(a, b);
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

struct EulerCase {
  Vec3 in;
  Vec3 expected;  // what the engine reports back
};

// Reported angles lie in [0, 360): -10 comes back as 350, and 440 as 440 - 360 = 80.
TEST(Euler, ReportsAnglesInZeroTo360OnATable) {
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{0, 90, 0}, {0, 90, 0}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
      {{0, -10, 0}, {0, 350, 0}},
      {{0, 350, 0}, {0, 350, 0}},
      {{0, 80, 0}, {0, 80, 0}},
      {{0, 440, 0}, {0, 80, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{10, 200, 300}, {10, 200, 300}},
      {{0, 0, 359.5f}, {0, 0, 359.5f}},
  };
  for (const auto& c : cases) {
    Vec3 out = EulerFromQuat(QuatFromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
      // Measured around the circle, so 359.999 counts as 0.001 away from 0 and not as a whole
      // turn.
      float d = std::fabs(DeltaAngle(out[i], c.expected[i]));
      EXPECT_LT(d, 0.01f) << "case (" << c.in.x << "," << c.in.y << "," << c.in.z << ") axis " << i << " got "
                          << out[i];
    }
  }
}

TEST(Euler, AppliesZThenXThenY) {
  // Rotating +X by z=90 gives +Y; then x=90 takes +Y to +Z; then y=90 takes +Z to +X.
  Quat q = QuatFromEuler({90, 90, 90});
  Vec3 v = q * Vec3(1, 0, 0);
  EXPECT_NEAR(v.x, 1, 1e-5);
  EXPECT_NEAR(v.y, 0, 1e-5);
  EXPECT_NEAR(v.z, 0, 1e-5);
  // Yaw 90 turns forward (+Z) to the right (+X).
  Vec3 f = QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
}

// With x at 90 or -90 the y and z turns share one axis, so the angles that come back may differ
// from those put in. Only the rotation has to match. 270 is -90 again, and 89.999 probes the edge
// of the special case.
TEST(Euler, GimbalLockStillRoundTripsTheRotation) {
  const Vec3 cases[] = {{90, 30, 0}, {90, 0, 30}, {90, 45, 45}, {-90, 10, 20}, {270, 0, 0}, {89.999f, 10, 5}};
  for (const Vec3& e : cases) {
    Quat q = QuatFromEuler(e);
    Vec3 back = EulerFromQuat(q);
    EXPECT_TRUE(SameRotation(QuatFromEuler(back), q)) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Euler, RandomRotationsRoundTrip) {
  for (int i = 0; i < 500; ++i) {
    // Fixed multipliers spread the angles while keeping each run identical, so the printed index
    // reproduces a failure: i = 10 gives 13, 197 and 131.
    Vec3 e(std::fmod(i * 37.3f, 360.0f), std::fmod(i * 91.7f, 360.0f), std::fmod(i * 13.1f, 360.0f));
    Quat q = QuatFromEuler(e);
    EXPECT_TRUE(SameRotation(QuatFromEuler(EulerFromQuat(q)), q)) << i;
  }
}

TEST(Angles, WrapAndDelta) {
  // A tiny negative angle must land just below 360 and never on 360 itself.
  EXPECT_FLOAT_EQ(WrapDegrees(-0.0001f) < 360.0f, true);
  EXPECT_FLOAT_EQ(WrapDegrees(720), 0);
  EXPECT_FLOAT_EQ(WrapDegrees(-90), 270);
  // A door closed at 350 swinging +90 lands at 80 the short way round.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 80), 90);
  // Swapping the arguments flips the sign, so the result also tells the direction of the turn.
  EXPECT_FLOAT_EQ(DeltaAngle(80, 350), -90);
}

// Boxes grow from empty by taking in points. The first two share only the plane x = 1 and still
// intersect, while the third starts at 1.01 and misses. A box that never took in a point does not
// intersect the first one.
TEST(Bounds, TouchingCountsAsIntersecting) {
  Bounds a, b, c;
  a.Encapsulate(Vec3(0));
  a.Encapsulate(Vec3(1));
  b.Encapsulate(Vec3(1, 0, 0));
  b.Encapsulate(Vec3(2, 1, 1));
  c.Encapsulate(Vec3(1.01f, 0, 0));
  c.Encapsulate(Vec3(2, 1, 1));
  EXPECT_TRUE(a.Intersects(b));
  EXPECT_FALSE(a.Intersects(c));
  EXPECT_FALSE(a.Intersects(Bounds{}));
}

}  // namespace
}  // namespace wr

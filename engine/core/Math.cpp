/*
 * Implements the engine's rotation, matrix, smoothing and bounding-box helpers on top of glm.
 * Angles come in and go out in degrees and are turned into radians only around the trigonometric
 * calls. The Euler conversions both rely on the Y * X * Z order, so one cannot change without the
 * other.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace wr {

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float WrapDegrees(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // fmod of a tiny negative plus 360 rounds to exactly 360.
  if (a >= 360.0f) a = 0.0f;
  return a;
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
// Exactly 180 stays positive.
float DeltaAngle(float a, float b) {
  float d = WrapDegrees(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

Quat QuatFromEuler(const Vec3& d) {
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& qIn) {
  // R = Ry * Rx * Rz, so R(1,2) = -sin x; glm matrices are m[column][row].
  Mat3 m = glm::mat3_cast(glm::normalize(qIn));
  float r12 = std::clamp(m[2][1], -1.0f, 1.0f);
  // Only the X angle is read through asin, so it covers -90 to 90 degrees before wrapping; r12 is
  // clamped first because rounding past 1 would give NaN.
  float x = std::asin(-r12);
  float y, z;
  if (std::fabs(r12) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: Y and Z turn about the same axis; put it all in Y.
    z = 0.0f;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  // A forward of almost no length has no direction to normalize, so the identity rotation is
  // returned.
  if (glm::length2(forward) < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = glm::normalize(forward);
  Vec3 u = up;
  // When up is nearly parallel to forward the cross product below would vanish, so another axis
  // stands in: looking straight up, f.y is 1 and X is used.
  if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  Vec3 r = glm::normalize(glm::cross(u, f));
  Vec3 realUp = glm::cross(f, r);
  Mat3 m(r, realUp, f);  // columns: local X, Y, Z axes in world
  return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation keeps precision for tiny angles, where acos(dot) does not.
  Quat r = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // q and -q are the same rotation, so the absolute value of w picks the shorter way round and
  // keeps the result within 0 to 180.
  return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  // Returning the target itself prevents overshoot and keeps a zero angle out of the division.
  // Otherwise, with 90 degrees to go and a limit of 30, slerp runs a third of the way.
  if (angle <= maxDegrees || angle < 1e-6f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the columns applies the scale before the rotation, along the object's own axes.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0f);
  return m;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The result has passed the target, so it is pinned there; out then equals target, which makes
  // the velocity 0.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0.0f;
  }
  return out;
}

void Bounds::Encapsulate(const Vec3& p) {
  if (!valid) {
    min = max = p;
    valid = true;
    return;
  }
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& b) {
  if (!b.valid) return;
  Encapsulate(b.min);
  Encapsulate(b.max);
}

bool Bounds::Intersects(const Bounds& o) const {
  if (!valid || !o.valid) return false;
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
         max.z >= o.min.z;
}

bool Bounds::Contains(const Vec3& p) const {
  return valid && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  Bounds out;
  if (!valid) return out;
  // Each bit of i picks min or max on one axis: i = 5 takes max.x, min.y and max.z. All eight
  // corners are needed because a rotation can make any of them the extreme one.
  for (int i = 0; i < 8; ++i) {
    Vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    out.Encapsulate(Vec3(m * Vec4(c, 1.0f)));
  }
  return out;
}

}  // namespace wr

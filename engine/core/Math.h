#pragma once
// The engine's math types. Vectors, quaternions and matrices are glm's;
// what is ours is the Euler convention and a few helpers games need.
//
// Euler convention: degrees; a rotation (x, y, z) applies Z first, then X,
// then Y (q = qY * qX * qZ). Angles read back lie in [0, 360).
// Axes: +X right, +Y up, +Z forward (left-handed like most game editors;
// internally we keep glm's right-handed matrices and treat +Z as forward).
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/norm.hpp>

#include <cmath>
#include <cstdint>

namespace wr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA given as bytes.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

Color Lerp(const Color& a, const Color& b, float t);

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

// Wraps degrees into [0, 360).
float WrapDegrees(float degrees);
// Signed difference b - a in (-180, 180].
float DeltaAngle(float a, float b);

Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+Z) looks along `forward` with `up` as near up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 At(float d) const { return origin + direction * d; }
};

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  bool valid = false;
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  // Touching counts as intersecting.
  bool Intersects(const Bounds& o) const;
  bool Contains(const Vec3& p) const;
  // Axis-aligned bounds of this box transformed by m.
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace wr

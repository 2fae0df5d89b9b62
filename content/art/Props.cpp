/*
 * Assembles roadside and garage props from primitives and appends them to the caller's batch; the
 * pieces become one mesh only when that batch is baked. Props that turn as a whole and have
 * several pieces build a root matrix from base and yaw and place each piece relative to it, while
 * the others just add offsets to base. Variation comes from hashing the seed with a different salt
 * for each property, so the same seed gives the same prop.
 */
#include "content/art/Props.h"

#include "content/art/Palette.h"
#include "engine/core/Random.h"
#include "engine/render/MeshBuilder.h"

namespace content::art::props {
namespace m = wr::meshes;
using wr::Color;
using wr::Vec3;

namespace {
// Small deterministic hash noise in [0, 1) so props look the same every run.
float Hash(uint32_t seed, uint32_t salt) {
  // Unsigned arithmetic wraps on overflow, which the mixing relies on.
  uint32_t h = seed * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // Only 24 bits are kept because a float holds them exactly; the largest value, 0xFFFFFF /
  // 0x1000000, therefore stays below 1.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}
}  // namespace

void Rock(MeshBatch& b, const Vec3& base, float size, uint32_t seed) {
  wr::Mesh rock = m::Sphere(0.5f, 5, colors::kRock);
  // Push the vertices about so no two rocks share a silhouette; the sphere
  // builder is flat-shaded already, so moved faces stay faceted.
  for (auto& v : rock.vertices) {
    // The key comes from the position, so copies of a corner in neighbouring faces move together
    // and the surface does not crack. Coordinates lie within -0.5 to 0.5, so adding 1 keeps the
    // sum positive for the unsigned cast.
    uint32_t key = static_cast<uint32_t>((v.pos.x + 1) * 97 + (v.pos.y + 1) * 57 + (v.pos.z + 1) * 31);
    float k = 0.75f + 0.5f * Hash(seed, key);
    v.pos *= k;
  }
  // The normals and bounds still describe the round sphere, so both are recomputed after the
  // vertices have moved.
  rock.RecalculateFlatNormals(true);
  rock.RecalculateBounds();
  float sx = size * (0.8f + 0.6f * Hash(seed, 1));
  float sz = size * (0.8f + 0.6f * Hash(seed, 2));
  float sy = size * (0.45f + 0.35f * Hash(seed, 3));
  // The centre is raised by only 0.3 of the height while the nominal radius is 0.5, so the rock
  // sits sunk in the ground: with sy = 0.5 its bottom is near -0.1.
  b.Add(std::move(rock), base + Vec3(0, sy * 0.3f, 0), Vec3(0, 360 * Hash(seed, 4), 0), Vec3(sx, sy, sz));
}

void DeadTree(MeshBatch& b, const Vec3& base, float height, uint32_t seed) {
  float yaw = 360 * Hash(seed, 7);
  wr::Mat4 root = Pose(base, Vec3(0, yaw, 0));
  b.Add(m::Cylinder(0.09f * height * 0.25f + 0.06f, height, 6, m::Axis::Y, colors::kDeadWood),
        root * Pose(Vec3(0, height * 0.5f, 0)));
  // The hash stays below 1, so this gives 2, 3 or 4 branches. The salts below are spaced by ten,
  // so they do not overlap between properties.
  int branches = 2 + static_cast<int>(Hash(seed, 8) * 3);
  for (int i = 0; i < branches; ++i) {
    float h = height * (0.45f + 0.4f * Hash(seed, 20 + i));
    float len = height * (0.25f + 0.2f * Hash(seed, 30 + i));
    // Even spacing plus up to 40 degrees of jitter: with four branches, 90 degrees apart,
    // neighbours stay at least 50 degrees apart.
    float around = 360.0f * i / branches + 40 * Hash(seed, 40 + i);
    float tilt = 35 + 30 * Hash(seed, 50 + i);
    // Read from right to left: the cylinder is lifted by half its length so its end is the pivot,
    // then tilted, turned around the trunk and raised to h.
    wr::Mat4 branch = root * Pose(Vec3(0, h, 0), Vec3(0, around, 0)) * Pose(Vec3(0), Vec3(tilt, 0, 0)) *
                      Pose(Vec3(0, len * 0.5f, 0));
    b.Add(m::Cylinder(0.05f, len, 5, m::Axis::Y, colors::kDeadWood), branch);
  }
}

void Post(MeshBatch& b, const Vec3& base, bool facesNegZ) {
  b.Add(m::Box({0.12f, 1.1f, 0.12f}, colors::kLaneWhite), base + Vec3(0, 0.55f, 0));
  // The post's face is at 0.06 and the reflector spans 0.055 to 0.075, so it is embedded but
  // visible.
  float side = facesNegZ ? -0.065f : 0.065f;
  b.Add(m::Box({0.08f, 0.16f, 0.02f}, colors::kRustOrange), base + Vec3(0, 0.95f, side));
}

void Sign(MeshBatch& b, const Vec3& base, bool facesNegZ) {
  for (float x : {-0.8f, 0.8f}) b.Add(m::Box({0.08f, 2.6f, 0.08f}, colors::kMetal), base + Vec3(x, 1.3f, 0));
  float side = facesNegZ ? -0.06f : 0.06f;
  b.Add(m::Box({2.2f, 1.1f, 0.06f}, colors::kSignGreen), base + Vec3(0, 2.2f, side));
  // A white border strip and three "text" bars read as a road sign from afar.
  float front = side * 1.9f;
  b.Add(m::Box({2.0f, 0.05f, 0.02f}, colors::kLaneWhite), base + Vec3(0, 2.65f, front));
  b.Add(m::Box({2.0f, 0.05f, 0.02f}, colors::kLaneWhite), base + Vec3(0, 1.75f, front));
  b.Add(m::Box({1.1f, 0.12f, 0.02f}, colors::kLaneWhite), base + Vec3(-0.3f, 2.4f, front));
  b.Add(m::Box({0.5f, 0.12f, 0.02f}, colors::kLaneWhite), base + Vec3(0.6f, 2.4f, front));
  b.Add(m::Box({1.4f, 0.12f, 0.02f}, colors::kLaneWhite), base + Vec3(-0.1f, 2.05f, front));
}

void Barrel(MeshBatch& b, const Vec3& base, const Color& c) {
  b.Add(m::Cylinder(0.3f, 0.9f, 10, m::Axis::Y, c), base + Vec3(0, 0.45f, 0));
  // The hoops are 0.01 wider in radius than the barrel, so they show around it.
  for (float y : {0.2f, 0.7f}) b.Add(m::Cylinder(0.31f, 0.04f, 10, m::Axis::Y, colors::kMetal), base + Vec3(0, y, 0));
}

void Tyre(MeshBatch& b, const Vec3& base) {
  wr::meshes::WheelShape s;
  s.radius = 0.33f;
  s.rimRadius = 0.2f;
  // The wheel's axle is along X, so 90 degrees about Z lays it flat. Tinting covers rim and hub
  // too.
  b.Add(Tinted(m::Wheel(s), colors::kRubber), base + Vec3(0, 0.12f, 0), Vec3(0, 0, 90));
}

void Shelf(MeshBatch& b, const Vec3& base, const Vec3& size, int levels, float yaw) {
  wr::Mat4 root = Pose(base, Vec3(0, yaw, 0));
  float hx = size.x * 0.5f - 0.03f, hz = size.z * 0.5f - 0.03f;
  for (float x : {-hx, hx})
    for (float z : {-hz, hz})
      b.Add(m::Box({0.05f, size.y, 0.05f}, colors::kMetal), root * Pose(Vec3(x, size.y * 0.5f, z)));
  for (int i = 0; i < levels; ++i) {
    // y is a board's top. The first is at 0.15 and the last at size.y: a height of 1.8 with 4
    // levels gives 0.15, 0.7, 1.25 and 1.8. A single level is handled apart because levels - 1
    // would divide by zero.
    float y = levels == 1 ? size.y : 0.15f + (size.y - 0.15f) * i / (levels - 1);
    b.Add(m::Box({size.x, 0.04f, size.z}, colors::kRustOrange), root * Pose(Vec3(0, y - 0.02f, 0)));
  }
}

void Workbench(MeshBatch& b, const Vec3& base, const Vec3& size, float yaw) {
  wr::Mat4 root = Pose(base, Vec3(0, yaw, 0));
  // The top is 0.08 thick and ends exactly at size.y; the legs are shortened by the same 0.08 to
  // meet its underside.
  b.Add(m::Box({size.x, 0.08f, size.z}, colors::kWood), root * Pose(Vec3(0, size.y - 0.04f, 0)));
  float hx = size.x * 0.5f - 0.06f, hz = size.z * 0.5f - 0.06f;
  for (float x : {-hx, hx})
    for (float z : {-hz, hz})
      b.Add(m::Box({0.08f, size.y - 0.08f, 0.08f}, colors::kWood), root * Pose(Vec3(x, (size.y - 0.08f) * 0.5f, z)));
  b.Add(m::Box({size.x - 0.1f, 0.04f, size.z - 0.1f}, colors::kWood), root * Pose(Vec3(0, 0.25f, 0)));
}

void Crate(MeshBatch& b, const Vec3& base, float size, float yaw) {
  // The corner rounding follows the size, 0.03 for a 0.5 crate, and the half-size lift puts the
  // bottom on base.
  b.Add(m::RoundedBox(Vec3(size), size * 0.06f, 1, colors::kWood), base + Vec3(0, size * 0.5f, 0), Vec3(0, yaw, 0));
}

}  // namespace content::art::props

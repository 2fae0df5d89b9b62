#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

// Procedural low-poly meshes. Every builder returns flat-shaded geometry
// (one normal per face), centred on the origin, with bounds computed and
// every vertex coloured `color` (multiplied with the material colour).
namespace wr::meshes {

enum class Axis { X, Y, Z };

Mesh Box(const Vec3& size, const Color& color = Color::White());
// radius is clamped to half the smallest side; segments = steps per rounded edge.
Mesh RoundedBox(const Vec3& size, float radius, int segments = 2, const Color& color = Color::White());
Mesh Cylinder(float radius, float height, int segments = 12, Axis axis = Axis::Y,
              const Color& color = Color::White());
Mesh Sphere(float radius, int segments = 12, const Color& color = Color::White());
// height is the full length, caps included (at least 2 * radius).
Mesh Capsule(float radius, float height, int segments = 12, const Color& color = Color::White());
// On the XZ plane facing +Y: size.x along X, size.y along Z; subdivisions per side.
Mesh Plane(const Vec2& size, int subdivisions = 1, const Color& color = Color::White());

// A wheel turning about X. Sub-meshes: tyre, rim, hub, so each can take its
// own material.
enum WheelPart : int { kWheelTyre = 0, kWheelRim = 1, kWheelHub = 2 };
struct WheelShape {
  float radius = 0.35f;     // tyre outer radius
  float width = 0.25f;      // along X
  float rimRadius = 0.22f;  // where the tyre meets the rim
  float hubRadius = 0.06f;
  float rimInset = 0.03f;  // how far the rim face sits inside the tyre wall
  int segments = 16;
};
Mesh Wheel(const WheelShape& shape = {}, const Color& color = Color::White());

// A 2D outline (x, y; either winding, concave allowed, no self-crossings)
// on the XY plane pushed out along Z from -depth/2 to +depth/2. Car body
// side silhouettes are drawn this way and turned into place.
Mesh Extrude(const std::vector<Vec2>& profile, float depth, const Color& color = Color::White());

// Ear-clipping triangulation of a simple polygon. Returns indices into
// `polygon`, three per triangle, counter-clockwise; fewer than three usable
// points gives nothing.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& polygon);

struct MergePart {
  const Mesh* mesh = nullptr;
  Mat4 transform{1.0f};
  int subMesh = -1;       // -1 = every sub-mesh of the part
  int targetSubMesh = 0;  // which sub-mesh of the result receives it
};
// Static batching: bakes the parts into one mesh (one sub-mesh per target
// index in use, 0..max). Mirroring transforms keep faces pointing outwards.
Mesh Merge(const std::vector<MergePart>& parts);

}  // namespace wr::meshes

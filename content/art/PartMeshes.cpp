/*
 * Builds each loose item from primitive shapes and returns it as a single mesh with its colours in
 * the vertices. Most items fill a local MeshBatch and bake it; the wheel instead recolours the
 * ranges of a ready-made wheel mesh. Small parts are sunk slightly into their neighbours or stand
 * slightly proud of them, so moving one means checking the offsets around it.
 */
#include "content/art/PartMeshes.h"

#include <algorithm>
#include <cmath>

#include "content/art/MeshBatch.h"
#include "content/art/Palette.h"
#include "engine/render/MeshBuilder.h"

namespace content::art::parts {
namespace m = wr::meshes;
using wr::Color;
using wr::Vec3;

namespace {
// Shared by the drawn wheel and its collision hull, so that both have the same number of sides.
constexpr int kWheelSides = 16;
}

wr::Mesh Engine(int level) {
  // Cast iron grey for the old engines, painted blocks for the better ones.
  const Color paints[] = {Shade(colors::kMetal, 0.8f), Color(0.2f, 0.3f, 0.5f, 1), Color(0.55f, 0.15f, 0.12f, 1),
                          Color(0.15f, 0.15f, 0.16f, 1)};
  // Out-of-range levels take the nearest paint: 0 gives index 0 and 7 gives index 3.
  Color block = paints[std::clamp(level, 1, 4) - 1];
  MeshBatch b;
  b.Add(m::Box({0.46f, 0.3f, 0.56f}, block), Vec3(0, -0.04f, 0));
  b.Add(m::Box({0.52f, 0.08f, 0.42f}, colors::kConcreteDark), Vec3(0, 0.15f, 0));           // head
  b.Add(m::Cylinder(0.12f, 0.06f, 12, m::Axis::Z, colors::kRubber), Vec3(0, -0.02f, 0.3f));  // pulley
  b.Add(m::Box({0.12f, 0.06f, 0.36f}, colors::kMetal), Vec3(0, 0.21f, 0));                   // intake
  // The extras stack up: the intake ends at y = 0.24, this disc spans 0.235 to 0.285, and the
  // level 4 box starts at 0.26. Level 4 gets both.
  if (level >= 3) b.Add(m::Cylinder(0.11f, 0.05f, 12, m::Axis::Y, colors::kMetal), Vec3(0, 0.26f, -0.05f));
  if (level >= 4) b.Add(m::Box({0.2f, 0.08f, 0.2f}, Color(0.8f, 0.7f, 0.2f, 1)), Vec3(0, 0.3f, -0.05f));
  return b.Bake();
}

wr::Mesh Wheel(float radius, float width, const Color& rim) {
  m::WheelShape s;
  s.radius = radius;
  s.width = width;
  // Rim and hub scale with the radius: a 0.5 wheel gets a 0.31 rim and a 0.09 hub.
  s.rimRadius = radius * 0.62f;
  s.hubRadius = radius * 0.18f;
  s.segments = kWheelSides;
  wr::Mesh wheel = m::Wheel(s);
  const Color colours[] = {colors::kRubber, rim, Shade(rim, 0.7f)};
  for (int sm = 0; sm < wheel.SubMeshCount(); ++sm) {
    // A submesh is a range of indices, not of vertices, so each vertex is reached through the
    // index list and may be coloured several times. Submesh 0 is rubber, 1 the rim, and 2 or later
    // the darker rim.
    wr::SubMesh range = wheel.GetSubMesh(sm);
    for (uint32_t i = range.indexStart; i < range.indexStart + range.indexCount; ++i)
      wheel.vertices[wheel.indices[i]].color = colours[std::min(sm, 2)];
  }
  // One material for the whole wheel: the colours are in the vertices.
  wheel.subMeshes.clear();
  wheel.MarkChanged();
  return wheel;
}

std::shared_ptr<wr::CollisionMesh> WheelHull(float radius, float width) {
  auto hull = std::make_shared<wr::CollisionMesh>();
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < kWheelSides; ++i) {
      float a = 2 * 3.14159265f * i / kWheelSides;
      // Vertices 0 to 15 form the ring at -width / 2 and 16 to 31 the ring at +width / 2; the
      // index arithmetic below relies on that order.
      hull->vertices.emplace_back(side ? width * 0.5f : -width * 0.5f, radius * std::cos(a), radius * std::sin(a));
    }
  for (int i = 0; i < kWheelSides; ++i) {
    // The modulo closes the ring: for i = 15 the corners are a = 15, b = 0, c = 31 and d = 16.
    uint32_t a = i, b = (i + 1) % kWheelSides, c = a + kWheelSides, d = b + kWheelSides;
    for (uint32_t idx : {a, b, c, b, d, c}) hull->indices.push_back(idx);
  }
  return hull;
}

wr::Mesh FuelCan(const Vec3& size, const Color& c) {
  MeshBatch b;
  b.Add(m::Box(size, c), Vec3(0));
  // Pressed cross on both flanks, the handle bar and the spout on top.
  Color dark = Shade(c, 0.75f);
  for (float x : {-1.0f, 1.0f}) {
    // Each bar is centred on the flank's surface, so half of its 0.01 thickness stands out.
    b.Add(m::Box({0.01f, size.y * 0.7f, size.z * 0.12f}, dark), Vec3(x * size.x * 0.5f, 0, 0), Vec3(35, 0, 0));
    b.Add(m::Box({0.01f, size.y * 0.7f, size.z * 0.12f}, dark), Vec3(x * size.x * 0.5f, 0, 0), Vec3(-35, 0, 0));
  }
  // The handle and spout keep fixed heights whatever the can's size: the bar's underside is 0.025
  // above the top, and the 0.07 spout is raised by half its height to stand on it.
  b.Add(m::Box({size.x * 0.3f, 0.03f, size.z * 0.5f}, dark), Vec3(0, size.y * 0.5f + 0.04f, -size.z * 0.12f));
  b.Add(m::Cylinder(0.025f, 0.07f, 8, m::Axis::Y, colors::kMetal), Vec3(0, size.y * 0.5f + 0.035f, size.z * 0.32f));
  return b.Bake();
}

wr::Mesh CookiePack() {
  MeshBatch b;
  b.Add(m::Box({0.2f, 0.05f, 0.12f}, Color(0.85f, 0.55f, 0.2f, 1)), Vec3(0));
  // The label's top is at 0.027 against the pack's 0.025, so the two faces do not coincide and
  // flicker.
  b.Add(m::Box({0.12f, 0.052f, 0.07f}, Color(0.95f, 0.9f, 0.75f, 1)), Vec3(0, 0.001f, 0));
  return b.Bake();
}

wr::Mesh CerealBox() {
  MeshBatch b;
  b.Add(m::Box({0.2f, 0.28f, 0.07f}, Color(0.9f, 0.75f, 0.2f, 1)), Vec3(0));
  // Slightly deeper than the box, so the label shows 0.001 proud on both front and back.
  b.Add(m::Box({0.14f, 0.1f, 0.072f}, Color(0.7f, 0.2f, 0.15f, 1)), Vec3(0, 0.05f, 0));
  return b.Bake();
}

wr::Mesh Pineapple() {
  MeshBatch b;
  b.Add(m::Sphere(0.08f, 10, Color(0.75f, 0.55f, 0.18f, 1)), Vec3(0), Vec3(0), Vec3(1, 1.35f, 1));
  // Five leaves, 72 degrees apart and tipped by 18, share one centre. They begin near y = 0.09,
  // inside the fruit, whose top is at 0.08 * 1.35 = 0.108.
  for (int i = 0; i < 5; ++i)
    b.Add(m::Box({0.02f, 0.12f, 0.035f}, Color(0.25f, 0.5f, 0.2f, 1)), Vec3(0, 0.15f, 0), Vec3(18, i * 72.0f, 0));
  return b.Bake();
}

wr::Mesh Tomato() {
  MeshBatch b;
  b.Add(m::Sphere(0.045f, 10, Color(0.8f, 0.12f, 0.08f, 1)), Vec3(0), Vec3(0), Vec3(1, 0.85f, 1));
  b.Add(m::Cylinder(0.012f, 0.02f, 6, m::Axis::Y, Color(0.25f, 0.5f, 0.2f, 1)), Vec3(0, 0.042f, 0));
  return b.Bake();
}

wr::Mesh WaterBottle() {
  MeshBatch b;
  b.Add(m::Cylinder(0.045f, 0.22f, 12, m::Axis::Y, Color(0.55f, 0.75f, 0.9f, 1)), Vec3(0));
  // The neck spans 0.105 to 0.155 and the cap starts at 0.15, so body, neck and cap overlap by
  // 0.005 and leave no gap.
  b.Add(m::Cylinder(0.02f, 0.05f, 8, m::Axis::Y, Color(0.6f, 0.78f, 0.92f, 1)), Vec3(0, 0.13f, 0));
  b.Add(m::Cylinder(0.022f, 0.02f, 8, m::Axis::Y, Color(0.2f, 0.35f, 0.8f, 1)), Vec3(0, 0.16f, 0));
  return b.Bake();
}

}  // namespace content::art::parts

#include "content/scenes/World.h"

#include <algorithm>
#include <cmath>

#include "content/art/MeshBatch.h"
#include "content/art/Props.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/interaction/InterectableObjects.h"

namespace content::world {
namespace m = wr::meshes;
using art::MeshBatch;
using wr::Color;
using wr::Vec2;
using wr::Vec3;
namespace colors = art::colors;

namespace {

constexpr float kTerrainZMin = 200, kTerrainZMax = 1000;
constexpr float kTerrainCell = 20;
constexpr float kTerrainChunk = 400;  // metres of X per terrain object
constexpr float kRoadChunk = 200;
constexpr float kLaneWidth = 3.6f;
// The escarpment rises between these distances from the road (m) by kCliffHeight.
constexpr float kCliffFoot = 340, kCliffTop = 372, kCliffHeight = 45;

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Height of the plain: flat along the road and around the garage yard,
// rolling dunes and low foothills further out, and a sandstone escarpment
// that closes the plain on both sides of the road well before the terrain
// ends. Everything below the escarpment stays within a 16 % grade, which
// every car climbs in first gear on the weakest engine; the escarpment's
// face (over 50 degrees for most of its 45 m) neither a car nor a walker
// gets up, so no one reaches the terrain's edge.
float TerrainHeight(float x, float z) {
  float fromRoad = std::abs(z - kRoadZ);
  float yardX = std::max(0.0f, std::abs(x - 15.0f) - 30.0f);
  float yardZ = std::max(0.0f, std::abs(z - 630.0f) - 40.0f);
  float fromYard = std::sqrt(yardX * yardX + yardZ * yardZ);
  float rise = Smooth(30, 140, fromRoad) * Smooth(0, 60, fromYard);
  float dunes = 1.65f * std::sin(x * 0.011f + z * 0.004f) + 1.1f * std::sin(x * 0.027f - z * 0.019f + 1.3f) +
                0.66f * std::sin(z * 0.05f + x * 0.008f);
  float foothills = Smooth(200, 330, fromRoad) * 9.0f;
  return kGround + rise * (dunes + 5.0f + foothills) + Smooth(kCliffFoot, kCliffTop, fromRoad) * kCliffHeight;
}

Color TerrainColour(float height, float x, float z) {
  // The sand darkens with height up the foothills; the escarpment is bare rock.
  float t = std::clamp((height - kGround) / 20.0f, 0.0f, 1.0f);
  float rock = std::clamp((std::abs(z - kRoadZ) - kCliffFoot) / (kCliffTop - kCliffFoot), 0.0f, 1.0f);
  float speckle = 0.04f * std::sin(x * 0.37f + z * 0.21f);
  Color c;
  c.r = colors::kSand.r + (colors::kSandDark.r - colors::kSand.r) * t + speckle;
  c.g = colors::kSand.g + (colors::kSandDark.g - colors::kSand.g) * t + speckle;
  c.b = colors::kSand.b + (colors::kSandDark.b - colors::kSand.b) * t + speckle;
  const Color stone(0.52f, 0.40f, 0.31f, 1);
  c.r += (stone.r - c.r) * rock;
  c.g += (stone.g - c.g) * rock;
  c.b += (stone.b - c.b) * rock;
  c.a = 1;
  return c;
}

void TerrainChunk(wr::Scene& scene, wr::GameObject* parent, float x0, const art::Palette& palette) {
  int nx = static_cast<int>(kTerrainChunk / kTerrainCell);
  int nz = static_cast<int>((kTerrainZMax - kTerrainZMin) / kTerrainCell);
  auto collision = std::make_shared<wr::CollisionMesh>();
  wr::Mesh mesh;
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      float x = x0 + i * kTerrainCell, z = kTerrainZMin + j * kTerrainCell;
      float h = TerrainHeight(x, z);
      collision->vertices.emplace_back(x, h, z);
      wr::Vertex v;
      v.pos = Vec3(x, h, z);
      v.color = TerrainColour(h, x, z);
      mesh.vertices.push_back(v);
    }
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      uint32_t a = j * (nx + 1) + i, b = a + 1, c = a + (nx + 1), d = c + 1;
      // Counter-clockwise seen from above (+Y): the faces point up.
      for (uint32_t idx : {a, c, b, b, c, d}) {
        collision->indices.push_back(idx);
        mesh.indices.push_back(idx);
      }
    }
  mesh.RecalculateFlatNormals(true);
  mesh.RecalculateBounds();
  wr::GameObject* o = art::AddStaticMesh(scene, parent, "Terrain_" + std::to_string(static_cast<int>(x0)),
                                          std::move(mesh), palette.vertexLit);
  o->AddComponent<wr::MeshCollider>()->SetMesh(collision);
}

void RoadChunk(wr::Scene& scene, wr::GameObject* parent, float x0, const art::Palette& palette, uint32_t index) {
  MeshBatch b;
  float cx = x0 + kRoadChunk * 0.5f;
  float halfRoad = kLaneWidth + 0.3f;
  // Asphalt, shoulders and the solid edge lines.
  b.Add(m::Box({kRoadChunk, 0.04f, 2 * halfRoad}, colors::kAsphalt), Vec3(cx, kRoadTop - 0.02f, kRoadZ));
  for (float s : {-1.0f, 1.0f}) {
    b.Add(m::Box({kRoadChunk, 0.02f, 1.6f}, colors::kShoulder), Vec3(cx, kGround + 0.005f, kRoadZ + s * (halfRoad + 0.8f)));
    b.Add(m::Box({kRoadChunk, 0.01f, 0.15f}, colors::kLaneWhite), Vec3(cx, kRoadTop + 0.004f, kRoadZ + s * (halfRoad - 0.2f)));
  }
  // Dashed centre line: 4 m dashes every 10 m.
  for (float x = x0 + 3; x < x0 + kRoadChunk; x += 10)
    b.Add(m::Box({4, 0.01f, 0.15f}, colors::kLaneYellow), Vec3(x, kRoadTop + 0.004f, kRoadZ));
  // Delineator posts every 50 m on both sides.
  for (float x = x0 + 25; x < x0 + kRoadChunk; x += 50) {
    art::props::Post(b, Vec3(x, kGround, kRoadZ - halfRoad - 1.9f), false);
    art::props::Post(b, Vec3(x, kGround, kRoadZ + halfRoad + 1.9f), true);
  }
  // Rocks and dead trees scattered off the road; a sign every kilometre.
  uint32_t seed = index * 7919u + 17u;
  auto rnd = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  for (int i = 0; i < 9; ++i) {
    float x = x0 + rnd() * kRoadChunk;
    float side = rnd() < 0.5f ? -1.0f : 1.0f;
    float z = kRoadZ + side * (9 + rnd() * 70);
    if (z > 606 && z < 660 && x > -15 && x < 45) continue;  // keep the yard clear
    art::props::Rock(b, Vec3(x, TerrainHeight(x, z), z), 0.6f + rnd() * 2.2f, seed);
  }
  for (int i = 0; i < 3; ++i) {
    float x = x0 + rnd() * kRoadChunk;
    float side = rnd() < 0.5f ? -1.0f : 1.0f;
    float z = kRoadZ + side * (12 + rnd() * 50);
    if (z > 606 && z < 660 && x > -15 && x < 45) continue;
    art::props::DeadTree(b, Vec3(x, TerrainHeight(x, z), z), 3 + rnd() * 3, seed);
  }
  if (index % 5 == 2) art::props::Sign(b, Vec3(x0 + 100, kGround, kRoadZ - halfRoad - 3.5f), false);
  if (index % 7 == 4) art::props::Barrel(b, Vec3(x0 + 60, kGround, kRoadZ + halfRoad + 4), colors::kRustRed);

  wr::GameObject* o = art::AddStaticMesh(scene, parent, "Road_" + std::to_string(index), b.Bake(), palette.vertexLit);
  // The drivable surface: a thin box whose top is the asphalt.
  auto* box = o->AddComponent<wr::BoxCollider>();
  box->SetSize({kRoadChunk, 0.1f, 2 * halfRoad + 3.2f});
  box->SetCenter({cx, kRoadTop - 0.05f, kRoadZ});
}

// Garage shell: interior x 8..22, z 623..645, floor top at kGarageFloor.
constexpr float kX0 = 8, kX1 = 22, kZ0 = 623, kZ1 = 645;
constexpr float kWall = 0.3f, kHeight = 4.2f;
constexpr float kDoorGap0 = 11.5f, kDoorGap1 = 18.5f, kDoorHeight = 3.4f;

// A box both drawn (into the batch) and solid (a collider on `solid`).
void SolidBox(MeshBatch& b, wr::GameObject& solid, const Vec3& centre, const Vec3& size, const Color& c) {
  b.Add(m::Box(size, c), centre);
  auto* box = solid.AddComponent<wr::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(centre);
}

wr::GameObject* GarageDoor(wr::Scene& scene, wr::GameObject* parent, const char* name, float hingeX, float sign,
                           const art::Palette& palette) {
  const float width = (kDoorGap1 - kDoorGap0) * 0.5f;
  MeshBatch b;
  Vec3 centre(sign * width * 0.5f, kDoorHeight * 0.5f, -0.06f);
  b.Add(m::Box({width - 0.04f, kDoorHeight - 0.04f, 0.08f}, colors::kRustRed), centre);
  // Corrugation ribs and a cross brace on the outside face.
  for (int i = 1; i < 6; ++i)
    b.Add(m::Box({width - 0.2f, 0.06f, 0.03f}, art::Shade(colors::kRustRed, 0.8f)),
          Vec3(centre.x, kDoorHeight * i / 6.0f, -0.115f));
  b.Add(m::Box({0.12f, kDoorHeight * 1.1f, 0.03f}, colors::kRustOrange), Vec3(centre.x, centre.y, -0.12f),
        Vec3(0, 0, sign * 38));
  b.Add(m::Box({0.06f, 0.4f, 0.05f}, colors::kMetal), Vec3(sign * (width - 0.25f), 1.2f, -0.14f));
  wr::GameObject* door = art::AddStaticMesh(scene, parent, name, b.Bake(), palette.vertexLit, Vec3(hingeX, kGarageFloor, kZ0));
  door->SetTag("Interact");
  auto* box = door->AddComponent<wr::BoxCollider>();
  box->SetSize({width - 0.04f, kDoorHeight - 0.04f, 0.1f});
  box->SetCenter(centre);
  auto* io = door->AddComponent<game::InterectableObjects>();
  io->thisInteractibe = game::TypeInteract::rotateAnimation;
  io->axisRotation = game::AnimationAxisDoor::y;
  // Both leaves swing outwards, towards the road (-Z).
  io->doorOpenAngle = sign > 0 ? 90.0f : -90.0f;
  io->link = true;
  return door;
}

}  // namespace

wr::GameObject* BuildSky(wr::Scene& scene) {
  wr::GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(wr::QuatFromEuler({48, -35, 0}));
  sun->AddComponent<wr::Light>();
  auto* settings = scene.CreateObject("Render Settings")->AddComponent<wr::RenderSettings>();
  settings->ambient = Color(0.42f, 0.40f, 0.40f, 1);
  settings->fog = true;
  settings->fogColor = colors::kSky;
  settings->fogStart = 80;
  settings->fogEnd = 420;
  return sun;
}

void BuildTerrain(wr::Scene& scene, const art::Palette& palette) {
  wr::GameObject* root = scene.CreateObject("Terrain");
  for (float x = -kRoadHalfLength - 200; x < kRoadHalfLength + 200; x += kTerrainChunk)
    TerrainChunk(scene, root, x, palette);
}

void BuildHighway(wr::Scene& scene, const art::Palette& palette) {
  wr::GameObject* root = scene.CreateObject("Highway");
  uint32_t index = 0;
  for (float x = -kRoadHalfLength; x < kRoadHalfLength; x += kRoadChunk) RoadChunk(scene, root, x, palette, index++);
}

wr::GameObject* BuildGarage(wr::Scene& scene, const art::Palette& palette) {
  wr::GameObject* garage = scene.CreateObject("Garage");
  MeshBatch shell;
  wr::GameObject* solid = garage->CreateChild("Shell");
  const float yMid = kGarageFloor + kHeight * 0.5f;
  const float cx = (kX0 + kX1) * 0.5f, cz = (kZ0 + kZ1) * 0.5f;
  // Floor slab, then the driveway down to the road's shoulder.
  SolidBox(shell, *solid, Vec3(cx, kGarageFloor - 0.06f, cz), Vec3(kX1 - kX0 + 2 * kWall, 0.12f, kZ1 - kZ0 + 2 * kWall),
           colors::kConcrete);
  float driveZ0 = kRoadZ + kLaneWidth + 2.0f, driveZ1 = kZ0 - kWall;
  SolidBox(shell, *solid, Vec3(15, kRoadTop - 0.05f, (driveZ0 + driveZ1) * 0.5f), Vec3(8, 0.1f, driveZ1 - driveZ0),
           colors::kConcreteDark);
  // Walls: back, sides, and the front wall either side of and above the doorway.
  SolidBox(shell, *solid, Vec3(cx, yMid, kZ1 + kWall * 0.5f), Vec3(kX1 - kX0 + 2 * kWall, kHeight, kWall), colors::kConcrete);
  SolidBox(shell, *solid, Vec3(kX0 - kWall * 0.5f, yMid, cz), Vec3(kWall, kHeight, kZ1 - kZ0), colors::kConcrete);
  SolidBox(shell, *solid, Vec3(kX1 + kWall * 0.5f, yMid, cz), Vec3(kWall, kHeight, kZ1 - kZ0), colors::kConcrete);
  SolidBox(shell, *solid, Vec3((kX0 - kWall + kDoorGap0) * 0.5f, yMid, kZ0 - kWall * 0.5f),
           Vec3(kDoorGap0 - kX0 + kWall, kHeight, kWall), colors::kConcrete);
  SolidBox(shell, *solid, Vec3((kDoorGap1 + kX1 + kWall) * 0.5f, yMid, kZ0 - kWall * 0.5f),
           Vec3(kX1 + kWall - kDoorGap1, kHeight, kWall), colors::kConcrete);
  SolidBox(shell, *solid, Vec3(cx, kGarageFloor + kDoorHeight + (kHeight - kDoorHeight) * 0.5f, kZ0 - kWall * 0.5f),
           Vec3(kDoorGap1 - kDoorGap0, kHeight - kDoorHeight, kWall), colors::kConcrete);
  // Flat roof with a parapet band, dark on the inside so the interior reads.
  SolidBox(shell, *solid, Vec3(cx, kGarageFloor + kHeight + 0.1f, cz), Vec3(kX1 - kX0 + 2 * kWall + 0.4f, 0.2f, kZ1 - kZ0 + 2 * kWall + 0.4f),
           colors::kConcreteDark);
  shell.Add(m::Box({kX1 - kX0 + 2 * kWall + 0.5f, 0.3f, 0.1f}, colors::kRustOrange),
            Vec3(cx, kGarageFloor + kHeight - 0.1f, kZ0 - kWall - 0.25f));
  // Door frame posts in weathered metal.
  for (float x : {kDoorGap0 - 0.1f, kDoorGap1 + 0.1f})
    shell.Add(m::Box({0.2f, kDoorHeight, 0.4f}, colors::kMetal), Vec3(x, kGarageFloor + kDoorHeight * 0.5f, kZ0 - 0.2f));
  // Ceiling lamps (drawn lit-white; the garage has no lights of its own).
  for (float z : {628.0f, 635.0f, 642.0f})
    shell.Add(m::Box({1.6f, 0.08f, 0.3f}, Color(1, 0.97f, 0.85f, 1)), Vec3(cx, kGarageFloor + kHeight - 0.06f, z));

  // Furniture. The low bench under (12.4, 4.9, 632.5) holds the water, the
  // shelf under (16.8, 5.55, 639.5) the fuel can; both are on the garage floor.
  // The bench leaves a 1.1 m walkway beside the parked car's left doors.
  art::props::Workbench(shell, Vec3(12.4f, kGarageFloor, 632.5f), Vec3(1.2f, 0.44f, 0.8f), 0);
  art::props::Shelf(shell, Vec3(16.8f, kGarageFloor, 639.5f), Vec3(1.6f, 1.08f, 0.6f), 3, 0);
  art::props::Workbench(shell, Vec3(9.0f, kGarageFloor, 638.0f), Vec3(1.0f, 0.9f, 3.0f), 0);
  art::props::Shelf(shell, Vec3(20.9f, kGarageFloor, 641.0f), Vec3(1.6f, 2.0f, 0.7f), 4, 90);
  art::props::Barrel(shell, Vec3(21.2f, kGarageFloor, 626.0f), colors::kRustRed);
  art::props::Barrel(shell, Vec3(20.5f, kGarageFloor, 625.3f), colors::kSignGreen);
  art::props::Tyre(shell, Vec3(9.0f, kGarageFloor, 626.0f));
  art::props::Tyre(shell, Vec3(9.0f, kGarageFloor + 0.24f, 626.0f));
  art::props::Crate(shell, Vec3(10.0f, kGarageFloor, 643.5f), 0.8f, 10);
  art::props::Crate(shell, Vec3(11.0f, kGarageFloor, 643.6f), 0.7f, -6);
  // Solid volumes for the furniture the player and cars bump into.
  auto solidVolume = [&](Vec3 c, Vec3 s) {
    auto* box = solid->AddComponent<wr::BoxCollider>();
    box->SetSize(s);
    box->SetCenter(c);
  };
  solidVolume({12.4f, kGarageFloor + 0.22f, 632.5f}, {1.2f, 0.44f, 0.8f});
  solidVolume({16.8f, kGarageFloor + 0.54f, 639.5f}, {1.6f, 1.08f, 0.6f});
  solidVolume({9.0f, kGarageFloor + 0.45f, 638.0f}, {1.0f, 0.9f, 3.0f});
  solidVolume({20.9f, kGarageFloor + 1.0f, 641.0f}, {0.7f, 2.0f, 1.6f});
  auto* r = solid->AddComponent<wr::MeshRenderer>();
  r->SetMesh(shell.Bake());
  r->SetMaterial(palette.vertexLit);

  wr::GameObject* left = GarageDoor(scene, garage, "polySurface36", kDoorGap0, 1, palette);
  wr::GameObject* right = GarageDoor(scene, garage, "polySurface37", kDoorGap1, -1, palette);
  auto* l = left->GetComponent<game::InterectableObjects>();
  auto* rr = right->GetComponent<game::InterectableObjects>();
  l->linkObject = rr;
  rr->linkObject = l;
  return garage;
}

}  // namespace content::world

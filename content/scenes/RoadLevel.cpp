// The living road: where loot lies and cars stand along the highway, the
// spawn manager that fills those places as the player comes by, and the
// volumes under the ground that catch whatever falls through.
#include "content/scenes/RoadLevel.h"

#include <cmath>
#include <memory>

#include "content/art/MeshBatch.h"
#include "content/art/Props.h"
#include "content/scenes/World.h"
#include "content/templates/Items.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/world/LootDrop.h"
#include "game/world/SpawnItemPoint.h"
#include "game/world/SpawnItemsManager.h"

namespace content::road {
namespace m = wr::meshes;
using art::MeshBatch;
using wr::Color;
using wr::Vec3;
namespace colors = art::colors;

namespace {

using world::kGround;
using world::kRoadZ;

// The layout repeats every wrap distance; places are generated for one
// period and copied over the whole built road.
constexpr float kPeriodStart = -1500;
constexpr float kLevelHalf = 2300;  // the road runs to +-2400; nobody reaches past +-1900
constexpr float kPropChunk = 400;   // metres of X merged into one prop mesh

// The garage yard north of the road keeps its own furniture.
bool InGarageYard(float x, float side) { return side > 0 && x > -35 && x < 65; }

uint32_t Lcg(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}
float Unit(uint32_t& s) { return static_cast<float>(Lcg(s) & 0xFFFF) / 65535.0f; }

std::vector<LootPlace> MakeLootPlaces() {
  std::vector<LootPlace> base;
  uint32_t seed = 20260917u;
  static const PlaceKind kCycle[] = {PlaceKind::Wreck, PlaceKind::Verge, PlaceKind::Shack, PlaceKind::Wreck,
                                     PlaceKind::RestStop, PlaceKind::Verge, PlaceKind::GasStation, PlaceKind::Shack};
  int k = 0;
  // Gaps of 100..250 m; the last gap closes the period within the same limits.
  for (float x = kPeriodStart + 60; x < kPeriodStart + 3000 - 100;) {
    float side = Unit(seed) < 0.5f ? -1.0f : 1.0f;
    if (InGarageYard(x, side)) side = -1;
    PlaceKind kind = kCycle[k++ % 8];
    float off = kind == PlaceKind::GasStation ? 24.0f : kind == PlaceKind::Verge ? 10.0f : 15.0f;
    base.push_back({kind, Vec3(x, kGround, kRoadZ + side * off), side});
    float gap = 110 + Unit(seed) * 130;
    if (x + gap > kPeriodStart + 3000 - 100 && x + gap < kPeriodStart + 3000 + 60) break;
    x += gap;
  }
  std::vector<LootPlace> all;
  for (int n = -1; n <= 1; ++n)
    for (LootPlace p : base) {
      p.centre.x += 3000.0f * static_cast<float>(n);
      if (std::abs(p.centre.x) <= kLevelHalf) all.push_back(p);
    }
  std::sort(all.begin(), all.end(), [](const LootPlace& a, const LootPlace& b) { return a.centre.x < b.centre.x; });
  return all;
}

std::vector<Vec3> MakeCarPlaces() {
  std::vector<Vec3> base;
  uint32_t seed = 771u;
  for (float x = kPeriodStart + 140; x < kPeriodStart + 3000 - 200; x += 300 + Unit(seed) * 250) {
    float side = Unit(seed) < 0.5f ? -1.0f : 1.0f;
    if (InGarageYard(x, side)) side = -1;
    // Lay-bys 11 m off the road's centre; the car drops on from 1 m up.
    base.emplace_back(x, kGround + 1.0f, kRoadZ + side * 11.0f);
  }
  std::vector<Vec3> all;
  for (int n = -1; n <= 1; ++n)
    for (Vec3 p : base) {
      p.x += 3000.0f * static_cast<float>(n);
      if (std::abs(p.x) <= kLevelHalf) all.push_back(p);
    }
  std::sort(all.begin(), all.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
  return all;
}

// Drop positions of a place, relative to its centre, in the frame where +Z
// points away from the road.
std::vector<Vec3> DropOffsets(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::Wreck: return {{-2.6f, 0, -1.6f}, {2.8f, 0, -1.2f}, {0.4f, 0, 2.2f}, {-3.4f, 0, 1.4f}};
    case PlaceKind::GasStation:
      return {{-4, 0, -3}, {0, 0, -3.5f}, {4, 0, -3}, {-6.5f, 0, 3.0f}, {-3.2f, 0, 4.2f}, {6, 0, 2}};
    case PlaceKind::RestStop: return {{-1.8f, 0, -1.3f}, {1.6f, 0, -1.4f}, {0, 0, 1.8f}, {3.2f, 0, 0.6f}, {-3.5f, 0, 0.4f}};
    case PlaceKind::Shack: return {{-1.4f, 0, -2.6f}, {1.3f, 0, -2.7f}, {0.0f, 0, 0.3f}, {2.9f, 0, 1.0f}};
    case PlaceKind::Verge: return {{-1.5f, 0, 0}, {0.8f, 0, 0.7f}, {2.2f, 0, -0.4f}};
  }
  return {};
}

// A solid box drawn into the batch with its collider on `solid`.
void Solid(MeshBatch& b, wr::GameObject& solid, const Vec3& centre, const Vec3& size, const Color& c, float yaw = 0) {
  b.Add(m::Box(size, c), centre, Vec3(0, yaw, 0));
  if (yaw != 0) return;  // tilted debris stays decoration only
  auto* box = solid.AddComponent<wr::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(centre);
}

// A burnt-out car husk: hull, cabin, wheel stubs.
void Wreck(MeshBatch& b, wr::GameObject& solid, const Vec3& c, float s, uint32_t seed) {
  const Color body = (seed & 1) ? colors::kRustRed : art::Shade(colors::kRustOrange, 0.8f);
  Solid(b, solid, c + Vec3(0, 0.55f, 0), Vec3(4.2f, 0.7f, 1.8f), body);
  b.Add(m::Box({2.2f, 0.6f, 1.6f}, art::Shade(body, 0.7f)), c + Vec3(-0.3f, 1.2f, 0), Vec3(0, 0, 4));
  b.Add(m::Box({2.0f, 0.45f, 1.65f}, colors::kGlass), c + Vec3(-0.3f, 1.15f, 0));
  for (float dx : {-1.4f, 1.4f})
    for (float dz : {-0.85f, 0.85f}) art::props::Tyre(b, c + Vec3(dx, 0, dz + (dz > 0 ? 0.1f : -0.1f)));
  art::props::Tyre(b, c + Vec3(2.8f, 0, s * -1.9f));
  art::props::Barrel(b, c + Vec3(-2.9f, 0, s * 0.8f), colors::kRustRed);
}

// A gas-station ruin: canopy on posts over two pumps, and a roofless kiosk.
void GasStation(MeshBatch& b, wr::GameObject& solid, const Vec3& c, float s) {
  b.Add(m::Box({16, 0.06f, 12}, colors::kConcreteDark), c + Vec3(0, 0.03f, 0));
  for (float dx : {-6.5f, 6.5f})
    for (float dz : {-2.0f, 2.0f}) Solid(b, solid, c + Vec3(dx, 2.4f, s * dz), Vec3(0.35f, 4.8f, 0.35f), colors::kMetal);
  b.Add(m::Box({14.5f, 0.5f, 6.0f}, colors::kConcrete), c + Vec3(0, 5.0f, 0));
  b.Add(m::Box({14.6f, 0.35f, 6.1f}, colors::kRustRed), c + Vec3(0, 4.7f, 0));
  for (float dx : {-2.5f, 2.5f}) {
    Solid(b, solid, c + Vec3(dx, 0.8f, 0), Vec3(0.7f, 1.6f, 0.5f), colors::kSignGreen);
    b.Add(m::Box({0.5f, 0.35f, 0.52f}, colors::kLaneWhite), c + Vec3(dx, 1.35f, 0));
  }
  const Vec3 kiosk = c + Vec3(-1, 0, s * 4.6f);
  Solid(b, solid, kiosk + Vec3(0, 1.4f, s * 1.6f), Vec3(5, 2.8f, 0.25f), colors::kConcrete);
  Solid(b, solid, kiosk + Vec3(-2.5f, 1.4f, 0), Vec3(0.25f, 2.8f, 3.2f), colors::kConcrete);
  Solid(b, solid, kiosk + Vec3(2.5f, 1.0f, 0), Vec3(0.25f, 2.0f, 3.2f), art::Shade(colors::kConcrete, 0.85f));
  // A tall sign the driver sees from far off.
  Solid(b, solid, c + Vec3(8.5f, 3.5f, s * -4.5f), Vec3(0.3f, 7, 0.3f), colors::kMetal);
  b.Add(m::Box({2.6f, 1.6f, 0.2f}, colors::kLaneYellow), c + Vec3(8.5f, 7.2f, s * -4.5f));
  art::props::Barrel(b, c + Vec3(6.8f, 0, s * 4.5f), colors::kRustOrange);
  art::props::Barrel(b, c + Vec3(7.5f, 0, s * 3.9f), colors::kRustRed);
}

// A rest stop: picnic table, benches, a bin and a shade roof.
void RestStop(MeshBatch& b, wr::GameObject& solid, const Vec3& c, float s) {
  b.Add(m::Box({9, 0.05f, 6}, colors::kShoulder), c + Vec3(0, 0.025f, 0));
  Solid(b, solid, c + Vec3(0, 0.75f, 0), Vec3(2.2f, 0.08f, 0.9f), colors::kWood);
  for (float dz : {-0.8f, 0.8f}) b.Add(m::Box({2.2f, 0.06f, 0.3f}, colors::kWood), c + Vec3(0, 0.45f, dz));
  for (float dx : {-0.9f, 0.9f}) b.Add(m::Box({0.1f, 0.75f, 0.8f}, colors::kDeadWood), c + Vec3(dx, 0.37f, 0));
  for (float dx : {-2.2f, 2.2f})
    for (float dz : {-1.8f, 1.8f}) b.Add(m::Box({0.15f, 2.6f, 0.15f}, colors::kMetal), c + Vec3(dx, 1.3f, dz));
  b.Add(m::Box({5.2f, 0.12f, 4.2f}, colors::kSignGreen), c + Vec3(0, 2.65f, 0), Vec3(0, 0, 3));
  art::props::Barrel(b, c + Vec3(3.4f, 0, s * -1.8f), colors::kSignGreen);
  art::props::Sign(b, c + Vec3(-4.0f, 0, s * -2.5f), s > 0);
}

// A plank shack with a lean-to roof and crates by the door.
void Shack(MeshBatch& b, wr::GameObject& solid, const Vec3& c, float s) {
  Solid(b, solid, c + Vec3(0, 1.25f, s * 1.8f), Vec3(4, 2.5f, 0.2f), colors::kWood);
  Solid(b, solid, c + Vec3(-2, 1.25f, s * 0.4f), Vec3(0.2f, 2.5f, 3.0f), art::Shade(colors::kWood, 0.85f));
  Solid(b, solid, c + Vec3(2, 1.25f, s * 0.4f), Vec3(0.2f, 2.5f, 3.0f), art::Shade(colors::kWood, 0.85f));
  b.Add(m::Box({4.6f, 0.1f, 3.6f}, colors::kRustOrange), c + Vec3(0, 2.6f, s * 0.4f), Vec3(s * 8, 0, 0));
  art::props::Crate(b, c + Vec3(-1.6f, 0, s * -2.2f), 0.7f, 12);
  art::props::Crate(b, c + Vec3(-2.2f, 0, s * -1.6f), 0.6f, -20);
  art::props::DeadTree(b, c + Vec3(3.6f, 0, s * 2.5f), 4.5f, static_cast<uint32_t>(c.x));
}

// Things dropped along the verge: a toppled barrel and crates by a post.
void Verge(MeshBatch& b, const Vec3& c, float s) {
  art::props::Barrel(b, c + Vec3(-0.4f, 0, s * 0.9f), colors::kRustOrange);
  art::props::Crate(b, c + Vec3(1.6f, 0, s * 1.2f), 0.8f, 25);
  art::props::Tyre(b, c + Vec3(-2.4f, 0, s * 0.6f));
  art::props::Post(b, c + Vec3(0, 0, s * -1.2f), s < 0);
}

void BuildPlace(MeshBatch& b, wr::GameObject& solid, const LootPlace& p, uint32_t seed) {
  switch (p.kind) {
    case PlaceKind::Wreck: Wreck(b, solid, p.centre, p.side, seed); break;
    case PlaceKind::GasStation: GasStation(b, solid, p.centre, p.side); break;
    case PlaceKind::RestStop: RestStop(b, solid, p.centre, p.side); break;
    case PlaceKind::Shack: Shack(b, solid, p.centre, p.side); break;
    case PlaceKind::Verge: Verge(b, p.centre, p.side); break;
  }
}

// A gravel lay-by under a car place.
void LayBy(MeshBatch& b, const Vec3& at) {
  b.Add(m::Box({7, 0.04f, 6}, art::Shade(colors::kShoulder, 1.08f)), Vec3(at.x, kGround + 0.02f, at.z));
  art::props::Post(b, Vec3(at.x - 3.6f, kGround, at.z), at.z < kRoadZ);
  art::props::Post(b, Vec3(at.x + 3.6f, kGround, at.z), at.z < kRoadZ);
}

const char* KindName(PlaceKind k) {
  switch (k) {
    case PlaceKind::Wreck: return "Wreck";
    case PlaceKind::GasStation: return "GasStation";
    case PlaceKind::RestStop: return "RestStop";
    case PlaceKind::Shack: return "Shack";
    case PlaceKind::Verge: return "Verge";
  }
  return "Place";
}

wr::GameObject* ItemTemplate(const std::string& name) {
  wr::GameObject* t = wr::Engine::Current().GetResources().LoadTemplate(ItemPath(name));
  if (!t) wr::Log::Warning("Road: item template missing: " + name);
  return t;
}

// The cache by the garage: one water for sure, and a chance of food, fuel or a wheel.
std::shared_ptr<game::LootDrop> RoadsideLoot() {
  wr::Resources& res = wr::Engine::Current().GetResources();
  if (auto loot = res.Load<game::LootDrop>(kRoadsideLoot)) return loot;
  auto loot = std::make_shared<game::LootDrop>();
  loot->GuaranteedLootTable = {{0, ItemTemplate("EatWater"), 1, 2}};
  loot->OneItemFromList = {{40, ItemTemplate("cookie"), 1, 2}, {25, ItemTemplate("fuel5"), 1, 1},
                           {15, ItemTemplate("tomato"), 1, 3}, {8, ItemTemplate("0_disk"), 1, 1}};
  loot->WeightToNoDrop = 100;
  res.Add(kRoadsideLoot, loot);
  return loot;
}

}  // namespace

const std::vector<ItemWeight>& ItemWeights() {
  // Food and water turn up everywhere; good engines and wheels are rare.
  // The weights sum to 500, a multiple of 20, so that the loot draw's bounds
  // (1.4 and 1.15 of the sum) are whole numbers.
  static const std::vector<ItemWeight> w = {
      {"EatWater", 100, 24, ItemWeight::Eat}, {"cookie", 80, 14, ItemWeight::Eat},
      {"hlopia", 60, 12, ItemWeight::Eat},    {"tomato", 60, 12, ItemWeight::Eat},
      {"pineapple", 40, 8, ItemWeight::Eat},  {"engine_1", 22, 5, ItemWeight::Engines},
      {"engine_2", 12, 3, ItemWeight::Engines}, {"engine_3", 5, 2, ItemWeight::Engines},
      {"engine_4", 2, 1, ItemWeight::Engines},  {"fuel5", 43, 8, ItemWeight::Engines},
      {"fuel10", 22, 5, ItemWeight::Engines},   {"0_disk", 30, 8, ItemWeight::Wheels},
      {"1_disk", 16, 5, ItemWeight::Wheels},    {"2_disk", 6, 3, ItemWeight::Wheels},
      {"3_disk", 2, 2, ItemWeight::Wheels}};
  return w;
}

const std::vector<CarWeight>& CarWeights() {
  static const std::vector<CarWeight> w = {{"1_j_car", 20}, {"2_k_car", 30}, {"3_mc2_car 1", 25},
                                           {"4_HotRod", 12}, {"5_mc_car", 20}, {"6_Pickup", 15},
                                           {"7_Gaz", 8},     {"Volga", 12},    {"Ikarus260", 5}};
  return w;
}

const std::vector<LootPlace>& LootPlaces() {
  static const std::vector<LootPlace> places = MakeLootPlaces();
  return places;
}

const std::vector<Vec3>& CarPlaces() {
  static const std::vector<Vec3> places = MakeCarPlaces();
  return places;
}

game::SpawnItemsManager* BuildRoadLevel(wr::Scene& scene, const art::Palette& palette, const Vec3& carStart,
                                        const Vec3& carStartEuler) {
  wr::Engine& engine = wr::Engine::Current();
  wr::Layers& layers = engine.GetLayers();
  const int scanLayer = layers.Define(kScanLayer);
  // The group volumes are only ever found by the scan: they touch nothing.
  if (scanLayer >= 0)
    for (int l = 0; l < 32; ++l) layers.SetLayersCollide(scanLayer, l, false);

  wr::GameObject* managerObj = scene.CreateObject("SpawnItemsManager");
  auto* manager = managerObj->AddComponent<game::SpawnItemsManager>();
  manager->radius = 150;
  manager->findItemLayer = scanLayer >= 0 ? 1u << scanLayer : 0;
  manager->firstNameCar = "1_j_car";

  for (const ItemWeight& w : ItemWeights()) {
    game::SpawnItemsPrefab e;
    e.prefab = ItemTemplate(w.name);
    e.chanse = static_cast<uint8_t>(w.chanse);
    e.pool = static_cast<uint8_t>(w.pool);
    auto& group = w.group == ItemWeight::Eat       ? manager->itemToSpawnEat
                  : w.group == ItemWeight::Engines ? manager->itemToSpawnEngines
                                                   : manager->itemToSpawnWheels;
    group.push_back(e);
  }
  // The main list is the groups in a fixed order; its index is the saved kind.
  manager->ConnectAllItems();

  for (const CarWeight& c : CarWeights()) manager->CarsToSpawn.push_back({c.name, static_cast<uint8_t>(c.chanse), {}});

  wr::GameObject* first = managerObj->CreateChild("spawnFirst");
  first->transform().SetPositionAndRotation(carStart, wr::QuatFromEuler(carStartEuler));
  manager->spawnFirst = first;

  // Props, merged per stretch of road so the whole road costs a dozen draw calls.
  wr::GameObject* propsRoot = scene.CreateObject("RoadsidePlaces");
  std::vector<MeshBatch> batches(static_cast<size_t>(2 * kLevelHalf / kPropChunk) + 2);
  std::vector<wr::GameObject*> solids(batches.size(), nullptr);
  auto chunkOf = [&](float x) {
    size_t i = static_cast<size_t>(std::max(0.0f, (x + kLevelHalf) / kPropChunk));
    return std::min(i, batches.size() - 1);
  };
  for (size_t i = 0; i < batches.size(); ++i)
    solids[i] = propsRoot->CreateChild("Places_" + std::to_string(static_cast<int>(-kLevelHalf + i * kPropChunk)));

  wr::GameObject* groupsRoot = scene.CreateObject("LootGroups");
  uint32_t index = 0;
  for (const LootPlace& p : LootPlaces()) {
    size_t ci = chunkOf(p.centre.x);
    BuildPlace(batches[ci], *solids[ci], p, index);
    wr::GameObject* g = groupsRoot->CreateChild(std::string(KindName(p.kind)) + "_" + std::to_string(index++));
    g->transform().SetPosition(p.centre);
    g->SetLayer(scanLayer >= 0 ? scanLayer : 0);
    auto* volume = g->AddComponent<wr::SphereCollider>();
    volume->SetRadius(6);
    volume->SetTrigger(true);
    auto* group = g->AddComponent<game::SpawnItemPoint>();
    int d = 0;
    for (Vec3 off : DropOffsets(p.kind)) {
      off.z *= p.side;  // the offsets' +Z points away from the road
      wr::GameObject* drop = g->CreateChild("Drop_" + std::to_string(d++));
      drop->transform().SetLocalPosition(off + Vec3(0, 0.45f, 0));
      drop->AddComponent<game::RandomDrop>();
    }
    group->CallMyMethod();
    manager->spawnItemsPoint.push_back(group);
  }

  for (const Vec3& at : CarPlaces()) {
    LayBy(batches[chunkOf(at.x)], at);
    wr::GameObject* marker = managerObj->CreateChild("CarSpawnPoint");
    marker->transform().SetPosition(at);
    marker->AddComponent<game::CarSpawnPoint>();
    manager->spawnPoints.push_back({marker, false});
  }

  // The roadside cache by the garage drive: press E beside it (keyboard).
  const Vec3 cache(40.0f, kGround, 612.0f);
  {
    size_t ci = chunkOf(cache.x);
    art::props::Crate(batches[ci], cache, 1.0f, 0);
    batches[ci].Add(m::Box({0.12f, 2.4f, 0.12f}, colors::kLaneYellow), cache + Vec3(-0.9f, 1.2f, -0.6f));
    batches[ci].Add(m::Box({0.7f, 0.45f, 0.05f}, colors::kRustRed), cache + Vec3(-0.9f, 2.2f, -0.6f));
    wr::GameObject* spawnerObj = scene.CreateObject("Spawner");
    spawnerObj->transform().SetPosition(cache + Vec3(0, 1.3f, -1.2f));
    auto* spawner = spawnerObj->AddComponent<game::Spawner>();
    spawner->Loot = RoadsideLoot();
    spawner->RandomDropCount = 1;
    spawner->DropRange = 0.5f;
  }

  for (size_t i = 0; i < batches.size(); ++i) {
    if (batches[i].Empty()) continue;
    auto* r = solids[i]->AddComponent<wr::MeshRenderer>();
    r->SetMesh(batches[i].Bake());
    r->SetMaterial(palette.vertexLit);
  }

  // Under the whole plain: whatever falls through the ground comes back up.
  wr::GameObject* rescueRoot = scene.CreateObject("UnderTerrain");
  for (float x = -2600; x < 2600; x += 800) {
    wr::GameObject* v = rescueRoot->CreateChild("UnderTerrainTrigger");
    v->transform().SetPosition(Vec3(x + 400, kGround - 8, 600));
    auto* box = v->AddComponent<wr::BoxCollider>();
    box->SetSize(Vec3(800, 8, 800));
    box->SetTrigger(true);
    v->AddComponent<game::UnderTerrainTrigger>();
  }
  return manager;
}

}  // namespace content::road

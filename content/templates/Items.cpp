/*
 * Builds the loose items: engines, wheels, fuel cans and food. Four static tables hold the
 * numbers, and RegisterItemTemplates ties each table row to a builder that fills an empty object
 * with that item's components. SpawnItem then loads a template by path and places a copy in the
 * scene, so registration has to come first. Each builder calls MakeGrabbable for the mesh, body
 * and collider; car parts and fuel cans then go through MakePart, which relies on the rigidbody
 * already being there.
 */
#include "content/templates/Items.h"

#include "content/art/Palette.h"
#include "content/art/PartMeshes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/WorldText.h"
#include "game/core/EatItem.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/FuelTankItem.h"

namespace content {
namespace parts = art::parts;
using wr::Color;
using wr::Vec3;

namespace {

// Body, collider and grab component every item shares. The mesh sits on the
// item's own object so that the outline and the can's label pivot find it.
template <class ColliderT>
ColliderT* MakeGrabbable(wr::GameObject& root, wr::Mesh mesh, float mass) {
  auto* r = root.AddComponent<wr::MeshRenderer>();
  r->SetMesh(std::move(mesh));
  // One white material serves every item; colours such as a wheel's rim or the can's red go into
  // the mesh builders instead.
  r->SetMaterial(art::Lit(Color::White()));
  auto* body = root.AddComponent<wr::Rigidbody>();
  body->SetMass(mass);
  body->SetInterpolation(wr::RigidbodyInterpolation::Interpolate);
  auto* collider = root.AddComponent<ColliderT>();
  root.AddComponent<game::DraggableRigidbody>();
  return collider;
}

// Call after MakeGrabbable: the rigidbody is looked up on the root, and the collider is the one
// the caller got back.
game::CarDetail* MakePart(wr::GameObject& root, game::DetailType type, wr::Collider* collider) {
  auto* detail = root.AddComponent<game::CarDetail>();
  detail->detailType = type;
  detail->detailCollider = collider;
  detail->detailRB = root.GetComponent<wr::Rigidbody>();
  return detail;
}

void BuildEngine(wr::GameObject& root, const EngineItemDesc& e) {
  auto* box = MakeGrabbable<wr::BoxCollider>(root, parts::Engine(e.level), e.mass);
  box->SetSize(parts::kEngineSize);
  auto* detail = MakePart(root, game::DetailType::Engine, box);
  detail->torque = e.torque;
  detail->FuelRashod = e.consumption;
}

void BuildWheel(wr::GameObject& root, const WheelItemDesc& w) {
  // Mass grows by 2 a level: 14 for level 0, 20 for level 3. The collider gets WheelHull, a
  // separate mesh from the drawn one, so both must be given the same radius and width to stay in
  // step.
  auto* hull = MakeGrabbable<wr::MeshCollider>(root, parts::Wheel(w.radius, w.width, w.rim), 14 + 2.0f * w.level);
  hull->SetMesh(parts::WheelHull(w.radius, w.width));
  hull->SetConvex(true);
  game::CarDetail* part = MakePart(root, game::DetailType::Wheel, hull);
  part->wheelRadius = w.radius;
  part->wheelGrip = w.grip;
}

void BuildFuelCan(wr::GameObject& root, const FuelCanDesc& c) {
  // Mass is 1.5 plus 0.8 a litre, so 5.5 for fuel5 and 9.5 for fuel10, worked out from the full
  // capacity.
  auto* box = MakeGrabbable<wr::BoxCollider>(root, parts::FuelCan(c.size, art::colors::kRustRed), 1.5f + c.litres * 0.8f);
  box->SetSize(c.size);
  MakePart(root, game::DetailType::Fuel, box);
  // The volume label on the +X flank, facing out; the can mirrors it onto
  // the other flank when it wakes.
  wr::GameObject* labelObj = root.CreateChild("Volume");
  // Half the can's width plus a gap of 0.006 keeps the text clear of the surface: x is 0.076 for
  // fuel5 and 0.091 for fuel10.
  labelObj->transform().SetLocalPositionAndRotation(Vec3(c.size.x * 0.5f + 0.006f, 0.02f, 0),
                                                    wr::QuatFromEuler({0, -90, 0}));
  auto* label = labelObj->AddComponent<wr::WorldText>();
  label->characterSize = c.size.y * 0.22f;
  label->fontSize = 40;
  label->color = Color(0.95f, 0.92f, 0.8f, 1);
  auto* can = root.AddComponent<game::FuelTankItem>();
  can->maxVolume = c.litres;
  can->currentVolume = c.litres;
  can->currentVolumeText = label;
}

// The name picks the mesh and collider, and the last branch takes every name not listed, which is
// how EatWater becomes a bottle. A new food needs its own branch here as well as a row in
// FoodItems, or it too will look like water.
void BuildFood(wr::GameObject& root, const FoodItemDesc& f) {
  root.SetTag("Eat");
  if (f.name == "cookie") {
    auto* box = MakeGrabbable<wr::BoxCollider>(root, parts::CookiePack(), 0.2f);
    box->SetSize({0.2f, 0.05f, 0.12f});
  } else if (f.name == "hlopia") {
    auto* box = MakeGrabbable<wr::BoxCollider>(root, parts::CerealBox(), 0.4f);
    box->SetSize({0.2f, 0.28f, 0.07f});
  } else if (f.name == "pineapple") {
    auto* cap = MakeGrabbable<wr::CapsuleCollider>(root, parts::Pineapple(), 1.0f);
    cap->SetRadius(0.08f);
    cap->SetHeight(0.24f);
  } else if (f.name == "tomato") {
    auto* ball = MakeGrabbable<wr::SphereCollider>(root, parts::Tomato(), 0.15f);
    ball->SetRadius(0.045f);
  } else {
    auto* cap = MakeGrabbable<wr::CapsuleCollider>(root, parts::WaterBottle(), 0.6f);
    cap->SetRadius(0.045f);
    cap->SetHeight(0.32f);
    cap->SetCenter({0, 0.03f, 0});
  }
  auto* eat = root.AddComponent<game::EatItem>();
  eat->Eat = f.eat;
  eat->Water = f.water;
}

}  // namespace

std::string ItemPath(const std::string& name) { return kItemFolder + name; }

// Columns follow EngineItemDesc: name, level, torque, consumption, mass. The static is filled on
// the first call and the returned reference stays valid afterwards, as in the other three tables.
const std::vector<EngineItemDesc>& EngineItems() {
  static const std::vector<EngineItemDesc> engines = {
      {"engine_1", 1, 160, 10, 120}, {"engine_2", 2, 230, 12, 135},
      {"engine_3", 3, 310, 15, 150}, {"engine_4", 4, 420, 19, 170}};
  return engines;
}

const std::vector<WheelItemDesc>& WheelItems() {
  static const std::vector<WheelItemDesc> wheels = {
      {"0_disk", 0, 0.31f, 0.19f, art::colors::kMetal, 1.6f},
      {"1_disk", 1, 0.32f, 0.2f, Color(0.7f, 0.7f, 0.72f, 1), 1.7f},
      {"2_disk", 2, 0.34f, 0.22f, Color(0.3f, 0.3f, 0.32f, 1), 1.8f},
      {"3_disk", 3, 0.36f, 0.24f, Color(0.8f, 0.66f, 0.25f, 1), 1.95f}};
  return wheels;
}

const std::vector<FuelCanDesc>& FuelCans() {
  static const std::vector<FuelCanDesc> cans = {{"fuel5", 5, {0.14f, 0.3f, 0.24f}},
                                                {"fuel10", 10, {0.17f, 0.4f, 0.32f}}};
  return cans;
}

const std::vector<FoodItemDesc>& FoodItems() {
  static const std::vector<FoodItemDesc> food = {
      {"cookie", 15, 0}, {"hlopia", 25, 0}, {"pineapple", 12, 10}, {"tomato", 8, 6}, {"EatWater", 0, 35}};
  return food;
}

// Bare names without the folder prefix, the form SpawnItem expects.
std::vector<std::string> AllItemNames() {
  std::vector<std::string> names;
  for (const auto& e : EngineItems()) names.push_back(e.name);
  for (const auto& w : WheelItems()) names.push_back(w.name);
  for (const auto& c : FuelCans()) names.push_back(c.name);
  for (const auto& f : FoodItems()) names.push_back(f.name);
  return names;
}

// Each lambda captures its table row by value, so a builder owns its data and needs nothing from
// the loop that made it.
void RegisterItemTemplates(wr::Engine& engine) {
  wr::Resources& res = engine.GetResources();
  for (const auto& e : EngineItems()) res.RegisterTemplate(ItemPath(e.name), [e](wr::GameObject& r) { BuildEngine(r, e); });
  for (const auto& w : WheelItems()) res.RegisterTemplate(ItemPath(w.name), [w](wr::GameObject& r) { BuildWheel(r, w); });
  for (const auto& c : FuelCans()) res.RegisterTemplate(ItemPath(c.name), [c](wr::GameObject& r) { BuildFuelCan(r, c); });
  for (const auto& f : FoodItems()) res.RegisterTemplate(ItemPath(f.name), [f](wr::GameObject& r) { BuildFood(r, f); });
}

wr::GameObject* SpawnItem(const std::string& name, const Vec3& position, const Vec3& euler,
                          const std::string& objectName) {
  wr::Engine& engine = wr::Engine::Current();
  wr::GameObject* tmpl = engine.GetResources().LoadTemplate(ItemPath(name));
  if (!tmpl) return nullptr;
  wr::GameObject* item = engine.Instantiate(tmpl, position, wr::QuatFromEuler(euler));
  // An empty objectName falls back to the template name: asking for "tomato" loads Items/tomato
  // and names the copy tomato.
  if (item) item->SetName(objectName.empty() ? name : objectName);
  return item;
}

}  // namespace content

#include "content/templates/CarTemplateBuilder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "content/art/MeshBatch.h"
#include "content/art/Palette.h"
#include "content/templates/SaveCarParam.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"
#include "game/core/MultiSeat.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/DraggableRigidbody.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleEngineSound.h"
#include "packages/vehicle/WheelVisual.h"

namespace content {
namespace m = wr::meshes;
using art::MeshBatch;
using wr::Color;
using wr::Vec2;
using wr::Vec3;

namespace {

constexpr float kArchClearance = 0.06f;  // metres between tyre and arch
constexpr int kArchSteps = 8;

// The closed side outline: the authored upper outline (front bottom, over
// the top, to the rear bottom) followed by the bottom edge from the rear to
// the front with a half-round arch over every axle.
std::vector<Vec2> SideOutline(const CarDescription& d) {
  std::vector<Vec2> outline = d.bodyProfile;
  if (outline.size() < 3) return outline;
  float bottom = outline.front().y;
  std::vector<float> axles;
  for (const auto& w : d.wheels)
    if (std::none_of(axles.begin(), axles.end(), [&](float z) { return std::abs(z - w.mount.z) < 0.05f; }))
      axles.push_back(w.mount.z);
  std::sort(axles.begin(), axles.end());  // rear (low z) first, as the bottom edge runs rear to front
  float r = d.wheelRadius + kArchClearance;
  float cy = d.wheelRadius;
  float zFront = outline.front().x, zRear = outline.back().x;
  for (float z : axles) {
    // An axle outside the profile (a pickup's rear axle under its bed) cuts nothing.
    if (z - r < zRear || z + r > zFront) continue;
    // Only the part of the arch above the bottom edge is cut.
    float half = std::sqrt(std::max(0.0f, r * r - (bottom - cy) * (bottom - cy)));
    float a0 = std::atan2(bottom - cy, -half);  // rear foot of the arch
    float a1 = std::atan2(bottom - cy, half);   // front foot
    if (a0 < 0) a0 += 2 * 3.14159265f;
    for (int i = 0; i <= kArchSteps; ++i) {
      float a = a0 + (a1 - a0) * i / kArchSteps;  // sweeps over the top, rear to front
      outline.emplace_back(z + r * std::cos(a), cy + r * std::sin(a));
    }
  }
  return outline;
}

// Profile (z, y) extruded across the car: the extrusion's x becomes car z.
wr::Mat4 SideToCar(float xOffset = 0) { return art::Pose(Vec3(xOffset, 0, 0), Vec3(0, -90, 0)); }

bool IsSideDoor(game::DoorType t) {
  return t == game::DoorType::FL_Door || t == game::DoorType::FR_Door || t == game::DoorType::RL_Door ||
         t == game::DoorType::RR_Door;
}

wr::GameObject* MeshChild(wr::GameObject& parent, const std::string& name, wr::Mesh mesh,
                          std::shared_ptr<wr::Material> material) {
  wr::GameObject* o = parent.CreateChild(name);
  auto* r = o->AddComponent<wr::MeshRenderer>();
  r->SetMesh(std::move(mesh));
  r->SetMaterial(std::move(material));
  return o;
}

wr::BoxCollider* AddBox(wr::GameObject& o, const Vec3& size, const Vec3& centre, bool trigger) {
  auto* box = o.AddComponent<wr::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(centre);
  box->SetTrigger(trigger);
  return box;
}

// Panels are sheet metal a few centimetres thick; as loose bodies they
// collide as slabs at least this thick, so a dropped hood lands on the
// ground instead of slipping into it edge first.
constexpr float kMinPanelThickness = 0.1f;  // metres

// A convex hull of a box: the panel's own collider once it is off the car.
// No side thinner than kMinPanelThickness; the extra is added evenly on both faces.
std::shared_ptr<wr::CollisionMesh> BoxHull(const Vec3& size, const Vec3& centre) {
  auto hull = std::make_shared<wr::CollisionMesh>();
  Vec3 h = glm::max(glm::abs(size), Vec3(kMinPanelThickness)) * 0.5f;
  for (int i = 0; i < 8; ++i)
    hull->vertices.push_back(centre + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Twelve triangles, outward winding irrelevant for a convex hull.
  const uint32_t faces[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                            2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  hull->indices.assign(std::begin(faces), std::end(faces));
  return hull;
}

// A part mounting point: an InterectableObjects that accepts parts of one
// kind through its trigger volume.
game::InterectableObjects* PartPoint(wr::GameObject& o, game::DetailType kind) {
  auto* io = o.AddComponent<game::InterectableObjects>();
  io->thisInteractibe = game::TypeInteract::onlyAction;
  io->modifacation = true;
  io->typeDetailMontage = static_cast<int32_t>(kind);
  io->findObj = false;
  return io;
}

float TopOf(const std::vector<Vec2>& profile, float fallback) {
  float top = fallback;
  for (const Vec2& p : profile) top = std::max(top, p.y);
  return top;
}

void BuildBody(wr::GameObject& root, const CarDescription& d, const std::shared_ptr<wr::Material>& paint,
               const std::shared_ptr<wr::Material>& glass) {
  MeshBatch body;
  body.Add(m::Extrude(SideOutline(d), d.bodyWidth, d.bodyColor), SideToCar());
  float zFront = d.bodyProfile.empty() ? 2 : d.bodyProfile.front().x;
  float zRear = d.bodyProfile.empty() ? -2 : d.bodyProfile.back().x;
  float bottom = d.bodyProfile.empty() ? 0.2f : d.bodyProfile.front().y;
  float halfW = d.bodyWidth * 0.5f;
  // Bumpers and lamps; the rear ones sit at the rearmost drawn shape so a
  // pickup's bed carries them.
  float zTail = zRear;
  for (const CarExtraDesc& e : d.extras) zTail = std::min(zTail, e.centre.z - e.size.z * 0.5f);
  float bumperY = bottom + 0.1f;
  body.Add(m::Box({d.bodyWidth + 0.06f, 0.12f, 0.14f}, d.trimColor), Vec3(0, bumperY, zFront + 0.04f));
  body.Add(m::Box({d.bodyWidth + 0.06f, 0.12f, 0.14f}, d.trimColor), Vec3(0, bumperY, zTail - 0.04f));
  for (float x : {-halfW + 0.22f, halfW - 0.22f}) {
    body.Add(m::Cylinder(0.09f, 0.05f, 10, m::Axis::Z, Color(1.0f, 0.95f, 0.8f, 1)),
             Vec3(x, bumperY + 0.26f, zFront + 0.05f));
    body.Add(m::Box({0.26f, 0.1f, 0.04f}, Color(0.75f, 0.08f, 0.06f, 1)), Vec3(x, bumperY + 0.28f, zTail - 0.03f));
  }
  // Filler cap on the neck's side of the body.
  body.Add(m::Cylinder(0.06f, 0.04f, 10, m::Axis::X, d.trimColor), d.fuelNeckPosition);
  for (const CarExtraDesc& e : d.extras) body.Add(m::Box(e.size, e.color), e.centre, e.euler);

  float roofFront = -2, roofRear = 2, roofY = TopOf(d.glassProfile, 0);
  for (const Vec2& p : d.glassProfile)
    if (p.y > roofY - 0.01f) {
      roofFront = std::max(roofFront, p.x);
      roofRear = std::min(roofRear, p.x);
    }
  if (!d.glassProfile.empty() && d.roofPanel)
    body.Add(m::Box({d.bodyWidth - 0.16f, 0.06f, roofFront - roofRear + 0.06f}, d.bodyColor),
             Vec3(0, roofY + 0.02f, (roofFront + roofRear) * 0.5f));
  MeshChild(root, "Body", body.Bake(), paint);
  if (!d.glassProfile.empty()) {
    MeshBatch windows;
    windows.Add(m::Extrude(d.glassProfile, d.bodyWidth - 0.18f), SideToCar());
    MeshChild(root, "Glass", windows.Bake(), glass);
  }

  // Two boxes stand in for the shell in physics: the lower body and the
  // cabin; a pickup's bed or a truck's cargo box adds its own boxes.
  wr::GameObject* shape = root.CreateChild("BodyCollider");
  float belt = TopOf(d.bodyProfile, bottom);
  // The lower body stops short of the engine bay and only floors it there, so
  // that the aim reaches a mounted engine (and the engine slot's trigger is
  // not buried in the shell).
  const float bayHalf = 0.38f;
  float bayRear = std::max(zRear, d.enginePosition.z - bayHalf);
  float bayFront = std::min(zFront, d.enginePosition.z + bayHalf);
  // A bay close to an end (the bus's rear engine) stays open to that end.
  if (bayRear - zRear < 0.3f) bayRear = zRear;
  if (zFront - bayFront < 0.3f) bayFront = zFront;
  float bayFloor = std::clamp(d.enginePosition.y - 0.27f, bottom, belt);
  auto lowerBox = [&](float z0, float z1, float top) {
    if (z1 - z0 > 0.02f && top - bottom > 0.02f)
      AddBox(*shape, {d.bodyWidth, top - bottom, z1 - z0}, {0, (top + bottom) * 0.5f, (z0 + z1) * 0.5f}, false);
  };
  if (bayFront > bayRear) {
    lowerBox(zRear, bayRear, belt);
    lowerBox(bayRear, bayFront, bayFloor);
    lowerBox(bayFront, zFront, belt);
  } else {
    lowerBox(zRear, zFront, belt);
  }
  if (!d.glassProfile.empty() && roofY > belt) {
    float glassBottom = belt;
    for (const Vec2& p : d.glassProfile) glassBottom = std::min(glassBottom, p.y);
    AddBox(*shape, {d.bodyWidth - 0.2f, roofY - glassBottom, roofFront - roofRear + 0.4f},
           {0, (roofY + glassBottom) * 0.5f, (roofFront + roofRear) * 0.5f}, false);
  }
  for (const CarExtraDesc& e : d.extras)
    if (e.solid) AddBox(*shape, e.size, e.centre, false);
}

// Each wheel position: the wheel collider on "Wheels/<name>" and, under it,
// the mounting point "Mount" that the wheel visual keeps on the simulated
// wheel pose, so a mounted wheel part turns and bounces with it. The point
// has no children until a wheel is mounted (its start-up then shrinks the
// collider to 0.01 m: the empty hub does not touch the ground).
// The weight one wheel carries at rest (N): the body's mass sits at its
// origin, so each axle carries the share set by the other axle's distance.
float WheelLoad(const CarDescription& d, const CarWheelDesc& w) {
  float front = -1e9f, rear = 1e9f;
  for (const auto& o : d.wheels) {
    front = std::max(front, o.mount.z);
    rear = std::min(rear, o.mount.z);
  }
  int onAxle = 0;
  for (const auto& o : d.wheels) onAxle += std::abs(o.mount.z - w.mount.z) < 0.05f ? 1 : 0;
  float base = front - rear;
  float share = base > 0.1f ? (w.mount.z > 0.5f * (front + rear) ? -rear : front) / base : 0.5f;
  return d.mass * 9.81f * std::clamp(share, 0.0f, 1.0f) / static_cast<float>(std::max(onAxle, 1));
}

void BuildWheelPoints(wr::GameObject& root, const CarDescription& d) {
  wr::GameObject* wheels = root.CreateChild(car_parts::kWheels);
  const CarTuning& t = d.tuning;
  for (const auto& w : d.wheels) {
    wr::GameObject* wheelObj = wheels->CreateChild(w.name);
    wheelObj->transform().SetLocalPosition(w.mount);
    auto* collider = wheelObj->AddComponent<wr::WheelCollider>();
    collider->radius = d.wheelRadius;
    collider->suspensionDistance = d.suspensionDistance;
    float load = WheelLoad(d, w);
    collider->spring = load / std::max(t.sag * d.suspensionDistance, 0.01f);
    collider->damper = 2.0f * t.dampingRatio * std::sqrt(collider->spring * load / 9.81f);
    wr::GameObject* point = wheelObj->CreateChild(car_parts::kWheelPoint);
    point->transform().SetLocalPosition({0, d.wheelRadius - w.mount.y, 0});
    point->AddComponent<wr::VehicleWheelVisual>()->SetWheel(collider);
    auto* trigger = point->AddComponent<wr::SphereCollider>();
    trigger->SetRadius(d.wheelRadius + 0.05f);
    trigger->SetTrigger(true);
    PartPoint(*point, game::DetailType::Wheel)->wheel = collider;
  }
}

void BuildEnginePoint(wr::GameObject& root, const CarDescription& d) {
  wr::GameObject* point = root.CreateChild(car_parts::kEnginePoint);
  point->transform().SetLocalPosition(d.enginePosition);
  AddBox(*point, {0.62f, 0.5f, 0.66f}, Vec3(0), true);
  PartPoint(*point, game::DetailType::Engine);
}

void BuildFuelNeck(wr::GameObject& root, const CarDescription& d) {
  wr::GameObject* neck = root.CreateChild(car_parts::kFuelNeck);
  neck->transform().SetLocalPosition(d.fuelNeckPosition);
  AddBox(*neck, {0.4f, 0.4f, 0.4f}, Vec3(0), true);
  PartPoint(*neck, game::DetailType::Fuel);
}

// One panel: the mounting point (the hinge, solid while the panel is on) and
// the panel itself as a kinematic, collider-less child at zero local pose
// that becomes a free grabbable body when taken off.
game::InterectableObjects* BuildCover(wr::GameObject& root, const CarDescription& d, const CarCoverDesc& c,
                                      const std::shared_ptr<wr::Material>& paint) {
  wr::GameObject* point = root.CreateChild(c.name);
  point->SetTag("Interact");
  point->transform().SetLocalPosition(c.hinge);
  auto* solid = AddBox(*point, c.panelSize, c.panelOffset, false);

  MeshBatch mesh;
  mesh.Add(m::Box(c.panelSize, art::Shade(d.bodyColor, 0.96f)), c.panelOffset);
  if (IsSideDoor(c.type)) {
    // Door handle on the outer face, near the free edge of the door.
    float out = c.hinge.x < 0 ? -1.0f : 1.0f;
    Vec3 handle = c.panelOffset + Vec3(out * (c.panelSize.x * 0.5f + 0.015f), c.panelSize.y * 0.25f,
                                       c.panelOffset.z * 0.7f);
    mesh.Add(m::Box({0.03f, 0.04f, 0.16f}, d.trimColor), handle);
  }
  wr::GameObject* panel = MeshChild(*point, c.name + car_parts::kPanelSuffix, mesh.Bake(), paint);
  auto* body = panel->AddComponent<wr::Rigidbody>();
  body->SetMass(c.mass);
  body->SetKinematic(true);
  auto* hull = panel->AddComponent<wr::MeshCollider>();
  hull->SetMesh(BoxHull(c.panelSize, c.panelOffset));
  hull->SetConvex(true);
  hull->SetEnabled(false);
  auto* drag = panel->AddComponent<game::DraggableRigidbody>();

  auto* io = point->AddComponent<game::InterectableObjects>();
  io->thisInteractibe = game::TypeInteract::rotateAnimation;
  io->doorType = c.type;
  io->axisRotation = c.axis;
  io->doorOpenAngle = c.openAngle;
  io->thisCollider = solid;
  io->interactCollider = hull;
  io->interactRB = body;
  io->dragObj = drag;

  if (IsSideDoor(c.type) && c.seatEntry) {
    // The way in: behind the closed door the aim ray meets the door, once
    // it is open it meets this trigger in the opening, which seats the player.
    wr::GameObject* entry = root.CreateChild("SeatEntry_" + c.name);
    entry->SetTag("Interact");
    float inward = c.hinge.x < 0 ? 1.0f : -1.0f;
    entry->transform().SetLocalPosition(c.hinge + c.panelOffset + Vec3(inward * 0.3f, 0.25f, 0));
    AddBox(*entry, {0.45f, 0.8f, std::abs(c.panelSize.z) * 0.85f}, Vec3(0), true);
    auto* seat = entry->AddComponent<game::InterectableObjects>();
    seat->thisInteractibe = game::TypeInteract::seatCar;
    seat->doorType = c.type;
  }
  return io;
}

// Pairs panels that name each other. The Secondary rides on the Main panel
// at the hinge offset between the two, so the pair keeps its closed shape
// when it comes off as one piece.
void LinkCovers(const CarDescription& d, const std::vector<game::InterectableObjects*>& points) {
  for (size_t i = 0; i < d.covers.size(); ++i) {
    const CarCoverDesc& c = d.covers[i];
    if (c.linkWith.empty()) continue;
    for (size_t j = 0; j < d.covers.size(); ++j) {
      if (j == i || d.covers[j].name != c.linkWith) continue;
      const CarCoverDesc& mainDesc = c.linkType == game::LinkType::Main ? c : d.covers[j];
      const CarCoverDesc& secondaryDesc = c.linkType == game::LinkType::Main ? d.covers[j] : c;
      game::InterectableObjects* io = points[i];
      io->link = true;
      io->linkType = c.linkType;
      io->linkObject = points[j];
      io->linkObjectLocalPos = secondaryDesc.hinge - mainDesc.hinge;
    }
  }
}

void BuildSeats(wr::GameObject& root, const CarDescription& d) {
  if (d.seats.empty()) return;
  wr::GameObject* seats = root.CreateChild("Seats");
  std::vector<wr::GameObject*> anchors;
  for (size_t i = 0; i < d.seats.size(); ++i) {
    wr::GameObject* a = seats->CreateChild("Seat_" + std::to_string(i + 1));
    a->transform().SetLocalPosition(d.seats[i]);
    anchors.push_back(a);
  }
  if (!d.useMultiSeat) return;
  auto* table = root.AddComponent<game::MultiSeat>();
  for (wr::GameObject* a : anchors) table->positionSeat.emplace_back(a);
  table->placeIsBusy.resize(anchors.size());
}

}  // namespace

void RegisterTemplateTypes() { wr::TypeRegistry::Get().Register<SaveCarParam, wr::Component>("SaveCarParam"); }

void BuildCar(wr::GameObject& root, const CarDescription& d) {
  auto paint = art::Lit(Color::White());
  auto glass = art::Lit(art::colors::kGlass);
  glass->transparent = true;
  glass->color.a = 0.7f;

  auto* body = root.AddComponent<wr::Rigidbody>();
  body->SetMass(d.mass);
  body->SetInterpolation(wr::RigidbodyInterpolation::Interpolate);
  auto* vc = root.AddComponent<wr::VehicleController>();
  // A shell: no engine until one is mounted, and nobody at the wheel, so
  // its mounting points accept parts.
  vc->canControl = false;
  vc->maxEngineTorque = 0;
  vc->fuelTank = d.fuelTank;
  vc->fuelCapacity = d.fuelCapacity;
  vc->driveFront = d.driveFront;
  vc->driveRear = d.driveRear;
  const CarTuning& t = d.tuning;
  vc->centreOfMassHeight = t.centreOfMassHeight;
  vc->tyreGrip = t.tyreGrip;
  vc->designWheelRadius = d.wheelRadius;
  vc->maxBrakeTorque = t.brakeTorque;
  vc->handbrakeTorque = t.handbrakeTorque;
  vc->hillHoldTorque = t.hillHoldTorque;
  vc->dragCoefficient = t.dragCoefficient;
  vc->rollingResistance = t.rollingResistance;
  vc->downforce = t.downforce;
  vc->maxSteerAngle = t.maxSteerAngle;
  vc->highSpeedSteerAngle = t.highSpeedSteerAngle;
  vc->steerFalloffSpeed = t.steerFalloffSpeed;
  vc->antiRoll = t.antiRoll;
  vc->rollDamping = t.rollDamping;
  wr::DrivetrainTuning& g = vc->drivetrain;
  g.gearRatios = t.gearRatios;
  g.finalDrive = t.finalDrive;
  g.redlineRpm = t.redlineRpm;
  g.peakTorqueRpm = t.peakTorqueRpm;
  g.shiftUpRpm = t.shiftUpRpm;
  g.shiftDownRpm = t.shiftDownRpm;
  g.shiftDelay = t.shiftDelay;
  g.shiftCut = t.shiftCut;
  g.baseTorque = 160;  // engine_1: every car's gearing is laid out for it
  g.torqueResponse = t.torqueResponse;
  g.revResponse = t.revResponse;
  // Start, stop and the hum that follows the rpm once an engine runs.
  root.AddComponent<wr::VehicleEngineSound>();

  BuildBody(root, d, paint, glass);
  BuildWheelPoints(root, d);
  BuildEnginePoint(root, d);
  BuildFuelNeck(root, d);
  std::vector<game::InterectableObjects*> panels;
  for (const CarCoverDesc& c : d.covers) panels.push_back(BuildCover(root, d, c, paint));
  LinkCovers(d, panels);
  BuildSeats(root, d);

  // The car save keeps the body panels, in build order, under the template's name.
  auto* save = root.AddComponent<SaveCarParam>();
  save->CarNameInPrefs = d.id;
  for (game::InterectableObjects* p : panels) save->savedObjects.emplace_back(p);
}

void RegisterCarTemplates(wr::Engine& engine) {
  for (const CarDescription& d : AllCarDescriptions())
    engine.GetResources().RegisterTemplate("Cars/" + d.id, [d](wr::GameObject& root) { BuildCar(root, d); });
}

}  // namespace content

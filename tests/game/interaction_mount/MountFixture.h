#pragma once
// A headless garage with physics: a car shell on a kinematic body with part
// mounting points, and loose parts that can be "carried" into them. One
// Frame() is exactly one physics step (0.02 s).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/ui/UiLibrary.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/InterectableObjects.h"
#include "game/interaction/MountLibrary.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/GameTestWorld.h"

namespace game::test {

class MountFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    wr::InstallPhysics(world.engine);
    wr::RegisterRenderLibrary();
    wr::RegisterUiLibrary();
    RegisterMountLibrary();
    world.Load([](wr::Scene&) {});
  }

  wr::Scene& Scene() { return *world.engine.Scenes().ActiveScene(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  void Seconds(float s) { Step(static_cast<int>(s / kStep + 0.5f)); }

  // A car shell far from anything else, held in place by a kinematic body.
  wr::VehicleController* Car(const std::string& name, wr::Vec3 position = wr::Vec3(0, 1, 0),
                             wr::Vec3 scale = wr::Vec3(1)) {
    wr::GameObject* obj = Scene().CreateObject(name);
    obj->transform().SetPosition(position);
    obj->transform().SetLocalScale(scale);
    obj->AddComponent<wr::Rigidbody>()->SetKinematic(true);
    return obj->AddComponent<wr::VehicleController>();
  }

  // A part mounting point: a 0.6 m trigger box at `local` on the car.
  InterectableObjects* PartPoint(wr::VehicleController* car, const std::string& name, DetailType kind,
                                 wr::Vec3 local = wr::Vec3(0)) {
    wr::GameObject* obj = car->gameObject().CreateChild(name);
    obj->transform().SetLocalPosition(local);
    auto* box = obj->AddComponent<wr::BoxCollider>();
    box->SetSize(wr::Vec3(0.6f));
    box->SetTrigger(true);
    auto* io = obj->AddComponent<InterectableObjects>();
    io->thisInteractibe = TypeInteract::onlyAction;
    io->modifacation = true;
    io->typeDetailMontage = static_cast<int32_t>(kind);
    return io;
  }

  // A wheel point with its wheel collider beside it.
  InterectableObjects* WheelPoint(wr::VehicleController* car, const std::string& name, wr::Vec3 local) {
    wr::GameObject* wheelObj = car->gameObject().CreateChild(name + "_Collider");
    wheelObj->transform().SetLocalPosition(local);
    auto* wheel = wheelObj->AddComponent<wr::WheelCollider>();
    InterectableObjects* io = PartPoint(car, name, DetailType::Wheel, local);
    io->wheel = wheel;
    return io;
  }

  // A loose, weightless part 20 m away from everything, its collider a
  // trigger as it is while carried.
  CarDetail* Part(const std::string& name, DetailType kind, wr::Vec3 position = wr::Vec3(20, 1, 0)) {
    wr::GameObject* obj = Scene().CreateObject(name);
    obj->transform().SetPosition(position);
    auto* box = obj->AddComponent<wr::BoxCollider>();
    box->SetSize(wr::Vec3(0.3f));
    box->SetTrigger(true);
    auto* rb = obj->AddComponent<wr::Rigidbody>();
    rb->SetUseGravity(false);
    auto* detail = obj->AddComponent<CarDetail>();
    detail->detailType = kind;
    detail->detailCollider = box;
    detail->detailRB = rb;
    return detail;
  }

  // Teleports a body to a world position and lets one physics step run.
  void CarryTo(wr::Component* part, wr::Vec3 worldPosition) {
    auto* rb = part->gameObject().GetComponent<wr::Rigidbody>();
    rb->SetPose(worldPosition, wr::Quat(1, 0, 0, 0));
    rb->SetVelocity(wr::Vec3(0));
    Step();
  }
  void CarryInto(wr::Component* part, InterectableObjects* point) {
    CarryTo(part, point->transform().Position());
  }
  void CarryAway(wr::Component* part) { CarryTo(part, wr::Vec3(20, 1, 0)); }

  static bool IsMountedOn(const CarDetail* part, const InterectableObjects* point) {
    const wr::GameObject& obj = part->gameObject();
    return point->nowDetail.Get() == part && obj.Parent() == point->Owner() &&
           glm::length(obj.transform().LocalPosition()) < 1e-5f && part->detailRB->IsKinematic() &&
           !part->detailCollider->Enabled();
  }
  static bool IsLoose(const CarDetail* part) {
    return part->gameObject().Parent() == nullptr && !part->detailRB->IsKinematic() && part->detailCollider->Enabled();
  }

  GameTestWorld world;
};

}  // namespace game::test

#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehiclePackage.h"
#include "packages/vehicle/demo/VehicleTestTrack.h"

namespace wr::test {

// Physics, input and the package on flat ground with the demo car at the
// origin facing +Z. One Step() is one frame of exactly one fixed step.
class VehicleScene : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    InstallPhysics(engine);
    RegisterVehiclePackage();
    input = engine.SetService(std::make_shared<Input>());
    InstallDrivingBindings(*input);
    source = input->AllocateSourceId();
  }

  // extra runs inside the scene builder after the ground and the car exist.
  void Load(const std::function<void(Scene&)>& extra = {}) {
    engine.Scenes().RegisterScene("Test", [this, extra](Scene& s) {
      GameObject* ground = s.CreateObject("Ground");
      ground->transform().SetPosition({0, -0.5f, 0});
      ground->AddComponent<BoxCollider>()->SetSize({600, 1, 600});
      car = BuildDemoCar(s, "Car", {0, 0.6f, 0});
      vc = car->GetComponent<VehicleController>();
      body = car->GetComponent<Rigidbody>();
      if (extra) extra(s);
    });
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Test"));
    Steps(60);  // settle on the springs
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
  }
  // Steps until cond() holds; the steps taken, or -1 past the budget.
  int StepUntil(const std::function<bool()>& cond, int budget) {
    for (int i = 0; i < budget; ++i) {
      engine.RunFrame(kStep);
      if (cond()) return i + 1;
    }
    return -1;
  }
  void Pedal(float v) { input->SetVirtualAxis("Vertical", v, source); }
  void Steer(float v) { input->SetVirtualAxis("Horizontal", v, source); }
  void Drive() {
    vc->canControl = true;
    vc->StartEngine();
  }
  Vec3 Pos() const { return car->transform().Position(); }
  float Forward() const { return vc->ForwardSpeed(); }

  Engine engine;
  Input* input = nullptr;
  int source = 0;
  GameObject* car = nullptr;
  VehicleController* vc = nullptr;
  Rigidbody* body = nullptr;
};

}  // namespace wr::test

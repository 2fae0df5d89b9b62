/*
 * Gives each physics test its own engine: Load builds and activates a scene, then Steps or
 * StepUntil advances it frame by frame, with Box and Ground as ready-made contents for the
 * builder.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"

namespace wr::test {

// One scene with physics installed; one RunFrame(kStep) is exactly one fixed step.
class PhysicsScene : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override { InstallPhysics(engine); }

  // Each call registers its builder under the same name, so a test can loop over cases and load
  // again.
  Scene& Load(std::function<void(Scene&)> builder) {
    engine.Scenes().RegisterScene("Test", std::move(builder));
    engine.Scenes().LoadSceneImmediate("Test");
    return *engine.Scenes().ActiveScene();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
  }

  // Steps until cond() holds; the number of steps taken, or -1 past the budget.
  int StepUntil(const std::function<bool()>& cond, int budget) {
    for (int i = 0; i < budget; ++i) {
      engine.RunFrame(kStep);
      // Checked only after a step, so a condition that already holds still returns 1, never 0.
      if (cond()) return i + 1;
    }
    return -1;
  }

  static GameObject* Box(Scene& s, const std::string& name, Vec3 pos, Vec3 size, float mass) {
    GameObject* o = s.CreateObject(name);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->SetSize(size);
    // A mass of 0 leaves a collider with no Rigidbody to fetch.
    if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
    return o;
  }

  // Centred at -0.5 and 1 m thick, so its top lies at y = 0.
  static GameObject* Ground(Scene& s) { return Box(s, "Ground", {0, -0.5f, 0}, {200, 1, 200}, 0); }

  Engine engine;
};

}  // namespace wr::test

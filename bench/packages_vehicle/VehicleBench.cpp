// Ten demo cars driving circles on flat ground: wall time per fixed step,
// controller, wheels and Bullet together. Compare with the physics module's
// bare-world benchmark where one exists.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehiclePackage.h"
#include "packages/vehicle/demo/VehicleTestTrack.h"

namespace {

void BM_TenCarsDriving(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  wr::Engine engine;
  wr::InstallPhysics(engine);
  wr::RegisterVehiclePackage();
  auto* input = engine.SetService(std::make_shared<wr::Input>());
  int src = input->AllocateSourceId();
  engine.Scenes().RegisterScene("Bench", [&](wr::Scene& s) {
    wr::GameObject* ground = s.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<wr::BoxCollider>()->SetSize({2000, 1, 2000});
    for (int i = 0; i < cars; ++i) {
      auto* vc = wr::BuildDemoCar(s, "Car", {i * 12.0f, 0.6f, 0})->GetComponent<wr::VehicleController>();
      vc->canControl = true;
      vc->fuelTank = vc->fuelCapacity;
    }
  });
  engine.Scenes().LoadSceneImmediate("Bench");
  for (auto* vc : engine.FindObjectsOfType<wr::VehicleController>()) vc->StartEngine();
  input->SetVirtualAxis("Vertical", 0.6f, src);
  input->SetVirtualAxis("Horizontal", 0.3f, src);
  for (int i = 0; i < 100; ++i) engine.RunFrame(0.02f);  // up to speed
  for (auto _ : state) engine.RunFrame(0.02f);            // exactly one fixed step per frame
  state.SetLabel(std::to_string(cars) + " cars, one fixed step per iteration");
}
BENCHMARK(BM_TenCarsDriving)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

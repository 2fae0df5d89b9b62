// Cost of one frame of the grab controller's aim (ray, target choice, HUD
// buttons, outline and name bubble) with 200 loose items in view, while the
// view sweeps across them so the outline target keeps changing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/GameLibrary.h"
#include "game/core/EatItem.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/DraggableRigidbodyController.h"
#include "game/interaction/GrabLibrary.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace {

void BM_AimWith200Items(benchmark::State& state) {
  wr::Engine engine;
  wr::InstallPhysics(engine);
  game::RegisterGameLibrary();
  game::RegisterGrabLibrary();
  auto* input = engine.SetService(std::make_shared<wr::Input>());
  auto assets = std::make_shared<game::InteractionVisualAssets>();
  assets->outlineShader = wr::ShaderKind::Outline;
  engine.GetResources().Add<game::InteractionVisualAssets>(game::InteractionVisualAssets::kPath, assets);
  game::InteractionVisualAssets::cached.reset();

  wr::GameObject* camObj = nullptr;
  game::DraggableRigidbodyController* controller = nullptr;
  engine.Scenes().RegisterScene("Bench", [&](wr::Scene& scene) {
    camObj = scene.CreateObject("FirstPersonCharacter");
    auto* cam = camObj->AddComponent<wr::Camera>();
    wr::GameObject* hand = camObj->CreateChild("Hand");
    hand->transform().SetLocalPosition(wr::Vec3(0, 0, 1));
    hand->AddComponent<wr::Rigidbody>()->SetKinematic(true);
    controller = camObj->AddComponent<game::DraggableRigidbodyController>();
    controller->m_camera = cam;
    auto mesh = std::make_shared<wr::Mesh>(wr::meshes::Box(wr::Vec3(0.3f)));
    // A 20 x 10 wall of items 2 m ahead, 0.35 m apart.
    for (int i = 0; i < 200; ++i) {
      wr::GameObject* item = scene.CreateObject("cookie");
      item->transform().SetPosition(wr::Vec3((i % 20 - 10) * 0.35f, (i / 20 - 5) * 0.35f, 2.0f));
      auto* body = item->AddComponent<wr::Rigidbody>();
      body->SetUseGravity(false);
      body->SetKinematic(true);
      item->AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(0.3f));
      item->AddComponent<wr::MeshRenderer>()->mesh = mesh;
      item->AddComponent<game::DraggableRigidbody>();
      item->AddComponent<game::EatItem>()->Eat = 5;
    }
  });
  engine.Scenes().LoadSceneImmediate("Bench");
  input->BeginFrame();
  engine.RunFrame(1.0f / 60.0f);

  int frame = 0;
  for (auto _ : state) {
    // Sweep the view across the wall: a new item under the aim most frames.
    float yaw = static_cast<float>(frame % 60 - 30);
    camObj->transform().SetRotation(wr::QuatFromEuler({0, yaw, 0}));
    controller->Update();
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_AimWith200Items)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

#include "packages/fpc/demo/FpcTestTrack.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuild.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/fpc/Ladder.h"

namespace wr {
namespace {

// A static box with a matching mesh.
GameObject* Block(Scene& s, const char* name, Vec3 center, Vec3 size, Color color, Vec3 euler = Vec3(0)) {
  GameObject* o = s.CreateObject(name);
  o->transform().SetPositionAndRotation(center, QuatFromEuler(euler));
  o->AddComponent<BoxCollider>()->SetSize(size);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetMesh(meshes::Box(size));
  r->SetMaterial(LitMaterial(color));
  return o;
}

}  // namespace

void BuildFpcTestTrack(Scene& s) {
  RegisterFpcPackage();
  GameObject* sun = s.CreateObject("Directional Light");
  sun->transform().SetRotation(QuatFromEuler({50, -30, 0}));
  sun->AddComponent<Light>();
  s.CreateObject("Render Settings")->AddComponent<RenderSettings>();

  const Color sand(0.62f, 0.52f, 0.38f), concrete(0.6f, 0.6f, 0.58f), rust(0.55f, 0.3f, 0.18f);
  Block(s, "Ground", {0, -0.5f, 0}, {80, 1, 80}, sand);

  // Ramp rising 2 m over about 7.7 m (15 degrees) onto a platform.
  Block(s, "Ramp", {-6, 1.0f, 8.0f}, {3, 0.2f, 8}, concrete, {-15, 0, 0});
  Block(s, "RampTop", {-6, 1.05f, 13.9f}, {3, 2.1f, 4}, concrete);

  // Five 0.2 m steps, 0.45 m deep.
  for (int i = 0; i < 5; ++i) {
    float h = 0.2f * static_cast<float>(i + 1);
    Block(s, "Step", {0, h * 0.5f, 6.0f + 0.45f * static_cast<float>(i)}, {3, h, 0.45f}, concrete);
  }
  Block(s, "StepTop", {0, 0.5f, 9.25f}, {3, 1.0f, 2}, concrete);

  // A 3 m wall with a ladder on its face; the ladder volume reaches a metre
  // above the top so the climber's body stays on it until the feet clear.
  Block(s, "LadderWall", {6, 1.5f, 9.0f}, {4, 3, 2}, concrete);
  GameObject* ladder = s.CreateObject("Ladder");
  ladder->transform().SetPosition({6, 2.0f, 7.7f});
  auto* volume = ladder->AddComponent<BoxCollider>();
  volume->SetSize({1.0f, 4.0f, 0.6f});
  volume->SetTrigger(true);
  ladder->AddComponent<Ladder>();
  for (int i = 0; i < 2; ++i) {
    GameObject* rail = ladder->CreateChild("Rail");
    rail->transform().SetLocalPosition({i == 0 ? -0.4f : 0.4f, -0.5f, 0.25f});
    auto* r = rail->AddComponent<MeshRenderer>();
    r->SetMesh(meshes::Box({0.06f, 3.0f, 0.06f}));
    r->SetMaterial(LitMaterial(rust));
  }
  for (int i = 0; i < 10; ++i) {
    GameObject* rung = ladder->CreateChild("Rung");
    rung->transform().SetLocalPosition({0, -1.8f + 0.3f * static_cast<float>(i), 0.25f});
    auto* r = rung->AddComponent<MeshRenderer>();
    r->SetMesh(meshes::Box({0.8f, 0.04f, 0.04f}));
    r->SetMaterial(LitMaterial(rust));
  }

  BuildPlayer(s, Vec3(0, 0, 0));
  Canvas* canvas = ui_build::CreateCanvas(s, "Canvas");
  BuildPlayerControls(&canvas->gameObject());
}

}  // namespace wr

/*
 * Builds two demonstration scenes and hands their builder functions to the scene registry under
 * the names "EngineDemo" and "UiDemo". The first is assembled in code: camera, light, render
 * settings, a handful of generated meshes, a text label and a looping hum. One mesh carries a
 * small component whose coroutine moves it frame by frame, and that component type is registered
 * by name before the scenes are. The second sets up a camera and leaves the rest to the UI demo
 * builder.
 */
#include "engine/app/DemoScene.h"

#include "engine/app/Application.h"
#include "engine/audio/Synth.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/WorldText.h"
#include "engine/ui/demo/UiDemo.h"

namespace wr {
namespace {

// Turns its object and bobs it on a routine: the demo's proof of life.
class DemoTurntable : public Component {
  WR_COMPONENT(DemoTurntable)
 public:
  float degreesPerSecond = 45;
  static void DescribeFields(FieldList<DemoTurntable>& f) {
    f.Add("degreesPerSecond", &DemoTurntable::degreesPerSecond);
  }
  void Start() override { StartRoutine(Bob()); }
  // Runs until the routine is dropped, one pass per frame. The height is worked out from the
  // starting position plus a sine, not added to the current position, so the bobbing cannot drift.
  // With t * 2 inside the sine, one full bob of 0.25 up and down takes pi, about 3.14 seconds.
  Routine Bob() {
    Vec3 base = transform().LocalPosition();
    for (float t = 0;; t += Time::DeltaTime()) {
      transform().SetLocalPosition(base + Vec3(0, 0.25f * std::sin(t * 2.0f), 0));
      // Scaling by the frame time makes the turn independent of frame rate: at 45 degrees per
      // second a full circle takes 8 seconds.
      transform().Rotate({0, degreesPerSecond * Time::DeltaTime(), 0}, false);
      co_await NextFrame{};
    }
  }
};

void BuildDemo(Scene& s) {
  GameObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 3, -9});
  cam->transform().LookAt({0, 1, 0});
  cam->AddComponent<Camera>()->backgroundColor = Color(0.74f, 0.68f, 0.58f, 1);

  GameObject* sun = s.CreateObject("Directional Light");
  sun->transform().SetRotation(QuatFromEuler({50, -30, 0}));
  sun->AddComponent<Light>();
  s.CreateObject("Render Settings")->AddComponent<RenderSettings>();

  CreateMeshObject(s, "Ground", meshes::Plane({200, 200}, 1), Color(0.62f, 0.52f, 0.38f), {0, 0, 0});
  // The box is 0.05 thick and centred at 0.02, so its top lies at 0.045, just above the ground at
  // 0, and the two surfaces do not coincide.
  CreateMeshObject(s, "Road", meshes::Box({200, 0.05f, 7}), Color(0.25f, 0.25f, 0.27f), {0, 0.02f, 6});
  GameObject* crate = CreateMeshObject(s, "Crate", meshes::RoundedBox({1.2f, 1.2f, 1.2f}, 0.12f, 2),
                              Color(0.7f, 0.45f, 0.2f), {-2.5f, 0.6f, 0});
  crate->GetComponent<MeshRenderer>()->outlined = true;
  GameObject* wheel = CreateMeshObject(s, "Wheel", meshes::Wheel(), Color(0.15f, 0.15f, 0.15f), {0, 1.2f, 0});
  wheel->AddComponent<DemoTurntable>();
  CreateMeshObject(s, "Barrel", meshes::Cylinder(0.5f, 1.2f, 14), Color(0.2f, 0.45f, 0.3f), {2.5f, 0.6f, 0.5f});
  for (int i = 0; i < 12; ++i) {
    // Twelve posts 11 units apart run from x = -60 to x = -60 + 11 * 11 = 61. They are 1.2 tall
    // and centred at 0.6, so they stand on the ground.
    float x = -60.0f + i * 11.0f;
    CreateMeshObject(s, "Post", meshes::Box({0.2f, 1.2f, 0.2f}), Color(0.85f, 0.85f, 0.8f), {x, 0.6f, 10.5f});
  }
  GameObject* label = s.CreateObject("Label");
  label->transform().SetPosition({2.5f, 1.55f, 0.0f});
  auto* text = label->AddComponent<WorldText>();
  text->text = "汽油 5.0 升";
  text->characterSize = 0.35f;
  text->color = Color(1.0f, 0.9f, 0.3f, 1);

  GameObject* hum = s.CreateObject("Hum");
  auto* src = hum->AddComponent<AudioSource>();
  src->clip = synth::EngineHumLoop();
  src->loop = true;
  src->spatial = false;
  src->volume = 0.3f;
  src->playOnAwake = true;
}

}  // namespace

void RegisterDemoScene(Application& app) {
  TypeRegistry::Get().Register<DemoTurntable, Component>("DemoTurntable");
  app.GetEngine().Scenes().RegisterScene("EngineDemo", BuildDemo);
  app.GetEngine().Scenes().RegisterScene("UiDemo", [](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0.16f, 0.18f, 0.2f, 1);
    BuildUiDemo(s);
  });
}

}  // namespace wr

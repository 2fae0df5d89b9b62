// Developer scenes for looking at the cars: "CarShowroom" puts every car
// template in a row, "CarShowroom:<id>" one car from three quarters, with a
// loose set of parts beside it.
#include <string>

#include "content/art/MeshBatch.h"
#include "content/art/Palette.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/World.h"
#include "content/templates/CarTemplateBuilder.h"
#include "content/templates/Items.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace content {
namespace {
using wr::Vec3;

void BuildPad(wr::Scene& scene, const art::Palette& palette, float halfX, float halfZ) {
  art::MeshBatch b;
  b.Add(wr::meshes::Box({2 * halfX, 0.2f, 2 * halfZ}, art::colors::kConcrete), Vec3(0, -0.1f, 0));
  wr::GameObject* pad = art::AddStaticMesh(scene, nullptr, "Pad", b.Bake(), palette.vertexLit);
  auto* box = pad->AddComponent<wr::BoxCollider>();
  box->SetSize({2 * halfX, 0.2f, 2 * halfZ});
  box->SetCenter({0, -0.1f, 0});
}

void AddCamera(wr::Scene& scene, const Vec3& position, const Vec3& euler, float fov) {
  wr::GameObject* camObj = scene.CreateObject("Main Camera");
  camObj->transform().SetPositionAndRotation(position, wr::QuatFromEuler(euler));
  auto* cam = camObj->AddComponent<wr::Camera>();
  cam->fieldOfView = fov;
  cam->backgroundColor = art::colors::kSky;
}

// Returns null when no template is found under "Cars/" plus the id; both callers ignore the
// result, so the scene is still built without that car.
wr::GameObject* PlaceCar(const std::string& id, const Vec3& position, float yaw) {
  wr::Engine& engine = wr::Engine::Current();
  wr::GameObject* tmpl = engine.GetResources().LoadTemplate("Cars/" + id);
  if (!tmpl) return nullptr;
  wr::GameObject* car = engine.Instantiate(tmpl, position, wr::QuatFromEuler({0, yaw, 0}));
  car->SetName(id);
  return car;
}

}  // namespace

void BuildCarShowroom(wr::Scene& scene) {
  art::Palette palette = art::Palette::Make();
  world::BuildSky(scene);
  BuildPad(scene, palette, 40, 12);
  // Side on, noses to +X, bumper to bumper with a metre between cars.
  float x = -33;
  for (const CarDescription& d : AllCarDescriptions()) {
    // The profile must not be empty and must run from nose to tail, or the length comes out
    // negative and the cars overlap.
    float length = d.bodyProfile.front().x - d.bodyProfile.back().x;
    // x is the rear end of the next car. A 4 m car starting at -33 is centred at -31, and the next
    // one starts at -27.8.
    PlaceCar(d.id, Vec3(x + length * 0.5f, 0.05f, 0), 90);
    x += length + 1.2f;
  }
  AddCamera(scene, Vec3(0, 9, -44), Vec3(10, 0, 0), 50);
}

namespace {
void BuildCarCloseup(wr::Scene& scene, const std::string& id) {
  art::Palette palette = art::Palette::Make();
  world::BuildSky(scene);
  BuildPad(scene, palette, 20, 20);
  PlaceCar(id, Vec3(0, 0.05f, 0), 0);
  bool big = id == "Ikarus260" || id == "7_Gaz";
  // The camera offset scales with d, so one pair of angles aims at the origin from either
  // distance: for 7 it stands at (-5.25, 2.94, 5.6).
  float d = big ? 13.0f : 7.0f;
  // From the front left, slightly above: nose, flank and roof in one view.
  AddCamera(scene, Vec3(-d * 0.75f, d * 0.42f, d * 0.8f), Vec3(22, 137, 0), 50);
  SpawnItem("engine_1", Vec3(-2.6f, 0.3f, 2.0f));
  SpawnItem("0_disk", Vec3(-2.8f, 0.12f, 0.8f), Vec3(0, 0, 90));
  SpawnItem("fuel10", Vec3(-2.4f, 0.25f, -0.3f), Vec3(0, 30, 0));
}
}  // namespace

void RegisterCarShowrooms(wr::Engine& engine) {
  auto& scenes = engine.Scenes();
  scenes.RegisterScene("CarShowroom", BuildCarShowroom);
  for (const CarDescription& d : AllCarDescriptions()) {
    std::string id = d.id;
    // The lambda keeps its own copy of the id, as it runs only when the scene is built, after this
    // loop has ended.
    scenes.RegisterScene("CarShowroom:" + id, [id](wr::Scene& s) { BuildCarCloseup(s, id); });
  }
}

}  // namespace content

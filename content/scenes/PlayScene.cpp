#include "content/art/MeshBatch.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/RoadLevel.h"
#include "content/scenes/World.h"
#include "engine/audio/Synth.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/core/BodyVisualControll.h"
#include "game/core/EatManager.h"
#include "game/core/GameModeManager.h"
#include "game/core/Setup.h"
#include "game/interaction/DraggableRigidbodyController.h"
#include "packages/fpc/CrouchController.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/VehicleCamera.h"

namespace content {
namespace {
using wr::Vec3;

// Where a new run starts: inside the garage behind the car, facing the doors.
const Vec3 kPlayerStart{19.5f, world::kGarageFloor + 0.02f, 640.5f};
constexpr float kPlayerStartYaw = 205;  // degrees; looks past the car towards the exit
const Vec3 kCarStart{15.0f, world::kGarageFloor + 0.05f, 634.0f};

wr::GameObject* BuildPlayerRig(wr::Scene& scene, const art::Palette& palette) {
  wr::GameObject* player = wr::BuildPlayer(scene, kPlayerStart);
  player->transform().SetRotation(wr::QuatFromEuler({0, kPlayerStartYaw, 0}));
  // The visible body: a capsule whose base is at the feet, so scaling its
  // height by half the capsule height keeps it standing on the ground.
  art::MeshBatch body;
  body.Add(wr::meshes::Capsule(0.28f, 2.0f, 10, wr::Color(0.36f, 0.4f, 0.3f, 1)), Vec3(0, 1, 0));
  wr::GameObject* bodyObj = art::AddStaticMesh(scene, player, "Body", body.Bake(), palette.vertexLit);
  bodyObj->transform().SetLocalScale({1, 0.9f, 1});
  auto* visual = bodyObj->AddComponent<game::BodyVisualControll>();
  visual->thisTransform = bodyObj;
  visual->sitController = player->GetComponent<wr::CrouchController>();
  visual->sitInCarScale = {1, 0.5f, 1};
  return player;
}

wr::VehicleCamera* BuildVehicleCamera(wr::Scene& scene) {
  wr::GameObject* rig = scene.CreateObject("VehicleCamera");
  auto* vc = rig->AddComponent<wr::VehicleCamera>();
  wr::GameObject* camObj = rig->CreateChild("Camera");
  auto* cam = camObj->AddComponent<wr::Camera>();
  cam->backgroundColor = art::colors::kSky;
  cam->farClipPlane = 800;
  // Only the driving view renders through it; the enter sequence turns it on.
  rig->SetActive(false);
  return vc;
}

}  // namespace

void BuildPlayScene(wr::Scene& scene) {
  art::Palette palette = art::Palette::Make();
  wr::GameObject* sun = world::BuildSky(scene);
  world::BuildTerrain(scene, palette);
  world::BuildHighway(scene, palette);
  world::BuildGarage(scene, palette);

  // The starter car is a bare shell; its engine and wheels lie on the floor.
  world::PlaceGarageParts();

  wr::GameObject* player = BuildPlayerRig(scene, palette);
  // The road's loot places, car places and the spawn manager, which puts a
  // new run's starter car in the garage, nose to the doors.
  road::BuildRoadLevel(scene, palette, kCarStart, Vec3(0, 180, 0));
  wr::VehicleCamera* vehicleCamera = BuildVehicleCamera(scene);
  PlayHud hud = BuildPlayHud(scene);

  wr::GameObject* startAnchor = scene.CreateObject("startEndlees");
  startAnchor->transform().SetPosition({world::kWrapStart, world::kRoadTop, world::kRoadZ});
  wr::GameObject* endAnchor = scene.CreateObject("endEndlees");
  endAnchor->transform().SetPosition({world::kWrapEnd, world::kRoadTop, world::kRoadZ});

  auto* modes = scene.CreateObject("GameModeManager")->AddComponent<game::GameModeManager>();
  modes->player = player;
  modes->player_controller = player;
  modes->vehicleCamera = vehicleCamera;
  modes->odometr = hud.odometer->GetComponent<wr::RollingCounter>();
  modes->startEndlees = startAnchor;
  modes->endEndlees = endAnchor;
  modes->distEndlees = world::kWrapDistance;
  // The grab controller looks through the first-person camera and carries
  // things on the hand body under it.
  game::DraggableRigidbodyController* drag = nullptr;
  if (wr::GameObject* eyes = player->FindInDescendants("FirstPersonCharacter")) {
    drag = eyes->AddComponent<game::DraggableRigidbodyController>();
    drag->m_camera = eyes->GetComponent<wr::Camera>();
    wr::Layers& layers = wr::Engine::Current().GetLayers();
    uint32_t mask = 1u;  // loose items and the garage
    for (const char* name : {"Vehicle"})
      if (int l = layers.NameToLayer(name); l >= 0) mask |= 1u << l;
    drag->m_grabMask = mask;
    drag->m_onGrabClip = wr::synth::Pickup();
    drag->m_onReleaseClip = wr::synth::Click();
    drag->m_onThrowClip = wr::synth::DoorThump();
    modes->dragController = drag;
  }

  auto* survival = scene.CreateObject("EatManager")->AddComponent<game::EatManager>();
  survival->healthSlider = hud.healthSlider->GetComponent<wr::Slider>();
  survival->dehydrationSlider = hud.thirstSlider->GetComponent<wr::Slider>();
  survival->maxHealth = 100;
  survival->maxDehydration = 100;
  survival->dehydrationRate = 0.08f;  // a full flask lasts about 21 minutes
  survival->directionalLight = sun->GetComponent<wr::Light>();
  survival->dayColor = wr::Color(1.0f, 0.95f, 0.86f, 1);
  survival->nightColor = wr::Color(0.2f, 0.17f, 0.24f, 1);
  survival->gameOverPanel = hud.gameOverPanel;
  if (wr::GameObject* text = hud.gameOverPanel->FindChild("GameOverText")) survival->gameOverText = text->GetComponent<wr::Text>();
  wr::Handle<game::EatManager> eat(survival);
  hud.deadMenuButton->GetComponent<wr::Button>()->onClick.Add([eat] {
    if (game::EatManager* e = eat.Get()) e->BackToMenuClear();
  });
  hud.backToMenuYes->GetComponent<wr::Button>()->onClick.Add([eat] {
    if (game::EatManager* e = eat.Get()) e->BackToMenuScene();
  });
  // The revive button ("Dead/Continue") pays out through the rewarded video.
  AddPlayAds(scene, hud);

  // Initialisation order of play; the world save hooks in here once it exists.
  auto* setup = scene.CreateObject("Setup")->AddComponent<game::Setup>();
  setup->draggableRigidbodyController = drag;
}

}  // namespace content

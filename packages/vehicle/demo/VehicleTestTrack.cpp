/*
 * Builds a small drivable scene in code and runs its keys and read-out. BuildVehicleTestTrack lays
 * out light, ground and markers, then calls BuildDemoCar and BuildVehicleCameraRig and joins the
 * two through SetTarget. It hands the car, the camera and, if there is a UI, the panel and text
 * line to a VehicleTestDriver as handles. From then on the driver's Update works through those
 * handles, and canControl on the controller is the one state that decides whether the player is in
 * the car.
 */
#include "packages/vehicle/demo/VehicleTestTrack.h"

#include <cmath>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "packages/vehicle/DrivingControls.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleEngineSound.h"
#include "packages/vehicle/WheelVisual.h"

namespace wr {

GameObject* BuildDemoCar(Scene& scene, const std::string& name, const Vec3& position, float yawDegrees) {
  GameObject* car = scene.CreateObject(name);
  car->transform().SetPositionAndRotation(position, AngleAxis(yawDegrees, Vec3(0, 1, 0)));
  auto* body = car->AddComponent<Rigidbody>();
  body->SetMass(1200);
  body->SetInterpolation(RigidbodyInterpolation::Interpolate);

  // The shell starts just above the axles; the roof box keeps the cabin solid for the wheel rays of other cars.
  GameObject* shell = car->CreateChild("Shell");
  // Box centres are given, so the underside lies at 0.42 - 0.31 = 0.11 above the car's origin and
  // the top at 0.73. The cabin starts at 1.0 - 0.28 = 0.72, which leaves no gap between the two.
  shell->transform().SetLocalPosition({0, 0.42f, 0});
  shell->AddComponent<BoxCollider>()->SetSize({1.76f, 0.62f, 4.1f});
  GameObject* cabin = car->CreateChild("Cabin");
  cabin->transform().SetLocalPosition({0, 1.0f, -0.25f});
  cabin->AddComponent<BoxCollider>()->SetSize({1.6f, 0.56f, 2.1f});

  // The body and cabin meshes repeat the sizes and positions of the two colliders above; change
  // them together, or the car will collide where nothing is drawn.
  const Color paint(0.72f, 0.36f, 0.16f);
  CreateMeshChild(*car, "BodyMesh", meshes::RoundedBox({1.76f, 0.62f, 4.1f}, 0.12f, 2), paint, {0, 0.42f, 0});
  CreateMeshChild(*car, "CabinMesh", meshes::RoundedBox({1.6f, 0.56f, 2.1f}, 0.1f, 2), Color(0.8f, 0.76f, 0.68f),
          {0, 1.0f, -0.25f});
  // The cabin's front face is at -0.25 + 1.05 = 0.80, so a pane 0.04 thick centred on 0.81 stands
  // 0.03 proud of it. The rear window and the lamps are set into their faces in the same way.
  CreateMeshChild(*car, "Windscreen", meshes::Box({1.5f, 0.42f, 0.04f}), Color(0.16f, 0.2f, 0.24f), {0, 1.0f, 0.81f});
  CreateMeshChild(*car, "RearWindow", meshes::Box({1.5f, 0.42f, 0.04f}), Color(0.16f, 0.2f, 0.24f), {0, 1.0f, -1.31f});
  for (float x : {-0.55f, 0.55f}) {
    CreateMeshChild(*car, "Headlight", meshes::Box({0.32f, 0.14f, 0.04f}), Color(1, 0.95f, 0.7f), {x, 0.55f, 2.06f});
    CreateMeshChild(*car, "Taillight", meshes::Box({0.3f, 0.12f, 0.04f}), Color(0.75f, 0.08f, 0.06f), {x, 0.55f, -2.06f});
  }

  meshes::WheelShape shape;
  shape.radius = 0.36f;
  shape.width = 0.26f;
  shape.rimRadius = 0.23f;
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  int i = 0;
  // The loop order must match names: front before rear, left before right. The first pass, z =
  // 1.35 and x = -0.82, is WheelFL.
  for (float z : {1.35f, -1.3f})
    for (float x : {-0.82f, 0.82f}) {
      GameObject* w = car->CreateChild(names[i]);
      // Mounts sit inside the shell, so a wheel without radius cannot reach the ground.
      w->transform().SetLocalPosition({x, 0.42f, z});
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = shape.radius;
      wc->suspensionDistance = 0.22f;
      wc->spring = 38000;
      wc->damper = 4200;
      wc->friction = 2.2f;
      // The mesh hangs from the car and not from the collider's object. Its position here is only
      // a starting place, since VehicleWheelVisual overwrites it with the collider's world pose.
      GameObject* visual = CreateMeshChild(*car, (std::string(names[i]) + "Mesh").c_str(), meshes::Wheel(shape),
                                   Color(0.16f, 0.16f, 0.17f), {x, 0.0f, z});
      visual->AddComponent<VehicleWheelVisual>()->SetWheel(wc);
      ++i;
    }

  GameObject* hood = car->CreateChild("DriverHoodCamera");
  hood->transform().SetLocalPosition({-0.3f, 1.02f, 0.9f});  // just ahead of the windscreen
  // A positive turn about X tips the forward axis downwards, so the driver looks slightly onto the
  // road.
  hood->transform().SetLocalRotation(AngleAxis(6, Vec3(1, 0, 0)));
  hood->AddComponent<VehicleHoodCamera>();

  auto* vc = car->AddComponent<VehicleController>();
  vc->maxEngineTorque = 220;
  vc->fuelCapacity = 45;
  vc->fuelTank = 30;
  vc->fuelConsumption = 14;
  // VehicleEngineSound looks for its controller once, in Awake, so the controller is added before
  // it.
  car->AddComponent<VehicleEngineSound>();
  return car;
}

// The rig comes back without a target; the caller has to give it one with SetTarget.
VehicleCamera* BuildVehicleCameraRig(Scene& scene) {
  GameObject* rig = scene.CreateObject("VehicleCamera");
  auto* vcam = rig->AddComponent<VehicleCamera>();
  GameObject* camObj = rig->CreateChild("Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color(0.74f, 0.68f, 0.58f, 1);
  cam->farClipPlane = 600;
  return vcam;
}

void BuildVehicleTestTrack(Scene& s) {
  GameObject* sun = s.CreateObject("Sun");
  sun->transform().SetRotation(QuatFromEuler({50, -30, 0}));
  sun->AddComponent<Light>();
  s.CreateObject("Render Settings")->AddComponent<RenderSettings>();

  GameObject* ground = CreateMeshObject(s, "Ground", meshes::Plane({400, 400}, 1), Color(0.62f, 0.52f, 0.38f), {0, 0, 0});
  GameObject* groundBody = ground->CreateChild("Collider");
  // The box is 1 thick, so lowering it by half puts its top exactly at y = 0, level with the
  // visible plane.
  groundBody->transform().SetLocalPosition({0, -0.5f, 0});
  groundBody->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
  // The layers are stacked to keep their top faces apart: the road ends at 0.02 and the stripes at
  // 0.035.
  CreateMeshObject(s, "Road", meshes::Box({8, 0.02f, 400}), Color(0.27f, 0.27f, 0.29f), {0, 0.01f, 0});
  for (int k = 0; k < 40; ++k) {
    // Forty rows at 10 m spacing run from -195 to 195, just inside the 400 m ground.
    float z = -195.0f + k * 10.0f;
    CreateMeshObject(s, "Stripe", meshes::Box({0.2f, 0.03f, 3}), Color(0.9f, 0.85f, 0.6f), {0, 0.02f, z});
    for (float x : {-6.0f, 6.0f})
      CreateMeshObject(s, "Post", meshes::Box({0.2f, 1.1f, 0.2f}), Color(0.85f, 0.85f, 0.8f), {x, 0.55f, z});
  }
  GameObject* wall = CreateMeshObject(s, "Wall", meshes::Box({12, 2.5f, 1}), Color(0.5f, 0.45f, 0.4f), {0, 1.25f, -40});
  wall->AddComponent<BoxCollider>()->SetSize({12, 2.5f, 1});

  GameObject* car = BuildDemoCar(s, "DemoCar", {0, 0.6f, 0});
  VehicleCamera* vcam = BuildVehicleCameraRig(s);
  vcam->SetTarget(car->GetComponent<VehicleController>());

  auto* driver = s.CreateObject("TestDriver")->AddComponent<VehicleTestDriver>();
  driver->car = Handle<VehicleController>(car->GetComponent<VehicleController>());
  driver->camera = Handle<VehicleCamera>(vcam);

  // Without a UI system both UI handles stay empty, and the driver's Update tests each before
  // using it.
  if (UiSystem::Find()) {
    Canvas* canvas = ui_build::CreateCanvas(s, "Canvas");
    GameObject* panel = BuildDrivingControls(&canvas->gameObject());
    panel->SetActive(false);
    driver->drivingPanel = Handle<GameObject>(panel);
    Text* line = ui_build::CreateText(canvas->gameObject(), "Readout", "按 F 上车", 34, Vec2(1100, 60));
    line->rectTransform()->Set(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(40, -30), Vec2(1100, 60));
    line->SetColor(Color(1, 1, 1, 0.95f));
    line->SetRaycastTarget(false);
    driver->readout = Handle<Text>(line);
  }
}

void VehicleTestDriver::Update() {
  VehicleController* vc = car.Get();
  Engine* e = Engine::CurrentOrNull();
  Input* input = e ? e->Service<Input>() : nullptr;
  if (!vc || !input) return;
  if (input->GetButtonDown("F")) vc->canControl = !vc->canControl;
  // The F key is handled first, so getting in and starting the engine can happen in the same
  // frame.
  if (vc->canControl && input->GetButtonDown("I")) vc->StartOrStopEngine();
  if (input->GetKeyDown(Key::V))
    if (VehicleCamera* cam = camera.Get()) cam->ToggleMode();
  if (input->GetKeyDown(Key::U)) vc->Unflip();
  // The panel follows canControl whoever changes it, and is switched only when the two differ.
  if (GameObject* panel = drivingPanel.Get(); panel && panel->ActiveSelf() != vc->canControl)
    panel->SetActive(vc->canControl);
  if (Text* t = readout.Get()) {
    char line[160];
    if (!vc->canControl) {
      std::snprintf(line, sizeof line, "按 F 上车");
    } else {
      // A null gear means the number is still to be printed. Reverse shows R even with the engine
      // off; otherwise a stopped engine shows N, and a running one in gear 2 shows 2.
      const char* gear = vc->Gear() < 0 ? "R" : (vc->engineRunning ? nullptr : "N");
      char gearText[16];
      if (!gear) {
        std::snprintf(gearText, sizeof gearText, "%d", vc->Gear());
        gear = gearText;
      }
      std::snprintf(line, sizeof line, "%s  速度 %.0f km/h  转速 %.0f  档位 %s  燃油 %.1f L", vc->engineRunning ? "发动机运转" : "按 I 点火",
                    vc->speed, vc->engineRpm, gear, vc->fuelTank);
    }
    t->SetText(line);
  }
}

}  // namespace wr

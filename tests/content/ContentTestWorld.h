#pragma once
// A headless engine with physics and every component type the car and item
// templates carry, their templates registered, and an empty scene "Test".
#include "content/templates/CarTemplateBuilder.h"
#include "content/templates/Items.h"
#include "content/templates/SaveCarParam.h"
#include "engine/app/Application.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/interaction/GrabLibrary.h"
#include "game/interaction/MountLibrary.h"
#include "packages/vehicle/VehiclePackage.h"
#include "tests/game/GameTestWorld.h"

namespace content::test {

class ContentTestWorld : public game::test::GameTestWorld {
 public:
  ContentTestWorld() {
    wr::RegisterEngineLibraries();
    wr::RegisterVehiclePackage();
    game::RegisterGrabLibrary();
    game::RegisterMountLibrary();
    RegisterTemplateTypes();
    wr::InstallPhysics(engine);
    RegisterCarTemplates(engine);
    RegisterItemTemplates(engine);
    scene = &Load([](wr::Scene&) {});
  }

  wr::GameObject* Spawn(const std::string& path, const wr::Vec3& at, float yaw = 0) {
    wr::GameObject* tmpl = engine.GetResources().LoadTemplate(path);
    if (!tmpl) return nullptr;
    return engine.Instantiate(tmpl, at, wr::QuatFromEuler({0, yaw, 0}));
  }

  wr::Scene* scene = nullptr;
};

}  // namespace content::test

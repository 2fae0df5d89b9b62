/*
 * Recolours control images in the play scene according to the engine and run states. Install
 * attaches the component to the matching images, Awake records the resting colour and the kind of
 * control, and LateUpdate passes the current state to ApplyColor. The run state is the
 * first-person controller's static flag, which JoystickWithRunField also writes.
 */
#include "game/hud/MobileButtonFeedback.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/TouchControls.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {
// Its address is the subscription key; the value is not read.
constexpr int kRegisterKey = 0;
}

void MobileButtonFeedback::Register() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  engine->Scenes().sceneLoaded.AddUnique(&kRegisterKey, [](wr::Scene& scene, wr::LoadSceneMode) { Install(scene); });
}

void MobileButtonFeedback::Install(wr::Scene& scene) {
  if (scene.Name() != scenes::kPlay) return;
  for (const auto& root : scene.Roots())
    for (wr::Image* image : root->GetComponentsInChildren<wr::Image>(true)) {
      const std::string& name = image->gameObject().Name();
      if (name != "StartEngine" && name != "RunField") continue;
      // Keeps a repeated Install on the same scene from adding the component twice.
      if (!image->GetComponent<MobileButtonFeedback>()) image->gameObject().AddComponent<MobileButtonFeedback>();
    }
}

void MobileButtonFeedback::Awake() {
  image = GetComponent<wr::Image>();
  // Must be read before the first tint, since this is the colour that comes back when the state
  // goes off.
  baseColor = image ? image->GetColor() : wr::Color::White();
  ignitionButton = gameObject().Name() == "StartEngine";
  runField = GetComponent<wr::RunField>();
}

bool MobileButtonFeedback::IsEngineRunning() const {
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::VehicleController* car = modes ? modes->myCar.Get() : nullptr;
  return car && car->engineRunning;
}

void MobileButtonFeedback::LateUpdate() {
  bool active = (ignitionButton && IsEngineRunning()) || (runField && wr::FirstPersonController::inRunField);
  ApplyColor(active);
}

void MobileButtonFeedback::ApplyColor(bool active) {
  wr::Image* target = image.Get();
  if (!target) return;
  const wr::Color& want = active ? ActiveGreen : baseColor;
  wr::Color now = target->GetColor();
  // Compares with the image's present colour, so a change made elsewhere is overwritten at the
  // next call. From a white base to green, red goes from 1 to 0.2 and is written; an alpha of 0.5
  // stays 0.5.
  if (applied && std::fabs(now.r - want.r) <= 0.001f && std::fabs(now.g - want.g) <= 0.001f &&
      std::fabs(now.b - want.b) <= 0.001f)
    return;
  target->SetColor(wr::Color(want.r, want.g, want.b, now.a));
  applied = true;
}

void MobileButtonFeedback::OnDisable() {
  if (wr::Image* target = image.Get()) {
    wr::Color now = target->GetColor();
    target->SetColor(wr::Color(baseColor.r, baseColor.g, baseColor.b, now.a));
  }
  // Forces a write on the first ApplyColor after the component is enabled again.
  applied = false;
}

void MobileButtonFeedback::DescribeFields(wr::FieldList<MobileButtonFeedback>& f) {
  using T = MobileButtonFeedback;
  f.Add("image", &T::image)
      .Add("baseColor", &T::baseColor)
      .Add("runField", &T::runField)
      .Add("ignitionButton", &T::ignitionButton)
      .Add("applied", &T::applied);
}

}  // namespace game

/*
 * Holds the pause logic shared by the play scene's modal screens and the panel handling of the
 * main menu. A static owner count lets several screens freeze the cars together: the first one
 * takes a snapshot of each body, the last one to leave restores it. The return-to-menu guard takes
 * and gives back its share as its panel is enabled and disabled, along with the time scale. The
 * menu backdrop works apart from these and looks at its two panels once per frame.
 */
#include "game/settings/PauseGuards.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/core/GameEvents.h"
#include "game/core/SceneNames.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {
// Both constants hold 0, but their addresses differ, and the address is the key under which each
// listener is added to the same event.
constexpr int kReturnGuardKey = 0;
constexpr int kBackdropKey = 0;
}  // namespace

// ---------------------------------------------------------------------------
// Car pause guard

void GamePauseVehicleGuard::Reset() {
  // Forgets the snapshots without restoring any body, so it belongs at start-up and not in the
  // middle of a pause.
  owners = 0;
  bodies.clear();
}

void GamePauseVehicleGuard::Acquire() {
  // Later owners just raise the count. With two owners the count goes 1, 2, then 1, 0 on release,
  // and the cars move again at 0. A second snapshot would record frozen cars as having no motion.
  if (owners++ > 0) return;
  bodies.clear();
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  for (wr::VehicleController* car : engine->FindObjectsOfType<wr::VehicleController>(true)) {
    if (!car->gameObject().ActiveInHierarchy()) continue;
    wr::Rigidbody* body = car->Body();
    // Bodies that are already kinematic are left out, because Release makes every body on the list
    // non-kinematic.
    if (!body || body->IsKinematic()) continue;
    BodyState state;
    state.Body = body;
    state.Position = body->transform().Position();
    state.Rotation = body->transform().Rotation();
    // The motion is read before the body is made kinematic below, while it still has the speed it
    // was driving at.
    state.Velocity = body->Velocity();
    state.AngularVelocity = body->AngularVelocity();
    state.Interpolation = body->Interpolation();
    bodies.push_back(state);
    body->SetKinematic(true);
    body->SetInterpolation(wr::RigidbodyInterpolation::None);
    body->SetPose(state.Position, state.Rotation);
  }
}

void GamePauseVehicleGuard::Release() {
  // A release without an owner is ignored, which keeps the count from going below zero.
  if (owners == 0) return;
  if (--owners > 0) return;
  for (const BodyState& state : bodies) {
    wr::Rigidbody* body = state.Body.Get();
    if (!body) continue;  // destroyed while frozen
    body->SetPose(state.Position, state.Rotation);
    // The body must be dynamic again before its velocities are set, since a kinematic body is not
    // moved by them.
    body->SetKinematic(false);
    body->SetInterpolation(state.Interpolation);
    body->SetVelocity(state.Velocity);
    body->SetAngularVelocity(state.AngularVelocity);
  }
  bodies.clear();
}

// ---------------------------------------------------------------------------
// Return-to-menu guard

void ReturnMenuPauseGuard::Register() {
  if (wr::Engine* engine = wr::Engine::CurrentOrNull())
    engine->Scenes().sceneLoaded.AddUnique(&kReturnGuardKey, &ReturnMenuPauseGuard::Install);
}

void ReturnMenuPauseGuard::Install(wr::Scene& scene, wr::LoadSceneMode /*mode*/) {
  if (scene.Name() != scenes::kPlay) return;
  // Inactive objects are searched too, as the confirmation panel may be hidden when the scene
  // loads. The first match ends the search.
  for (wr::GameObject* o : wr::Engine::Current().AllObjects(true, &scene)) {
    if (o->Name() != "BackToMenuPanel") continue;
    if (!o->GetComponent<ReturnMenuPauseGuard>()) o->AddComponent<ReturnMenuPauseGuard>();
    return;
  }
  wr::Log::Error("Return menu pause guard: confirmation panel is missing.");
}

void ReturnMenuPauseGuard::OnEnable() {
  IsOpen = true;
  gameObject().SetAsLastSibling();
  // The running scale is saved before it is set to 0; OnDisable puts this value back.
  previousTimeScale = wr::Time::TimeScale();
  wr::Time::SetTimeScale(0);
  GamePauseVehicleGuard::Acquire();
  ownsPause = true;
  GameEvents::Get().pauseOpened.Invoke();
}

void ReturnMenuPauseGuard::LateUpdate() {
  // Holds time at 0 for as long as the panel is up, even if other code starts it again.
  if (ownsPause && wr::Time::TimeScale() != 0) wr::Time::SetTimeScale(0);
}

void ReturnMenuPauseGuard::OnDisable() {
  IsOpen = false;
  if (!ownsPause) return;
  GamePauseVehicleGuard::Release();
  wr::Time::SetTimeScale(previousTimeScale);
  ownsPause = false;
}

void ReturnMenuPauseGuard::DescribeFields(wr::FieldList<ReturnMenuPauseGuard>& f) {
  using T = ReturnMenuPauseGuard;
  f.Add("previousTimeScale", &T::previousTimeScale).Add("ownsPause", &T::ownsPause).AddStatic("IsOpen", &T::IsOpen);
}

// ---------------------------------------------------------------------------
// Menu backdrop

void MenuModalBackdrop::Register() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  engine->Scenes().sceneLoaded.AddUnique(&kBackdropKey, &MenuModalBackdrop::Install);
  // The listener hears about later loads, so a menu that is already active is served here
  // directly.
  if (wr::Scene* active = engine->Scenes().ActiveScene()) Install(*active, wr::LoadSceneMode::Single);
}

void MenuModalBackdrop::Install(wr::Scene& scene, wr::LoadSceneMode /*mode*/) {
  if (scene.Name() != scenes::kMenu) return;
  for (const auto& root : scene.Roots()) {
    if (root->Name() != "Canvas") continue;
    auto* canvas = root->GetComponent<wr::Canvas>();
    // The last test keeps a canvas from getting a second backdrop when Install runs twice for one
    // scene.
    if (!canvas || !canvas->IsRootCanvas() || root->GetComponent<MenuModalBackdrop>()) continue;
    root->AddComponent<MenuModalBackdrop>();
  }
}

void MenuModalBackdrop::Awake() {
  wr::GameObject* s = gameObject().FindChild("Settings");
  wr::GameObject* i = gameObject().FindChild("Inventory");
  settings = s ? s->GetComponent<wr::RectTransform>() : nullptr;
  inventory = i ? i->GetComponent<wr::RectTransform>() : nullptr;
  if (!settings || !inventory) {
    wr::Log::Error("Menu modal backdrop: Settings or Inventory panel is missing.");
    // Without both panels there is nothing to arbitrate, so the component switches itself off.
    SetEnabled(false);
    return;
  }
  wr::RectTransform* rect =
      wr::ui_build::CreateRect(gameObject(), "MenuModalBackdrop", wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  auto* image = rect->gameObject().AddComponent<wr::Image>();
  image->SetColor(wr::Color(0.1f, 0.14f, 0.18f, 0.36f));
  image->SetRaycastTarget(true);
  rect->gameObject().SetActive(false);
  backdrop = rect;
}

void MenuModalBackdrop::LateUpdate() {
  wr::RectTransform* s = settings.Get();
  wr::RectTransform* i = inventory.Get();
  if (!s || !i) return;
  bool sOpen = s->gameObject().ActiveSelf();
  bool iOpen = i->gameObject().ActiveSelf();
  wr::RectTransform* serve = nullptr;
  if (sOpen && iOpen) {
    // When both are open, the one that was already open gives way. If settings was open last frame
    // and inventory opens now, settings is closed; if both open in the same frame, settings stays.
    if (settingsWasOpen && !inventoryWasOpen) {
      s->gameObject().SetActive(false);
      serve = i;
    } else {
      i->gameObject().SetActive(false);
      serve = s;
    }
  } else if (sOpen) {
    serve = s;
  } else if (iOpen) {
    serve = i;
  }
  // The sibling order is touched just when the shown panel changes. The backdrop goes last first
  // and the panel after it, which leaves the panel in front and everything else behind the
  // backdrop.
  if (serve != shownPanel.Get()) {
    shownPanel = serve;
    if (wr::RectTransform* b = backdrop.Get()) {
      if (serve) {
        b->gameObject().SetActive(true);
        b->gameObject().SetAsLastSibling();
        serve->gameObject().SetAsLastSibling();
      } else {
        b->gameObject().SetActive(false);
      }
    }
  }
  // Remembers the outcome and not the raw states, so a panel closed above counts as closed in the
  // next frame.
  settingsWasOpen = serve == s;
  inventoryWasOpen = serve == i;
}

void MenuModalBackdrop::DescribeFields(wr::FieldList<MenuModalBackdrop>& f) {
  using T = MenuModalBackdrop;
  f.Add("settings", &T::settings)
      .Add("inventory", &T::inventory)
      .Add("backdrop", &T::backdrop)
      .Add("shownPanel", &T::shownPanel)
      .Add("settingsWasOpen", &T::settingsWasOpen)
      .Add("inventoryWasOpen", &T::inventoryWasOpen);
}

}  // namespace game

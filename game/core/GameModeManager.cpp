/*
 * Moves the player between walking and driving and keeps both modes on a looped stretch of road.
 * SeatCar deactivates the player object, parents it to the car and hands over view, controls and
 * HUD; ExitCar undoes this and asks for a save. myCar and the player's active flag tell the other
 * methods which mode is on, so the two must change together. Update refreshes the quick-enter
 * offer, reads the keys and then wraps the world, while FixedUpdate adds the distance covered to
 * the odometer.
 */
#include "game/core/GameModeManager.h"
#include "game/persistence/SaveKeys.h"
#include "game/world/SpawnItemsManager.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiBuild.h"
#include "game/core/GameEvents.h"
#include "game/core/MultiSeat.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "game/hud/UI_Manager.h"
#include "game/interaction/DraggableRigidbodyController.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "game/interaction/InterectableObjects.h"
#include "engine/render/components/Camera.h"

namespace game {

namespace {
// Jumps of this many metres or more within one physics step (a wrap, a
// restored position) are not driving and do not count on the odometer.
constexpr float kOdometerJumpLimit = 20.0f;
// A step of 0.5 m adds 0.005 hectometres.
constexpr float kHectometresPerMetre = 0.01f;
constexpr float kQuickEnterOffset = 220.0f;  // canvas units left of the take button

wr::Input* GetInput() { return wr::Engine::Current().Service<wr::Input>(); }
}  // namespace

void GameModeManager::Awake() { instance = this; }

void GameModeManager::OnDestroy() {
  // Another manager may have claimed instance in its own Awake, so it is cleared just when it
  // still points here.
  if (instance.Get() == this) instance.Reset();
}

void GameModeManager::Start() {
  if (wr::RollingCounter* counter = odometr.Get()) {
    auto* prefs = wr::Engine::Current().Service<wr::PreferenceStore>();
    counter->SetRaw(prefs ? prefs->GetFloat(keys::kOdometer, 0.0f) : 0.0f);
  }
  if (wr::GameObject* p = player.Get()) {
    // Without this seed the first physics step would measure from the world origin: a start 15 m
    // away from it would add 0.15 hectometres.
    wr::Vec3 pos = p->transform().Position();
    lasPos = wr::Vec2(pos.x, pos.z);
  }
}

// Uses one object as both the player and the controller holder; null clears both. lasPos restarts
// at the new player's position, so the swap itself adds nothing to the odometer.
void GameModeManager::SetPlayer(wr::GameObject* playerObj, bool /*_mpPlayer*/) {
  player = playerObj;
  player_controller = playerObj;
  if (playerObj) {
    wr::Vec3 pos = playerObj->transform().Position();
    lasPos = wr::Vec2(pos.x, pos.z);
  }
  // A player arriving after the scene started still gets the road filled
  // around them (Init runs once; the scan waits for a player).
  if (SpawnItemsManager* spawner = SpawnItemsManager::instance.Get()) spawner->SpawnManagerStart();
}

void GameModeManager::SeatCar(wr::VehicleController* car) {
  wr::GameObject* p = player.Get();
  // A seated player must leave the current car before entering another; a call made while myCar is
  // set does nothing.
  if (!car || !p || myCar) return;
  wr::GameObject& carObj = car->gameObject();

  MultiSeat* seats = carObj.GetComponent<MultiSeat>();
  wr::GameObject* seatAnchor = nullptr;
  int placeID = 0;
  if (seats) {
    // The place is claimed before anything else changes, so a full car leaves the player, camera
    // and HUD as they were.
    seatAnchor = seats->TakePlace(true, 0, placeID);
    if (!seatAnchor) return;  // the car is full
  }

  if (wr::VehicleCamera* cam = vehicleCamera.Get()) {
    // The aim follows the view: the chase rig's first active camera (none
    // while the rig is still inactive).
    if (DraggableRigidbodyController* drag = dragController.Get())
      drag->SetCamera(cam->gameObject().GetComponentInChildren<wr::Camera>(false));
    cam->SetTarget(car);
    cam->rendering = true;
    cam->gameObject().SetActive(true);
  }

  car->canControl = true;

  if (wr::GameObject* pc = player_controller.Get()) pc->SetActive(false);
  p->SetActive(false);
  p->SetParent(&carObj, true);

  if (!seats) {
    // The offset is local, so it has to follow SetParent: the player ends up 0.5 above the car's
    // origin.
    p->transform().SetLocalPosition(wr::Vec3(0, 0.5f, 0));
    SwitchUIInterface(SwitchUIType::CarControll);
  } else {
    p->transform().SetPositionAndRotation(seatAnchor->transform().Position(), seatAnchor->transform().Rotation());
    // Place 1 shows carControllPanel and any other place carControllNotRider. A car without
    // MultiSeat takes the branch above and shows carControllPanel.
    SwitchUIInterface(placeID == 1 ? SwitchUIType::CarControll : SwitchUIType::CarControllNotRuler);
  }

  // Set before the events fire, so listeners that read myCar already find the new car.
  myCar = car;
  m_SeatCarEvent.Invoke(car);
  GameEvents::Get().carEntered.Invoke(car);

  for (InterectableObjects* door : carObj.GetComponentsInChildren<InterectableObjects>(true)) door->CloseVehicleDoor();
}

void GameModeManager::ExitCar() {
  wr::GameObject* p = player.Get();
  wr::VehicleController* car = myCar.Get();
  // An active player object means walking, so there is nothing to leave then.
  if (!p || !car || p->ActiveSelf()) return;

  car->canControl = false;

  if (wr::VehicleCamera* cam = vehicleCamera.Get()) {
    cam->RemoveTarget();
    cam->rendering = false;
    cam->gameObject().SetActive(false);
    cam->gameObject().SetParent(nullptr, true);
  }

  p->SetParent(nullptr, true);
  const wr::Transform& carT = car->transform();
  // With the car at (10, 0, 5) and its right along +X, the player lands at (8.5, 0.3, 5), on the
  // car's left. This happens before the player is activated, so the first active frame is already
  // beside the car.
  p->transform().SetPosition(carT.Position() - 1.5f * carT.Right() + wr::Vec3(0, 0.3f, 0));

  // Back on foot the aim uses the first-person camera again.
  if (DraggableRigidbodyController* drag = dragController.Get()) {
    // player_controller is still inactive at this point, so the search has to include inactive
    // objects.
    if (wr::GameObject* pc = player_controller.Get())
      drag->SetCamera(pc->GetComponentInChildren<wr::Camera>(true));
  }

  if (wr::GameObject* pc = player_controller.Get()) pc->SetActive(true);
  p->SetActive(true);

  if (MultiSeat* seats = car->gameObject().GetComponent<MultiSeat>()) seats->PlaceRelease(0);

  // Listeners of this event still see the car in myCar; those of carLeft below find it empty.
  m_ExitCarEvent.Invoke(car);
  myCar.Reset();
  SwitchUIInterface(SwitchUIType::Player);
  // Events run synchronously, so carLeft listeners have finished before the save is requested.
  GameEvents& events = GameEvents::Get();
  events.carLeft.Invoke(car);
  // Every exit from a car is a save point.
  events.saveRequested.Invoke(SavePoint::LeftCar, true);
}

void GameModeManager::ExitCar(wr::VehicleController* car) {
  // A request for a car the player is not sitting in is ignored.
  if (car && myCar.Get() == car) ExitCar();
}

void GameModeManager::EnterNearbyCar() {
  // nearbyCar was picked in an earlier step, so SeatCar checks again for a free place.
  if (wr::VehicleController* car = nearbyCar.Get()) SeatCar(car);
}

void GameModeManager::SetQuickEnterTarget(InterectableObjects* door) { aimedVehicleDoor = door; }

void GameModeManager::StartOrKillEngineCar() {
  if (wr::VehicleController* car = myCar.Get()) car->StartOrStopEngine();
}

void GameModeManager::SwitchUIInterface(SwitchUIType switchUIType) {
  UI_Manager* hud = UI_Manager::instance.Get();
  if (!hud) return;
  // Each panel compares itself with the requested type, so at most one of the three stays on.
  if (wr::GameObject* o = hud->playerControllPanel.Get()) o->SetActive(switchUIType == SwitchUIType::Player);
  if (wr::GameObject* o = hud->carControllPanel.Get()) o->SetActive(switchUIType == SwitchUIType::CarControll);
  if (wr::GameObject* o = hud->carControllNotRider.Get())
    o->SetActive(switchUIType == SwitchUIType::CarControllNotRuler);
}

void GameModeManager::Update() {
  UpdateQuickEnter();
  wr::Input* input = GetInput();
  if (input && input->GetButtonDown("F") && myCar) ExitCar();
  if (input && input->GetButtonDown("I")) {
    // The event goes out before the engine is switched, so listeners run ahead of the change.
    // Calling StartOrKillEngineCar directly raises no event.
    if (wr::VehicleController* car = myCar.Get()) m_StartOrKillEngineCarEvent.Invoke(car);
    StartOrKillEngineCar();
  }
  UpdateWrapAndDrivingHud();
}

// Builds the button as a sibling of the HUD's getItem button, copying its layer, layout and sprite
// and moving it left. It gives up quietly while the HUD or that button is missing;
// UpdateQuickEnter tries again on each call until quickEnterButton is set.
void GameModeManager::CreateQuickEnterButton() {
  UI_Manager* hud = UI_Manager::instance.Get();
  wr::GameObject* model = hud ? hud->getItem.Get() : nullptr;
  wr::RectTransform* modelRect = model ? model->GetComponent<wr::RectTransform>() : nullptr;
  if (!modelRect || !model->Parent()) return;

  wr::RectTransform* rect = wr::ui_build::CreateRect(*model->Parent(), "QuickEnterCar");
  wr::GameObject& obj = rect->gameObject();
  obj.SetLayer(model->Layer());
  rect->SetAnchors(modelRect->AnchorMin(), modelRect->AnchorMax());
  rect->SetPivot(modelRect->Pivot());
  rect->SetSizeDelta(modelRect->SizeDelta());
  rect->SetLocalScale(modelRect->LocalScale());
  rect->SetAnchoredPosition(modelRect->AnchoredPosition() - wr::Vec2(kQuickEnterOffset, 0));
  auto* image = obj.AddComponent<wr::Image>();
  if (auto* modelImage = model->GetComponent<wr::Image>()) {
    image->SetSprite(modelImage->GetSprite());
    image->SetColor(modelImage->GetColor());
  }
  auto* button = obj.AddComponent<wr::Button>();
  // The click handler keeps a handle instead of this, so a click after the manager is gone does
  // nothing.
  wr::Handle<GameModeManager> self = this;
  button->onClick.Add([self] {
    if (GameModeManager* m = self.Get()) m->EnterNearbyCar();
  });

  wr::RectTransform* iconRect = wr::ui_build::CreateRect(obj, "EnterCarIcon");
  iconRect->gameObject().SetLayer(model->Layer());
  iconRect->Set(wr::Vec2(0.18f), wr::Vec2(0.82f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  auto* icon = iconRect->gameObject().AddComponent<wr::Image>();
  icon->SetPreserveAspect(true);
  // The icon lies over the button, so it must not catch the pointer itself.
  icon->SetRaycastTarget(false);
  if (InteractionVisualAssets* assets = InteractionVisualAssets::Load()) icon->SetSprite(assets->enterIcon);

  quickEnterButton = &obj;
}

void GameModeManager::UpdateQuickEnter() {
  if (!quickEnterButton) CreateQuickEnterButton();
  wr::GameObject* button = quickEnterButton.Get();
  if (!button) return;

  // The target is worked out afresh on each call, so it vanishes as soon as the aim leaves the
  // door, the player sits down or the car fills up.
  nearbyCar.Reset();
  wr::GameObject* p = player.Get();
  InterectableObjects* door = aimedVehicleDoor.Get();
  if (p && p->ActiveInHierarchy() && !myCar && door && door->IsVehicleDoor()) {
    auto* car = door->gameObject().GetComponentInParent<wr::VehicleController>(true);
    if (car && car->gameObject().ActiveInHierarchy()) {
      auto* seats = car->gameObject().GetComponent<MultiSeat>();
      // A car without MultiSeat has no places to count and is offered at once.
      if (!seats || seats->AvailabilityCheck()) nearbyCar = car;
    }
  }
  bool show = static_cast<bool>(nearbyCar);
  if (button->ActiveSelf() != show) button->SetActive(show);
}

// With anchors at -500 and 500 and distEndlees 1000, x = 501 gives -1000 and lands at -499, while
// x = -501 gives 1000 and lands at 499. Both anchors must exist; the caller checks them.
float GameModeManager::WrapShift(float x) const {
  if (x < startEndlees->transform().Position().x) return distEndlees;
  if (x > endEndlees->transform().Position().x) return -distEndlees;
  return 0;
}

void GameModeManager::UpdateDrivingHud(wr::VehicleController& car) {
  UI_Manager* hud = UI_Manager::instance.Get();
  if (!hud) return;
  if (!hud->fuel.empty()) {
    // A car with no tank capacity shows an empty gauge instead of dividing by zero.
    float fill = car.fuelCapacity > 0 ? car.fuelTank / car.fuelCapacity : 0.0f;
    for (auto& s : hud->fuel)
      if (wr::Slider* slider = s.Get()) slider->SetValueWithoutNotify(fill);
    // The two lists may differ in length; just the pairs present in both get a label.
    size_t n = std::min(hud->fuel.size(), hud->fuelText.size());
    for (size_t i = 0; i < n; ++i) {
      wr::Slider* slider = hud->fuel[i].Get();
      wr::Text* label = hud->fuelText[i].Get();
      if (!slider || !label) continue;
      // The cast cuts off the fraction, so 30 of 40 litres shows 75% and a fill of 0.758 does too.
      label->SetText(std::to_string(static_cast<int>(slider->Value() * 100.0f)) + "%");
    }
  }
  if (wr::GameObject* key = hud->StaertEngin.Get()) {
    // A car whose maxEngineTorque is 0 has nothing to start, so the key is hidden.
    bool show = car.maxEngineTorque != 0;
    if (key->ActiveSelf() != show) key->SetActive(show);
  }
}

void GameModeManager::UpdateWrapAndDrivingHud() {
  wr::GameObject* p = player.Get();
  // Both anchors are needed for everything below, the driving HUD included.
  if (!p || !startEndlees || !endEndlees) return;

  if (p->ActiveSelf()) {
    float d = WrapShift(p->transform().Position().x);
    if (d == 0) return;
    // The world has to shift before the player does: ShiftNearbyItem measures from the player's
    // position, and after a 1000 m move items close by would seem 1000 m away and be deactivated.
    SkipLocation(d, true);
    wr::FirstPersonController* fpc = p->GetComponent<wr::FirstPersonController>();
    if (!fpc)
      if (wr::GameObject* pc = player_controller.Get()) fpc = pc->GetComponent<wr::FirstPersonController>();
    // The walking controller is off while its object jumps and comes back on straight after.
    if (fpc) fpc->SetEnabled(false);
    p->transform().Translate(wr::Vec3(d, 0, 0));
    if (fpc) fpc->SetEnabled(true);
    return;
  }

  wr::VehicleController* car = myCar.Get();
  if (!car) return;
  UpdateDrivingHud(*car);
  float d = WrapShift(car->transform().Position().x);
  if (d == 0) return;
  // The player's own car is moved here, not by the location skip.
  SkipLocation(d, false);
  // The seated player is a child of the car and moves along with it.
  car->transform().Translate(wr::Vec3(d, 0, 0));
  // The chase camera carries its easing over the shift by itself.
  if (wr::VehicleCamera* cam = vehicleCamera.Get()) cam->transform().Translate(wr::Vec3(d, 0, 0));
}

void GameModeManager::SkipLocation(float distTeleport, bool playerCheck) {
  if (!player) return;
  // The world items live in the spawn manager's pools: it shifts them (with
  // ShiftNearbyItem) and refills the road.
  GameEvents::Get().worldShifted.Invoke(distTeleport, playerCheck);
}

void GameModeManager::ShiftNearbyItem(wr::GameObject* item, float distance, float radius) {
  wr::GameObject* p = player.Get();
  // An item with a parent is left alone, since it follows whatever carries it; inactive pooled
  // items are skipped too.
  if (!item || !p || !item->ActiveInHierarchy() || item->Parent()) return;
  float away = glm::length(item->transform().Position() - p->transform().Position());
  // With radius 50, an item 150 m away is switched off and one at 149 m is shifted.
  if (away >= 3.0f * radius) {
    item->SetActive(false);
    return;
  }
  item->transform().Translate(wr::Vec3(distance, 0, 0));
}

void GameModeManager::FixedUpdate() {
  wr::GameObject* p = player.Get();
  if (!p) return;
  wr::Vec3 pos = p->transform().Position();
  wr::Vec2 now(pos.x, pos.z);
  // Height is left out, so falling or jumping on the spot adds nothing. In a car the player is its
  // child, so driving counts through the same position.
  float a = glm::length(now - lasPos);
  if (a < kOdometerJumpLimit) {
    if (wr::RollingCounter* counter = odometr.Get()) {
      counter->SetRaw(counter->Raw() + a * kHectometresPerMetre);
      if (a > 0) GameEvents::Get().odometerAdvanced.Invoke(a * kHectometresPerMetre, counter->Raw());
    }
  }
  // Updated even after a skipped jump; otherwise the next steps would keep measuring from the old
  // spot and go uncounted.
  lasPos = now;
}

void GameModeManager::DescribeFields(wr::FieldList<GameModeManager>& f) {
  using T = GameModeManager;
  // The events and quickEnterIcon are not listed here.
  f.Add("dragController", &T::dragController)
      .Add("vehicleCamera", &T::vehicleCamera)
      .Add("player", &T::player)
      .Add("player_controller", &T::player_controller)
      .Add("myCar", &T::myCar)
      .Add("quickEnterButton", &T::quickEnterButton)
      .Add("nearbyCar", &T::nearbyCar)
      .Add("aimedVehicleDoor", &T::aimedVehicleDoor)
      .Add("endEndlees", &T::endEndlees)
      .Add("startEndlees", &T::startEndlees)
      .Add("distEndlees", &T::distEndlees)
      .Add("odometr", &T::odometr)
      .Add("lasPos", &T::lasPos)
      .AddStatic("instance", &T::instance);
}

}  // namespace game

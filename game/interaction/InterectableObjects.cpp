/*
 * Runs hinged and animated objects as fixed-step motion. Interact picks the behaviour by type:
 * rotateAnimation and animator go through OpenAnimation, while seatCar raises an event with the
 * car. The toggles and the routines share openTime: a toggle is taken only when it shows rest, and
 * the routine it starts then moves it on. Swings also need the closed angle from Init and the
 * starting angle noted as each swing begins. The event for entering a car closes open doors
 * through the same toggle.
 */
#include "game/interaction/InterectableObjects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/interaction/DraggableRigidbody.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

// The unsigned char parameter matters: tolower is undefined for negative values, which name bytes
// above 127 can give as plain char.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsSideDoor(DoorType t) {
  return t == DoorType::FL_Door || t == DoorType::FR_Door || t == DoorType::RL_Door || t == DoorType::RR_Door;
}

float FixedStep() { return wr::Engine::Current().Time().fixedDeltaTime; }

}  // namespace

FloatCurve InterectableObjects::DefaultOpenSpeedCurve() {
  FloatCurve c;
  c.keys = {{0.0f, 0.4f, 0, 0}, {0.5f, 0.55f, 0, 0}, {1.0f, 0.4f, 0, 0}};
  return c;
}

void InterectableObjects::Start() { Init(); }

void InterectableObjects::Init() {
  // A repeated call must not record the closed angle again, as the door may be standing open by
  // then.
  if (init) return;
  wr::GameObject& obj = gameObject();
  // A detachable panel point grabs by the panel's body, found below it.
  if (findObj && !modifacation) {
    if (DraggableRigidbody* body = obj.GetComponentInChildren<DraggableRigidbody>(true)) dragObj = body;
  }
  if (thisInteractibe == TypeInteract::seatCar || modifacation)
    car = obj.GetComponentInParent<wr::VehicleController>(true);
  if (thisInteractibe == TypeInteract::rotateAnimation) {
    defaultRotationAngle = AxisAngle();
    currentRotationAngle = defaultRotationAngle;
    thisCollider = obj.GetComponent<wr::Collider>();
  }
  // A wheel point without a child counts as empty and gets the same tiny radius that removing a
  // wheel sets.
  if (wr::WheelCollider* w = wheel.Get(); w && obj.ChildCount() == 0) w->radius = 0.01f;
  init = true;
  noInteracteble = false;
}

void InterectableObjects::Interact() {
  switch (thisInteractibe) {
    case TypeInteract::rotateAnimation:
    case TypeInteract::animator:
      OpenAnimation();
      break;
    case TypeInteract::seatCar:
      SeatCar();
      break;
    case TypeInteract::onlyAction:
      break;
  }
}

void InterectableObjects::OpenAnimation() {
  if (thisInteractibe == TypeInteract::animator) {
    // The last step can carry openTime past 1 or below 0, so both ends are tested as ranges and
    // snapped before the next run. Between them no branch matches and the toggle is dropped.
    if (openTime >= 1) {
      open = true;
      openTime = 1;
      StartRoutine(AnimatorRoutine());
    } else if (openTime <= 0) {
      open = false;
      openTime = 0;
      StartRoutine(AnimatorRoutine());
    }
    return;
  }
  // The partner sees this object completed and does not call back.
  if (link) {
    InterectableObjects* partner = linkObject.Get();
    if (partner && !partner->completed) {
      completed = true;
      partner->OpenAnimation();
    }
  }
  OpenAnimationCall();
  // Lowered once both swings are started; left set, it would stop the partner from passing on its
  // own later toggles.
  if (link && linkObject) completed = false;
}

void InterectableObjects::OpenAnimationCall() {
  if (openTime < 1) return;
  openTime = 0;
  open = !open;
  // The start angle must be noted before the routine runs, since DoorInteract measures the whole
  // swing from it.
  CurrentAngels();
  StartRoutine(SwingRoutine());
}

void InterectableObjects::CurrentAngels() { currentRotationAngle = AxisAngle(); }

void InterectableObjects::DoorInteract() {
  float target = defaultRotationAngle + (open ? doorOpenAngle : 0.0f);
  float delta = target - currentRotationAngle;
  // Wraps the difference to the shorter way round. From 350 to 10 degrees, -340 becomes 20, a
  // swing of +20; from 90 to 0, -90 becomes 270 and then -90 again.
  delta -= 360.0f * std::floor(delta / 360.0f);
  delta = std::clamp(delta, 0.0f, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  // The clamp makes the final step land exactly on the target even when openTime has run past 1.
  SetAxisAngle(currentRotationAngle + std::clamp(openTime, 0.0f, 1.0f) * delta);
}

void InterectableObjects::Awake() {
  // A car's open side doors swing shut once the player has sat in it.
  wr::Handle<InterectableObjects> self = this;
  // Keyed by this object so that OnDestroy can remove the listener; the handle is resolved again
  // on each call instead of trusting a captured pointer.
  GameEvents::Get().carEntered.AddUnique(this, [self](wr::VehicleController* entered) {
    InterectableObjects* door = self.Get();
    if (door && entered && door->gameObject().GetComponentInParent<wr::VehicleController>(true) == entered)
      door->CloseVehicleDoor();
  });
}

void InterectableObjects::OnDestroy() {
  if (GameEvents* events = GameEvents::Find()) events->carEntered.RemoveByKey(this);
}

void InterectableObjects::SeatCar() {
  // The player modes decide whether the player may sit (on foot, a free seat).
  if (wr::VehicleController* target = car.Get()) GameEvents::Get().seatRequested.Invoke(target);
}

// An explicit side door type settles it, and Hood or Trunk is refused. Only type None falls back
// to the name, where the excluded words win: "engine_door" is refused, "dver_left" accepted.
bool InterectableObjects::IsVehicleDoor() const {
  if (!gameObject().GetComponentInParent<wr::VehicleController>(true)) return false;
  if (IsSideDoor(doorType)) return true;
  if (doorType != DoorType::None) return false;
  std::string name = Lower(gameObject().Name());
  for (const char* excluded : {"bagage", "engine", "bort", "trunk", "hood"})
    if (name.find(excluded) != std::string::npos) return false;
  return name.find("door") != std::string::npos || name.find("dver") != std::string::npos;
}

void InterectableObjects::CloseVehicleDoor() {
  if (!open || thisInteractibe != TypeInteract::rotateAnimation) return;
  if (!IsSideDoor(doorType) && Lower(gameObject().Name()).find("door") == std::string::npos) return;
  StartRoutine(CloseDoorRoutine());
}

float InterectableObjects::AxisAngle() const {
  wr::Vec3 e = transform().LocalEulerAngles();
  return e[static_cast<int>(axisRotation)];
}

void InterectableObjects::SetAxisAngle(float degrees) {
  wr::Vec3 e = transform().LocalEulerAngles();
  e[static_cast<int>(axisRotation)] = degrees;
  transform().SetLocalEulerAngles(e);
}

float InterectableObjects::StepAmount() const {
  // Progress per fixed step, not degrees. With a 0.02 s step, the default multiplier 2 and the
  // default curve's 0.4 at the start, it is 0.016, whatever the door's opening angle.
  return FixedStep() * openSpeedMultiplier * openSpeedCurve.Evaluate(openTime);
}

wr::Routine InterectableObjects::SwingRoutine() {
  // The angle is set after openTime advances, so the step that reaches 1 also places the door at
  // its end angle.
  while (openTime < 1) {
    openTime += StepAmount();
    DoorInteract();
    co_await wr::NextFixedStep{};
  }
}

wr::Routine InterectableObjects::AnimatorRoutine() {
  // "State" runs 1 -> 0 while opening and 0 -> 1 while closing.
  for (;;) {
    if (open) {
      if (openTime <= 0) break;
      openTime -= StepAmount();
    } else {
      if (openTime >= 1) break;
      openTime += StepAmount();
    }
    if (wr::PoseAnimator* a = animator.Get()) a->SetFloat("State", openTime);
    co_await wr::NextFixedStep{};
  }
}

// Waits out a running swing, because a toggle sent during it would be ignored. Testing open again
// after every wait ends the routine if the door has been closed meanwhile; toggling then would
// reopen it.
wr::Routine InterectableObjects::CloseDoorRoutine() {
  for (;;) {
    if (!open) co_return;
    if (openTime < 1) {
      co_await wr::NextFixedStep{};
      continue;
    }
    OpenAnimation();
    co_return;
  }
}

void InterectableObjects::DescribeFields(wr::FieldList<InterectableObjects>& f) {
  using T = InterectableObjects;
  // The openAnim and closeAnim events and the mountBlock_ routine handle are not listed here.
  f.Add("thisInteractibe", &T::thisInteractibe)
      .Add("doorType", &T::doorType)
      .Add("car", &T::car)
      .Add("openSpeedCurve", &T::openSpeedCurve)
      .Add("openSpeedMultiplier", &T::openSpeedMultiplier)
      .Add("doorOpenAngle", &T::doorOpenAngle)
      .Add("axisRotation", &T::axisRotation)
      .Add("open", &T::open)
      .Add("defaultRotationAngle", &T::defaultRotationAngle)
      .Add("currentRotationAngle", &T::currentRotationAngle)
      .Add("openTime", &T::openTime)
      .Add("thisCollider", &T::thisCollider)
      .Add("interactCollider", &T::interactCollider)
      .Add("interactRB", &T::interactRB)
      .Add("dragObj", &T::dragObj)
      .Add("findObj", &T::findObj)
      .Add("init", &T::init)
      .Add("animator", &T::animator)
      .Add("modifacation", &T::modifacation)
      .Add("typeDetailMontage", &T::typeDetailMontage)
      .Add("nowDetail", &T::nowDetail)
      .Add("detachedDetail", &T::detachedDetail)
      .Add("wheel", &T::wheel)
      .Add("link", &T::link)
      .Add("completed", &T::completed)
      .Add("linkType", &T::linkType)
      .Add("linkObject", &T::linkObject)
      .Add("linkObjectLocalPos", &T::linkObjectLocalPos)
      .Add("noInteracteble", &T::noInteracteble);
}

}  // namespace game

// Mounting and removing body panels and car parts on InterectableObjects.
#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/interaction/CarDetail.h"
// The controller's header needs the types behind its handles.
#include "game/interaction/AimItemInfo.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/InteractionOutline.h"
#include "game/interaction/FuelTankItem.h"
#include "game/interaction/InterectableObjects.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

constexpr float kMountBlockSeconds = 1.0f;
constexpr float kEmptyWheelRadius = 0.01f;  // an empty wheel position does not touch the ground

// Whatever the player holds must leave the hand before the part is parented
// to a car; the hand listens for this.
void ReleaseHeldObject(wr::GameObject& part) { GameEvents::Get().partMounting.Invoke(&part); }

wr::Rigidbody* PartBody(const CarDetail& detail) {
  if (wr::Rigidbody* rb = detail.detailRB.Get()) return rb;
  return detail.gameObject().GetComponent<wr::Rigidbody>();
}

wr::Collider* PartCollider(const CarDetail& detail) {
  if (wr::Collider* c = detail.detailCollider.Get()) return c;
  return detail.gameObject().GetComponent<wr::Collider>();
}

void SnapUnder(wr::GameObject& child, wr::GameObject& parent, const wr::Vec3& localPosition) {
  child.SetParent(&parent, true);
  child.transform().SetLocalPositionAndRotation(localPosition, wr::Quat(1, 0, 0, 0));
}

// The part a collider belongs to: on the collider's object, else on the
// object of the body it feeds (a part whose collider sits on a child mesh).
CarDetail* DetailOf(const wr::Collider& other) {
  if (CarDetail* d = other.gameObject().GetComponent<CarDetail>()) return d;
  if (wr::Rigidbody* rb = other.AttachedRigidbody()) return rb->gameObject().GetComponent<CarDetail>();
  return nullptr;
}

}  // namespace

wr::Collider* InterectableObjects::OwnCollider() const {
  if (wr::Collider* c = thisCollider.Get()) return c;
  return gameObject().GetComponent<wr::Collider>();
}

int InterectableObjects::VehicleLayer() const {
  int named = wr::Engine::Current().GetLayers().NameToLayer("Vehicle");
  if (named >= 0) return named;
  if (wr::VehicleController* c = car.Get()) return c->gameObject().Layer();
  if (auto* c = gameObject().GetComponentInParent<wr::VehicleController>(true)) return c->gameObject().Layer();
  return 0;
}

void InterectableObjects::StartMountBlock() {
  noInteracteble = true;
  // A later removal restarts the full second.
  if (mountBlock_) StopRoutine(mountBlock_);
  mountBlock_ = StartRoutine(MountBlockRoutine());
}

wr::Routine InterectableObjects::MountBlockRoutine() {
  co_await wr::WaitSeconds{kMountBlockSeconds};
  noInteracteble = false;
  mountBlock_ = {};
}

void InterectableObjects::OnTriggerEnter(wr::Collider& other) {
  if (noInteracteble) return;
  if (wr::Component* panel = dragObj.Get()) {
    // A body panel point takes back its own panel and nothing else.
    if (other.Owner() == panel->Owner()) ApplyMontage(true);
    return;
  }
  if (!modifacation) return;
  CarDetail* detail = DetailOf(other);
  if (!detail || detail == detachedDetail.Get()) return;
  if (static_cast<int32_t>(detail->detailType) != typeDetailMontage) return;
  if (nowDetail) return;
  wr::VehicleController* vehicle = car.Get();
  if (!vehicle || vehicle->canControl) return;
  ApplyMontageModification(detail);
}

void InterectableObjects::FixedUpdate() {
  CarDetail* detached = detachedDetail.Get();
  // A removed part stays refused until it has left this point's volume once.
  wr::Collider* own = detached ? OwnCollider() : nullptr;
  wr::Collider* part = detached ? PartCollider(*detached) : nullptr;
  bool stillInside = own && part && part->Enabled() && part->gameObject().ActiveInHierarchy() &&
                     wr::Physics::BoundsOverlap(own->WorldBounds(), part->WorldBounds());
  if (stillInside) return;
  detachedDetail.Reset();
  // Nothing to watch until a part is taken off here again.
  SetCallsWanted(wr::kCallsFixedUpdate, false);
}

void InterectableObjects::FieldsWritten() { SetCallsWanted(wr::kCallsFixedUpdate, true); }

void InterectableObjects::ApplyMontage(bool includeLinkedObject) {
  InterectableObjects* partner = link ? linkObject.Get() : nullptr;
  if (partner) completed = true;
  ReleaseHeldObject(gameObject());
  if (wr::MeshCollider* panel = interactCollider.Get()) {
    SnapUnder(panel->gameObject(), gameObject(), wr::Vec3(0));
    panel->SetEnabled(false);
  }
  if (wr::Rigidbody* rb = interactRB.Get()) rb->SetKinematic(true);
  gameObject().SetLayer(VehicleLayer());
  if (wr::Collider* c = thisCollider.Get()) c->SetTrigger(false);
  if (includeLinkedObject) {
    if (!link) return;
    if (partner && !partner->completed) partner->ApplyMontage(true);
  }
  if (partner) completed = false;
}

void InterectableObjects::ApplyDemontage(bool includeLinkedObject) {
  InterectableObjects* partner = link ? linkObject.Get() : nullptr;
  if (partner) completed = true;
  wr::MeshCollider* panel = interactCollider.Get();
  if (panel) {
    panel->SetEnabled(true);
    panel->gameObject().SetParent(nullptr, true);
  }
  if (wr::Rigidbody* rb = interactRB.Get()) rb->SetKinematic(false);
  noInteracteble = true;
  gameObject().SetLayer(wr::Layers::kIgnoreRaycast);
  if (wr::Collider* c = thisCollider.Get()) c->SetTrigger(true);

  if (partner && !partner->completed) {
    if (includeLinkedObject) partner->ApplyDemontage(true);
    // The pair leaves as one rigid piece carried by the main panel.
    wr::MeshCollider* partnerPanel = partner->interactCollider.Get();
    if (linkType == LinkType::Secondary) {
      if (wr::Rigidbody* rb = interactRB.Get()) rb->SetKinematic(true);
      if (panel && partnerPanel) SnapUnder(panel->gameObject(), partnerPanel->gameObject(), linkObjectLocalPos);
    } else if (panel && partnerPanel) {
      if (wr::Rigidbody* rb = partner->interactRB.Get()) rb->SetKinematic(true);
      SnapUnder(partnerPanel->gameObject(), panel->gameObject(), linkObjectLocalPos);
    }
  }
  if (partner) completed = false;
  StartMountBlock();
}

void InterectableObjects::ApplyMontageModification(CarDetail* detail) {
  if (!detail) return;
  ReleaseHeldObject(detail->gameObject());
  if (wr::Rigidbody* rb = PartBody(*detail)) {
    rb->SetKinematic(true);
    rb->SetInterpolation(wr::RigidbodyInterpolation::None);
  }
  if (wr::Collider* c = PartCollider(*detail)) c->SetEnabled(false);
  SnapUnder(detail->gameObject(), gameObject(), wr::Vec3(0));

  wr::VehicleController* vehicle = car.Get();
  FuelTankItem* pouringCan = nullptr;
  switch (detail->detailType) {
    case DetailType::Engine:
      if (vehicle) {
        vehicle->maxEngineTorque = static_cast<float>(detail->torque);
        vehicle->fuelConsumption = detail->FuelRashod;
      }
      break;
    case DetailType::Wheel:
      if (wr::WheelCollider* w = wheel.Get(); w && vehicle) {
        // wheelRadius is in world metres; the collider's radius is scaled by the car.
        float s = vehicle->transform().LocalScale().y;
        if (std::fabs(s) > std::numeric_limits<float>::denorm_min()) w->radius = detail->wheelRadius / s;
        // Better disks grip better; a part without a grip value leaves the collider's.
        if (detail->wheelGrip > 0) w->friction = detail->wheelGrip;
      }
      break;
    case DetailType::Fuel:
      if (auto* can = detail->gameObject().GetComponent<FuelTankItem>()) {
        can->car = vehicle;
        pouringCan = can;
      }
      break;
    default:
      break;
  }
  nowDetail = detail;
  GameEvents::Get().partMounted.Invoke(detail, car.Get());
  if (detachedDetail.Get() == detail) detachedDetail.Reset();
  // The can pours only once it is mounted and reported: its first portion is
  // poured at once, and an empty can takes itself off again at once.
  if (pouringCan) pouringCan->StartFuel(this);
}

void InterectableObjects::ApplyDemontageModification() {
  CarDetail* detail = nowDetail.Get();
  if (!detail) {
    nowDetail.Reset();
    return;
  }
  detachedDetail = detail;
  SetCallsWanted(wr::kCallsFixedUpdate, true);  // watches the part leave this point
  detail->gameObject().SetParent(nullptr, true);
  if (wr::Rigidbody* rb = PartBody(*detail)) {
    rb->SetKinematic(false);
    rb->SetInterpolation(wr::RigidbodyInterpolation::Interpolate);
  }
  if (wr::Collider* c = PartCollider(*detail)) c->SetEnabled(true);

  switch (detail->detailType) {
    case DetailType::Wheel:
      if (wr::WheelCollider* w = wheel.Get()) w->radius = kEmptyWheelRadius;
      break;
    case DetailType::Engine:
      if (wr::VehicleController* vehicle = car.Get()) {
        vehicle->maxEngineTorque = 0;
        vehicle->StopEngine();
      }
      break;
    case DetailType::Fuel:
      if (auto* can = detail->gameObject().GetComponent<FuelTankItem>()) can->car.Reset();
      break;
    default:
      break;
  }
  StartMountBlock();
  nowDetail.Reset();
  GameEvents::Get().partRemoved.Invoke(detail);
}

}  // namespace game

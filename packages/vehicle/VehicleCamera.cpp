/*
 * Moves a camera with a car, either chasing it from behind or sitting at the driver's view. Each
 * LateUpdate takes in any move made by other code, places the camera for the current mode and
 * records the pose it wrote. The smoothed chase position is kept apart from the final one, which
 * obstacles may pull closer to the car. Changes of target or mode request a snap, so the next
 * update jumps instead of gliding.
 */
#include "packages/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"

namespace wr {

namespace {
// Blend factor that doesn't depend on the frame rate: sharpness 10 over 0.02 s gives about 0.18,
// and two steps of 0.01 s cover the same share. Zero or less means no smoothing.
float Smoothing(float sharpness, float dt) { return sharpness > 0 ? 1.0f - std::exp(-sharpness * dt) : 1.0f; }

bool IsPlayer(const GameObject* o) {
  for (; o; o = o->Parent())
    if (o->CompareTag("Player")) return true;
  return false;
}
}  // namespace

void VehicleCamera::SetTarget(VehicleController* target) {
  target_ = Handle<VehicleController>(target);
  snap_ = true;
}

void VehicleCamera::RemoveTarget() {
  target_ = {};
  gameObject().SetParent(nullptr, true);
}

void VehicleCamera::SetHoodCamera(VehicleHoodCamera* hood) {
  hoodCamera_ = Handle<VehicleHoodCamera>(hood);
  if (mode == kFirstPerson) snap_ = true;
}

void VehicleCamera::ToggleMode() {
  // The snap is requested here only; assigning mode directly makes the chase glide from the stored
  // position_.
  mode = mode == kFirstPerson ? kThirdPerson : kFirstPerson;
  snap_ = true;
}

Camera* VehicleCamera::GetCamera() const { return gameObject().GetComponentInChildren<Camera>(true); }

void VehicleCamera::OnEnable() {
  snap_ = true;
  // Forgets the last written pose, so moves made while disabled don't shift the chase.
  wrote_ = false;
  SyncRendering();
}

void VehicleCamera::SyncRendering() {
  if (Camera* cam = GetCamera(); cam && cam->Enabled() != rendering) cam->SetEnabled(rendering);
}

// Casts from the look point towards the camera; the first hit that isn't filtered out sets the
// distance. With radius 0.3 and the camera 6 away, a wall at 4 places it at 3.7.
Vec3 VehicleCamera::AvoidObstacles(const VehicleController& car, const Vec3& lookPoint, const Vec3& wanted) const {
  Vec3 toCam = wanted - lookPoint;
  float length = glm::length(toCam);
  if (length < 1e-3f) return wanted;
  Vec3 dir = toCam / length;
  // Looks one radius further, so a wall just behind the camera also pulls it in.
  float reach = length + collisionRadius;
  for (const RaycastHit& hit :
       Physics::RaycastAll(Ray{lookPoint, dir}, reach, Layers::kDefaultRaycastMask, QueryTriggers::Ignore)) {
    if (!hit.collider) continue;
    const GameObject* o = hit.collider->Owner();
    if (o->IsChildOf(&car.gameObject()) || IsPlayer(o)) continue;
    if (hit.rigidbody && !hit.rigidbody->IsKinematic()) continue;  // loose props do not shove the view around
    float keep = std::max(hit.distance - collisionRadius, 0.5f);
    // The 0.5 floor can exceed a very short length, so the minimum keeps the camera from being
    // pushed outwards.
    return lookPoint + dir * std::min(keep, length);
  }
  return wanted;
}

void VehicleCamera::Follow(VehicleController& car, float dt) {
  const Transform& ct = car.transform();
  Vec3 fwd = ct.Forward();
  fwd.y = 0;
  // A car pointing straight up or down has no flat direction, so the previous heading stays.
  if (glm::length(fwd) > 1e-3f) {
    fwd = glm::normalize(fwd);
    Vec3 h = snap_ ? fwd : Lerp(heading_, fwd, Smoothing(rotationSharpness, dt));
    heading_ = glm::length(h) > 1e-3f ? glm::normalize(h) : fwd;  // a half-turn in one frame has no midpoint
  }
  Vec3 lookPoint = ct.Position() + Vec3(0, lookHeight, 0);
  // With distance 6 and height 2, a car at (0, 0, 10) heading along +z puts the camera at (0, 2,
  // 4).
  Vec3 wanted = ct.Position() - heading_ * distance + Vec3(0, height, 0);
  position_ = snap_ ? wanted : Lerp(position_, wanted, Smoothing(followSharpness, dt));
  // The shortened place is not stored in position_, so the view eases on from the unblocked path
  // once the obstacle is gone.
  Vec3 placed = AvoidObstacles(car, lookPoint, position_);
  Vec3 view = lookPoint - placed;
  Quat rot = glm::length(view) > 1e-3f ? LookRotation(glm::normalize(view), Vec3(0, 1, 0)) : ct.Rotation();
  transform().SetPositionAndRotation(placed, rot);
  RememberWrite();
  if (Camera* cam = GetCamera()) cam->fieldOfView = chaseFieldOfView;
}

void VehicleCamera::SitInside(VehicleController& car) {
  VehicleHoodCamera* hood = hoodCamera_.Get();
  // A chosen hood camera counts only while it belongs to this car; otherwise the car's own is
  // used, and failing that the driver's eye offset.
  if (!hood || !hood->Owner()->IsChildOf(&car.gameObject())) hood = car.gameObject().GetComponentInChildren<VehicleHoodCamera>();
  Camera* cam = GetCamera();
  if (hood) {
    transform().SetPositionAndRotation(hood->transform().Position(), hood->transform().Rotation());
    if (cam) cam->fieldOfView = hood->fieldOfView;
  } else {
    transform().SetPositionAndRotation(car.transform().TransformPoint(driverEyeOffset), car.transform().Rotation());
    if (cam) cam->fieldOfView = 70;
  }
  // Leaving the car's view later starts the chase from here rather than from a stale spot.
  position_ = transform().Position();
  RememberWrite();
}

void VehicleCamera::RememberWrite() {
  wrote_ = true;
  writtenVersion_ = transform().Version();
  writtenPosition_ = transform().Position();
}

void VehicleCamera::FollowOutsideMove() {
  if (!wrote_ || transform().Version() == writtenVersion_) return;
  // The version also moves with a rotation or a parent; only a change of
  // place shifts the chase.
  position_ += transform().Position() - writtenPosition_;
  writtenVersion_ = transform().Version();
  writtenPosition_ = transform().Position();
}

void VehicleCamera::LateUpdate() {
  SyncRendering();
  VehicleController* car = target_.Get();
  if (!car) return;
  float dt = Time::DeltaTime();
  // Must run before either mode writes the pose, because RememberWrite would hide the outside
  // move.
  FollowOutsideMove();
  if (mode == kFirstPerson) SitInside(*car);
  else Follow(*car, dt);
  // Cleared only after a car was followed, so a snap requested without a target waits for one.
  snap_ = false;
}

}  // namespace wr

/*
 * Awake takes the target height at once; after that Update moves currentHeight_ toward it each
 * frame, and Apply fits the collider and camera to the result.
 */
#include "packages/fpc/CrouchController.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "packages/fpc/FirstPersonController.h"

namespace wr {

void CrouchController::Awake() {
  currentHeight_ = crouching ? crouchHeight : standingHeight;
  Apply();
}

bool CrouchController::RoomToStand() const {
  float from = currentHeight_ * 0.5f;
  // The ray starts mid-capsule: at height 1.0 it needs 1.8 - 0.5 + 0.02 = 1.32 m clear.
  float need = standingHeight - from + 0.02f;
  if (need <= 0) return true;
  Vec3 origin = transform().Position() + Vec3(0, from, 0);
  for (const RaycastHit& h :
       Physics::RaycastAll(Ray{origin, Vec3(0, 1, 0)}, need, Layers::kDefaultRaycastMask, QueryTriggers::Ignore)) {
    // The player's own colliders, children included, must not count as a ceiling.
    if (h.collider && h.collider->Owner() && h.collider->Owner()->IsChildOf(Owner())) continue;
    return false;
  }
  return true;
}

void CrouchController::Update() {
  Engine* engine = Engine::CurrentOrNull();
  if (Input* input = engine ? engine->Service<Input>() : nullptr) {
    if (input->GetButtonDown("Crouch")) Toggle();
  }
  float target = crouching ? crouchHeight : standingHeight;
  // Checked on every growing frame, so a rise can halt partway and resume later.
  if (target > currentHeight_ && !RoomToStand()) return;
  float step = heightSpeed * Time::DeltaTime();
  // The clamp prevents overshoot; a 0.02 s frame changes at most 0.08 m.
  float next = currentHeight_ + std::clamp(target - currentHeight_, -step, step);
  if (next == currentHeight_) return;
  currentHeight_ = next;
  Apply();
}

void CrouchController::Apply() {
  if (auto* capsule = GetComponent<CapsuleCollider>()) {
    float h = std::max(currentHeight_, capsule->Radius() * 2.0f);
    capsule->SetHeight(h);
    // Centring at half the height keeps the capsule's bottom at the object's origin.
    capsule->SetCenter(Vec3(0, h * 0.5f, 0));
  }
  if (auto* fpc = GetComponent<FirstPersonController>()) {
    if (GameObject* cam = fpc->CameraObject()) {
      Vec3 p = cam->transform().LocalPosition();
      cam->transform().SetLocalPosition(Vec3(p.x, currentHeight_ - eyeBelowTop, p.z));
    }
  }
}

}  // namespace wr

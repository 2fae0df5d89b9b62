#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr {

class CapsuleCollider;

// Crouching: toggled by the virtual key "Crouch" (keyboard C / Ctrl, the
// on-screen sit button). The capsule height moves smoothly between the two
// heights, the camera rides on top of it, and standing up waits while
// something is overhead.
class CrouchController : public Component {
  WR_COMPONENT(CrouchController)
 public:
  float standingHeight = 1.8f;  // metres
  float crouchHeight = 1.0f;
  float heightSpeed = 4.0f;     // metres per second of height change
  float eyeBelowTop = 0.12f;    // the camera sits this far under the capsule top
  bool crouching = false;

  static void DescribeFields(FieldList<CrouchController>& f) {
    f.Add("standingHeight", &CrouchController::standingHeight)
        .Add("crouchHeight", &CrouchController::crouchHeight)
        .Add("heightSpeed", &CrouchController::heightSpeed)
        .Add("eyeBelowTop", &CrouchController::eyeBelowTop)
        .Add("crouching", &CrouchController::crouching);
  }

  float CurrentHeight() const { return currentHeight_; }
  void SetCrouching(bool on) { crouching = on; }
  void Toggle() { crouching = !crouching; }
  // Whether the capsule could grow to standing height where it is now.
  bool RoomToStand() const;

  void Awake() override;
  void Update() override;

 private:
  void Apply();
  float currentHeight_ = 1.8f;
};

}  // namespace wr

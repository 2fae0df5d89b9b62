#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "packages/vehicle/VehicleController.h"

namespace wr {

class Camera;

// A seat's first-person view: the object's position and forward are where
// the driver's (or passenger's) eyes look out over the hood.
class VehicleHoodCamera : public Component {
  WR_COMPONENT(VehicleHoodCamera)
 public:
  float fieldOfView = 70;  // degrees, vertical
  static void DescribeFields(FieldList<VehicleHoodCamera>& f) {
    f.Add("fieldOfView", &VehicleHoodCamera::fieldOfView);
  }
};

// The driving camera rig. Its object carries (as a child) the Camera that
// renders while `rendering` is set. Mode 0 follows the target from behind
// and above, smoothed, pulled in where terrain or walls would block the
// view; mode 1 sits at the target's hood camera (the chosen one, else the
// first one on the car, else a default driver's eye point).
//
// Game code may move the rig's transform itself (the world wrap shifts the
// car and the rig together by thousands of metres): the eased chase carries
// on from the moved place, shifted by the same offset.
class VehicleCamera : public Component {
  WR_COMPONENT(VehicleCamera)
 public:
  static constexpr int kThirdPerson = 0;
  static constexpr int kFirstPerson = 1;

  int mode = kThirdPerson;
  bool rendering = true;  // the child Camera's enabled state follows this
  float distance = 6.5f;  // metres behind the car
  float height = 2.4f;    // metres above the car's origin
  float lookHeight = 1.0f;
  float followSharpness = 5;    // 1/s, position smoothing
  float rotationSharpness = 4;  // 1/s, heading smoothing
  float collisionRadius = 0.3f; // metres kept clear of whatever blocks the view
  float chaseFieldOfView = 60;
  Vec3 driverEyeOffset{-0.35f, 1.15f, 0.1f};  // car-local, used when the car has no hood camera

  // Follows the car from now on, snapping into place on the next update.
  void SetTarget(VehicleController* target);
  // Follows nothing and detaches the rig from any parent.
  void RemoveTarget();
  VehicleController* Target() const { return target_.Get(); }
  // Which seat view mode 1 uses; null picks the car's first hood camera.
  void SetHoodCamera(VehicleHoodCamera* hood);
  void ToggleMode();
  // The Camera among this object's descendants (inactive ones included).
  Camera* GetCamera() const;
  // Moves the rig to its goal at once (after a teleport or a mode change).
  void Snap() { snap_ = true; }

  void OnEnable() override;
  void LateUpdate() override;

  static void DescribeFields(FieldList<VehicleCamera>& f) {
    f.Add("mode", &VehicleCamera::mode)
        .Add("rendering", &VehicleCamera::rendering)
        .Add("distance", &VehicleCamera::distance)
        .Add("height", &VehicleCamera::height)
        .Add("lookHeight", &VehicleCamera::lookHeight)
        .Add("followSharpness", &VehicleCamera::followSharpness)
        .Add("rotationSharpness", &VehicleCamera::rotationSharpness)
        .Add("collisionRadius", &VehicleCamera::collisionRadius)
        .Add("chaseFieldOfView", &VehicleCamera::chaseFieldOfView)
        .Add("driverEyeOffset", &VehicleCamera::driverEyeOffset)
        .Add("target", &VehicleCamera::target_)
        .Add("hoodCamera", &VehicleCamera::hoodCamera_);
  }

 private:
  void SyncRendering();
  void Follow(VehicleController& car, float dt);
  void SitInside(VehicleController& car);
  // Pulls the camera towards the look point when something solid other than the car is in between.
  Vec3 AvoidObstacles(const VehicleController& car, const Vec3& lookPoint, const Vec3& wanted) const;
  void RememberWrite();
  // Moves the eased state along with a move of the transform by someone else.
  void FollowOutsideMove();

  Handle<VehicleController> target_;
  Handle<VehicleHoodCamera> hoodCamera_;
  bool snap_ = true;
  Vec3 heading_{0, 0, 1};
  Vec3 position_{0};
  // The world position and transform version right after this rig last placed itself.
  bool wrote_ = false;
  uint64_t writtenVersion_ = 0;
  Vec3 writtenPosition_{0};
};

}  // namespace wr

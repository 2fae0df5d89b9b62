#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/FloatCurve.h"

namespace wr {
class Collider;
class MeshCollider;
class Rigidbody;
class PoseAnimator;
class WheelCollider;
}  // namespace wr

namespace game {

enum class TypeInteract : int32_t { rotateAnimation = 0, seatCar = 1, onlyAction = 2, animator = 3 };
enum class DoorType : int32_t { FL_Door = 0, FR_Door = 1, RL_Door = 2, RR_Door = 3, Hood = 4, Trunk = 5, None = 6 };
enum class AnimationAxisDoor : int32_t { x = 0, y = 1, z = 2 };
enum class LinkType : int32_t { Main = 0, Secondary = 1 };

// Everything the player operates on a car or in the garage: hinged doors,
// hoods and trunks, animated objects, car doors that seat the player, and
// part mounting points. A swing or animation at rest accepts a toggle; a
// toggle while it runs is ignored, not queued.
class InterectableObjects : public wr::Component {
  WR_COMPONENT(InterectableObjects)
 public:
  TypeInteract thisInteractibe = TypeInteract::rotateAnimation;
  DoorType doorType = DoorType::None;
  wr::Handle<wr::VehicleController> car;
  FloatCurve openSpeedCurve = DefaultOpenSpeedCurve();
  float openSpeedMultiplier = 2;
  float doorOpenAngle = 90;  // degrees
  AnimationAxisDoor axisRotation = AnimationAxisDoor::x;
  bool open = false;
  float defaultRotationAngle = 0;  // degrees, closed angle
  float currentRotationAngle = 0;  // degrees, angle when the last swing began
  float openTime = 1;              // swing/animation progress; >= 1 at rest
  wr::Handle<wr::Collider> thisCollider;
  wr::Handle<wr::MeshCollider> interactCollider;
  wr::Handle<wr::Rigidbody> interactRB;
  // The grab handle of a detachable panel; a plain component until grabbable bodies exist.
  wr::Handle<wr::Component> dragObj;
  bool findObj = true;
  bool init = false;
  wr::Handle<wr::PoseAnimator> animator;
  bool modifacation = false;
  int32_t typeDetailMontage = 0;
  // The part mounted here, and the part last taken off here until it has
  // left this point's volume once (it may not come straight back).
  wr::Handle<CarDetail> nowDetail;
  wr::Handle<CarDetail> detachedDetail;
  wr::Handle<wr::WheelCollider> wheel;
  wr::Event<> openAnim;  // editor hooks; nothing in the game raises them
  wr::Event<> closeAnim;
  bool link = false;
  bool completed = false;
  LinkType linkType = LinkType::Main;
  wr::Handle<InterectableObjects> linkObject;
  wr::Vec3 linkObjectLocalPos{0};
  bool noInteracteble = false;

  static FloatCurve DefaultOpenSpeedCurve();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool IsOpen() const { return open; }
  bool IsVehicleDoor() const;

  void Init();
  void Interact();
  void OpenAnimation();
  void OpenAnimationCall();
  void CurrentAngels();
  void DoorInteract();
  void SeatCar();
  void CloseVehicleDoor();

  // Mounting (InterectableObjectsMontage.cpp). A body panel point (dragObj
  // set) takes back only its own panel; a part point (modifacation) takes any
  // CarDetail of kind typeDetailMontage while nobody drives the car.
  void Demontage() { ApplyDemontage(true); }
  void Montage() { ApplyMontage(true); }
  void DemontageModification() { ApplyDemontageModification(); }
  void MontageModification(CarDetail* detail) { ApplyMontageModification(detail); }
  // The same without carrying a paired panel along.
  void DemontageReaction() { ApplyDemontage(false); }
  void MontageReaction() { ApplyMontage(false); }
  void DemontageModificationReaction() { ApplyDemontageModification(); }
  void MontageModificationReaction(CarDetail* detail) { ApplyMontageModification(detail); }

  void ApplyMontage(bool includeLinkedObject);
  void ApplyDemontage(bool includeLinkedObject);
  void ApplyMontageModification(CarDetail* detail);
  void ApplyDemontageModification();

  void OnTriggerEnter(wr::Collider& other) override;
  void FixedUpdate() override;
  void FieldsWritten() override;

  static void DescribeFields(wr::FieldList<InterectableObjects>& f);

 private:
  float AxisAngle() const;
  void SetAxisAngle(float degrees);
  float StepAmount() const;
  wr::Routine SwingRoutine();
  wr::Routine AnimatorRoutine();
  wr::Routine CloseDoorRoutine();
  wr::Routine MountBlockRoutine();
  void StartMountBlock();
  // The layer a mounted panel's point returns to: the car's own layer.
  int VehicleLayer() const;
  // thisCollider, else the collider on this object.
  wr::Collider* OwnCollider() const;
  wr::RoutineHandle mountBlock_;
};

}  // namespace game

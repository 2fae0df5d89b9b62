#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/PlayerHand.h"
#include "game/interaction/AimItemInfo.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/IDraggableRigidbodyHandle.h"
#include "game/interaction/InteractionOutline.h"
#include "game/interaction/InterectableObjects.h"

namespace wr {
class Camera;
class ConfigurableJoint;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace wr

namespace game {

// The player's hands, on the first-person camera. Each frame it casts the
// aim ray from the centre of the view, decides what is aimed at, drives the
// take, interact and eat buttons, and on the take key picks up the aimed
// object or takes the aimed car part off and picks that up. A held object
// hangs on a spring joint from the hand body under the camera; its
// colliders are triggers while held.
class DraggableRigidbodyController : public PlayerHand {
  WR_COMPONENT(DraggableRigidbodyController)
 public:
  wr::Handle<wr::Camera> m_camera;
  float m_range = 3;          // metres: aim and pick-up reach
  uint32_t m_grabMask = 1u;   // layers the aim ray hits
  bool m_useAudio = true;
  wr::AudioClip m_onGrabClip;
  wr::AudioClip m_onReleaseClip;
  wr::AudioClip m_onThrowClip;
  bool m_useBuilinInput = true;  // read the take key and the developer key each frame
  wr::Handle<wr::Rigidbody> m_handRigidbody;
  wr::Handle<DraggableRigidbody> ENGINE;  // fetched by the developer key M

  // The grab point under the aim changed (none when the aim left it).
  static inline wr::Event<IDraggableRigidbodyHandle*> OnHandleUpdated;
  // OnHold and OnInteractableUpdated come with the hand (PlayerHand).

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;

  void Init() override;
  void SetCamera(wr::Camera* camera) override;
  void SetGrab(bool value) override;
  void TryPickObject();
  void CreateJoint(DraggableRigidbody* rigidobyDrag);
  void DestroyJoint(bool throwed, bool releaseGrab);
  void SetTargetHandle(IDraggableRigidbodyHandle* rigidobyDragHandle);
  void SetTargetInteractable(bool value);
  wr::ConfigurableJoint* Joint() const;

  DraggableRigidbody* HeldBody() const { return _rigidbodyDrag.Get(); }
  IDraggableRigidbodyHandle* HeldHandle() const { return _handle.Get(); }
  IDraggableRigidbodyHandle* TargetHandle() const { return _targetHandle.Get(); }
  InterectableObjects* Target() const { return target_.Get(); }
  bool Holding() const override { return static_cast<bool>(_rigidbodyDrag); }
  bool HoldingEdible() const override;
  bool Takeable() const override { return takeable_; }
  bool Interactable() const override { return interactable_; }
  wr::GameObject* AimedVehicleDoor() const override { return aimedVehicleDoor_.Get(); }
  bool GrabPressed() const { return _grabPressed; }
  float Delay() const { return _delay; }
  InteractionOutline* Outline() const { return _outline.Get(); }
  AimItemInfo* ItemInfo() const { return _itemInfo.Get(); }

  static void DescribeFields(wr::FieldList<DraggableRigidbodyController>& f);

 private:
  void Aim();
  void Hold();
  void ClearFeedback();
  void ShowOutline(wr::GameObject* obj);
  void ShowItem(wr::GameObject* obj);
  bool PlayerSeated() const;
  wr::Ray ViewRay() const;
  void KeepOnViewersSide(DraggableRigidbody& body) const;
  void PlayAt(const wr::AudioClip& clip, const wr::Vec3& at) const;

  wr::Handle<wr::GameObject> _cameraTransform;      // the camera's object (its transform is the view)
  wr::Handle<DraggableRigidbody> _rigidbodyDrag;
  wr::Handle<IDraggableRigidbodyHandle> _handle;
  bool _grabPressed = false;
  wr::Handle<IDraggableRigidbodyHandle> _targetHandle;
  wr::Handle<InteractionOutline> _outline;
  wr::Handle<AimItemInfo> _itemInfo;
  float _delay = 0;  // seconds of grace after a grab before the break distance applies
  wr::Handle<InterectableObjects> target_;
  bool takeable_ = false;
  bool interactable_ = false;
  bool qUsed_ = false;  // this frame's take key already released the held object
  bool seated_ = false;  // the player sits in a car: the aim shows no item feedback
  wr::Handle<wr::GameObject> aimedVehicleDoor_;
};

}  // namespace game

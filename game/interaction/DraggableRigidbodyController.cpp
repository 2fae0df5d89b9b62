#include "game/interaction/DraggableRigidbodyController.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/EatItem.h"
#include "game/core/GameActions.h"
#include "game/core/GameEvents.h"
#include "game/interaction/AimItemInfo.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/InteractionOutline.h"
#include "game/interaction/InterectableObjects.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

constexpr float kGrabGrace = 0.5f;        // seconds before the break distance applies
constexpr float kCarryFraction = 0.66f;   // of m_range: how far ahead a loose object is carried
constexpr float kThrowLag = 0.2f;         // metres of hand lag above which a release throws
constexpr float kFixedMaxLag = 0.5f;      // metres: lag cap for a body held by the world
constexpr float kDevFetchDistance = 1.5f; // metres ahead of the camera
// A throw stays one a person could make and aim: the hand's spring can whip a
// held part far faster on a flick of the view, which would send it through
// the garage walls.
constexpr float kMaxReleaseSpeed = 15.0f;  // m/s
// The spring also sets a whipped part spinning; spun much faster than this a
// wheel's rim turns through the floor between two steps.
constexpr float kMaxReleaseSpin = 15.0f;   // rad/s
constexpr float kReleaseClearance = 0.02f; // metres kept between a pulled-back part and the wall

DraggableRigidbody* DragObjOf(const InterectableObjects* io) {
  return io ? dynamic_cast<DraggableRigidbody*>(io->dragObj.Get()) : nullptr;
}

wr::GameObject* MountedPartOf(const InterectableObjects* io) {
  wr::Component* part = io ? io->nowDetail.Get() : nullptr;
  return part ? part->Owner() : nullptr;
}

// Whether a part about to be mounted is the held object or rides with it:
// the event names the part, or for a body panel its mounting point. A
// linked pair is held by one half and carries the other as its child.
bool MountingTakesHeld(const wr::GameObject& held, wr::GameObject* part) {
  if (!part) return true;
  wr::GameObject* panel = nullptr;
  if (DraggableRigidbody* drag = DragObjOf(part->GetComponent<InterectableObjects>())) panel = drag->Owner();
  for (wr::GameObject* candidate : {part, panel})
    if (candidate && (held.IsChildOf(candidate) || candidate->IsChildOf(&held))) return true;
  return false;
}

EatItem* EdibleOf(wr::GameObject& held) { return held.CompareTag("Eat") ? held.GetComponent<EatItem>() : nullptr; }

wr::JointDrive Drive(float spring, float damper) {
  wr::JointDrive d;
  d.positionSpring = spring;
  d.positionDamper = damper;
  return d;
}

}  // namespace

void DraggableRigidbodyController::Awake() {
  GameEvents& events = GameEvents::Get();
  wr::Handle<DraggableRigidbodyController> self = this;
  events.carEntered.AddUnique(this, [self](wr::VehicleController*) {
    if (auto* c = self.Get()) c->seated_ = true;
  });
  events.carLeft.AddUnique(this, [self](wr::VehicleController*) {
    if (auto* c = self.Get()) c->seated_ = false;
  });
  // A part reaching its mounting point leaves the hand before it is parented;
  // another part mounting elsewhere leaves what the player holds alone.
  events.partMounting.AddUnique(this, [self](wr::GameObject* part) {
    DraggableRigidbodyController* c = self.Get();
    DraggableRigidbody* held = c ? c->_rigidbodyDrag.Get() : nullptr;
    if (held && MountingTakesHeld(held->gameObject(), part)) c->SetGrab(false);
  });
  // What survival has just consumed out of the hand disappears from it.
  events.consumed.AddUnique(this, [self](EatItem* item, float, float) {
    DraggableRigidbodyController* c = self.Get();
    DraggableRigidbody* body = c ? c->_rigidbodyDrag.Get() : nullptr;
    if (!body || !item || &item->gameObject() != &body->gameObject()) return;
    c->SetGrab(false);
    item->gameObject().SetActive(false);
  });
}

void DraggableRigidbodyController::OnDestroy() {
  GameEvents* events = GameEvents::Find();
  if (!events) return;
  events->carEntered.RemoveByKey(this);
  events->carLeft.RemoveByKey(this);
  events->partMounting.RemoveByKey(this);
  events->consumed.RemoveByKey(this);
}

bool DraggableRigidbodyController::HoldingEdible() const {
  DraggableRigidbody* body = _rigidbodyDrag.Get();
  return body && EdibleOf(body->gameObject()) != nullptr;
}

void DraggableRigidbodyController::Start() {
  _outline = gameObject().GetComponent<InteractionOutline>();
  if (!_outline) _outline = gameObject().AddComponent<InteractionOutline>();
  _itemInfo = gameObject().GetComponent<AimItemInfo>();
  if (!_itemInfo) _itemInfo = gameObject().AddComponent<AimItemInfo>();
  if (!m_handRigidbody) Init();
}

void DraggableRigidbodyController::Init() {
  wr::Camera* camera = m_camera.Get();
  _cameraTransform = camera ? camera->Owner() : nullptr;
  m_handRigidbody = camera ? camera->gameObject().GetComponentInChildren<wr::Rigidbody>(true) : nullptr;
}

void DraggableRigidbodyController::SetCamera(wr::Camera* camera) {
  m_camera = camera;
  Init();
}

void DraggableRigidbodyController::SetGrab(bool value) {
  _grabPressed = value;
  if (!value) {
    DestroyJoint(true, true);
  } else if (!Joint()) {
    TryPickObject();
  }
}

wr::Ray DraggableRigidbodyController::ViewRay() const {
  wr::GameObject* cam = _cameraTransform.Get();
  if (!cam && m_camera) cam = m_camera->Owner();
  if (!cam) return {};
  // The centre of the viewport looks straight along the camera's forward axis.
  return wr::Ray{cam->transform().Position(), glm::normalize(cam->transform().Forward())};
}

void DraggableRigidbodyController::TryPickObject() {
  wr::RaycastHit hit;
  IDraggableRigidbodyHandle* handle = nullptr;
  if (m_camera && wr::Physics::Raycast(ViewRay(), m_range, hit, m_grabMask, wr::QueryTriggers::Collide) && hit.collider)
    handle = hit.collider->gameObject().GetComponent<IDraggableRigidbodyHandle>();
  if (!handle || !handle->RigidbodyDrag()) {
    _grabPressed = false;
    return;
  }
  SetTargetHandle(handle);
  CreateJoint(handle->RigidbodyDrag());
}

wr::ConfigurableJoint* DraggableRigidbodyController::Joint() const {
  DraggableRigidbody* body = _rigidbodyDrag.Get();
  return body ? body->ConnectionJoint() : nullptr;
}

void DraggableRigidbodyController::PlayAt(const wr::AudioClip& clip, const wr::Vec3& at) const {
  if (!m_useAudio || !clip) return;
  if (wr::AudioDevice* device = wr::CurrentAudioDevice()) device->PlayOneShot(clip, 1.0f, at);
}

void DraggableRigidbodyController::CreateJoint(DraggableRigidbody* body) {
  if (!body) return;
  if (_rigidbodyDrag) DestroyJoint(false, true);
  if (!m_handRigidbody) Init();
  wr::Rigidbody* hand = m_handRigidbody.Get();
  if (!hand) return;

  _rigidbodyDrag = body;
  IDraggableRigidbodyHandle* handle = body->GetHandle(hand->transform().Position());
  _handle = handle;
  _delay = kGrabGrace;

  // Start the hold with the hand at the grab point, so nothing jerks.
  if (wr::GameObject* parent = hand->gameObject().Parent())
    hand->transform().SetLocalPosition(parent->transform().InverseTransformPoint(handle->Position()));

  OnHold.Invoke(true);

  auto* joint = body->gameObject().AddComponent<wr::ConfigurableJoint>();
  joint->SetAutoConfigureConnectedAnchor(false);
  joint->xDrive = joint->yDrive = joint->zDrive = Drive(80, 32);
  joint->SetConnectedBody(hand);
  joint->SetAnchor(handle->GrabOffset());
  joint->SetConnectedAnchor(wr::Vec3(0));
  if (!body->IsFixed()) {
    joint->angularXDrive = joint->angularYZDrive = Drive(100, 40);
    joint->xMotion = joint->yMotion = joint->zMotion = wr::JointMotion::Limited;
    joint->linearLimit = 0.15f;
  }
  body->SetConnectionJoint(joint);
  body->OnGrabStart(handle);

  body->SetCollidersTrigger(true);
  PlayAt(m_onGrabClip, handle->Position());
  // Last, so that a listener sees the object already in the hand.
  GameEvents::Get().grabbed.Invoke(&body->gameObject());
}

void DraggableRigidbodyController::DestroyJoint(bool throwed, bool releaseGrab) {
  DraggableRigidbody* body = _rigidbodyDrag.Get();
  if (wr::ConfigurableJoint* joint = body ? body->ConnectionJoint() : nullptr) {
    // Off at once so no further step pulls on the body; the object goes at frame end.
    joint->SetEnabled(false);
    wr::GameObject::Destroy(joint);
  }
  if (body) {
    IDraggableRigidbodyHandle* handle = _handle.Get();
    wr::Rigidbody* hand = m_handRigidbody.Get();
    wr::Vec3 lag(0);
    if (body->m_inertia && hand && handle) lag = hand->transform().Position() - handle->Position();
    bool thrown = throwed && glm::length(lag) > kThrowLag;
    if (body->IsFixed() && glm::dot(lag, lag) > kFixedMaxLag * kFixedMaxLag) lag = glm::normalize(lag) * kFixedMaxLag;
    wr::Vec3 at = handle ? handle->Position() : body->transform().Position();
    PlayAt(thrown ? m_onThrowClip : m_onReleaseClip, at);
    body->OnGrabEnd(handle, thrown, lag);
    if (wr::Rigidbody* rb = body->Body(); rb && !rb->IsKinematic()) {
      wr::Vec3 v = rb->Velocity();
      float speed = glm::length(v);
      if (speed > kMaxReleaseSpeed) rb->SetVelocity(v * (kMaxReleaseSpeed / speed));
      wr::Vec3 w = rb->AngularVelocity();
      float spin = glm::length(w);
      if (spin > kMaxReleaseSpin) rb->SetAngularVelocity(w * (kMaxReleaseSpin / spin));
    }
    KeepOnViewersSide(*body);
    body->SetCollidersTrigger(false);
    body->SetConnectionJoint(nullptr);
  }
  _rigidbodyDrag.Reset();
  _handle.Reset();
  if (releaseGrab) _grabPressed = false;
  OnHold.Invoke(false);
}

// A held part is a trigger and passes through walls and floors; the hand's
// spring can swing it through one on a quick turn of the view. Let go there,
// it would start its fall inside the world or behind the wall, out of reach.
// So it is let go on the player's side: pulled back along the line from the
// eyes to it until it clears whatever solid thing that line meets first.
void DraggableRigidbodyController::KeepOnViewersSide(DraggableRigidbody& body) const {
  wr::Rigidbody* rb = body.Body();
  wr::GameObject* cam = _cameraTransform.Get();
  if (!cam && m_camera) cam = m_camera->Owner();
  if (!rb || rb->IsKinematic() || !cam) return;
  wr::GameObject* viewer = cam->Root();
  wr::Vec3 eye = cam->transform().Position();
  wr::Vec3 at = rb->Position();
  float radius = 0.0f;
  for (wr::Collider* c : body.gameObject().GetComponentsInChildren<wr::Collider>()) {
    wr::Bounds b = c->WorldBounds();
    if (!b.valid) continue;
    wr::Vec3 far = glm::max(glm::abs(b.max - at), glm::abs(b.min - at));
    radius = std::max(radius, std::min({far.x, far.y, far.z}));
  }
  wr::Vec3 to = at - eye;
  float distance = glm::length(to);
  if (distance < 1e-3f) return;
  wr::Vec3 dir = to / distance;
  for (const wr::RaycastHit& hit : wr::Physics::RaycastAll(wr::Ray{eye, dir}, distance + radius,
                                                          wr::Layers::kDefaultRaycastMask, wr::QueryTriggers::Ignore)) {
    wr::GameObject* o = hit.collider ? hit.collider->Owner() : nullptr;
    if (!o || o->IsChildOf(&body.gameObject()) || o->IsChildOf(viewer) || hit.rigidbody == rb) continue;
    float keep = std::max(0.0f, hit.distance - radius - kReleaseClearance);
    if (keep >= distance) return;
    rb->SetPose(eye + dir * keep, rb->Rotation());
    return;
  }
}

void DraggableRigidbodyController::SetTargetHandle(IDraggableRigidbodyHandle* handle) {
  if (_targetHandle.Get() == handle) return;
  _targetHandle = handle;
  OnHandleUpdated.Invoke(handle);
}

void DraggableRigidbodyController::SetTargetInteractable(bool value) { OnInteractableUpdated.Invoke(value); }

bool DraggableRigidbodyController::PlayerSeated() const { return seated_; }

void DraggableRigidbodyController::ShowOutline(wr::GameObject* obj) {
  if (InteractionOutline* outline = _outline.Get()) outline->SetTarget(obj);
}

void DraggableRigidbodyController::ShowItem(wr::GameObject* obj) {
  if (AimItemInfo* info = _itemInfo.Get()) info->Show(obj);
}

void DraggableRigidbodyController::ClearFeedback() {
  ShowOutline(nullptr);
  ShowItem(nullptr);
  aimedVehicleDoor_.Reset();
}

void DraggableRigidbodyController::OnDisable() { ClearFeedback(); }

void DraggableRigidbodyController::Update() {
  if (!m_camera) {
    ClearFeedback();
    return;
  }
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  qUsed_ = false;
  if (m_useBuilinInput && input) {
    if (input->GetButtonDown(actions::kTake)) {
      // A press that lets go of the held object must not also take the
      // aimed part off in the same frame.
      qUsed_ = static_cast<bool>(_rigidbodyDrag);
      SetGrab(!_rigidbodyDrag);
    }
    if (input->GetKeyDown(wr::Key::M) && ENGINE && m_camera) {
      const wr::Transform& view = m_camera->transform();
      wr::Vec3 ahead = view.Position() + glm::normalize(view.Forward()) * kDevFetchDistance;
      if (wr::Rigidbody* rb = ENGINE->Body()) {
        rb->SetPose(ahead, ENGINE->transform().Rotation());
      } else {
        ENGINE->transform().SetPosition(ahead);
      }
      CreateJoint(ENGINE.Get());
    }
  }
  if (_rigidbodyDrag) {
    Hold();
  } else {
    Aim();
  }
}

void DraggableRigidbodyController::Hold() {
  ClearFeedback();
  SetTargetHandle(nullptr);
  SetTargetInteractable(false);
  target_.Reset();
  takeable_ = interactable_ = false;

  DraggableRigidbody* body = _rigidbodyDrag.Get();
  wr::Rigidbody* hand = m_handRigidbody.Get();
  if (body && hand && !body->IsFixed()) {
    wr::Vec3 local = hand->transform().LocalPosition();
    float t = std::clamp(10.0f * wr::Time::DeltaTime(), 0.0f, 1.0f);
    local.z += (kCarryFraction * m_range - local.z) * t;
    hand->transform().SetLocalPosition(local);
  }

  EatItem* eat = body ? EdibleOf(body->gameObject()) : nullptr;
  if (!eat) return;
  // Survival answers with `consumed`, on which the item leaves the hand;
  // with no survival in the scene it simply stays held.
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  if (input && input->GetButtonDown(actions::kEat)) GameEvents::Get().eatRequested.Invoke(eat);
}

void DraggableRigidbodyController::Aim() {
  InterectableObjects* doorCandidate = nullptr;
  IDraggableRigidbodyHandle* grabPoint = nullptr;
  InterectableObjects* target = nullptr;
  bool takeable = false;
  bool interactable = false;

  wr::RaycastHit hit;
  if (wr::Physics::Raycast(ViewRay(), m_range, hit, m_grabMask, wr::QueryTriggers::Collide) && hit.collider) {
    wr::GameObject& obj = hit.collider->gameObject();
    doorCandidate = obj.GetComponentInParent<InterectableObjects>();
    grabPoint = obj.GetComponent<IDraggableRigidbodyHandle>();
    auto* asBody = dynamic_cast<DraggableRigidbody*>(grabPoint);
    if (grabPoint && !(asBody && asBody->HaveHandles())) {
      takeable = true;  // a loose grabbable object
    } else {
      grabPoint = nullptr;
      target = doorCandidate;
      if (DraggableRigidbody* panel = DragObjOf(target)) {
        takeable = true;
        interactable = panel->gameObject().Parent() != nullptr;  // still attached to the car
      } else if (target) {
        takeable = target->modifacation;
        interactable = target->IsVehicleDoor() || target->thisInteractibe == TypeInteract::seatCar ||
                       target->thisInteractibe == TypeInteract::animator || target->gameObject().CompareTag("Interact");
      }
    }
    if (doorCandidate && doorCandidate->IsVehicleDoor()) {
      target = doorCandidate;
      interactable = true;
    }
  }
  target_ = target;
  takeable_ = takeable;
  interactable_ = interactable;

  bool seated = PlayerSeated();
  wr::GameObject* grabObject = grabPoint && grabPoint->RigidbodyDrag() ? grabPoint->RigidbodyDrag()->Owner() : nullptr;
  DraggableRigidbody* panel = DragObjOf(target);
  wr::GameObject* mounted = MountedPartOf(target);

  wr::GameObject* item = nullptr;
  if (!seated) item = grabObject ? grabObject : mounted ? mounted : panel ? panel->Owner() : nullptr;
  ShowItem(item);

  aimedVehicleDoor_ = doorCandidate && doorCandidate->IsVehicleDoor() ? doorCandidate->Owner() : nullptr;

  wr::GameObject* outlined = nullptr;
  if (!seated) {
    if (grabObject) {
      outlined = grabObject;
    } else if (target && (interactable || takeable)) {
      outlined = panel ? panel->Owner() : mounted ? mounted : target->Owner();
    }
  }
  ShowOutline(outlined);

  SetTargetHandle(grabPoint);
  // The HUD presenter reads takeable_ / interactable_ on this notification.
  SetTargetInteractable(interactable || takeable);

  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  if (!input || !target) return;
  if (input->GetButtonDown(actions::kTake) && !qUsed_) {
    if (panel) {
      // Take the panel off the car (a linked partner comes along). A pair is
      // carried by its Main panel, so the Secondary hands over its partner's grab body.
      target->Demontage();
      DraggableRigidbody* grab = panel;
      InterectableObjects* partner = target->linkObject.Get();
      if (target->link && target->linkType == LinkType::Secondary && partner) grab = DragObjOf(partner);
      CreateJoint(grab);
    } else if (target->modifacation && mounted) {
      DraggableRigidbody* part = mounted->GetComponent<DraggableRigidbody>();
      target->DemontageModification();
      CreateJoint(part);
    }
  }
  if (input->GetButtonDown(actions::kInteract)) target->Interact();
}

void DraggableRigidbodyController::FixedUpdate() {
  if (_delay > 0) {
    _delay -= wr::Time::FixedDeltaTime();
    return;
  }
  IDraggableRigidbodyHandle* handle = _handle.Get();
  wr::Rigidbody* hand = m_handRigidbody.Get();
  if (handle && hand && glm::distance(handle->Position(), hand->transform().Position()) > 3.0f * m_range)
    DestroyJoint(false, true);
}

void DraggableRigidbodyController::DescribeFields(wr::FieldList<DraggableRigidbodyController>& f) {
  f.Add("m_camera", &DraggableRigidbodyController::m_camera)
      .Add("m_range", &DraggableRigidbodyController::m_range)
      .Add("m_grabMask", &DraggableRigidbodyController::m_grabMask)
      .Add("m_useAudio", &DraggableRigidbodyController::m_useAudio)
      .AddOpaque("m_onGrabClip", &DraggableRigidbodyController::m_onGrabClip, "AudioClip")
      .AddOpaque("m_onReleaseClip", &DraggableRigidbodyController::m_onReleaseClip, "AudioClip")
      .AddOpaque("m_onThrowClip", &DraggableRigidbodyController::m_onThrowClip, "AudioClip")
      .Add("m_useBuilinInput", &DraggableRigidbodyController::m_useBuilinInput)
      .Add("m_handRigidbody", &DraggableRigidbodyController::m_handRigidbody)
      .Add("ENGINE", &DraggableRigidbodyController::ENGINE);
}

}  // namespace game

/*
 * Carries a body through a grab: OnGrabStart saves its physics settings and switches it to the
 * held state, OnGrabEnd puts them back and turns a throw into an impulse. Start caches the body
 * and its base joint and binds the listed grab points. Base joints link bodies into chains, which
 * IsFixed follows so that throws of anchored pieces can be limited. The connection joint is only
 * stored here and is set by the caller.
 */
#include "game/interaction/DraggableRigidbody.h"

#include <algorithm>

#include "engine/audio/components/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/interaction/DraggableRigidbodyHandle.h"

namespace game {

namespace {

// Returns null for an empty list. The clamp keeps the index valid whether or not Range can return
// its upper bound.
const wr::AudioClip* PickClip(const std::vector<wr::AudioClip>& clips) {
  if (clips.empty()) return nullptr;
  auto& rng = wr::Engine::Current().Rng();
  int i = rng.Range(0, static_cast<int>(clips.size()));
  return &clips[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(clips.size()) - 1))];
}

}  // namespace

void PlayOneShot(wr::AudioSource* source, const std::vector<wr::AudioClip>& clips) {
  if (!source) return;
  if (const wr::AudioClip* clip = PickClip(clips); clip && *clip) source->PlayOneShot(*clip);
}

wr::Vec3 DraggableRigidbody::Position() const { return transform().Position(); }

void DraggableRigidbody::Start() {
  rigidbody_ = GetComponent<wr::Rigidbody>();
  baseJoint_ = GetComponent<wr::Joint>();
  for (auto& h : m_handles)
    if (DraggableRigidbodyHandle* handle = h.Get()) handle->Bind(this);
  // Runs last, so subclasses find the body, the base joint and the bound grab points ready.
  OnStart();
}

void DraggableRigidbody::FieldsRead() {
  if (wr::Rigidbody* rb = Body()) {
    m_lastVelocity = rb->Velocity();
    m_lastAngularVelocity = rb->AngularVelocity();
  }
}

// The direct lookup serves calls made before Start has filled the cache, or after the cached
// handle has stopped resolving.
wr::Rigidbody* DraggableRigidbody::Body() const {
  if (wr::Rigidbody* rb = rigidbody_.Get()) return rb;
  return GetComponent<wr::Rigidbody>();
}

wr::ConfigurableJoint* DraggableRigidbody::ConnectionJoint() const { return connectionJoint_.Get(); }
void DraggableRigidbody::SetConnectionJoint(wr::ConfigurableJoint* joint) { connectionJoint_ = joint; }
wr::Joint* DraggableRigidbody::BaseJoint() const { return baseJoint_.Get(); }

bool DraggableRigidbody::HaveHandles() const {
  for (auto& h : m_handles)
    if (h) return true;
  return false;
}

float DraggableRigidbody::LastForce() const {
  if (const wr::Rigidbody* rb = Body()) return std::max(glm::length(rb->Velocity()), glm::length(rb->AngularVelocity()));
  return std::max(glm::length(m_lastVelocity), glm::length(m_lastAngularVelocity));
}

bool DraggableRigidbody::IsFixed() const {
  const DraggableRigidbody* current = this;
  // A chain of bodies hinged to one another ends at a world anchor or a
  // free body; the step bound guards against a joint loop.
  for (int step = 0; step < 64; ++step) {
    wr::Joint* joint = current->BaseJoint();
    wr::Rigidbody* connected = joint ? joint->ConnectedBody() : nullptr;
    // No connected body means the chain ends here, so this body's own kinematic flag decides.
    if (!connected) {
      wr::Rigidbody* own = current->Body();
      return own && own->IsKinematic();
    }
    auto* next = connected->GetComponent<DraggableRigidbody>();
    // A neighbour that isn't draggable has no base joint to follow, so its kinematic flag is the
    // answer.
    if (!next || next == current) return connected->IsKinematic();
    current = next;
  }
  // Reached only when 64 steps found no end, as in a loop of joints; such a chain counts as not
  // fixed.
  return false;
}

IDraggableRigidbodyHandle* DraggableRigidbody::GetHandle(const wr::Vec3& position) {
  IDraggableRigidbodyHandle* best = nullptr;
  float bestDistance = 0;
  for (auto& h : m_handles) {
    DraggableRigidbodyHandle* handle = h.Get();
    // Grab points that no longer exist are skipped; if none is left, the body itself is returned,
    // so the result is never null.
    if (!handle) continue;
    float d = glm::distance(handle->Position(), position);
    if (!best || d < bestDistance) {
      best = handle;
      bestDistance = d;
    }
  }
  return best ? best : this;
}

void DraggableRigidbody::FindHandles() {
  for (DraggableRigidbodyHandle* handle : gameObject().GetComponentsInChildren<DraggableRigidbodyHandle>(true)) {
    bool listed = std::any_of(m_handles.begin(), m_handles.end(), [&](const auto& h) { return h.Get() == handle; });
    if (!listed) m_handles.emplace_back(handle);
    // Binding happens for listed grab points too, so entries that were in the list before this
    // call also learn their body.
    handle->Bind(this);
  }
}

void DraggableRigidbody::SetTargetPosition(const wr::Vec3& position) {
  // Has no effect until a connection joint has been set.
  if (wr::ConfigurableJoint* joint = ConnectionJoint()) joint->SetTargetPosition(position);
}

void DraggableRigidbody::SetCollidersTrigger(bool trigger) {
  wr::Rigidbody* rb = Body();
  for (wr::Collider* c : gameObject().GetComponentsInChildren<wr::Collider>(true)) {
    // Colliders below a child with its own body belong to that body, except
    // that a kinematic body riding on this one (the Secondary half of a
    // paired bonnet) is part of the piece in the hand: solid, it would be
    // swept through whatever the piece passes, with no give, and shove it.
    wr::Rigidbody* owner = c->gameObject().GetComponentInParent<wr::Rigidbody>(true);
    // If neither this object nor a collider's parents have a body, both pointers are null and
    // equal, so the collider is still switched.
    if (owner == rb || (owner && owner->IsKinematic())) c->SetTrigger(trigger);
  }
}

void DraggableRigidbody::PlayRandom(const std::vector<wr::AudioClip>& clips, const wr::Vec3& at) const {
  wr::AudioDevice* device = wr::CurrentAudioDevice();
  if (!device) return;
  if (const wr::AudioClip* clip = PickClip(clips); clip && *clip) device->PlayOneShot(*clip, 1.0f, at);
}

void DraggableRigidbody::OnGrabStart(IDraggableRigidbodyHandle* handle) {
  IsGrabing = true;
  if (wr::Rigidbody* rb = Body()) {
    // The settings must be saved before they are overridden below. Each start needs its OnGrabEnd:
    // a second start in between would save the held settings as the base ones, and release would
    // then leave gravity off.
    m_baseInterpolation = rb->Interpolation();
    m_baseCollisionDetectionMode = rb->CollisionDetection();
    m_baseUseGravity = rb->UseGravity();
    rb->SetInterpolation(wr::RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetection(wr::CollisionDetectionMode::ContinuousDynamic);
    rb->SetUseGravity(false);
  }
  SetCollidersTrigger(true);
  // Without a grab point the sound comes from the body's origin.
  PlayRandom(m_onGrabClips, handle ? handle->Position() : Position());
}

void DraggableRigidbody::OnGrabEnd(IDraggableRigidbodyHandle* handle, bool throwed, const wr::Vec3& velocity) {
  IsGrabing = false;
  wr::Rigidbody* rb = Body();
  if (rb) {
    rb->SetInterpolation(m_baseInterpolation);
    rb->SetCollisionDetection(m_baseCollisionDetectionMode);
    rb->SetUseGravity(m_baseUseGravity);
  }
  // Done before the throw check, so a plain release also makes the colliders solid again.
  SetCollidersTrigger(false);
  // A release without a throw ends here, with no impulse and no release clip.
  if (!throwed || !rb) return;
  wr::Vec3 impulse = velocity * 20.0f;
  // For a piece held in place by the world the impulse is capped at 10 times its mass, with its
  // direction kept. A lag of 0.5 m gives an impulse of 10; at mass 0.5 the cap is 5, so it is
  // halved, while a free body gets the full 10.
  if (IsFixed()) {
    float cap = 10.0f * rb->Mass();
    float length = glm::length(impulse);
    if (length > cap && length > 0) impulse *= cap / length;
  }
  rb->AddImpulse(impulse);
  PlayRandom(m_onReleaseClips, handle ? handle->Position() : Position());
}

// The saved m_base settings are not registered here; they matter only between a grab and its
// release.
void DraggableRigidbody::DescribeFields(wr::FieldList<DraggableRigidbody>& f) {
  f.Add("m_handles", &DraggableRigidbody::m_handles)
      .Add("m_inertia", &DraggableRigidbody::m_inertia)
      .AddOpaque("m_onGrabClips", &DraggableRigidbody::m_onGrabClips, "AudioClip[]")
      .AddOpaque("m_onReleaseClips", &DraggableRigidbody::m_onReleaseClips, "AudioClip[]")
      .Add("m_lastVelocity", &DraggableRigidbody::m_lastVelocity)
      .Add("m_lastAngularVelocity", &DraggableRigidbody::m_lastAngularVelocity)
      .Add("IsGrabing", &DraggableRigidbody::IsGrabing, wr::kFieldNotCloned);  // a copy is never in the hand
}

}  // namespace game

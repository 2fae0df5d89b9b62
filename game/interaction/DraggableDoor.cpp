/*
 * Keeps shut doors still by making their body kinematic, and frees a DraggableDoor when it is
 * grabbed. Both door classes check for an almost unrotated pose at start; DraggableDoor also
 * checks on each fixed step whether it is back at its stored closed pose, then latches and plays a
 * closing clip. Its Update fades the drag sound with the speed of movement.
 */
#include "game/interaction/DraggableDoor.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/components/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

constexpr float kLatchAngle = 1.0f;         // degrees
constexpr float kLatchDistance = 0.025f;    // metres

// Keeps small negative angles small: 359 becomes -1 and -350 becomes 10, while 180 stays 180.
float WrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}

void LatchIfShut(DraggableRigidbody& door) {
  wr::Rigidbody* rb = door.Body();
  if (rb && AngleMagnitude(door.transform().LocalEulerAngles()) < kLatchAngle) rb->SetKinematic(true);
}

}  // namespace

float AngleMagnitude(const wr::Vec3& e) {
  return glm::length(wr::Vec3(WrapAngle(e.x), WrapAngle(e.y), WrapAngle(e.z)));
}

void Door::OnStart() { LatchIfShut(*this); }

void Door::DescribeFields(wr::FieldList<Door>& f) {
  f.Add("m_heavyThreshold", &Door::m_heavyThreshold)
      .AddOpaque("m_closeHeavyClips", &Door::m_closeHeavyClips, "AudioClip[]")
      .AddOpaque("m_closeLightClips", &Door::m_closeLightClips, "AudioClip[]");
}

void DraggableDoor::OnStart() {
  LatchIfShut(*this);
  std::vector<wr::AudioSource*> sources = gameObject().GetComponents<wr::AudioSource>();
  if (!sources.empty()) _dragingAudioSource = sources[0];
  // The order of the audio sources on the object matters: the first carries the drag sound, the
  // second the handle and closing clips. A missing second source is added here, but a missing
  // first one is not, and Update then does nothing.
  if (sources.size() >= 2) {
    _handleAudioSource = sources[1];
  } else {
    auto* handle = gameObject().AddComponent<wr::AudioSource>();
    handle->spatial = true;
    handle->maxDistance = 10;
    _handleAudioSource = handle;
  }
}

bool DraggableDoor::IsOpened() const {
  if (m_type == DraggableDoorType::Rotation) {
    float now = AngleMagnitude(transform().LocalEulerAngles());
    float closed = AngleMagnitude(m_closedLocalRotation);
    // With a closed rotation of zero, a yaw of 359.5 has magnitude 0.5 and counts as closed, while
    // a yaw of 3 counts as opened.
    return std::abs(now - closed) > kLatchAngle;
  }
  return glm::distance(transform().LocalPosition(), m_closedLocalPosition) > kLatchDistance;
}

void DraggableDoor::CheckIsClosed() {
  wr::Rigidbody* rb = Body();
  // The kinematic test makes latching and its sound happen once per closing, and the IsGrabing
  // test keeps a door in the hand free even at its closed pose.
  if (!rb || rb->IsKinematic() || IsGrabing || IsOpened()) return;
  rb->SetKinematic(true);
  PlayOneShot(_handleAudioSource.Get(), LastForce() <= m_heavyThreshold ? m_closeLightClips : m_closeHeavyClips);
}

void DraggableDoor::OnGrabStart(IDraggableRigidbodyHandle* handle) {
  // A kinematic body means the door is latched, so the opening clip plays only when leaving the
  // latch. The body must be freed here or the hand could not move it.
  if (wr::Rigidbody* rb = Body(); rb && rb->IsKinematic()) {
    PlayOneShot(_handleAudioSource.Get(), m_openHandleClips);
    rb->SetKinematic(false);
  }
  DraggableRigidbody::OnGrabStart(handle);
}

void DraggableDoor::Update() {
  wr::AudioSource* drag = _dragingAudioSource.Get();
  wr::Rigidbody* rb = Body();
  if (!drag || !rb) return;
  // Turning speed is scaled down by 3: 1.5 rad/s aims for volume 0.5, and 3 rad/s or more for full
  // volume.
  float speed = m_type == DraggableDoorType::Position ? glm::length(rb->Velocity()) : glm::length(rb->AngularVelocity()) / 3.0f;
  // At a frame time of 0.02 s the volume covers a fifth of the remaining gap. The clamp stops
  // frames longer than 0.1 s from overshooting the target.
  float t = std::clamp(10.0f * wr::Time::DeltaTime(), 0.0f, 1.0f);
  drag->SetVolume(drag->volume + (std::min(speed, 1.0f) - drag->volume) * t);
}

void DraggableDoor::DescribeFields(wr::FieldList<DraggableDoor>& f) {
  f.Add("m_heavyThreshold", &DraggableDoor::m_heavyThreshold)
      .Add("m_type", &DraggableDoor::m_type)
      .Add("m_closedLocalPosition", &DraggableDoor::m_closedLocalPosition)
      .Add("m_closedLocalRotation", &DraggableDoor::m_closedLocalRotation)
      .AddOpaque("m_openHandleClips", &DraggableDoor::m_openHandleClips, "AudioClip[]")
      .AddOpaque("m_closeLightClips", &DraggableDoor::m_closeLightClips, "AudioClip[]")
      .AddOpaque("m_closeHeavyClips", &DraggableDoor::m_closeHeavyClips, "AudioClip[]");
}

}  // namespace game

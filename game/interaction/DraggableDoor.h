#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "game/interaction/DraggableRigidbody.h"

namespace wr {
class AudioSource;
}

namespace game {

// Length of a local Euler rotation with each angle brought into (-180, 180].
float AngleMagnitude(const wr::Vec3& eulerDegrees);

// A grabbable hinged door that latches (turns kinematic) when it starts
// almost shut. Opening it needs a grab.
class Door : public DraggableRigidbody {
  WR_COMPONENT(Door)
 public:
  float m_heavyThreshold = 1;
  std::vector<wr::AudioClip> m_closeHeavyClips;
  std::vector<wr::AudioClip> m_closeLightClips;

  void OnStart() override;

  static void DescribeFields(wr::FieldList<Door>& f);

 protected:
  wr::Handle<wr::AudioSource> _handleAudioSource;
};

// How a DraggableDoor moves. Kept outside the class: a nested "Type" would
// clash with Component::Type().
enum class DraggableDoorType : int32_t { Position = 0, Rotation = 1 };

// A grabbable sliding or hinged door (drawers, hatches, garage doors) that
// latches again whenever it comes back to its closed pose, with a light or
// heavy clunk depending on how hard it came in.
class DraggableDoor : public DraggableRigidbody {
  WR_COMPONENT(DraggableDoor)
 public:
  float m_heavyThreshold = 1;
  DraggableDoorType m_type = DraggableDoorType::Rotation;
  wr::Vec3 m_closedLocalPosition{0};
  wr::Vec3 m_closedLocalRotation{0};  // Euler degrees
  std::vector<wr::AudioClip> m_openHandleClips;
  std::vector<wr::AudioClip> m_closeLightClips;
  std::vector<wr::AudioClip> m_closeHeavyClips;

  void OnStart() override;
  void Update() override;
  void OnGrabStart(IDraggableRigidbodyHandle* handle) override;
  // Latches the door when it is back at its closed pose and nobody holds it.
  void CheckIsClosed();
  bool IsOpened() const;

  static void DescribeFields(wr::FieldList<DraggableDoor>& f);

 protected:
  void FixedUpdate() override { RunStepHooks(); }
  void PostFixedUpdate() override { CheckIsClosed(); }

 private:
  wr::Handle<wr::AudioSource> _handleAudioSource;
  wr::Handle<wr::AudioSource> _dragingAudioSource;
};

}  // namespace game

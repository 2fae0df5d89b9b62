#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "packages/vehicle/VehicleController.h"

namespace wr {

// The engine's voice: a start sound when it catches, a hum looped while it
// runs with its pitch following the rpm and its volume the throttle, and a
// stop sound when it dies. Put it on the car or any object below it.
class VehicleEngineSound : public Component {
  WR_COMPONENT(VehicleEngineSound)
 public:
  float volume = 0.6f;
  int cylinders = 4;
  float idleVolumeShare = 0.55f;  // hum volume at idle, share of full-throttle volume
  bool spatial = true;

  // Hum pitch for an engine speed: the firing frequency over the loop's base note.
  float PitchForRpm(float rpm) const;
  bool HumPlaying() const;
  VoiceId HumVoice() const { return hum_; }

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void DescribeFields(FieldList<VehicleEngineSound>& f) {
    f.Add("volume", &VehicleEngineSound::volume)
        .Add("cylinders", &VehicleEngineSound::cylinders)
        .Add("idleVolumeShare", &VehicleEngineSound::idleVolumeShare)
        .Add("spatial", &VehicleEngineSound::spatial);
  }

 private:
  void StartHum(AudioDevice& device);
  void StopHum(AudioDevice* device);
  Handle<VehicleController> car_;
  AudioClip humClip_, startClip_, stopClip_;
  VoiceId hum_{};
  bool wasRunning_ = false;
};

}  // namespace wr

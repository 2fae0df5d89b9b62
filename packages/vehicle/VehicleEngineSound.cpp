/*
 * Follows the car's engine state frame by frame and turns it into sound. LateUpdate compares the
 * present state with wasRunning_, so a change plays one start or stop clip, and then keeps a
 * single looping voice, hum_, alive and tuned while the engine runs. Awake has to find the
 * controller and make the clips before that, and OnDisable silences the loop and forgets the
 * state.
 */
#include "packages/vehicle/VehicleEngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"
#include "engine/audio/components/AudioSource.h"

namespace wr {

void VehicleEngineSound::Awake() {
  car_ = Handle<VehicleController>(gameObject().GetComponentInParent<VehicleController>(true));
  humClip_ = synth::EngineHumLoop();
  startClip_ = synth::EngineStart();
  stopClip_ = synth::EngineStop();
  // A car loaded with its engine already running gets no start sound, only the hum.
  if (VehicleController* car = car_.Get()) wasRunning_ = car->engineRunning;
}

float VehicleEngineSound::PitchForRpm(float rpm) const {
  // Dividing by 120 counts one firing per cylinder every two turns: 4 cylinders at 3000 rpm give
  // 100 Hz.
  float firingHz = static_cast<float>(std::max(cylinders, 1)) * std::max(rpm, 0.0f) / 120.0f;
  return std::clamp(firingHz / synth::kEngineHumBaseHz, kMinPitch, kMaxPitch);
}

bool VehicleEngineSound::HumPlaying() const {
  AudioDevice* d = CurrentAudioDevice();
  return d && hum_.IsValid() && d->IsPlaying(hum_);
}

void VehicleEngineSound::StartHum(AudioDevice& device) {
  VoiceParams p;
  p.loop = true;
  p.volume = volume * idleVolumeShare;
  p.pitch = PitchForRpm(car_.Get() ? car_.Get()->engineRpm : 800.0f);
  p.spatial = spatial;
  p.position = transform().Position();
  p.minDistance = 2;
  p.maxDistance = 60;
  hum_ = device.Play(humClip_, p);
}

void VehicleEngineSound::StopHum(AudioDevice* device) {
  if (device && hum_.IsValid()) device->Stop(hum_);
  hum_ = {};
}

void VehicleEngineSound::OnDisable() {
  StopHum(CurrentAudioDevice());
  wasRunning_ = false;
}

void VehicleEngineSound::LateUpdate() {
  VehicleController* car = car_.Get();
  AudioDevice* device = CurrentAudioDevice();
  bool running = car && car->engineRunning && car->IsActiveAndEnabled();
  if (!device) {
    // The state is tracked even without a device, so one that turns up later plays no start sound
    // for an engine already running.
    wasRunning_ = running;
    return;
  }
  std::optional<Vec3> at = spatial ? std::optional<Vec3>(transform().Position()) : std::nullopt;
  if (running && !wasRunning_) device->PlayOneShot(startClip_, volume, at);
  if (!running && wasRunning_) device->PlayOneShot(stopClip_, volume, at);
  wasRunning_ = running;
  if (!running) {
    StopHum(device);
    return;
  }
  // This also brings back a loop whose voice has ended while the engine still runs.
  if (!hum_.IsValid() || !device->IsPlaying(hum_)) StartHum(*device);
  float load = Clamp01(std::fabs(car->throttleInput));
  device->SetVoicePitch(hum_, PitchForRpm(car->engineRpm));
  // At the default settings idle gives 0.6 * 0.55 = 0.33, and half throttle 0.6 * 0.775 = 0.465.
  device->SetVoiceVolume(hum_, volume * Lerp(idleVolumeShare, 1.0f, load));
  if (spatial) device->SetVoicePosition(hum_, transform().Position());
}

}  // namespace wr

/*
 * Plays a component's clip on the engine's audio device and keeps that device in step with the
 * scene. Each AudioSource tracks at most one voice through voice_, and looks the device up afresh
 * on every call, so its methods do nothing audible when there is none. AudioSystem passes on the
 * listener pose, then updates the device.
 */
#include "engine/audio/components/AudioSource.h"

#include "engine/scene/GameObject.h"

namespace wr {

void RegisterAudioLibrary() { TypeRegistry::Get().Register<AudioSource, Component>("AudioSource"); }

AudioDevice* CurrentAudioDevice() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  auto* sys = e->System<AudioSystem>();
  return sys ? &sys->Device() : nullptr;
}

void AudioSource::DescribeFields(FieldList<AudioSource>& f) {
  f.AddOpaque("clip", &AudioSource::clip, "AudioClip")
      .Add("volume", &AudioSource::volume)
      .Add("pitch", &AudioSource::pitch)
      .Add("loop", &AudioSource::loop)
      .Add("spatial", &AudioSource::spatial)
      .Add("minDistance", &AudioSource::minDistance)
      .Add("maxDistance", &AudioSource::maxDistance)
      .Add("playOnAwake", &AudioSource::playOnAwake);
}

// Restarts the sound if a voice is already held. The fields are copied into the voice's parameters
// here, so writing volume or pitch directly later has no effect until the next Play; SetVolume and
// SetPitch also reach the current voice.
void AudioSource::Play() {
  AudioDevice* d = CurrentAudioDevice();
  if (!d || clip.IsEmpty()) return;
  if (voice_.IsValid()) d->Stop(voice_);
  VoiceParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.loop = loop;
  p.spatial = spatial;
  p.position = transform().Position();
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  voice_ = d->Play(clip, p);
}

// No handle is kept, so Stop, SetPitch and SetVolume don't reach a one-shot, and its position is
// taken once. A volume of 0.5 with a scale of 0.8 plays at 0.4.
void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  AudioDevice* d = CurrentAudioDevice();
  if (!d || c.IsEmpty()) return;
  if (spatial) d->PlayOneShot(c, volume * volumeScale, transform().Position());
  else d->PlayOneShot(c, volume * volumeScale);
}

void AudioSource::Stop() {
  if (AudioDevice* d = CurrentAudioDevice(); d && voice_.IsValid()) d->Stop(voice_);
  // Cleared even without a device, so no stale handle remains.
  voice_ = {};
}

bool AudioSource::IsPlaying() const {
  AudioDevice* d = CurrentAudioDevice();
  return d && voice_.IsValid() && d->IsPlaying(voice_);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  if (AudioDevice* d = CurrentAudioDevice(); d && voice_.IsValid()) d->SetVoicePitch(voice_, p);
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (AudioDevice* d = CurrentAudioDevice(); d && voice_.IsValid()) d->SetVoiceVolume(voice_, v);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::LateUpdate() {
  if (!spatial || !voice_.IsValid()) return;
  if (AudioDevice* d = CurrentAudioDevice()) d->SetVoicePosition(voice_, transform().Position());
}

void AudioSource::OnDisable() { Stop(); }

void AudioSystem::OnRender() {
  // The listener rides on the main camera (the first one tagged so, else any).
  Engine& e = Engine::Current();
  for (auto* obj : e.AllObjects(false)) {
    if (obj->CompareTag("MainCamera")) {
      ListenerPose pose;
      pose.position = obj->transform().Position();
      pose.forward = obj->transform().Forward();
      pose.up = obj->transform().Up();
      device_->SetListener(pose);
      break;
    }
  }
  device_->Update(e.Time().unscaledDeltaTime);
}

// The device stays paused while either flag is set: if the app resumes during a game pause, false
// || true keeps it paused.
void AudioSystem::OnApplicationPause(bool paused) {
  appPaused_ = paused;
  device_->SetPaused(appPaused_ || gamePaused_);
}

void AudioSystem::SetGamePaused(bool paused) {
  gamePaused_ = paused;
  device_->SetPaused(appPaused_ || gamePaused_);
}

}  // namespace wr

#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"

namespace wr {

// A sound emitter on an object. 3D sources follow their object; 2D ones
// play at the listener. Several sources on one object play independently.
class AudioSource : public Component {
  WR_COMPONENT(AudioSource)
 public:
  AudioClip clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool spatial = true;
  float minDistance = 1;
  float maxDistance = 50;
  bool playOnAwake = false;

  static void DescribeFields(FieldList<AudioSource>& f);

  void Play();
  void PlayOneShot(const AudioClip& c, float volumeScale = 1);
  void Stop();
  bool IsPlaying() const;
  void SetPitch(float p);
  void SetVolume(float v);

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  VoiceId voice_{};
};

// Keeps the device's listener on the main camera, ticks the device and
// pauses output when the application goes to the background.
class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}
  void OnRender() override;
  void OnApplicationPause(bool paused) override;
  int Order() const override { return 50; }
  AudioDevice& Device() { return *device_; }

  // Master volume (0..1) and the game's own pause of all sound.
  void SetMasterVolume(float v) { device_->SetMasterVolume(v); }
  void SetGamePaused(bool paused);

 private:
  std::shared_ptr<AudioDevice> device_;
  bool gamePaused_ = false;
  bool appPaused_ = false;
};

AudioDevice* CurrentAudioDevice();
void RegisterAudioLibrary();

}  // namespace wr

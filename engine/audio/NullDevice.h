#pragma once
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace wr {

// Makes no sound but keeps time: each voice advances through its clip by
// Update's seconds times its pitch (not while paused), so non-looping voices
// finish when they would have on a real device. Tests read its state back.
class NullDevice final : public AudioDevice {
 public:
  explicit NullDevice(int voiceCount = kDefaultVoiceCount);

  std::string_view BackendName() const override { return "null"; }
  bool IsNull() const override { return true; }

  // Seconds into the clip (wraps for loops); 0 for a voice not playing.
  float PlaybackSeconds(VoiceId id) const;
  // What the listener would hear, 0..1: voice volume times master volume
  // times linear roll-off from the listener for 3D voices; 0 while paused.
  float AudibleGain(VoiceId id) const;

 protected:
  bool StartVoice(int slot, const AudioClip& clip, const VoiceParams& params) override;
  void StopVoice(int slot) override;
  void UpdateVoice(int slot, const VoiceParams& params) override;
  bool VoiceFinished(int slot) const override;
  void ApplyMasterVolume(float) override {}
  void ApplyPaused(bool) override {}
  void ApplyListener(const ListenerPose&) override {}
  void Tick(float realDeltaSeconds) override;

 private:
  struct Cursor {
    double seconds = 0.0;
    double duration = 0.0;
    float pitch = 1.0f;
    bool loop = false;
  };
  std::vector<Cursor> cursors_;
};

}  // namespace wr

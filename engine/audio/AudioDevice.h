#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace wr {

// A playing sound. Index into the device's voice pool plus the generation
// of that slot, so an id kept after its voice finished (and the slot was
// reused) reads as not playing and is ignored by every setter.
struct VoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a voice
  bool IsValid() const { return generation != 0; }
  bool operator==(const VoiceId&) const = default;
};

struct VoiceParams {
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate factor, clamped to [kMinPitch, kMaxPitch]
  bool loop = false;
  // false: 2D, heard at full volume wherever the listener is (UI, the
  // player's own body). true: 3D at `position`, world units (metres).
  bool spatial = false;
  Vec3 position{0.0f};
  // Linear roll-off: full volume inside minDistance, silent from maxDistance.
  float minDistance = 1.0f;
  float maxDistance = 50.0f;
};

struct ListenerPose {
  Vec3 position{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
};

constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 8.0f;

// Gain of a 3D voice at `distance` from the listener: 1 up to minDistance,
// falling linearly to 0 at maxDistance and 0 beyond. When maxDistance is not
// beyond minDistance the fall is a step at minDistance.
float LinearRolloffGain(float distance, float minDistance, float maxDistance);

// The sound output. One per application; all calls from the main thread.
// This class owns the voice pool (ids, generations, stealing, clamping);
// a backend only starts, stops and updates sounds in numbered slots.
class AudioDevice {
 public:
  static constexpr int kDefaultVoiceCount = 32;

  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  virtual std::string_view BackendName() const = 0;
  // True for the device that makes no sound (headless runs, no sound card).
  virtual bool IsNull() const = 0;

  // Clamped to 0..1.
  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }

  // Pauses or resumes every voice, including ones started while paused
  // (they begin when output resumes).
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }

  // forward and up need not be unit length; a degenerate pose is ignored.
  void SetListener(const ListenerPose& pose);
  const ListenerPose& Listener() const { return listener_; }

  // Starts a voice. An empty clip gives an invalid id. When every voice is
  // busy the oldest non-looping one is cut off to make room; if all are
  // looping the new sound is dropped (invalid id, warning).
  VoiceId Play(const AudioClip& clip, const VoiceParams& params);
  // Fire and forget: 2D without a position, 3D at the position with the
  // default distances otherwise.
  VoiceId PlayOneShot(const AudioClip& clip, float volume = 1.0f,
                      std::optional<Vec3> position = std::nullopt);

  void Stop(VoiceId id);
  void StopAll();
  // True from Play until the voice is stopped or a non-looping voice runs
  // out, including while paused. False for invalid and stale ids.
  bool IsPlaying(VoiceId id) const;

  void SetVoicePitch(VoiceId id, float pitch);
  void SetVoiceVolume(VoiceId id, float volume);
  // Also makes the voice 3D.
  void SetVoicePosition(VoiceId id, const Vec3& position);

  // The voice's current parameters after clamping; empty when not playing.
  std::optional<VoiceParams> GetVoiceParams(VoiceId id) const;
  std::vector<VoiceId> ActiveVoices() const;
  int ActiveVoiceCount() const;
  int VoiceCapacity() const { return static_cast<int>(slots_.size()); }

  // Once a frame with real (unscaled) seconds: reclaims finished voices and
  // releases sample buffers no clip uses any more.
  void Update(float realDeltaSeconds);

 protected:
  AudioDevice() = default;
  // Sets the pool size; backends call it once from their constructor or
  // factory before any voice plays.
  void InitVoicePool(int count);

  // Backend hooks. `slot` is in [0, VoiceCapacity()). StartVoice must leave
  // the sound paused when IsPaused(). Returning false drops the voice.
  virtual bool StartVoice(int slot, const AudioClip& clip, const VoiceParams& params) = 0;
  virtual void StopVoice(int slot) = 0;
  // Called after pitch, volume or position change.
  virtual void UpdateVoice(int slot, const VoiceParams& params) = 0;
  // Whether a non-looping voice has played to its end.
  virtual bool VoiceFinished(int slot) const = 0;
  virtual void ApplyMasterVolume(float volume) = 0;
  virtual void ApplyPaused(bool paused) = 0;
  virtual void ApplyListener(const ListenerPose& pose) = 0;
  // Per-frame backend work before finished voices are reclaimed.
  virtual void Tick(float realDeltaSeconds) = 0;
  // After reclaiming: drop resources no live clip refers to.
  virtual void CollectBuffers() {}

  // Slot of a live voice, or -1.
  int SlotOf(VoiceId id) const;

 private:
  struct Slot {
    uint32_t generation = 1;
    bool active = false;
    uint64_t startOrder = 0;
    VoiceParams params;
    AudioClip clip;  // keeps the samples alive while the voice plays
  };

  int FindFreeSlot();
  void Release(int slot);

  std::vector<Slot> slots_;
  uint64_t nextStartOrder_ = 1;
  float masterVolume_ = 1.0f;
  bool paused_ = false;
  ListenerPose listener_;
};

// OpenAL Soft unless headless; the null device when headless or when no
// output opens (logged).
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless,
                                               int voiceCount = AudioDevice::kDefaultVoiceCount);

}  // namespace wr

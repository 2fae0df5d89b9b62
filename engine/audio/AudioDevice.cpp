/*
 * Manages a fixed pool of voice slots on top of a backend that makes the sound. Play finds or
 * frees a slot, cleans the parameters, asks the backend to start and returns an id made of slot
 * index and generation. Later calls turn the id back into a slot through SlotOf, so stale ids fall
 * out there. Update lets the backend advance, releases voices that have ended and then lets the
 * backend drop unused buffers. The factory at the end picks the backend.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Log.h"

namespace wr {

namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// NaN and infinity become silence, because std::clamp would let a NaN through to the backend.
float ClampVolume(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float ClampPitch(float p) {
  return std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f;
}

// Works on a copy, so the caller's parameters stay as they were. minDistance has to be repaired
// before maxDistance, which is checked against it: a pair of 5 and 3 becomes 5 and 5.001.
VoiceParams Sanitized(VoiceParams p) {
  p.volume = ClampVolume(p.volume);
  p.pitch = ClampPitch(p.pitch);
  if (!Finite(p.position)) p.position = Vec3(0.0f);
  if (!std::isfinite(p.minDistance) || p.minDistance < 0.0f) p.minDistance = 0.0f;
  // Backends need max > min for the linear model; a hair above keeps the
  // step behaviour LinearRolloffGain documents.
  if (!std::isfinite(p.maxDistance) || p.maxDistance <= p.minDistance) p.maxDistance = p.minDistance + 1e-3f;
  return p;
}

}  // namespace

float LinearRolloffGain(float distance, float minDistance, float maxDistance) {
  if (!(distance > minDistance)) return 1.0f;  // also NaN distance: treat as close
  if (distance >= maxDistance) return 0.0f;
  // Reached only when minDistance < distance < maxDistance, so the divisor is positive. With the
  // range 1 to 50, a distance of 25.5 gives 1 - 24.5 / 49 = 0.5.
  return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

void AudioDevice::InitVoicePool(int count) {
  // A negative count gives an empty pool, in which Play finds no slot and returns an invalid id.
  slots_.assign(static_cast<size_t>(std::max(count, 0)), Slot{});
}

void AudioDevice::SetMasterVolume(float volume) {
  masterVolume_ = ClampVolume(volume);
  ApplyMasterVolume(masterVolume_);
}

void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  ApplyPaused(paused);
}

void AudioDevice::SetListener(const ListenerPose& pose) {
  // A pose that fails one of these checks leaves the previous listener in force.
  if (!Finite(pose.position) || !Finite(pose.forward) || !Finite(pose.up)) return;
  const float fLen = glm::length(pose.forward);
  const float uLen = glm::length(pose.up);
  if (fLen < 1e-6f || uLen < 1e-6f) return;
  ListenerPose p{pose.position, pose.forward / fLen, pose.up / uLen};
  // For unit vectors the length of the cross product is the sine of the angle between them, so
  // this catches forward and up that are parallel or opposite.
  if (glm::length(glm::cross(p.forward, p.up)) < 1e-4f) return;  // no way to tell left from right
  listener_ = p;
  ApplyListener(listener_);
}

int AudioDevice::SlotOf(VoiceId id) const {
  if (!id.IsValid() || id.index >= slots_.size()) return -1;
  const Slot& s = slots_[id.index];
  // The generation must match as well: after slot 3 is released its generation moves from 1 to 2,
  // and an id of {3, 1} no longer reaches the sound now playing there.
  return (s.active && s.generation == id.generation) ? static_cast<int>(id.index) : -1;
}

// Takes the first idle slot; failing that, it cuts off the non-looping voice with the lowest
// startOrder. Returns -1 when the pool is full of loops. The caller gets an inactive slot either
// way.
int AudioDevice::FindFreeSlot() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].active) return static_cast<int>(i);
  }
  int oldest = -1;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.params.loop) continue;
    if (oldest < 0 || s.startOrder < slots_[static_cast<size_t>(oldest)].startOrder)
      oldest = static_cast<int>(i);
  }
  if (oldest >= 0) Release(oldest);
  return oldest;
}

void AudioDevice::Release(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (!s.active) return;
  // The backend stops first, while the slot still holds the clip and so keeps its samples alive.
  StopVoice(slot);
  s.active = false;
  s.clip = AudioClip();
  // Makes every id handed out for this voice stale. On wrap-around 0 is skipped, since it marks an
  // invalid id.
  if (++s.generation == 0) s.generation = 1;
}

VoiceId AudioDevice::Play(const AudioClip& clip, const VoiceParams& params) {
  if (clip.IsEmpty()) {
    Log::Warning("Audio: cannot play an empty clip");
    return {};
  }
  const int slot = FindFreeSlot();
  if (slot < 0) {
    Log::Warning("Audio: all " + std::to_string(slots_.size()) + " voices are looping; dropped '" +
                 clip.Name() + "'");
    return {};
  }
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.params = Sanitized(params);
  // If the backend refuses, the slot stays inactive and can be used by the next Play. A voice cut
  // off to free it has already ended.
  if (!StartVoice(slot, clip, s.params)) return {};
  s.active = true;
  s.clip = clip;
  s.startOrder = nextStartOrder_++;
  return {static_cast<uint32_t>(slot), s.generation};
}

VoiceId AudioDevice::PlayOneShot(const AudioClip& clip, float volume, std::optional<Vec3> position) {
  VoiceParams p;
  p.volume = volume;
  if (position) {
    p.spatial = true;
    p.position = *position;
  }
  return Play(clip, p);
}

void AudioDevice::Stop(VoiceId id) {
  const int slot = SlotOf(id);
  if (slot >= 0) Release(slot);
}

void AudioDevice::StopAll() {
  for (size_t i = 0; i < slots_.size(); ++i) Release(static_cast<int>(i));
}

bool AudioDevice::IsPlaying(VoiceId id) const {
  const int slot = SlotOf(id);
  // A voice that has run out reads as not playing at once, even though its slot stays active until
  // Update releases it.
  return slot >= 0 && !VoiceFinished(slot);
}

void AudioDevice::SetVoicePitch(VoiceId id, float pitch) {
  const int slot = SlotOf(id);
  if (slot < 0) return;
  // Changes the stored copy and passes it on whole, so GetVoiceParams reports what the backend was
  // given.
  VoiceParams& p = slots_[static_cast<size_t>(slot)].params;
  p.pitch = ClampPitch(pitch);
  UpdateVoice(slot, p);
}

void AudioDevice::SetVoiceVolume(VoiceId id, float volume) {
  const int slot = SlotOf(id);
  if (slot < 0) return;
  VoiceParams& p = slots_[static_cast<size_t>(slot)].params;
  p.volume = ClampVolume(volume);
  UpdateVoice(slot, p);
}

void AudioDevice::SetVoicePosition(VoiceId id, const Vec3& position) {
  const int slot = SlotOf(id);
  if (slot < 0 || !Finite(position)) return;
  VoiceParams& p = slots_[static_cast<size_t>(slot)].params;
  p.position = position;
  p.spatial = true;
  UpdateVoice(slot, p);
}

std::optional<VoiceParams> AudioDevice::GetVoiceParams(VoiceId id) const {
  if (!IsPlaying(id)) return std::nullopt;
  return slots_[id.index].params;
}

std::vector<VoiceId> AudioDevice::ActiveVoices() const {
  std::vector<VoiceId> ids;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const VoiceId id{static_cast<uint32_t>(i), slots_[i].generation};
    if (IsPlaying(id)) ids.push_back(id);
  }
  return ids;
}

int AudioDevice::ActiveVoiceCount() const {
  return static_cast<int>(ActiveVoices().size());
}

void AudioDevice::Update(float realDeltaSeconds) {
  // A bad frame time counts as zero, so finished voices are still reclaimed in that frame.
  if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
  Tick(realDeltaSeconds);
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].active && VoiceFinished(static_cast<int>(i))) Release(static_cast<int>(i));
  }
  // Has to follow the releases above: a slot's clip may be the last owner of its samples.
  CollectBuffers();
}

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless, int voiceCount) {
  if (!headless) {
    // Falls through to the null device when opening fails, so the caller gets a device in either
    // case.
    if (auto al = OpenAlDevice::Open(voiceCount)) return al;
    Log::Warning("Audio: no output device opened; continuing silent");
  } else {
    Log::Info("Audio: headless, using the null device");
  }
  return std::make_unique<NullDevice>(voiceCount);
}

}  // namespace wr

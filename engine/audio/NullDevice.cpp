/*
 * Simulates playback with one time cursor per voice slot. StartVoice sets a cursor, Tick advances
 * it and VoiceFinished compares it with the clip length, which is how the base class learns that a
 * voice has ended.
 */
#include "engine/audio/NullDevice.h"

#include <cmath>

namespace wr {

NullDevice::NullDevice(int voiceCount) {
  InitVoicePool(voiceCount);
  cursors_.resize(static_cast<size_t>(VoiceCapacity()));
}

bool NullDevice::StartVoice(int slot, const AudioClip& clip, const VoiceParams& params) {
  // Play rejects empty clips beforehand, so the sample rate is not zero here.
  cursors_[static_cast<size_t>(slot)] =
      Cursor{0.0, static_cast<double>(clip.SampleCount()) / clip.SampleRate(), params.pitch, params.loop};
  return true;
}

void NullDevice::StopVoice(int slot) {
  // The zero duration makes Tick pass over the idle slot.
  cursors_[static_cast<size_t>(slot)] = Cursor{};
}

void NullDevice::UpdateVoice(int slot, const VoiceParams& params) {
  cursors_[static_cast<size_t>(slot)].pitch = params.pitch;
}

bool NullDevice::VoiceFinished(int slot) const {
  const Cursor& c = cursors_[static_cast<size_t>(slot)];
  return !c.loop && c.seconds >= c.duration;
}

void NullDevice::Tick(float realDeltaSeconds) {
  if (IsPaused()) return;
  for (Cursor& c : cursors_) {
    if (c.duration <= 0.0) continue;
    c.seconds += static_cast<double>(realDeltaSeconds) * c.pitch;
    // Wraps and keeps the remainder: a 2 second loop at 1.9 that advances by 0.3 continues at 0.2.
    if (c.loop) c.seconds = std::fmod(c.seconds, c.duration);
  }
}

float NullDevice::PlaybackSeconds(VoiceId id) const {
  // Also guards the index below, since a stale or invalid id does not count as playing.
  if (!IsPlaying(id)) return 0.0f;
  return static_cast<float>(cursors_[id.index].seconds);
}

float NullDevice::AudibleGain(VoiceId id) const {
  const auto params = GetVoiceParams(id);
  if (!params || IsPaused()) return 0.0f;
  float gain = params->volume * MasterVolume();
  if (params->spatial) {
    const float distance = glm::distance(params->position, Listener().position);
    gain *= LinearRolloffGain(distance, params->minDistance, params->maxDistance);
  }
  return gain;
}

}  // namespace wr

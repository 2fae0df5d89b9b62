/*
 * Holds mono PCM samples behind a shared pointer that is set only after validation, so a clip is
 * either empty or has samples and a usable rate.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace wr {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate) {
  if (samples.empty()) {
    Log::Error("Audio: clip '" + name + "' has no samples");
    return;
  }
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
    Log::Error("Audio: clip '" + name + "' has unsupported sample rate " + std::to_string(sampleRate));
    return;
  }
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->samples = std::move(samples);
  data->sampleRate = sampleRate;
  // Assigned last, so both early returns leave the clip empty.
  data_ = std::move(data);
}

const std::string& AudioClip::Name() const {
  // Static, so the returned reference stays valid for an empty clip.
  static const std::string kEmpty;
  return data_ ? data_->name : kEmpty;
}

std::span<const int16_t> AudioClip::Samples() const {
  if (!data_) return {};
  return data_->samples;
}

float AudioClip::Duration() const {
  if (!data_) return 0.0f;
  // The constructor has ruled out a zero rate. For example, 22050 samples at 44100 Hz last 0.5
  // seconds.
  return static_cast<float>(static_cast<double>(data_->samples.size()) / data_->sampleRate);
}

}  // namespace wr

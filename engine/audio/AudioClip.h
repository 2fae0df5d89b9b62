#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wr {

// A sound: mono signed 16-bit PCM at a sample rate. Copies share one
// immutable sample buffer; output devices upload it on first play and free
// their copy once the last clip (and the last voice playing it) lets go.
class AudioClip {
 public:
  static constexpr int kMinSampleRate = 4000;
  static constexpr int kMaxSampleRate = 192000;

  struct Data {
    std::string name;
    std::vector<int16_t> samples;
    int sampleRate = 0;
  };

  // The empty clip: plays nothing, lasts zero seconds.
  AudioClip() = default;
  // An empty sample list or a rate outside [kMinSampleRate, kMaxSampleRate]
  // gives the empty clip and an error line.
  AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate);

  bool IsEmpty() const { return data_ == nullptr; }
  explicit operator bool() const { return data_ != nullptr; }

  const std::string& Name() const;
  int SampleRate() const { return data_ ? data_->sampleRate : 0; }
  size_t SampleCount() const { return data_ ? data_->samples.size() : 0; }
  std::span<const int16_t> Samples() const;
  // Seconds.
  float Duration() const;

  // The shared buffer; devices key their uploaded copies on it.
  const std::shared_ptr<const Data>& Shared() const { return data_; }

  // True when both refer to the same sample buffer (copies of one clip).
  bool SharesDataWith(const AudioClip& other) const { return data_ == other.data_; }

 private:
  std::shared_ptr<const Data> data_;
};

}  // namespace wr

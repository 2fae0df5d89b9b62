// The WAV loader over any bytes: a clip or the empty clip, never a crash,
// and a decoded clip's samples and rate within the clip's own limits.
#include <cstdint>
#include <span>

#include "engine/audio/Wav.h"
#include "tests/fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wr::fuzz::Quiet();
  wr::AudioClip clip = wr::DecodeWav(std::span<const uint8_t>(data, size), "fuzz.wav");
  if (clip.SampleCount() > 0) {
    WR_FUZZ_CHECK(clip.SampleRate() >= wr::AudioClip::kMinSampleRate);
    WR_FUZZ_CHECK(clip.SampleRate() <= wr::AudioClip::kMaxSampleRate);
    WR_FUZZ_CHECK(clip.SampleCount() <= size);  // never more samples than bytes
  }
  return 0;
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/Synth.h"

namespace wr {
namespace {

struct SoundCase {
  const char* name;
  std::function<AudioClip()> make;
  bool loop;
  float minSeconds, maxSeconds;
};

const std::vector<SoundCase>& Sounds() {
  static const std::vector<SoundCase> cases = {
      {"engine hum", [] { return synth::EngineHumLoop(); }, true, 0.5f, 3.0f},
      {"pour", [] { return synth::PourLoop(); }, true, 0.5f, 3.0f},
      {"click", [] { return synth::Click(); }, false, 0.003f, 0.05f},
      {"door thump", [] { return synth::DoorThump(); }, false, 0.15f, 1.0f},
      {"engine start", [] { return synth::EngineStart(); }, false, 0.8f, 3.0f},
      {"engine stop", [] { return synth::EngineStop(); }, false, 0.4f, 2.0f},
      {"pickup", [] { return synth::Pickup(); }, false, 0.05f, 0.4f},
      {"eat", [] { return synth::Eat(); }, false, 0.2f, 1.0f},
      {"drink", [] { return synth::Drink(); }, false, 0.2f, 1.2f},
      {"ui tap", [] { return synth::UiTap(); }, false, 0.01f, 0.1f},
  };
  return cases;
}

float Rms(std::span<const int16_t> s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Power of `hz` in the clip (Goertzel), normalised by length.
double PowerAt(const AudioClip& clip, double hz) {
  const double w = 2.0 * 3.141592653589793 * hz / clip.SampleRate();
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (int16_t v : clip.Samples()) {
    const double s0 = v + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(clip.SampleCount());
  return (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (n * n);
}

TEST(Synth, EverySoundIsAudibleBoundedAndDeterministic) {
  for (const SoundCase& c : Sounds()) {
    const AudioClip clip = c.make();
    ASSERT_FALSE(clip.IsEmpty()) << c.name;
    EXPECT_EQ(clip.SampleRate(), synth::kSampleRate) << c.name;
    EXPECT_GE(clip.Duration(), c.minSeconds) << c.name;
    EXPECT_LE(clip.Duration(), c.maxSeconds) << c.name;

    const auto s = clip.Samples();
    const int peak = std::abs(*std::max_element(s.begin(), s.end(), [](int16_t a, int16_t b) {
      return std::abs(static_cast<int>(a)) < std::abs(static_cast<int>(b));
    }));
    EXPECT_GT(peak, 32767 / 4) << c.name << " is too quiet";
    EXPECT_LT(peak, 32767) << c.name << " clips";
    EXPECT_GT(Rms(s), 32767 * 0.02f) << c.name << " is near silent";

    const AudioClip again = c.make();
    EXPECT_TRUE(std::equal(s.begin(), s.end(), again.Samples().begin(), again.Samples().end())) << c.name;
  }
}

TEST(Synth, OneShotsStartAndEndAtSilence) {
  for (const SoundCase& c : Sounds()) {
    if (c.loop) continue;
    const AudioClip clip = c.make();
    const auto s = clip.Samples();
    // A non-zero edge would click when the voice starts or ends.
    EXPECT_LT(std::abs(s.front()), 200) << c.name;
    EXPECT_LT(std::abs(s.back()), 200) << c.name;
  }
}

// Difference between the means of the `window` samples after and before
// position `at`, reading the clip as a loop.
double JumpAt(std::span<const int16_t> s, size_t at, size_t window) {
  double after = 0, before = 0;
  for (size_t i = 0; i < window; ++i) {
    after += s[(at + i) % s.size()];
    before += s[(at + s.size() - 1 - i) % s.size()];
  }
  return std::abs(after - before) / static_cast<double>(window);
}

TEST(Synth, LoopsWrapWithoutAClick) {
  for (const SoundCase& c : Sounds()) {
    if (!c.loop) continue;
    const AudioClip clip = c.make();
    const auto s = clip.Samples();
    // The seam must look like any other point of the sound, both sample to
    // sample (a click) and over a couple of milliseconds (a thump).
    for (size_t window : {1, 48}) {
      std::vector<double> jumps;
      for (size_t at = window; at + window < s.size(); ++at) jumps.push_back(JumpAt(s, at, window));
      std::sort(jumps.begin(), jumps.end());
      const double p99 = jumps[jumps.size() * 99 / 100];
      EXPECT_LE(JumpAt(s, 0, window), p99) << c.name << ", window " << window;
    }
  }
}

TEST(Synth, EngineHumSitsOnItsBaseFrequency) {
  // Voice pitch maps rpm onto the hum only if the fundamental is where the
  // constant says, for the default and for a custom base.
  for (float base : {synth::kEngineHumBaseHz, 47.0f, 90.0f}) {
    const AudioClip hum = synth::EngineHumLoop(base);
    const double atBase = PowerAt(hum, base);
    for (double off : {0.7, 0.85, 1.25, 1.5}) {
      EXPECT_GT(atBase, 20.0 * PowerAt(hum, base * off)) << "base " << base << " vs " << base * off;
    }
  }
}

TEST(Synth, SeedsChangeTheNoiseNotTheSound) {
  const AudioClip a = synth::EngineHumLoop(synth::kEngineHumBaseHz, 1);
  const AudioClip b = synth::EngineHumLoop(synth::kEngineHumBaseHz, 2);
  ASSERT_EQ(a.SampleCount(), b.SampleCount());
  EXPECT_FALSE(std::equal(a.Samples().begin(), a.Samples().end(), b.Samples().begin()));
  EXPECT_NEAR(Rms(a.Samples()), Rms(b.Samples()), Rms(a.Samples()) * 0.1f);
}

}  // namespace
}  // namespace wr

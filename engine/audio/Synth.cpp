#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace wr::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRate = static_cast<float>(kSampleRate);

using Buffer = std::vector<float>;

int Samples(float seconds) {
  return std::max(1, static_cast<int>(std::lround(seconds * kRate)));
}
float TimeOf(int i) {
  return static_cast<float>(i) / kRate;
}

// Uniform white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed) : random_(0x9e3779b97f4a7c15ULL ^ seed) {}
  float Next() { return random_.Range(-1.0f, 1.0f); }
  float Range(float a, float b) { return random_.Range(a, b); }

 private:
  Random random_;
};

// One-pole low-pass; cutoff in Hz.
class LowPass {
 public:
  explicit LowPass(float cutoffHz) { SetCutoff(cutoffHz); }
  void SetCutoff(float cutoffHz) { a_ = 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoffHz / kRate); }
  float Process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

// Phase accumulator so the frequency may glide without discontinuities.
class Oscillator {
 public:
  // Sine at the current phase, then advances by one sample at hz.
  float Sine(float hz) {
    const float v = static_cast<float>(std::sin(phase_));
    Advance(hz);
    return v;
  }
  double Phase() const { return phase_; }
  void Advance(float hz) {
    phase_ += kTwoPi * hz / kRate;
    // Wrap every two cycles so half-order partials (HumTone) stay continuous.
    if (phase_ > 2 * kTwoPi) phase_ -= 2 * kTwoPi;
  }

 private:
  double phase_ = 0.0;
};

// Attack-then-exponential-decay envelope; times in seconds from `start`.
float Hit(float t, float start, float attack, float decay) {
  const float local = t - start;
  if (local < 0.0f) return 0.0f;
  if (local < attack) return local / attack;
  return std::exp(-(local - attack) / decay);
}

float Smoothstep(float a, float b, float t) {
  const float x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

void RemoveDc(Buffer& b) {
  double sum = 0.0;
  for (float v : b) sum += v;
  const float mean = static_cast<float>(sum / static_cast<double>(b.size()));
  for (float& v : b) v -= mean;
}

AudioClip ToClip(const char* name, Buffer& b, float peak) {
  float maxAbs = 0.0f;
  for (float v : b) maxAbs = std::max(maxAbs, std::fabs(v));
  const float scale = maxAbs > 1e-9f ? peak / maxAbs : 0.0f;
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * scale, -1.0f, 1.0f) * 32767.0f));
  }
  return AudioClip(std::string("synth/") + name, std::move(pcm), kSampleRate);
}

// Short fades at both ends so a one-shot starts and stops without a click.
AudioClip OneShot(const char* name, Buffer& b, float peak, float fadeIn = 0.001f, float fadeOut = 0.01f) {
  RemoveDc(b);
  const int in = std::min<int>(Samples(fadeIn), static_cast<int>(b.size()) / 4);
  const int out = std::min<int>(Samples(fadeOut), static_cast<int>(b.size()) / 2);
  for (int i = 0; i < in; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
  for (int i = 0; i < out; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(out);
    b[b.size() - 1 - static_cast<size_t>(i)] *= g * g;
  }
  return ToClip(name, b, peak);
}

// `b` holds loopSamples plus an overlap of extra signal; the overlap is
// faded into the head so the last sample runs on into the first. Parts of
// the signal already periodic over loopSamples pass through unchanged.
AudioClip Loop(const char* name, Buffer& b, int loopSamples, float peak) {
  const int overlap = static_cast<int>(b.size()) - loopSamples;
  for (int i = 0; i < overlap; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(overlap);
    const size_t head = static_cast<size_t>(i);
    b[head] = b[head] * w + b[head + static_cast<size_t>(loopSamples)] * (1.0f - w);
  }
  b.resize(static_cast<size_t>(loopSamples));
  RemoveDc(b);
  return ToClip(name, b, peak);
}

// The engine's voice at fundamental phase p (radians): a few harmonics and
// a half-order lump from uneven firing. Peaks near 2.5.
float HumTone(double p) {
  return static_cast<float>(std::sin(p) + 0.6 * std::sin(2 * p + 0.4) + 0.35 * std::sin(3 * p + 1.1) +
                            0.2 * std::sin(4 * p + 2.0) + 0.12 * std::sin(6 * p + 0.7) +
                            0.25 * std::sin(0.5 * p + 0.3));
}

// HumTone at a gliding frequency, advancing `osc`.
float EngineTone(Oscillator& osc, float hz) {
  const double p = osc.Phase();
  osc.Advance(hz);
  return HumTone(p);
}

}  // namespace

AudioClip EngineHumLoop(float baseHz, uint32_t seed) {
  if (!std::isfinite(baseHz)) baseHz = kEngineHumBaseHz;
  baseHz = std::clamp(baseHz, 10.0f, 2000.0f);
  // Two seconds: with a whole-hertz fundamental both it and the half-order
  // component close the loop exactly.
  const int loop = 2 * kSampleRate;
  const int cycles = 2 * std::max(1, static_cast<int>(std::lround(baseHz)));
  const int overlap = Samples(0.05f);
  Buffer b(static_cast<size_t>(loop + overlap));
  Noise noise(seed);
  LowPass rumble(900.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    // Phase from the sample index directly: exact periodicity over `loop`.
    const double p = kTwoPi * cycles * static_cast<double>(i) / loop;
    const float tone = HumTone(p);
    // Combustion noise pulses with each firing.
    const float pulse = static_cast<float>(0.5 + 0.5 * std::cos(p));
    b[i] = tone + 0.5f * rumble.Process(noise.Next()) * (0.4f + 0.6f * pulse);
  }
  return Loop("engine_hum", b, loop, 0.7f);
}

AudioClip Click(uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(0.015f)));
  Noise noise(seed);
  Oscillator osc;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    b[i] = (0.7f * osc.Sine(2400.0f) + 0.5f * noise.Next()) * Hit(t, 0.0f, 0.0003f, 0.002f);
  }
  return OneShot("click", b, 0.6f, 0.0002f, 0.003f);
}

AudioClip DoorThump(uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(0.45f)));
  Noise noise(seed);
  LowPass body(300.0f);
  Oscillator thud, latchA, latchB;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float hz = 45.0f + 40.0f * std::exp(-t / 0.05f);  // the panel's note drops as it settles
    const float low = thud.Sine(hz) * Hit(t, 0.0f, 0.004f, 0.09f);
    const float slam = body.Process(noise.Next()) * Hit(t, 0.0f, 0.002f, 0.03f) * 3.0f;
    const float latch =
        (latchA.Sine(1800.0f) + 0.6f * latchB.Sine(2950.0f)) * Hit(t, 0.012f, 0.0005f, 0.012f);
    b[i] = low + slam + 0.3f * latch;
  }
  return OneShot("door_thump", b, 0.85f, 0.001f, 0.05f);
}

AudioClip EngineStart(uint32_t seed) {
  const float crankEnd = 0.9f;
  Buffer b(static_cast<size_t>(Samples(1.6f)));
  Noise noise(seed);
  LowPass whine(1200.0f), grit(2500.0f);
  Oscillator starter, crank, engine;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    float v = 0.0f;
    if (t < crankEnd + 0.08f) {
      // Starter motor whirr, labouring on each compression stroke (~7 a second).
      const float compression = static_cast<float>(0.5 - 0.5 * std::cos(crank.Phase()));
      crank.Advance(7.0f + 1.5f * t);
      const float motorHz = 160.0f - 40.0f * compression;
      const float saw = static_cast<float>(std::fmod(starter.Phase() / kTwoPi, 1.0) * 2.0 - 1.0);
      starter.Advance(motorHz);
      const float crankGain = 1.0f - Smoothstep(crankEnd - 0.02f, crankEnd + 0.08f, t);
      v += (0.35f * whine.Process(saw) + 0.5f * compression * grit.Process(noise.Next())) * crankGain;
    }
    if (t >= crankEnd) {
      // Catch: a quick flare to about 1.4x idle, then settling on idle.
      const float since = t - crankEnd;
      const float hz = kEngineHumBaseHz *
                       (0.6f + 0.8f * Hit(since, 0.0f, 0.15f, 0.2f) + 0.4f * Smoothstep(0.0f, 0.3f, since));
      v += 0.5f * EngineTone(engine, hz) * Smoothstep(0.0f, 0.04f, since);
      v += 0.15f * grit.Process(noise.Next()) * Hit(since, 0.0f, 0.01f, 0.15f);
    }
    b[i] = v;
  }
  return OneShot("engine_start", b, 0.8f, 0.005f, 0.15f);
}

AudioClip EngineStop(uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(1.0f)));
  Noise noise(seed);
  LowPass rumble(400.0f);
  Oscillator engine, shudder;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float wind = std::exp(-t / 0.35f);
    const float hz = kEngineHumBaseHz * (0.3f + 0.7f * wind);
    float v = 0.5f * EngineTone(engine, hz) * wind;
    // The last stroke rocks the engine on its mounts.
    v += 0.6f * shudder.Sine(28.0f) * Hit(t, 0.55f, 0.02f, 0.12f);
    v += 0.2f * rumble.Process(noise.Next()) * (wind + Hit(t, 0.55f, 0.01f, 0.08f));
    b[i] = v;
  }
  return OneShot("engine_stop", b, 0.75f, 0.005f, 0.2f);
}

AudioClip PourLoop(uint32_t seed) {
  const int loop = Samples(1.6f);
  const int overlap = Samples(0.08f);
  Buffer b(static_cast<size_t>(loop + overlap));
  Noise noise(seed);
  LowPass hissLow(3000.0f), hissHigh(500.0f);
  // Bubbles: each a sine whose pitch rises as it shrinks, dying in tens of ms.
  struct Bubble {
    float start, hz, decay, gain;
  };
  std::vector<Bubble> bubbles;
  const float total = TimeOf(static_cast<int>(b.size()));
  for (float t = 0.0f; t < total;) {
    bubbles.push_back({t, noise.Range(250.0f, 700.0f), noise.Range(0.015f, 0.04f), noise.Range(0.4f, 1.0f)});
    t += noise.Range(0.03f, 0.14f);  // glugs come irregularly
  }
  std::vector<double> phases(bubbles.size(), 0.0);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float n = noise.Next();
    float v = 0.35f * (hissLow.Process(n) - hissHigh.Process(n));  // band-limited splash
    for (size_t k = 0; k < bubbles.size(); ++k) {
      const Bubble& bb = bubbles[k];
      const float local = t - bb.start;
      if (local < 0.0f || local > bb.decay * 6.0f) continue;
      const float hz = bb.hz * (1.0f + 2.0f * local / (bb.decay * 6.0f));
      v += bb.gain * static_cast<float>(std::sin(phases[k])) * Hit(t, bb.start, 0.002f, bb.decay);
      phases[k] += kTwoPi * hz / kRate;
    }
    b[i] = v;
  }
  return Loop("pour", b, loop, 0.6f);
}

AudioClip Pickup() {
  Buffer b(static_cast<size_t>(Samples(0.18f)));
  Oscillator osc;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const bool second = t >= 0.07f;
    const float hz = second ? 990.0f : 660.0f;
    const float env = second ? Hit(t, 0.07f, 0.004f, 0.04f) : Hit(t, 0.0f, 0.004f, 0.03f);
    const float p = static_cast<float>(osc.Phase());
    osc.Advance(hz);
    b[i] = (std::sin(p) + 0.25f * std::sin(2.0f * p)) * env;
  }
  return OneShot("pickup", b, 0.6f, 0.002f, 0.02f);
}

AudioClip Eat(uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(0.55f)));
  Noise noise(seed);
  LowPass bodyLp(600.0f), crackleLp(5000.0f), crackleHp(1200.0f);
  const float bites[] = {0.0f, 0.18f, 0.36f};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    float env = 0.0f;
    for (float start : bites) env += Hit(t, start + 0.005f, 0.004f, 0.045f);
    const float n = noise.Next();
    // Sparse impulses make the crackle of breaking crumbs.
    const float crackle = noise.Range(0.0f, 1.0f) < 0.15f ? noise.Next() * 2.0f : 0.0f;
    const float bright = crackleLp.Process(crackle) - crackleHp.Process(crackle);
    b[i] = (0.6f * bright + 0.5f * bodyLp.Process(n) * 2.0f + 0.2f * n) * env;
  }
  return OneShot("eat", b, 0.7f, 0.002f, 0.03f);
}

AudioClip Drink(uint32_t seed) {
  Buffer b(static_cast<size_t>(Samples(0.7f)));
  Noise noise(seed);
  LowPass wet(800.0f);
  Oscillator osc;
  const float gulps[] = {0.05f, 0.38f};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    float v = 0.0f;
    for (float start : gulps) {
      const float local = t - start;
      if (local < 0.0f || local > 0.25f) continue;
      // The throat's resonance falls through each swallow.
      const float hz = 260.0f - 140.0f * Smoothstep(0.0f, 0.12f, local);
      const float env = Hit(t, start, 0.012f, 0.05f);
      v += (osc.Sine(hz) + 0.4f * wet.Process(noise.Next())) * env;
    }
    b[i] = v;
  }
  return OneShot("drink", b, 0.7f, 0.002f, 0.04f);
}

AudioClip UiTap() {
  Buffer b(static_cast<size_t>(Samples(0.05f)));
  Oscillator osc;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float p = static_cast<float>(osc.Phase());
    osc.Advance(1250.0f);
    b[i] = (std::sin(p) + 0.3f * std::sin(2.0f * p)) * Hit(t, 0.0f, 0.001f, 0.008f);
  }
  return OneShot("ui_tap", b, 0.5f, 0.001f, 0.01f);
}

}  // namespace wr::synth

/*
 * Drives the audio device through real playback, with the null OpenAL driver chosen so that no
 * sound hardware is needed. One test goes through the factory and accepts whichever backend it
 * returns. The others open the OpenAL device directly and skip themselves when that gives nothing.
 * Voices advance in real time on the mixer, so these tests sleep, call Update and then look at
 * voice and buffer counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace wr {
namespace {

// There is no sound card on the build machines: OpenAL Soft's null backend
// mixes in real time without one. Where even that is missing the factory
// must fall back to the null device; both outcomes are fine here.
class OpenAlDeviceTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a driver already set in the environment. This runs before each test
  // body, so the variable is in place when the body opens its device.
  void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 0); }
};

// A square wave that flips sign every 25 samples: a period of 50 samples at 22050 Hz is 441 Hz.
// Beep(0.05f) holds 1102 samples.
AudioClip Beep(float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 4000 : -4000;
  return AudioClip("beep", std::move(samples), 22050);
}

TEST_F(OpenAlDeviceTest, OpensOrFallsBackAndTakesTheWholeApi) {
  LogCapture log;
  const auto device = CreateAudioDevice(false, 16);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(log.Contains("Audio:"));
  EXPECT_GT(device->VoiceCapacity(), 0);
  EXPECT_LE(device->VoiceCapacity(), 16);

  const AudioClip hum = synth::EngineHumLoop();
  device->SetMasterVolume(0.5f);
  device->SetListener({{1, 2, 3}, {0, 0, 1}, {0, 1, 0}});
  VoiceParams params;
  params.loop = true;
  params.spatial = true;
  params.position = {1, 2, 10};
  const VoiceId id = device->Play(hum, params);
  ASSERT_TRUE(id.IsValid());
  device->SetVoicePitch(id, 1.7f);
  device->SetVoiceVolume(id, 0.4f);
  device->SetVoicePosition(id, {4, 2, 3});
  device->PlayOneShot(synth::Click(), 1.0f);
  device->PlayOneShot(synth::DoorThump(), 1.0f, Vec3(0, 0, 2));
  device->SetPaused(true);
  device->Update(0.016f);
  EXPECT_TRUE(device->IsPlaying(id));
  device->SetPaused(false);
  device->Update(0.016f);
  EXPECT_TRUE(device->IsPlaying(id));
  EXPECT_FLOAT_EQ(device->GetVoiceParams(id)->pitch, 1.7f);
  device->Stop(id);
  EXPECT_FALSE(device->IsPlaying(id));
  device->StopAll();
  EXPECT_EQ(device->ActiveVoiceCount(), 0);
  // Falling back to the null device must not be logged as an error, or this would fail on machines
  // without OpenAL.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(OpenAlDeviceTest, ShortVoicesFinishAndBuffersGoWithTheirClips) {
  auto device = OpenAlDevice::Open(4);
  if (!device) GTEST_SKIP() << "no OpenAL output here; the fallback is covered above";

  VoiceId shortVoice;
  {
    const AudioClip beep = Beep(0.05f);
    shortVoice = device->Play(beep, {});
    ASSERT_TRUE(shortVoice.IsValid());
    device->Play(beep, {});  // a second voice shares the uploaded buffer
    EXPECT_EQ(device->UploadedBufferCount(), 1);
  }
  // The voices keep the samples alive after the clip handle is gone.
  device->Update(0.0f);
  EXPECT_EQ(device->UploadedBufferCount(), 1);

  // The deadline turns a voice that never ends into a failed check instead of a hung test run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (device->ActiveVoiceCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device->Update(0.01f);
  }
  EXPECT_FALSE(device->IsPlaying(shortVoice));
  EXPECT_EQ(device->ActiveVoiceCount(), 0);
  EXPECT_EQ(device->UploadedBufferCount(), 0);
}

TEST_F(OpenAlDeviceTest, PausedVoicesDoNotRunOut) {
  auto device = OpenAlDevice::Open(4);
  if (!device) GTEST_SKIP() << "no OpenAL output here";
  const AudioClip beep = Beep(0.05f);
  device->SetPaused(true);
  const VoiceId waiting = device->Play(beep, {});
  // Four times the 50 ms length of the clip, so a voice that kept running while paused would have
  // ended by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  device->Update(0.2f);
  EXPECT_TRUE(device->IsPlaying(waiting));

  device->SetPaused(false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (device->IsPlaying(waiting) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device->Update(0.01f);
  }
  EXPECT_FALSE(device->IsPlaying(waiting));
}

}  // namespace
}  // namespace wr

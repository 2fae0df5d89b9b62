/*
 * Checks the rolloff formula, the voice handling of NullDevice and the choice of device for
 * headless runs. Voices advance by the seconds passed to Update, so the tests play clips to their
 * end without waiting. Play hands out a VoiceId made of a slot index and a generation, and later
 * calls reach the voice through it for as long as it lives. Where a request is refused, the tests
 * look for an invalid id and a warning in a LogCapture, which has to exist before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullDevice.h"
#include "engine/core/Log.h"

namespace wr {
namespace {

// Half a second of a quiet square wave at 8 kHz.
AudioClip HalfSecondClip(const char* name = "half") {
  // 4000 samples at 8000 per second make 0.5 s, the length that the timing tests below calculate
  // with. The sign flips every 20 samples.
  std::vector<int16_t> samples(4000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 1000 : -1000;
  return AudioClip(name, std::move(samples), 8000);
}

TEST(LinearRolloffGain, FollowsTheLinearClampedModel) {
  struct Case {
    float distance, min, max, gain;
  };
  // Between the two radii the gain is (max - distance) / (max - min): at 4.5 m with 2 and 12 that
  // is 7.5 / 10 = 0.75. Inside min it stays 1, beyond max 0. When max is not above min, this
  // division has no usable range, so the gain is 1 up to min and 0 past it.
  const Case cases[] = {
      {0.0f, 2.0f, 12.0f, 1.0f}, {2.0f, 2.0f, 12.0f, 1.0f},  {4.5f, 2.0f, 12.0f, 0.75f},
      {7.0f, 2.0f, 12.0f, 0.5f}, {12.0f, 2.0f, 12.0f, 0.0f}, {100.0f, 2.0f, 12.0f, 0.0f},
      {5.0f, 0.0f, 10.0f, 0.5f},                            // no inner radius
      {3.0f, 5.0f, 5.0f, 1.0f},  {5.5f, 5.0f, 5.0f, 0.0f},  // max == min: a step
      {6.0f, 5.0f, 1.0f, 0.0f},                             // max below min: still a step at min
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LinearRolloffGain(c.distance, c.min, c.max), c.gain, 1e-5f)
        << "d=" << c.distance << " min=" << c.min << " max=" << c.max;
  }
}

TEST(NullDevice, ReflectsVoiceParametersAndAudibleGain) {
  NullDevice device;
  const AudioClip clip = HalfSecondClip();
  VoiceParams params;
  params.volume = 0.8f;
  params.pitch = 1.5f;
  params.loop = true;
  params.spatial = true;
  params.position = {0, 0, 7};
  params.minDistance = 2.0f;
  params.maxDistance = 12.0f;
  const VoiceId id = device.Play(clip, params);
  ASSERT_TRUE(id.IsValid());
  EXPECT_TRUE(device.IsPlaying(id));
  EXPECT_EQ(device.ActiveVoiceCount(), 1);

  auto read = device.GetVoiceParams(id);
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->volume, 0.8f);
  EXPECT_FLOAT_EQ(read->pitch, 1.5f);
  EXPECT_TRUE(read->loop);
  EXPECT_TRUE(read->spatial);
  EXPECT_EQ(read->position, Vec3(0, 0, 7));

  // 7 m away, halfway between 2 and 12 m.
  device.SetMasterVolume(0.5f);
  // The factors are voice volume, master volume and rolloff, the last being (12 - 7) / 10 = 0.5.
  EXPECT_NEAR(device.AudibleGain(id), 0.8f * 0.5f * 0.5f, 1e-5f);
  // Moving the listener changes the distance.
  device.SetListener({{0, 0, 2.5f}, {1, 0, 0}, {0, 1, 0}});
  // The listener now stands at z = 2.5, so the distance is 4.5 m and the rolloff 0.75.
  EXPECT_NEAR(device.AudibleGain(id), 0.8f * 0.5f * 0.75f, 1e-5f);

  device.SetVoiceVolume(id, 0.25f);
  device.SetVoicePitch(id, 0.5f);
  device.SetVoicePosition(id, {0, 0, 30});
  read = device.GetVoiceParams(id);
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->volume, 0.25f);
  EXPECT_FLOAT_EQ(read->pitch, 0.5f);
  EXPECT_EQ(read->position, Vec3(0, 0, 30));
  EXPECT_FLOAT_EQ(device.AudibleGain(id), 0.0f);  // beyond max distance

  device.Stop(id);
  EXPECT_FALSE(device.IsPlaying(id));
  // Once a voice has stopped, its id yields an empty result instead of the last parameters.
  EXPECT_FALSE(device.GetVoiceParams(id));
  EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST(NullDevice, FlatVoicesIgnoreDistanceUntilPositioned) {
  NullDevice device;
  device.SetListener({{500, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  VoiceParams params;
  params.volume = 0.6f;
  params.position = {0, 0, 0};  // far from the listener, but 2D
  const VoiceId id = device.Play(HalfSecondClip(), params);
  EXPECT_FLOAT_EQ(device.AudibleGain(id), 0.6f);
  // Giving it a position makes it a world sound.
  device.SetVoicePosition(id, {0, 0, 0});
  // The coordinates are the same as before, so it is the call itself that turns the voice spatial.
  // The listener is 500 m away, past the default maximum distance, and the gain drops from 0.6 to
  // 0.
  EXPECT_TRUE(device.GetVoiceParams(id)->spatial);
  EXPECT_FLOAT_EQ(device.AudibleGain(id), 0.0f);

  // A one-shot is flat or spatial depending on whether a position is passed.
  const VoiceId flatShot = device.PlayOneShot(HalfSecondClip(), 0.3f);
  const VoiceId worldShot = device.PlayOneShot(HalfSecondClip(), 0.3f, Vec3(500, 0, 0.5f));
  EXPECT_FALSE(device.GetVoiceParams(flatShot)->spatial);
  EXPECT_TRUE(device.GetVoiceParams(worldShot)->spatial);
  EXPECT_FLOAT_EQ(device.AudibleGain(worldShot), 0.3f);  // inside the default min distance
}

TEST(NullDevice, ClampsInputs) {
  NullDevice device;
  struct Case {
    float given, master, volume, pitch;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row feeds one number to all three setters. Volumes are held to 0 to 1 and pitch to
  // kMinPitch to kMaxPitch, so 3 becomes 1 as a volume but stays 3 as a pitch. NaN needs its own
  // handling because comparisons with it are false: it gives silence for the volumes and normal
  // speed for the pitch.
  const Case cases[] = {
      {0.25f, 0.25f, 0.25f, 0.25f}, {-1.0f, 0.0f, 0.0f, kMinPitch},  {0.0f, 0.0f, 0.0f, kMinPitch},
      {3.0f, 1.0f, 1.0f, 3.0f},     {100.0f, 1.0f, 1.0f, kMaxPitch}, {nan, 0.0f, 0.0f, 1.0f},
  };
  // One voice serves all rows. Update is never called here, so it cannot run out in between.
  const VoiceId id = device.Play(HalfSecondClip(), {});
  for (const Case& c : cases) {
    device.SetMasterVolume(c.given);
    device.SetVoiceVolume(id, c.given);
    device.SetVoicePitch(id, c.given);
    EXPECT_FLOAT_EQ(device.MasterVolume(), c.master) << c.given;
    EXPECT_FLOAT_EQ(device.GetVoiceParams(id)->volume, c.volume) << c.given;
    EXPECT_FLOAT_EQ(device.GetVoiceParams(id)->pitch, c.pitch) << c.given;
  }
  // Distances arrive in any order; the voice keeps a usable range.
  VoiceParams bad;
  bad.spatial = true;
  bad.minDistance = -3.0f;
  bad.maxDistance = -10.0f;
  const auto read = device.GetVoiceParams(device.Play(HalfSecondClip(), bad));
  ASSERT_TRUE(read);
  EXPECT_GE(read->minDistance, 0.0f);
  // The maximum must end up strictly above the minimum, although -10 was given against -3, so that
  // the gain can fall off over a distance.
  EXPECT_GT(read->maxDistance, read->minDistance);
}

TEST(NullDevice, VoicesFinishAtTheirClipsEndScaledByPitch) {
  NullDevice device;
  const AudioClip clip = HalfSecondClip();
  const VoiceId normal = device.Play(clip, {});
  VoiceParams fast;
  fast.pitch = 2.0f;
  const VoiceId doubled = device.Play(clip, fast);
  VoiceParams looped;
  looped.loop = true;
  const VoiceId loop = device.Play(clip, looped);

  // After 0.3 s the normal voice is at 0.3 s of its clip, while the one at double pitch has used
  // 0.6 s and is over.
  device.Update(0.3f);
  EXPECT_TRUE(device.IsPlaying(normal));
  EXPECT_FALSE(device.IsPlaying(doubled));  // 0.6 s of a 0.5 s clip
  EXPECT_NEAR(device.PlaybackSeconds(normal), 0.3f, 1e-5f);
  // The total is now 0.6 s. The normal voice has passed its 0.5 s and ends, and the loop carries
  // the excess over to 0.1 s.
  device.Update(0.3f);
  EXPECT_FALSE(device.IsPlaying(normal));
  EXPECT_TRUE(device.IsPlaying(loop));
  EXPECT_NEAR(device.PlaybackSeconds(loop), 0.1f, 1e-4f);  // wrapped past the end
  EXPECT_EQ(device.ActiveVoiceCount(), 1);
}

TEST(NullDevice, PauseHoldsEveryVoiceIncludingNewOnes) {
  NullDevice device;
  const AudioClip clip = HalfSecondClip();
  const VoiceId before = device.Play(clip, {});
  device.Update(0.2f);
  device.SetPaused(true);
  EXPECT_TRUE(device.IsPaused());
  const VoiceId during = device.Play(clip, {});
  EXPECT_TRUE(during.IsValid());
  // This adds up to 5 s, ten times the clip's length, so a voice that still advanced during the
  // pause would be finished.
  for (int i = 0; i < 10; ++i) device.Update(0.5f);
  EXPECT_TRUE(device.IsPlaying(before));
  EXPECT_TRUE(device.IsPlaying(during));
  EXPECT_NEAR(device.PlaybackSeconds(before), 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(device.PlaybackSeconds(during), 0.0f);
  EXPECT_FLOAT_EQ(device.AudibleGain(before), 0.0f);

  device.SetPaused(false);
  EXPECT_FLOAT_EQ(device.AudibleGain(before), 1.0f);
  // The earlier voice continues from 0.2 s and reaches 0.6 s, past its end. The one started during
  // the pause began at 0 and is only at 0.4 s.
  device.Update(0.4f);
  EXPECT_FALSE(device.IsPlaying(before));
  EXPECT_TRUE(device.IsPlaying(during));
}

TEST(NullDevice, StaleIdsNeverTouchTheSlotsNextVoice) {
  // With a single slot the second Play has to reuse the first one's place, which is what makes the
  // stale id dangerous to confuse.
  NullDevice device(1);
  const AudioClip clip = HalfSecondClip();
  const VoiceId first = device.Play(clip, {});
  device.Update(1.0f);  // finished and reclaimed
  EXPECT_FALSE(device.IsPlaying(first));

  const VoiceId second = device.Play(clip, {});
  ASSERT_TRUE(second.IsValid());
  EXPECT_EQ(second.index, first.index);  // same slot, new generation
  EXPECT_NE(second, first);

  // All four calls go through the old id. If the generation were not compared, they would change
  // or stop the second voice, which must keep its default volume, pitch and flat sound.
  device.SetVoiceVolume(first, 0.1f);
  device.SetVoicePitch(first, 3.0f);
  device.SetVoicePosition(first, {9, 9, 9});
  device.Stop(first);
  EXPECT_TRUE(device.IsPlaying(second));
  EXPECT_FALSE(device.IsPlaying(first));
  EXPECT_FALSE(device.GetVoiceParams(first));
  const auto read = device.GetVoiceParams(second);
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->volume, 1.0f);
  EXPECT_FLOAT_EQ(read->pitch, 1.0f);
  EXPECT_FALSE(read->spatial);

  // Ids that never named a voice are harmless too.
  for (VoiceId junk : {VoiceId{}, VoiceId{0, 0}, VoiceId{7, 1}, VoiceId{0xffffffffu, second.generation}}) {
    // The ids include slot numbers far outside the pool, one of them with the generation of the
    // live voice, so the index has to be checked against the pool before a slot is read.
    EXPECT_FALSE(device.IsPlaying(junk));
    device.Stop(junk);
    device.SetVoiceVolume(junk, 0.0f);
  }
  EXPECT_TRUE(device.IsPlaying(second));
}

TEST(NullDevice, FullPoolCutsTheOldestOneShotButNeverALoop) {
  NullDevice device(2);
  const AudioClip clip = HalfSecondClip();
  VoiceParams looped;
  looped.loop = true;
  const VoiceId loop = device.Play(clip, looped);
  const VoiceId older = device.Play(clip, {});
  // Both slots are taken. The loop is older but exempt, so the one-shot started before this one
  // gives way.
  const VoiceId newer = device.Play(clip, {});
  EXPECT_TRUE(device.IsPlaying(loop));
  EXPECT_FALSE(device.IsPlaying(older));
  EXPECT_TRUE(device.IsPlaying(newer));

  const VoiceId secondLoop = device.Play(clip, looped);  // takes the one-shot's slot
  EXPECT_FALSE(device.IsPlaying(newer));
  LogCapture log;
  // Only loops are left and none may be cut, so the new voice is dropped: the caller gets an
  // invalid id, and a warning is logged.
  const VoiceId dropped = device.Play(clip, {});
  EXPECT_FALSE(dropped.IsValid());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio:"));
  EXPECT_TRUE(device.IsPlaying(loop));
  EXPECT_TRUE(device.IsPlaying(secondLoop));

  device.StopAll();
  EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST(NullDevice, RejectsEmptyClipsAndDegenerateListenerPoses) {
  NullDevice device;
  LogCapture log;
  // Both ways of starting a sound must refuse a clip without samples and take up no voice.
  EXPECT_FALSE(device.Play(AudioClip(), {}).IsValid());
  EXPECT_FALSE(device.PlayOneShot(AudioClip(), 1.0f, Vec3(1, 2, 3)).IsValid());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio:"));
  EXPECT_EQ(device.ActiveVoiceCount(), 0);

  device.SetListener({{1, 2, 3}, {0, 0, 2}, {0, 3, 0}});
  const ListenerPose good = device.Listener();
  EXPECT_EQ(good.forward, Vec3(0, 0, 1));  // stored unit length
  EXPECT_EQ(good.up, Vec3(0, 1, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ListenerPose bad[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}},  // no forward
      {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}},  // forward along up
      {{nan, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  // Nothing resets the pose between these calls, so one accepted pose would still show in the
  // checks below. A bad pose is refused as a whole: its position is not taken over either.
  for (const ListenerPose& pose : bad) device.SetListener(pose);
  EXPECT_EQ(device.Listener().position, good.position);
  EXPECT_EQ(device.Listener().forward, good.forward);
}

TEST(CreateAudioDevice, HeadlessAlwaysGivesTheNullDevice) {
  LogCapture log;
  // The second argument is the number of voices, which the device reports back as its capacity.
  const auto device = CreateAudioDevice(true, 8);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsNull());
  EXPECT_EQ(device->VoiceCapacity(), 8);
  EXPECT_TRUE(log.Contains("Audio:"));
}

}  // namespace
}  // namespace wr

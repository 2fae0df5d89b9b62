#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/storage/PreferenceStore.h"
#include "game/settings/GameSettingsStore.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/FpcPackage.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game {
namespace {

using test::SettingsWorld;

// What an edited or damaged store reads as.
TEST(SettingsStore, ReadsClampEditedValues) {
  struct Case {
    float storedVolume;
    float storedSensitivity;
    int storedMute;
    float volume;
    float sensitivity;
    bool muted;
  } cases[] = {
      {0.2f, 5.0f, 1, 0.2f, 5.0f, true},
      {-1.0f, 40.0f, 0, 0.0f, 25.0f, false},
      {7.0f, 0.0f, 2, 1.0f, 1.0f, false},  // only 1 means muted
      {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1, 0.5f, 20.2f, false},
  };
  for (const Case& c : cases) {
    SettingsWorld w;
    w.prefs->SetFloat("soundVolume", c.storedVolume);
    w.prefs->SetFloat("SensitivitySetting", c.storedSensitivity);
    w.prefs->SetInt("muteToggle", c.storedMute);
    EXPECT_FLOAT_EQ(GameSettingsStore::Volume(), c.volume) << c.storedVolume;
    EXPECT_FLOAT_EQ(GameSettingsStore::Sensitivity(), c.sensitivity) << c.storedSensitivity;
    EXPECT_EQ(GameSettingsStore::Muted(), c.muted) << c.storedMute;
  }
}

TEST(SettingsStore, DefaultsWhenNothingIsStored) {
  SettingsWorld w;
  EXPECT_FLOAT_EQ(GameSettingsStore::Volume(), 0.5f);
  EXPECT_FLOAT_EQ(GameSettingsStore::Sensitivity(), 20.2f);
  EXPECT_FALSE(GameSettingsStore::Muted());
}

// Every change reaches the audio device and the walking controllers at once
// and is on disk before the call returns.
TEST(SettingsStore, ChangesApplyWriteAndFlush) {
  SettingsWorld w;
  wr::RegisterFpcPackage();
  wr::GameObject* walker = nullptr;
  w.Load([&](wr::Scene& s) {
    walker = s.CreateObject("Player");
    walker->AddComponent<wr::FirstPersonController>();
    walker->SetActive(false);  // inactive controllers take the setting too
  });
  GameSettingsStore::SetVolume(1.7f);
  GameSettingsStore::SetMuted(true);
  GameSettingsStore::SetSensitivity(0.2f);
  EXPECT_FLOAT_EQ(w.device->MasterVolume(), 1.0f);
  EXPECT_TRUE(w.device->IsPaused());
  EXPECT_FLOAT_EQ(walker->GetComponent<wr::FirstPersonController>()->lookSensitivity, 1.0f);

  wr::PreferenceStore reread(w.prefs->Folder());
  EXPECT_FLOAT_EQ(reread.GetFloat("soundVolume", -5), 1.0f);
  EXPECT_EQ(reread.GetInt("muteToggle", -5), 1);
  EXPECT_FLOAT_EQ(reread.GetFloat("SensitivitySetting", -5), 1.0f);

  GameSettingsStore::SetMuted(false);
  EXPECT_FALSE(w.device->IsPaused());
  GameSettingsStore::SetAll(0.3f, true, 12);
  wr::PreferenceStore again(w.prefs->Folder());
  EXPECT_FLOAT_EQ(again.GetFloat("soundVolume", -5), 0.3f);
  EXPECT_EQ(again.GetInt("muteToggle", -5), 1);
  EXPECT_FLOAT_EQ(again.GetFloat("SensitivitySetting", -5), 12.0f);
}

// The start-up pass drops the settings of older versions and applies the
// stored ones; a later scene load applies them to the new scene's controller.
TEST(SettingsStore, InitializeRemovesLegacyKeysAndAppliesAfterSceneLoads) {
  SettingsWorld w;
  wr::RegisterFpcPackage();
  for (const char* key : {"resolution100Toggle", "resolution75Toggle", "resolution50Toggle", "qualityLevel"})
    w.prefs->SetInt(key, 1);
  w.prefs->SetFloat("soundVolume", 0.25f);
  w.prefs->SetFloat("SensitivitySetting", 40);
  w.prefs->Flush();
  GameSettingsStore::Initialize();
  FixedQualitySettings::Initialize();
  EXPECT_FLOAT_EQ(w.device->MasterVolume(), 0.25f);
  wr::PreferenceStore reread(w.prefs->Folder());
  for (const char* key : {"resolution100Toggle", "resolution75Toggle", "resolution50Toggle", "qualityLevel"})
    EXPECT_FALSE(reread.HasKey(key)) << key;

  wr::GameObject* walker = nullptr;
  w.Load([&](wr::Scene& s) {
    walker = s.CreateObject("Player");
    walker->AddComponent<wr::FirstPersonController>();
  });
  // The controller read 40 unclamped when it woke; the scene load clamps it.
  EXPECT_FLOAT_EQ(walker->GetComponent<wr::FirstPersonController>()->lookSensitivity, 25.0f);
}

}  // namespace
}  // namespace game

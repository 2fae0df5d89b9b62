#pragma once
#include "engine/scene/Scene.h"

namespace game {

// The player's three settings: master volume, sound on/off and look
// sensitivity. Reads clamp, so an edited store can never push the volume
// above 1 or the sensitivity out of 1..25; every change is applied at once,
// written and flushed.
class GameSettingsStore {
 public:
  static constexpr const char* VolumeKey = "soundVolume";
  static constexpr const char* MuteKey = "muteToggle";
  static constexpr const char* SensitivityKey = "SensitivitySetting";
  static constexpr float DefaultVolume = 0.5f;
  static constexpr float DefaultSensitivity = 20.2f;
  static constexpr float MinSensitivity = 1.0f;
  static constexpr float MaxSensitivity = 25.0f;

  static float Volume();
  static bool Muted();
  static float Sensitivity();

  static float ClampVolume(float v);
  static float ClampSensitivity(float s);

  // Once at game start, before the first scene loads: removes the old
  // resolution keys, pins the phone's native resolution, applies the saved
  // settings and re-applies them after every scene load.
  static void Initialize();
  static void OnSceneLoaded(wr::Scene& scene, wr::LoadSceneMode mode);
  static void ApplySaved();

  static void SetVolume(float v);
  static void SetMuted(bool muted);
  static void SetSensitivity(float s);
  static void SetAll(float volume, bool muted, float sensitivity);
  // Every first-person controller of the loaded scenes, inactive ones too.
  static void ApplySensitivity(float s);

 private:
  static void ApplyVolume(float v);
  static void ApplyMuted(bool muted);
  static void Flush();
};

// Rendering quality is pinned to the lowest level on every device.
class FixedQualitySettings {
 public:
  static void Initialize();
  static void Apply();
};

}  // namespace game

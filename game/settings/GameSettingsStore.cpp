/*
 * Turns the stored volume, mute and sensitivity values into live engine state and keeps the two in
 * step. Reads go through the clamping getters, and setters clamp, apply to the running engine,
 * write to the store and flush, in that order. Start-up applies the saved values once and again
 * after later scene loads, because a new scene brings controllers that have not had the
 * sensitivity yet. Engine, audio system and store are looked up on each use and may be missing, in
 * which case that part of the work is skipped.
 */
#include "game/settings/GameSettingsStore.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/components/AudioSource.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Prefs.h"
#include "packages/fpc/FirstPersonController.h"

namespace game {

namespace {
constexpr int kSceneLoadedKey = 0;
constexpr const char* kLegacyResolutionKeys[] = {"resolution100Toggle", "resolution75Toggle", "resolution50Toggle"};
constexpr const char* kLegacyQualityKey = "qualityLevel";

}  // namespace

// The finite test comes first because a NaN passes through std::clamp unchanged. So 1.7 gives 1,
// -0.2 gives 0, and NaN or infinity gives the default 0.5.
float GameSettingsStore::ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : DefaultVolume; }

float GameSettingsStore::ClampSensitivity(float s) {
  return std::isfinite(s) ? std::clamp(s, MinSensitivity, MaxSensitivity) : DefaultSensitivity;
}

float GameSettingsStore::Volume() {
  wr::PreferenceStore* prefs = Prefs();
  return ClampVolume(prefs ? prefs->GetFloat(VolumeKey, DefaultVolume) : DefaultVolume);
}

// Exactly 1 counts as muted. Any other stored number, a missing key or a missing store leaves the
// sound on.
bool GameSettingsStore::Muted() {
  wr::PreferenceStore* prefs = Prefs();
  return prefs && prefs->GetInt(MuteKey, 0) == 1;
}

float GameSettingsStore::Sensitivity() {
  wr::PreferenceStore* prefs = Prefs();
  return ClampSensitivity(prefs ? prefs->GetFloat(SensitivityKey, DefaultSensitivity) : DefaultSensitivity);
}

void GameSettingsStore::Initialize() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  if (wr::PreferenceStore* prefs = Prefs()) {
    bool legacy = false;
    for (const char* key : kLegacyResolutionKeys) legacy = legacy || prefs->HasKey(key);
    // The flush costs a write, so it is done just on the first start that still finds one of the
    // old keys.
    if (legacy) {
      for (const char* key : kLegacyResolutionKeys) prefs->DeleteKey(key);
      Flush();
    }
  }
  // On a phone the game renders at the display's own size; on the desktop
  // the window size is the player's to choose.
  const wr::Screen& screen = wr::Screen::Get();
  // Both sizes must be known; a zero width or height leaves the resolution as it is.
  if (screen.mobile && screen.nativeWidth > 0 && screen.nativeHeight > 0)
    if (wr::Platform* platform = engine->Service<wr::Platform>())
      platform->SetResolution(screen.nativeWidth, screen.nativeHeight, true);
  // The address of the constant is the subscription's key, so its value 0 carries no meaning.
  engine->Scenes().sceneLoaded.AddUnique(&kSceneLoadedKey, &GameSettingsStore::OnSceneLoaded);
  ApplySaved();
}

void GameSettingsStore::OnSceneLoaded(wr::Scene& /*scene*/, wr::LoadSceneMode /*mode*/) { ApplySaved(); }

void GameSettingsStore::ApplySaved() {
  ApplyVolume(Volume());
  ApplyMuted(Muted());
  ApplySensitivity(Sensitivity());
}

// The clamped value is both applied and stored, so a call with 1.4 plays and saves 1. Without a
// store the change still takes effect but is not kept.
void GameSettingsStore::SetVolume(float v) {
  v = ClampVolume(v);
  ApplyVolume(v);
  if (wr::PreferenceStore* prefs = Prefs()) prefs->SetFloat(VolumeKey, v);
  Flush();
}

void GameSettingsStore::SetMuted(bool muted) {
  ApplyMuted(muted);
  if (wr::PreferenceStore* prefs = Prefs()) prefs->SetInt(MuteKey, muted ? 1 : 0);
  Flush();
}

void GameSettingsStore::SetSensitivity(float s) {
  s = ClampSensitivity(s);
  ApplySensitivity(s);
  if (wr::PreferenceStore* prefs = Prefs()) prefs->SetFloat(SensitivityKey, s);
  Flush();
}

// Changes all three settings with one flush, where the single setters would flush three times.
void GameSettingsStore::SetAll(float volume, bool muted, float sensitivity) {
  volume = ClampVolume(volume);
  sensitivity = ClampSensitivity(sensitivity);
  ApplyVolume(volume);
  ApplyMuted(muted);
  ApplySensitivity(sensitivity);
  if (wr::PreferenceStore* prefs = Prefs()) {
    prefs->SetFloat(VolumeKey, volume);
    prefs->SetInt(MuteKey, muted ? 1 : 0);
    prefs->SetFloat(SensitivityKey, sensitivity);
  }
  Flush();
}

// Reaches the controllers that exist at this moment; those of a scene loaded later get the value
// through OnSceneLoaded.
void GameSettingsStore::ApplySensitivity(float s) {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  for (wr::FirstPersonController* fpc : engine->FindObjectsOfType<wr::FirstPersonController>(true)) fpc->SetSensitivity(s);
}

namespace {
wr::AudioSystem* Audio() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->System<wr::AudioSystem>() : nullptr;
}
}  // namespace

void GameSettingsStore::ApplyVolume(float v) {
  if (wr::AudioSystem* audio = Audio()) audio->SetMasterVolume(v);
}

// Muting pauses every voice; the audio system keeps it apart from the pause
// of a backgrounded app, so coming back from the background stays muted.
void GameSettingsStore::ApplyMuted(bool muted) {
  if (wr::AudioSystem* audio = Audio()) audio->SetGamePaused(muted);
}

// A failed flush is just logged. The new values stay applied in the running game.
void GameSettingsStore::Flush() {
  wr::PreferenceStore* prefs = Prefs();
  if (prefs && !prefs->Flush()) wr::Log::Warning("Settings: the store could not be flushed.");
}

void FixedQualitySettings::Initialize() {
  Apply();
  wr::PreferenceStore* prefs = Prefs();
  if (prefs && prefs->HasKey(kLegacyQualityKey)) {
    prefs->DeleteKey(kLegacyQualityKey);
    if (!prefs->Flush()) wr::Log::Warning("Settings: the store could not be flushed.");
  }
}

void FixedQualitySettings::Apply() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  // The level goes to the platform and to the Screen record, so code that reads either one sees 0.
  // The record is set even when there is no platform service.
  if (wr::Platform* platform = engine->Service<wr::Platform>()) platform->SetQualityLevel(0);
  wr::Screen::Get().qualityLevel = 0;
}

}  // namespace game

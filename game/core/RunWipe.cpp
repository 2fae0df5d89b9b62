#include "game/core/RunWipe.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "game/persistence/SaveKeys.h"
#include "packages/gauges/RollingCounter.h"

namespace game {

void RunWipe::ClearRun() {
  wr::Engine& engine = wr::Engine::Current();
  wr::PreferenceStore* prefs = engine.Service<wr::PreferenceStore>();
  if (!prefs) {
    wr::Log::Error("Run wipe: no preference store; the run is not wiped.");
    return;
  }
  // Listeners drop their own run state (and save what outlives the run,
  // such as the play time) before the keys go.
  GameEvents::Get().runWiping.Invoke();

  std::optional<float> soundVolume, sensitivity;
  std::optional<int> mute;
  if (prefs->HasKey(keys::kSoundVolume)) soundVolume = prefs->GetFloat(keys::kSoundVolume, keys::kSoundVolumeDefault);
  if (prefs->HasKey(keys::kMuteToggle)) mute = prefs->GetInt(keys::kMuteToggle, keys::kMuteToggleDefault);
  if (prefs->HasKey(keys::kSensitivitySetting))
    sensitivity = prefs->GetFloat(keys::kSensitivitySetting, keys::kSensitivityDefault);

  // In the menu the stored value is the truth; in play the live odometer is
  // ahead of the last save. A scene with no live odometer keeps the stored
  // one rather than losing the lifetime distance.
  float odometer = prefs->GetFloat(keys::kOdometer, 0.0f);
  wr::Scene* active = engine.Scenes().ActiveScene();
  bool inMenu = active && active->Name() == scenes::kMenu;
  GameModeManager* modes = GameModeManager::instance.Get();
  if (!inMenu && modes && modes->odometr) odometer = static_cast<float>(modes->odometr->Raw());

  int foodCount = prefs->GetInt(keys::kVehicleFoodCount, 0);
  int fuelCount = prefs->GetInt(keys::kVehicleFuelCount, 0);
  float playSeconds = prefs->GetFloat(keys::kVehiclePlaySeconds, 0.0f);

  std::vector<std::string> achieved;
  for (std::string_view name : keys::kAchievementNames)
    if (prefs->HasKey(keys::Achievement(name))) achieved.push_back(keys::Achievement(name));
  // Only the default or an unlocked car can be the next starter car.
  std::string starter = prefs->GetString(keys::kSelectedStarterCar, std::string(keys::kDefaultStarterCar));
  if (starter != keys::kDefaultStarterCar && !prefs->HasKey(keys::Achievement(starter)))
    starter = std::string(keys::kDefaultStarterCar);

  prefs->DeleteAll();

  prefs->SetFloat(keys::kOdometer, odometer);
  for (const std::string& key : achieved) prefs->SetInt(key, 1);
  prefs->SetString(keys::kSelectedStarterCar, starter);
  prefs->SetFloat(keys::kVehiclePlaySeconds, playSeconds);
  prefs->SetInt(keys::kVehicleFoodCount, foodCount);
  prefs->SetInt(keys::kVehicleFuelCount, fuelCount);
  if (soundVolume) prefs->SetFloat(keys::kSoundVolume, *soundVolume);
  if (mute) prefs->SetInt(keys::kMuteToggle, *mute);
  if (sensitivity) prefs->SetFloat(keys::kSensitivitySetting, *sensitivity);
  if (!prefs->Flush()) wr::Log::Warning("Run wipe: the store could not be flushed.");
  // The settings store's re-apply of the saved settings hooks in here.
}

}  // namespace game

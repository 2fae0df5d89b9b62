#include "game/core/RunWipe.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "packages/gauges/RollingCounter.h"
#include "game/core/SceneNames.h"

namespace game {

namespace {
constexpr const char* kStarterCar = "1_j_car";
constexpr const char* kAchievementPrefix = "Achievement_";
}  // namespace

void RunWipe::ClearRun() {
  wr::Engine& engine = wr::Engine::Current();
  wr::PreferenceStore* prefs = engine.Service<wr::PreferenceStore>();
  if (!prefs) {
    wr::Log::Error("Run wipe: no preference store; the run is not wiped.");
    return;
  }
  // Listeners drop their own run state (and save what outlives the run)
  // before the keys go.
  GameEvents::Get().runWiping.Invoke();

  std::optional<float> soundVolume, sensitivity;
  std::optional<int> mute;
  if (prefs->HasKey("soundVolume")) soundVolume = prefs->GetFloat("soundVolume", 0.5f);
  if (prefs->HasKey("muteToggle")) mute = prefs->GetInt("muteToggle", 0);
  if (prefs->HasKey("SensitivitySetting")) sensitivity = prefs->GetFloat("SensitivitySetting", 20.2f);

  // In the menu the stored value is the truth; in play the live odometer is
  // ahead of the last save.
  float odometer = 0;
  wr::Scene* active = engine.Scenes().ActiveScene();
  GameModeManager* modes = GameModeManager::instance.Get();
  if (active && active->Name() == scenes::kMenu) odometer = prefs->GetFloat("odometr", 0.0f);
  else if (modes && modes->odometr) odometer = modes->odometr->Raw();

  int foodCount = prefs->GetInt("VehicleFoodCount", 0);
  int fuelCount = prefs->GetInt("VehicleFuelCount", 0);
  float playSeconds = prefs->GetFloat("VehiclePlaySeconds", 0.0f);

  // Until the achievement list exists every achievement key counts as one of
  // its entries, so nothing the player earned is lost.
  std::vector<std::string> achievements;
  for (const std::string& key : prefs->Keys())
    if (key.rfind(kAchievementPrefix, 0) == 0) achievements.push_back(key);
  std::string starter = prefs->GetString("SelectedStarterCar", kStarterCar);
  if (starter != kStarterCar && !prefs->HasKey(kAchievementPrefix + starter)) starter = kStarterCar;

  prefs->DeleteAll();

  for (const std::string& key : achievements) prefs->SetInt(key, 1);
  prefs->SetFloat("odometr", odometer);
  prefs->SetInt("VehicleFoodCount", foodCount);
  prefs->SetInt("VehicleFuelCount", fuelCount);
  prefs->SetString("SelectedStarterCar", starter);
  prefs->SetFloat("VehiclePlaySeconds", playSeconds);
  if (soundVolume) prefs->SetFloat("soundVolume", *soundVolume);
  if (mute) prefs->SetInt("muteToggle", *mute);
  if (sensitivity) prefs->SetFloat("SensitivitySetting", *sensitivity);
  if (!prefs->Flush()) wr::Log::Warning("Run wipe: the store could not be flushed.");
  // The settings store's re-apply of the saved settings hooks in here.
}

}  // namespace game

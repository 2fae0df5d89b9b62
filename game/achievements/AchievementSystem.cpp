/*
 * Unlocks cars for meals, fuellings, play time and distance, and keeps that progress in the
 * preference store across runs. Install subscribes to scene and game events and creates the
 * tracker, which adds up play time itself. Meal and fuelling events raise counters in the store
 * and then check the rules again. An unlock is a key present in the store, mirrored by
 * isCompleted, which Start loads. ClearAllSaves empties the store for a new run and writes the
 * lifetime records and settings back.
 */
#include "game/achievements/AchievementSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/EatItem.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "game/persistence/SaveKeys.h"
#include "game/settings/GameSettingsStore.h"
#include "packages/gauges/RollingCounter.h"

namespace game {

namespace {
// Only its address is used, to identify these subscriptions; the value is never read.
constexpr int kInstallKey = 0;

// Looked up at each use and null without an engine, so callers check the result each time.
wr::PreferenceStore* Prefs() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<wr::PreferenceStore>() : nullptr;
}

bool InScene(const char* name) {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  wr::Scene* active = engine ? engine->Scenes().ActiveScene() : nullptr;
  return active && active->Name() == name;
}

bool CarTemplateExists(std::string_view carId) {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine && engine->GetResources().Exists("Cars/" + std::string(carId));
}

// A failed flush is only logged; callers get no result and carry on.
void Flush(wr::PreferenceStore& prefs, const char* what) {
  if (!prefs.Flush())
    wr::Log::Warning(std::string("Achievements: the store could not be flushed after ") + what);
}

// Whole kilometres, held between 0 and the target: 73 km against a target of 50 reads 50/50, and a
// negative odometer reads 0.
std::string MileageText(int target, float odometer) {
  int km = static_cast<int>(std::floor(odometer / AchievementSystem::OdometerUnitsPerKilometer));
  km = std::clamp(km, 0, target);
  return "里程" + std::to_string(target) + "公里\n(" + std::to_string(km) + "/" + std::to_string(target) +
         ")";
}

// The car ids whose unlocks a wipe keeps: the tracker's list, or every
// starter car the game knows when there is no tracker to ask (a wipe must
// never cost the player an unlock).
std::vector<std::string> AchievementIds() {
  std::vector<std::string> ids;
  if (AchievementSystem* a = AchievementSystem::instance.Get())
    for (const auto& achievement : a->Achievemnts) ids.push_back(achievement.nameAchievement);
  // This also covers a tracker whose list is empty.
  if (ids.empty())
    for (std::string_view id : keys::kAchievementNames) ids.emplace_back(id);
  return ids;
}
}  // namespace

// ---------------------------------------------------------------------------
// Creation and lifetime

void AchievementSystem::Install(Configure configure) {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  // Runs for each loaded scene. An existing tracker is only told of the load; otherwise a regular
  // scene gets a new one, which also replaces a tracker that has been destroyed.
  auto onLoaded = [configure](wr::Scene& scene, wr::LoadSceneMode) {
    if (AchievementSystem* a = instance.Get()) {
      a->OnSceneLoaded(scene);
      return;
    }
    if (scene.Kind() != wr::SceneKind::Regular) return;
    wr::GameObject* object = scene.CreateObject("AchievementSystem");
    auto* tracker = object->AddComponent<AchievementSystem>();
    // Achievements added by configure must be in the list before Start, which loads the completed
    // flags once for the entries it finds.
    if (configure) configure(*tracker);
  };
  engine->Scenes().sceneLoaded.AddUnique(&kInstallKey, onLoaded);
  // A scene that is already active has had its load event, so the handler is run for it by hand.
  if (wr::Scene* active = engine->Scenes().ActiveScene()) onLoaded(*active, wr::LoadSceneMode::Single);

  GameEvents& events = GameEvents::Of(*engine);
  events.consumed.AddUnique(&kInstallKey, [](EatItem* item, float, float) {
    // Only what restores food or water counts as a meal.
    if (item && (item->Eat > 0 || item->Water > 0)) RecordFoodEaten();
  });
  events.refuelled.AddUnique(&kInstallKey, [] { RecordFueling(); });
  events.odometerAdvanced.AddUnique(&kInstallKey, [](float, double) {
    if (AchievementSystem* a = instance.Get()) a->RefreshMileage();
  });
}

void AchievementSystem::Awake() {
  if (instance) return;  // a second tracker stays unregistered and idle
  instance = this;
  registered_ = true;
  // Only a root object is marked to outlive scene loads; under a parent, the tracker is left to
  // the parent's lifetime.
  if (!gameObject().Parent()) wr::Engine::Current().Scenes().DontDestroyOnLoad(&gameObject());
}

void AchievementSystem::Start() {
  if (!registered_) return;
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) {
    wr::Log::Error("Achievements: no preference store; nothing is tracked.");
    return;
  }
  playSeconds = lastSavedPlaySeconds = prefs->GetFloat(PlaySecondsKey, 0.0f);
  // A stored value that is NaN, infinite or negative restarts the count at 0. Both fields get the
  // same value, so nothing is due for saving yet.
  if (!std::isfinite(playSeconds) || playSeconds < 0) playSeconds = lastSavedPlaySeconds = 0;
  bool wrote = false;
  for (Achievement& a : Achievemnts) {
    std::string key = keys::Achievement(a.nameAchievement);
    // The starter car is complete whatever the store says, and its key is written if absent. For
    // other cars only the presence of the key counts, not its value.
    if (a.nameAchievement == StarterCarId) {
      a.isCompleted = true;
      if (!prefs->HasKey(key)) {
        prefs->SetInt(key, 1);
        wrote = true;
      }
    } else {
      a.isCompleted = prefs->HasKey(key);
    }
  }
  if (wrote) Flush(*prefs, "the first start");
  // Grants unlocks whose stored counters have already reached the target but whose key is absent.
  RefreshProgress();
}

void AchievementSystem::OnSceneLoaded(wr::Scene& scene) {
  // Play time is counted only in the play scene, so arriving in the menu is a good moment to write
  // what has built up.
  if (scene.Name() == scenes::kMenu) SavePlayTime();
}

void AchievementSystem::Update() {
  // Before Start has run, time added here would be overwritten by the stored total.
  if (!registered_ || !Started()) return;
  AddPlayTime(wr::Engine::Current().Time().unscaledDeltaTime);
}

void AchievementSystem::AddPlayTime(float unscaledSeconds) {
  wr::Engine& engine = wr::Engine::Current();
  // A time scale of 0 stops the count, but slow motion does not slow it, because the seconds
  // passed in are unscaled.
  if (!InScene(scenes::kPlay) || engine.Time().timeScale <= 0) return;
  // Written as a negation so that NaN is rejected along with zero and negative values.
  if (!(unscaledSeconds > 0)) return;
  // The cap keeps one long stall from counting as play time.
  playSeconds += std::min(unscaledSeconds, MaxFrameSeconds);
  // The rules are checked at the same interval as the save, so the play-time unlock can come up to
  // SaveEverySeconds of play after its target is reached.
  if (playSeconds - lastSavedPlaySeconds >= SaveEverySeconds) {
    SavePlayTime();
    RefreshProgress();
  }
}

void AchievementSystem::SavePlayTime() {
  // Does nothing unless the total has grown, so the pause, quit, destroy and menu paths can all
  // call this without repeated writes.
  if (!(playSeconds > lastSavedPlaySeconds)) return;
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) return;
  prefs->SetFloat(PlaySecondsKey, playSeconds);
  Flush(*prefs, "saving the play time");
  lastSavedPlaySeconds = playSeconds;
}

void AchievementSystem::OnApplicationPause(bool paused) {
  if (paused && registered_) SavePlayTime();
}

void AchievementSystem::OnApplicationQuit() {
  if (registered_) SavePlayTime();
}

void AchievementSystem::OnDestroy() {
  if (!registered_) return;
  SavePlayTime();
  // Clearing the instance lets the handler from Install create a new tracker at the next regular
  // scene load.
  if (instance.Get() == this) instance = {};
  registered_ = false;
}

// ---------------------------------------------------------------------------
// Counters and rules

void AchievementSystem::RecordFoodEaten() {
  AchievementSystem* a = instance.Get();
  wr::PreferenceStore* prefs = Prefs();
  // Without a tracker the meal is not counted at all, even if the store is there.
  if (!a || !prefs) return;
  // The count lives only in the store, so it is read, raised and flushed for each meal, and
  // RefreshProgress reads it back from there.
  prefs->SetInt(FoodCountKey, prefs->GetInt(FoodCountKey, 0) + 1);
  Flush(*prefs, "a meal");
  a->RefreshProgress();
}

void AchievementSystem::RecordFueling() {
  AchievementSystem* a = instance.Get();
  wr::PreferenceStore* prefs = Prefs();
  if (!a || !prefs) return;
  prefs->SetInt(FuelCountKey, prefs->GetInt(FuelCountKey, 0) + 1);
  Flush(*prefs, "a fuelling");
  a->RefreshProgress();
}

// Prefers the live gauge, which can be ahead of the stored value, then falls back to the store,
// and to 0 without one.
float AchievementSystem::OdometerRaw() {
  GameModeManager* modes = GameModeManager::instance.Get();
  if (modes)
    if (wr::RollingCounter* counter = modes->odometr.Get()) return counter->Raw();
  wr::PreferenceStore* prefs = Prefs();
  return prefs ? prefs->GetFloat(keys::kOdometer, 0.0f) : 0.0f;
}

void AchievementSystem::RefreshProgress() {
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) return;
  int food = prefs->GetInt(FoodCountKey, 0);
  int fuel = prefs->GetInt(FuelCountKey, 0);
  struct Rule {
    const char* id;
    bool holds;
  };
  // The ids must match nameAchievement exactly, including the space in "3_mc2_car 1", since they
  // are used both to find the entry and to build its store key. An id absent from the list is
  // ignored.
  const Rule rules[] = {
      {"2_k_car", food >= FoodTarget},
      {"3_mc2_car 1", fuel >= FuelTarget},
      {"4_HotRod", playSeconds >= PlaySecondsTarget},
  };
  // Rules that were met long ago hold again on each pass; CompleteAchievement returns early for
  // them, so nothing is written twice.
  for (const Rule& r : rules)
    if (r.holds) CompleteAchievement(r.id);
  RefreshMileage();
}

void AchievementSystem::RefreshMileage() {
  // Called after every physics step in which the player moved; the list is
  // searched only for a rule that holds.
  if (!Prefs()) return;
  const float odometer = OdometerRaw();
  const float perKm = OdometerUnitsPerKilometer;
  struct Rule {
    const char* id;
    float kilometres;
  };
  // Targets are in kilometres and are scaled to raw odometer units for the comparison; reaching
  // one exactly is enough.
  const Rule rules[] = {{"5_mc_car", Car5Kilometers}, {"6_Pickup", Car6Kilometers}, {"7_Gaz", Car7Kilometers}};
  for (const Rule& r : rules)
    if (odometer >= r.kilometres * perKm) CompleteAchievement(r.id);
}

std::string AchievementSystem::GetProgressText(std::string_view carId) const {
  wr::PreferenceStore* prefs = Prefs();
  int food = prefs ? prefs->GetInt(FoodCountKey, 0) : 0;
  int fuel = prefs ? prefs->GetInt(FuelCountKey, 0) : 0;
  if (carId == StarterCarId) return "默认解锁";
  // The targets shown in these texts are literals, while the clamps use the constants, so a
  // changed target needs its text changed as well.
  if (carId == "2_k_car") return "进食20次\n(" + std::to_string(std::clamp(food, 0, FoodTarget)) + "/20)";
  if (carId == "3_mc2_car 1")
    return "给车加15次油\n(" + std::to_string(std::clamp(fuel, 0, FuelTarget)) + "/15)";
  if (carId == "4_HotRod") {
    // Only full minutes are shown: 3599 seconds read as 59.
    int minutes = static_cast<int>(std::floor(playSeconds / 60.0f));
    return "玩120分钟\n(" + std::to_string(std::clamp(minutes, 0, 120)) + "/120)";
  }
  if (carId == "5_mc_car") return MileageText(Car5Kilometers, OdometerRaw());
  if (carId == "6_Pickup") return MileageText(Car6Kilometers, OdometerRaw());
  if (carId == "7_Gaz") return MileageText(Car7Kilometers, OdometerRaw());
  // An unknown id gives an empty string.
  return {};
}

const AchievementSystem::Achievement* AchievementSystem::Find(std::string_view carId) const {
  for (const Achievement& a : Achievemnts)
    if (a.nameAchievement == carId) return &a;
  return nullptr;
}

AchievementSystem::Achievement* AchievementSystem::FindMutable(std::string_view carId) {
  // The cast is sound because this method is not const, so the list it searches is not either.
  return const_cast<Achievement*>(Find(carId));
}

bool AchievementSystem::IsCompleted(std::string_view carId) const {
  const Achievement* a = Find(carId);
  return a && a->isCompleted;
}

void AchievementSystem::CompleteAchievement(std::string_view name) {
  Achievement* a = FindMutable(name);
  // Makes repeated calls harmless: the store is written and the unlock logged only on the first
  // one.
  if (!a || a->isCompleted) return;
  a->isCompleted = true;
  // Without a store the unlock still holds in memory, but only for as long as this tracker lives.
  if (wr::PreferenceStore* prefs = Prefs()) {
    prefs->SetInt(keys::Achievement(name), 1);
    Flush(*prefs, "an unlock");
  }
  wr::Log::Info("Achievements: unlocked " + std::string(name));
}

// Unlike the overload by name, this one writes the key even if the car is already complete, and
// logs nothing. An index past the end is ignored.
void AchievementSystem::CompleteAchievement(size_t index) {
  if (index >= Achievemnts.size()) return;
  Achievement& a = Achievemnts[index];
  a.isCompleted = true;
  if (wr::PreferenceStore* prefs = Prefs()) {
    prefs->SetInt(keys::Achievement(a.nameAchievement), 1);
    Flush(*prefs, "an unlock");
  }
}

// ---------------------------------------------------------------------------
// The starter car

std::string AchievementSystem::GetSelectedStarterCarId() {
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) return StarterCarId;
  std::string chosen = prefs->GetString(SelectedStarterCarKey, StarterCarId);
  if (chosen == StarterCarId) return chosen;
  AchievementSystem* a = instance.Get();
  if (a) {
    const Achievement* found = a->Find(chosen);
    // A choice that the tracker does not list falls back to the starter car, even if its unlock
    // key is stored.
    if (a->Achievemnts.empty() || !found) return StarterCarId;
    if (found->isCompleted) return chosen;
  } else if (std::find(keys::kAchievementNames.begin(), keys::kAchievementNames.end(), chosen) ==
             keys::kAchievementNames.end()) {
    return StarterCarId;
  }
  // Reached when the tracker's flag is not set, for instance before Start has loaded it, or when
  // there is no tracker and the name is a known one. The stored key then decides.
  return prefs->HasKey(keys::Achievement(chosen)) ? chosen : std::string(StarterCarId);
}

bool AchievementSystem::SelectStarterCar(std::string_view carId) {
  const Achievement* a = Find(carId);
  // The car must be listed, unlocked and have a template under "Cars/"; otherwise the previous
  // choice stays in the store.
  if (Achievemnts.empty() || !a || !a->isCompleted || !CarTemplateExists(carId)) return false;
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) return false;
  prefs->SetString(SelectedStarterCarKey, std::string(carId));
  Flush(*prefs, "choosing a starter car");
  wr::Log::Info("Achievements: next new run starts with " + std::string(carId));
  return true;
}

// ---------------------------------------------------------------------------
// The new-run wipe

void AchievementSystem::ClearAllSaves() {
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) {
    wr::Log::Error("Achievements: no preference store; the run is not wiped.");
    return;
  }
  // The journey and the tutorial drop their run state instead of saving it
  // back after the wipe.
  if (GameEvents* events = GameEvents::Find()) events->runWiping.Invoke();
  AchievementSystem* tracker = instance.Get();
  if (tracker) tracker->SavePlayTime();

  // Empty means the key was absent. Such a setting is not written back, so it goes on following
  // its default instead of being fixed at today's value.
  std::optional<float> soundVolume, sensitivity;
  std::optional<int> mute;
  if (prefs->HasKey(keys::kSoundVolume))
    soundVolume = prefs->GetFloat(keys::kSoundVolume, keys::kSoundVolumeDefault);
  if (prefs->HasKey(keys::kMuteToggle)) mute = prefs->GetInt(keys::kMuteToggle, keys::kMuteToggleDefault);
  if (prefs->HasKey(keys::kSensitivitySetting))
    sensitivity = prefs->GetFloat(keys::kSensitivitySetting, keys::kSensitivityDefault);

  // In the menu the stored odometer is the truth; in play the live gauge is
  // ahead of the last save. Without a live gauge the stored value is kept
  // rather than resetting the lifetime distance to zero.
  float odometer = prefs->GetFloat(keys::kOdometer, 0.0f);
  if (!InScene(scenes::kMenu)) {
    GameModeManager* modes = GameModeManager::instance.Get();
    if (modes)
      if (wr::RollingCounter* counter = modes->odometr.Get()) odometer = counter->Raw();
  }

  int food = prefs->GetInt(FoodCountKey, 0);
  int fuel = prefs->GetInt(FuelCountKey, 0);
  float seconds = tracker ? tracker->playSeconds : prefs->GetFloat(PlaySecondsKey, 0.0f);
  // Must be read before DeleteAll, because the choice is checked against unlock keys that the wipe
  // removes.
  std::string starter = GetSelectedStarterCarId();
  std::vector<std::string> unlocked;
  // Only keys for these ids are carried over; an unlock stored under another id goes with the
  // wipe.
  for (const std::string& id : AchievementIds())
    if (prefs->HasKey(keys::Achievement(id))) unlocked.push_back(keys::Achievement(id));

  // Everything to be kept is held in locals by now. This function flushes only after writing it
  // all back, so it does not itself flush the emptied store.
  prefs->DeleteAll();

  for (const std::string& key : unlocked) prefs->SetInt(key, 1);
  prefs->SetFloat(keys::kOdometer, odometer);
  prefs->SetInt(FoodCountKey, food);
  prefs->SetInt(FuelCountKey, fuel);
  prefs->SetString(SelectedStarterCarKey, starter);
  prefs->SetFloat(PlaySecondsKey, seconds);
  if (soundVolume) prefs->SetFloat(keys::kSoundVolume, *soundVolume);
  if (mute) prefs->SetInt(keys::kMuteToggle, *mute);
  if (sensitivity) prefs->SetFloat(keys::kSensitivitySetting, *sensitivity);
  Flush(*prefs, "the new-run wipe");
  // Matches the value just written, so the next save waits until more play time has been added.
  if (tracker) tracker->lastSavedPlaySeconds = seconds;
  GameSettingsStore::ApplySaved();
  wr::Log::Info("Achievements: saved run wiped; lifetime records and settings kept");
}

void AchievementSystem::DescribeFields(wr::FieldList<AchievementSystem>& f) {
  using T = AchievementSystem;
  // registered_ is left out, as Awake sets it for each instance.
  f.Add("Achievemnts", &T::Achievemnts)
      .Add("playSeconds", &T::playSeconds)
      .Add("lastSavedPlaySeconds", &T::lastSavedPlaySeconds);
}

void AchievementElement::CompleteAchievement() {
  // Without a tracker the call does nothing, and for a name that is unknown or already complete
  // the tracker ignores it.
  if (AchievementSystem* a = AchievementSystem::instance.Get()) a->CompleteAchievement(nameAchievement);
}

}  // namespace game

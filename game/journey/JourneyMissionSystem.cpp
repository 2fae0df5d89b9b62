/*
 * Tracks progress through the mission list: it measures driving, collects game events, decides
 * when the current mission is done and keeps its state in the preference store. Install creates
 * the tracker in the play scene and routes events to static functions, which reach it through
 * Instance. Awake loads the state; StartUp later restores cars and rewards and sets ready, after
 * which Update measures, evaluates and saves. Evaluate settles goals that can be polled,
 * RecordInstalled those that hinge on mounting a part, and both end in Complete.
 */
#include "game/journey/JourneyMissionSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Prefs.h"
#include "game/core/EatItem.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/InterectableObjects.h"
#include "game/journey/JourneyMissionUI.h"
#include "game/journey/JourneyTags.h"
#include "game/persistence/SaveKeys.h"
#include "game/tutorial/TutorialSave.h"
#include "game/world/SpawnItemsManager.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {
// The address, not the value, identifies the subscriptions, so a repeated Install does not double
// them.
constexpr int kInstallKey = 0;


// A search that starts backwards from position 0 can match at index 0 alone, so the rest of the
// string is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The part-mount points of a car with a part in them.
template <class Fn>
void ForEachMount(const wr::GameObject& car, Fn&& fn) {
  for (InterectableObjects* io : car.GetComponentsInChildren<InterectableObjects>(true))
    if (io->modifacation) fn(*io);
}
}  // namespace

// ---------------------------------------------------------------------------
// Creation

void JourneyMissionSystem::Install() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  // Used by the scene event and by the direct call below; a living Instance stops either from
  // creating a second tracker.
  auto create = [](wr::Scene& scene, wr::LoadSceneMode) {
    if (scene.Name() != scenes::kPlay || Instance) return;
    scene.CreateObject("JourneyMissionSystem")->AddComponent<JourneyMissionSystem>();
  };
  engine->Scenes().sceneLoaded.AddUnique(&kInstallKey, create);
  // If the play scene is already active, its load event has passed and would not create the
  // tracker.
  if (wr::Scene* active = engine->Scenes().ActiveScene()) create(*active, wr::LoadSceneMode::Single);

  // The handlers look up Instance at each event instead of binding an object, so the subscriptions
  // survive the tracker and serve the next one.
  GameEvents& events = GameEvents::Of(*engine);
  events.partMounted.AddUnique(&kInstallKey, &JourneyMissionSystem::RecordInstalled);
  events.partRemoved.AddUnique(&kInstallKey, &JourneyMissionSystem::RecordWheelRemoved);
  events.grabbed.AddUnique(&kInstallKey, &JourneyMissionSystem::RecordGrab);
  events.fuelPoured.AddUnique(&kInstallKey, &JourneyMissionSystem::RecordFuel);
  events.runWiping.AddUnique(&kInstallKey, &JourneyMissionSystem::PrepareForNewGame);
  events.poolsBuilt.AddUnique(&kInstallKey, [](SpawnItemsManager& manager) {
    if (JourneyMissionSystem* j = Instance.Get()) j->RestoreExtraPools(manager);
  });
  events.savedCarRestored.AddUnique(&kInstallKey, [](wr::GameObject* car, int poolIndex) {
    if (JourneyMissionSystem* j = Instance.Get()) j->PrepareRestoredCar(car, poolIndex);
  });
}

// Without a tutorial director there is nothing to wait for, so missions count as open.
bool JourneyMissionSystem::TutorialComplete() { return !TutorialSave::DirectorPresent || TutorialSave::IsComplete(); }

// Unscaled time keeps the tick and save schedule independent of a slowed or stopped game clock.
double JourneyMissionSystem::Now() { return wr::Engine::Current().Time().unscaledTime; }

void JourneyMissionSystem::Awake() {
  if (Instance && Instance.Get() != this) {
    wr::GameObject::Destroy(&gameObject());
    return;
  }
  Instance = this;
  wr::PreferenceStore* prefs = Prefs();
  state = ParseState(prefs ? prefs->GetString(kStateKey, "") : "");
  // Without a baseline, mileage starts from the stored odometer divided by 10, so a reading of 125
  // becomes 12.5 km. It counts only if a player position is stored too, and a non-finite or
  // negative reading gives 0. The flag keeps this from being applied again over measured driving.
  if (!state.hasDrivingBaseline) {
    float baseline = 0;
    if (prefs && prefs->HasKey(keys::kPlayerPos)) {
      float odometer = prefs->GetFloat(keys::kOdometer, 0.0f);
      if (std::isfinite(odometer) && odometer > 0) baseline = odometer / 10.0f;
    }
    state.totalDrivingKm = baseline;
    state.hasDrivingBaseline = true;
    MarkDirty();
  }
  RegisterSavedCars();
}

// Empty text, unreadable JSON or a version other than 1 gives a default State, so partly read data
// is not passed on.
JourneyMissionSystem::State JourneyMissionSystem::ParseState(std::string_view text) {
  State fresh;
  if (text.empty()) return fresh;
  State loaded;
  std::string error;
  if (!wr::FromJson(text, loaded, &error)) {
    wr::Log::Warning("Journey mission state could not be read: " + error);
    return fresh;
  }
  if (loaded.version != 1) return fresh;
  // The upper bound is one past the last row, so the end of the journey can be stored: 45 becomes
  // 30, and -2 becomes 0.
  loaded.index = std::clamp(loaded.index, 0, JourneyMissionData::kCount);
  // Reward slots are bits of pickedMask: more than 31 cannot be a claim of ours.
  if (loaded.rewardEntries.size() > 31) loaded.rewardEntries.clear();
  return loaded;
}

void JourneyMissionSystem::Start() { StartRoutine(StartUp()); }

// Restoring waits until later frames, and ready is set after it. Until then Update and the wheel
// and mount handlers return at once, so they do not act on half-restored state. If no panel is
// created, ui stays unset, RefreshPanel does nothing and tracking still runs.
wr::Routine JourneyMissionSystem::StartUp() {
  co_await wr::NextFrame{};
  co_await wr::EndOfFrame{};
  co_await wr::NextFrame{};
  RegisterSavedCars();
  RestoreSavedCars();
  RestorePendingRewards();
  FinishRestoredClaim();
  auto assets = wr::Engine::Current().GetResources().Load<JourneyMissionAssets>(kAssetsPath);
  if (JourneyMissionUI* panel = JourneyMissionUI::Create(*this, assets)) ui = panel;
  ready = true;
  nextSave = Now() + kSaveSeconds;
  RefreshPanel();
}

void JourneyMissionSystem::Update() {
  if (!ready) return;
  // Runs each frame, tutorial or not, so total mileage grows before missions open; evaluation
  // waits for TutorialComplete.
  MeasureDriving();
  if (TutorialComplete()) {
    if (state.claiming) CheckVehicleReward();
    double now = Now();
    if (now >= nextTick) {
      nextTick = now + kTickSeconds;
      Evaluate();
      RefreshPanel();
    }
  }
  // Routine changes wait for the save interval; steps such as Complete call SaveState themselves
  // and do not wait.
  if (dirty && Now() >= nextSave) SaveState();
}

void JourneyMissionSystem::OnApplicationPause(bool paused) {
  if (paused) SaveState();
}
void JourneyMissionSystem::OnApplicationQuit() { SaveState(); }

void JourneyMissionSystem::OnDestroy() {
  // A duplicate that Awake destroyed must neither overwrite the stored state nor clear the live
  // Instance.
  if (Instance.Get() != this) return;
  SaveState();
  Instance.Reset();
}

// ---------------------------------------------------------------------------
// Reading the current mission

const JourneyMissionDefinition* JourneyMissionSystem::Current() const {
  // Callers have to expect null: a finished journey has no current row, and index kCount would
  // read past the array.
  if (Finished() || state.index < 0) return nullptr;
  return &JourneyMissionData::All()[static_cast<size_t>(state.index)];
}

// The completed flag is not tested, so a mission that is done but unclaimed stays visible until
// its claim begins.
bool JourneyMissionSystem::Visible() const { return ready && TutorialComplete() && !state.claiming && !Finished(); }

std::string JourneyMissionSystem::Progress() const {
  const JourneyMissionDefinition* m = Current();
  if (!m) return "";
  auto capped = [&](double v) {
    // Rounded down and never past the target: 150 m of 100 shows 100/100, 99.9 shows 99.
    double t = m->target;
    // NaN would pass through clamp unchanged and make the integer cast undefined, so non-finite
    // values become 0 first.
    long long shown = static_cast<long long>(std::floor(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, t)));
    return std::to_string(shown) + "/" + std::to_string(m->target);
  };
  switch (m->condition) {
    case JourneyCondition::Loot:
      return std::string("水 ") + (state.water ? "1/1" : "0/1") + "   食物 " + (state.food ? "1/1" : "0/1");
    case JourneyCondition::WheelChange:
      return state.wheelRemoved ? "已拆下车轮，请安装车轮" : "拆下一个车轮";
    case JourneyCondition::BuildDrive:
    case JourneyCondition::Drive:
      return capped(state.distance) + "米";
    case JourneyCondition::Mileage:
      return capped(state.totalDrivingKm) + "公里";
    case JourneyCondition::Fuel:
      return capped(state.fuel) + "升";
    case JourneyCondition::Wheels1:
      return "安装 4 个 1 型或更高车轮";
    case JourneyCondition::Engine2:
    case JourneyCondition::Engine4:
      return "";
  }
  return "";
}

// ---------------------------------------------------------------------------
// Cars and parts

std::string JourneyMissionSystem::VehicleName(const wr::GameObject& car) {
  // The tag outranks the object name. Without it, "2_k_car (Clone)" and "2_k_car(Clone)" both give
  // "2_k_car", the form used in the mission table.
  if (auto* tag = car.GetComponent<JourneyMissionVehicleTag>()) return tag->vehicle;
  std::string name = car.Name();
  if (size_t cut = name.find("(Clone)"); cut != std::string::npos) name.resize(cut);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

// Counts filled mounts, and a wheel counts only where the mount also has its wheel set. More than
// four wheels still pass.
bool JourneyMissionSystem::Assembled(const wr::GameObject& car) {
  int engines = 0, wheels = 0;
  ForEachMount(car, [&](InterectableObjects& io) {
    if (!io.nowDetail) return;
    if (io.typeDetailMontage == static_cast<int32_t>(DetailType::Engine)) ++engines;
    if (io.typeDetailMontage == static_cast<int32_t>(DetailType::Wheel) && io.wheel) ++wheels;
  });
  return engines >= 1 && wheels >= 4;
}

// Judges all wheel mounts, not just the good wheels: a car with four good wheels and a fifth,
// empty wheel mount fails, as does one with fewer than four mounts.
bool JourneyMissionSystem::HasBetterWheels(const wr::GameObject& car) {
  int points = 0;
  bool allBetter = true;
  ForEachMount(car, [&](InterectableObjects& io) {
    if (io.typeDetailMontage != static_cast<int32_t>(DetailType::Wheel) || !io.wheel) return;
    ++points;
    CarDetail* part = io.nowDetail.Get();
    if (!part || WheelLevel(part->gameObject().Name()) < 1) allBetter = false;
  });
  return points >= 4 && allBetter;
}

// Looks for the highest digit first, anywhere in the name and in any letter case:
// "Engine_3(Clone)" gives 3. A name without a match counts as level 1.
int JourneyMissionSystem::EngineLevel(const std::string& name) {
  std::string lower = wr::ToLower(name);
  for (char digit : {'4', '3', '2'})
    if (lower.find(std::string("engine_") + digit) != std::string::npos) return digit - '0';
  return 1;
}

// Only the start of the name counts, in any letter case: "2_Disk(Clone)" gives 2. Anything
// unrecognised is 0, which fails HasBetterWheels.
int JourneyMissionSystem::WheelLevel(const std::string& name) {
  std::string lower = wr::ToLower(name);
  if (StartsWith(lower, "3disk") || StartsWith(lower, "3_disk")) return 3;
  if (StartsWith(lower, "2disk") || StartsWith(lower, "2_disk")) return 2;
  if (StartsWith(lower, "1disk") || StartsWith(lower, "1_disk")) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Driving and evaluation

void JourneyMissionSystem::MeasureDriving() {
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::VehicleController* car = modes ? modes->myCar.Get() : nullptr;
  // Forgetting the car makes the next measured frame a mere starting point, so movement during a
  // pause or between two cars is not added.
  if (!car || wr::Time::TimeScale() <= 0) {
    lastVehicle.Reset();
    return;
  }
  wr::Vec3 now = car->transform().Position();
  if (lastVehicle.Get() == car) {
    float d = glm::length(now - lastVehiclePosition);
    // A step of kJumpMetres or more is taken as a relocation, not driving, and is dropped whole.
    if (d > 0 && d < kJumpMetres) {
      state.totalDrivingKm += d / 1000.0f;
      MarkDirty();
      const JourneyMissionDefinition* m = Current();
      // Mission distance asks more than mileage does: the named car with its engine running and,
      // for BuildDrive, still assembled at this step. A half-metre step adds 0.0005 to
      // totalDrivingKm but 0.5 to distance; with the engine off, only the mileage grows.
      if (m && TutorialComplete() && !state.completed && !state.claiming && car->engineRunning &&
          VehicleName(car->gameObject()) == m->vehicle &&
          (m->condition == JourneyCondition::Drive ||
           (m->condition == JourneyCondition::BuildDrive && Assembled(car->gameObject()))))
        state.distance += d;
    }
  }
  lastVehicle = car;
  lastVehiclePosition = now;
}

void JourneyMissionSystem::Evaluate() {
  const JourneyMissionDefinition* m = Current();
  if (!m || state.completed || state.claiming) return;
  bool done = false;
  switch (m->condition) {
    case JourneyCondition::Loot: done = state.water && state.food; break;
    case JourneyCondition::BuildDrive:
    case JourneyCondition::Drive: done = state.distance >= static_cast<float>(m->target); break;
    case JourneyCondition::Mileage: done = state.totalDrivingKm >= static_cast<float>(m->target); break;
    case JourneyCondition::Fuel: done = state.fuel >= static_cast<float>(m->target); break;
    case JourneyCondition::Wheels1: {
      GameModeManager* modes = GameModeManager::instance.Get();
      wr::VehicleController* mine = modes ? modes->myCar.Get() : nullptr;
      wr::GameObject* body = modes ? modes->player.Get() : nullptr;
      // The cars come from the scenes' lists of enabled components: this runs
      // every tick of the mission, and a walk over every object would not.
      wr::Engine::Current().ForEachEnabled<wr::VehicleController>([&](wr::VehicleController* car) {
        if (done || !car->gameObject().ActiveInHierarchy()) return;
        // The player's own car counts at any distance, another car only when it is less than 15
        // from an active player body.
        bool near = car == mine || (body && body->ActiveInHierarchy() &&
                                    glm::length(car->transform().Position() - body->transform().Position()) < 15.0f);
        if (near && HasBetterWheels(car->gameObject())) done = true;
      });
      break;
    }
    // These hinge on the moment a part is mounted, so RecordInstalled settles them and polling
    // leaves them open.
    case JourneyCondition::WheelChange:
    case JourneyCondition::Engine2:
    case JourneyCondition::Engine4: break;
  }
  if (done) Complete();
}

void JourneyMissionSystem::Complete() {
  // An event and a tick can both find the goal met; this guard lets the first one through. The
  // index stays where it is and no reward is paid here.
  if (state.completed || state.claiming || Finished()) return;
  state.completed = true;
  MarkDirty();
  SaveState();
  RefreshPanel();
}

void JourneyMissionSystem::CompleteCurrentForTesting() {
  JourneyMissionSystem* j = Instance.Get();
  if (j && j->Visible()) j->Complete();
}

// ---------------------------------------------------------------------------
// Events

void JourneyMissionSystem::RecordWheelRemoved(CarDetail* detail) {
  JourneyMissionSystem* j = Instance.Get();
  if (!j || !j->ready || !TutorialComplete() || j->Finished() || j->state.completed || j->state.claiming) return;
  // Index 1 is the WheelChange row. The flag is saved at once, so the removal need not be repeated
  // after a restart.
  if (j->state.index == 1 && detail && detail->detailType == DetailType::Wheel) {
    j->state.wheelRemoved = true;
    j->MarkDirty();
    j->SaveState();
  }
}

void JourneyMissionSystem::RecordInstalled(CarDetail* detail, wr::VehicleController* car) {
  JourneyMissionSystem* j = Instance.Get();
  if (!j || !detail || !j->ready || !TutorialComplete() || j->Finished() || j->state.completed || j->state.claiming)
    return;
  const JourneyMissionDefinition* m = j->Current();
  // The order counts: a wheel mounted before one was taken off does not complete the mission.
  // Which wheel is mounted afterwards does not matter.
  if (m->condition == JourneyCondition::WheelChange && j->state.wheelRemoved) {
    if (detail->detailType == DetailType::Wheel) j->Complete();
    return;
  }
  if (detail->detailType == DetailType::Engine) {
    int level = EngineLevel(detail->gameObject().Name());
    // Engine2 accepts levels 2 to 4; Engine4 needs 4, the highest level EngineLevel returns.
    if ((m->condition == JourneyCondition::Engine2 && level >= 2) || (m->condition == JourneyCondition::Engine4 && level == 4))
      j->Complete();
  }
  // The car is already known here, so the goal completes without waiting for the next tick or the
  // distance test in Evaluate.
  if (m->condition == JourneyCondition::Wheels1 && car && HasBetterWheels(car->gameObject())) j->Complete();
}

void JourneyMissionSystem::RecordGrab(wr::GameObject* item) {
  if (JourneyMissionSystem* j = Instance.Get()) j->OnRecordedGrab(item);
}

void JourneyMissionSystem::OnRecordedGrab(wr::GameObject* item) {
  if (!item) return;
  // A reward item of the pending claim counts first, tutorial or not.
  if (auto* tag = item->GetComponent<JourneyMissionRewardTag>(); tag && state.claiming && tag->mission == state.index) {
    // The slot is copied before the tag is destroyed. Without its tag, the same item no longer
    // counts as a reward when grabbed again.
    int slot = tag->slot;
    wr::GameObject::Destroy(tag);
    if (slot >= 0 && slot < 31) state.pickedMask |= 1 << slot;
    MarkDirty();
    int n = static_cast<int>(state.rewardEntries.size());
    // Two entries give the mask 3, binary 11, so picking slot 0 alone saves the state, and picking
    // slot 1 as well finishes the reward.
    int all = n >= 31 ? -1 : (1 << n) - 1;
    if (n > 0 && (state.pickedMask & all) == all) FinishReward();
    else SaveState();
    return;
  }
  if (!TutorialComplete() || Finished() || state.index != 0 || state.completed) return;
  auto* eat = item->GetComponent<EatItem>();
  if (!eat || !IsWorldLoot(item)) return;
  // The name decides first: an item with "water" in its name counts as water even if its Eat value
  // is positive. Other items need a positive Eat to count as food.
  if (wr::ToLower(item->Name()).find("water") != std::string::npos) state.water = true;
  else if (eat->Eat > 0) state.food = true;
  MarkDirty();
  Evaluate();
}

void JourneyMissionSystem::RecordFuel(float amount) {
  JourneyMissionSystem* j = Instance.Get();
  // Written as a negation so that NaN is rejected too; one NaN would spoil the sum for good. The
  // litres are added whatever mission is current.
  if (!j || !(amount > 0)) return;
  j->state.fuel += amount;
  j->MarkDirty();
}

void JourneyMissionSystem::PrepareForNewGame() {
  // From here on SaveState returns at once, so a later quit or destroy cannot write the old run's
  // state back after the wipe.
  if (JourneyMissionSystem* j = Instance.Get()) j->discard = true;
}

// ---------------------------------------------------------------------------
// Saving

void JourneyMissionSystem::SaveState() {
  if (discard) return;
  // Rewards not yet picked up are stored where they lie now; for a picked or vanished object the
  // last known position stays.
  if (state.claiming)
    for (size_t i = 0; i < rewardObjects.size() && i < state.rewardPositions.size(); ++i)
      if (wr::GameObject* o = rewardObjects[i].Get(); o && !(state.pickedMask & (1 << i)))
        state.rewardPositions[i] = o->transform().Position();
  // Only cars that are still spawned get a fresh pose. A record whose index lies outside the pool
  // list is kept as it is.
  if (SpawnItemsManager* manager = SpawnItemsManager::instance.Get())
    for (CarRecord& record : state.cars) {
      if (record.poolIndex < 0 || record.poolIndex >= static_cast<int>(manager->CarsToSpawn.size())) continue;
      if (wr::GameObject* car = manager->CarsToSpawn[static_cast<size_t>(record.poolIndex)].spawnedPrefab.Get()) {
        record.position = car->transform().Position();
        record.rotation = car->transform().Rotation();
      }
    }
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) return;
  // Serialising comes after the positions are gathered, or the store would hold the poses of the
  // previous save.
  prefs->SetString(kStateKey, wr::ToJson(state));
  if (!prefs->Flush()) wr::Log::Warning("Journey: the store could not be flushed.");
  dirty = false;
  // Now needs a current engine, and there may be none when this runs during shutdown.
  if (wr::Engine::CurrentOrNull()) nextSave = Now() + kSaveSeconds;
}

void JourneyMissionSystem::RefreshPanel() {
  if (JourneyMissionUI* panel = ui.Get()) panel->Refresh();
}

void JourneyMissionSystem::DescribeFields(wr::FieldList<JourneyMissionSystem>& f) {
  using T = JourneyMissionSystem;
  // The timers, the last measured position and the reward objects are not listed, so code that
  // works from this list does not see them.
  f.Add("state", &T::state)
      .Add("ui", &T::ui)
      .Add("lastVehicle", &T::lastVehicle)
      .Add("dirty", &T::dirty)
      .Add("ready", &T::ready)
      .Add("discard", &T::discard)
      .AddStatic("Instance", &T::Instance);
}

}  // namespace game

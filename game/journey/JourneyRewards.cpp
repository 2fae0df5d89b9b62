// What a claimed journey mission pays: car shells ahead of the player, or
// pooled supply items in a row in front of the view; the bookkeeping that
// brings both back after a restart.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/EatItem.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/interaction/FuelTankItem.h"
#include "game/journey/JourneyMissionSystem.h"
#include "game/journey/JourneyMissionUI.h"
#include "game/journey/JourneyTags.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveItemManager.h"
#include "game/persistence/SaveKeys.h"
#include "game/world/SpawnItemsManager.h"
#include "game/world/WorldLoot.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

// Null counts as no template, so callers need no test of their own before using the pointer.
bool IsAsset(const wr::GameObject* tmpl) { return tmpl && tmpl->IsTemplate(); }

bool NameHasWater(const std::string& name) { return wr::ToLower(name).find("water") != std::string::npos; }

// Decides whether a spawn list entry can serve as a given reward. Water needs both the name and an
// EatItem, so a prop that merely has "water" in its name is refused. Vehicle matches nothing here
// because shells are created by SpawnVehicleReward.
bool Matches(const wr::GameObject& tmpl, JourneyReward kind) {
  auto can = [&](float litres) {
    auto* fuel = tmpl.GetComponent<FuelTankItem>();
    // Compares with a tolerance because volumes are floats: for the 5 litre reward a can of 5.05
    // passes and one of 5.2 does not.
    return fuel && std::fabs(fuel->maxVolume - litres) < 0.1f;
  };
  switch (kind) {
    case JourneyReward::Water: return NameHasWater(tmpl.Name()) && tmpl.GetComponent<EatItem>();
    case JourneyReward::Fuel5: return can(5);
    case JourneyReward::Fuel10: return can(10);
    case JourneyReward::Random: return true;
    case JourneyReward::Vehicle: return false;
  }
  return false;
}

wr::GameObject* PlayerBody() {
  GameModeManager* modes = GameModeManager::instance.Get();
  return modes ? modes->player.Get() : nullptr;
}

// Null means that no car is currently set, which ClaimReward takes as the player being on foot.
wr::VehicleController* CurrentCar() {
  GameModeManager* modes = GameModeManager::instance.Get();
  return modes ? modes->myCar.Get() : nullptr;
}

// Heading in radians, taken from the horizontal part of the forward vector, so pitch and roll drop
// out. Facing +z gives 0 and facing +x gives half of pi.
float Yaw(const wr::Quat& q) {
  wr::Vec3 f = q * wr::Vec3(0, 0, 1);
  return std::atan2(f.x, f.z);
}

}  // namespace

// The namespace qualifier is needed: without it the name would find this member and the call would
// recurse.
bool JourneyMissionSystem::IsWorldLoot(const wr::GameObject* item) { return game::IsWorldLoot(item); }

void JourneyMissionSystem::MarkWorldLoot(wr::GameObject* item, bool isWorldLoot) { SetWorldLoot(item, isWorldLoot); }

// ---------------------------------------------------------------------------
// Claiming

void JourneyMissionSystem::ClaimReward() {
  // A claim goes through once per mission: completed must be set and claiming clear. It first puts
  // the reward into the world, then requests a save, and only then moves on to the next mission.
  const JourneyMissionDefinition* m = Current();
  if (!ready || !TutorialComplete() || !m || !state.completed || state.claiming) return;
  if (CurrentCar()) {
    if (JourneyMissionUI* panel = ui.Get()) panel->ShowExitCarHint();
    else JourneyMissionUI::QuickMessage("请先下车领取任务奖励");
    return;
  }
  bool spawned = m->reward == JourneyReward::Vehicle ? SpawnVehicleReward(*m) : SpawnItemReward(*m);
  // When nothing could be spawned the mission stays completed and unclaimed, so the player can try
  // again.
  if (!spawned) return;
  // Set before the save request and cleared by FinishReward. A state stored between the two still
  // shows the claim as open, and RestorePendingRewards and FinishRestoredClaim pick it up after a
  // restart.
  state.claiming = true;
  state.pickedMask = 0;
  rewardSpawnTime = Now();
  MarkDirty();
  // Started before FinishReward, because PlayClaim does nothing once the card is hidden.
  if (JourneyMissionUI* panel = ui.Get()) panel->PlayClaim();
  GameEvents::Get().saveRequested.Invoke(SavePoint::RewardClaimed, true);
  FinishReward();
}

// Clears what belongs to one mission and steps to the next. The total fuel, total kilometres,
// extra pool counts and reward cars span missions and are deliberately left out of the reset.
void JourneyMissionSystem::FinishReward() {
  state.distance = 0;
  state.pickedMask = 0;
  state.completed = state.claiming = state.water = state.food = state.wheelRemoved = false;
  state.rewardPools.clear();
  state.rewardEntries.clear();
  state.rewardPositions.clear();
  // Claiming mission index 29 gives 30, which is the finished state; the min keeps it from going
  // further.
  state.index = std::min(state.index + 1, JourneyMissionData::kCount);
  rewardObjects.clear();
  lastVehicle.Reset();
  MarkDirty();
  SaveState();
  RefreshPanel();
}

// ---------------------------------------------------------------------------
// Car shells

bool JourneyMissionSystem::SpawnVehicleReward(const JourneyMissionDefinition& mission) {
  const std::string& id = mission.rewardVehicle;
  wr::Engine& engine = wr::Engine::Current();
  wr::GameObject* tmpl = engine.GetResources().LoadTemplate("cars/" + id);
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  wr::GameObject* body = PlayerBody();
  if (!manager || !GameModeManager::instance || !body || !tmpl) {
    wr::Log::Warning("Journey vehicle reward is unavailable: " + id);
    return false;
  }
  wr::VehicleController* car = CurrentCar();
  // An inactive player body may not be where the player is, so the car's transform is used then if
  // there is one.
  const wr::Transform& ref = (body->ActiveInHierarchy() || !car) ? body->transform() : car->transform();
  CarRecord record;
  record.vehicle = id;
  // Numbered from 1 by the count of cars so far: with two cars kept the next gets 3. Removing
  // records would hand out a serial twice, and the serial also forms the car's save prefix.
  record.serial = static_cast<int32_t>(state.cars.size()) + 1;
  // Six metres ahead and half a metre up, so the shell does not start on top of the player or in
  // the ground.
  record.position = ref.Position() + ref.Forward() * 6.0f + wr::Vec3(0, 0.5f, 0);
  // Only the heading is kept, so the shell stands level even if the reference is tilted.
  record.rotation = glm::angleAxis(Yaw(ref.Rotation()), wr::Vec3(0, 1, 0));
  state.cars.push_back(record);
  // A reference to the stored record, not to the local copy, because RegisterCar writes poolIndex
  // into it. Adding to state.cars while it is in use would invalidate it.
  CarRecord& kept = state.cars.back();
  RegisterCar(kept);
  wr::GameObject* shell = engine.Instantiate(tmpl, kept.position, kept.rotation);
  if (!shell) return false;
  manager->CarsToSpawn[static_cast<size_t>(kept.poolIndex)].spawnedPrefab = shell;
  PrepareRewardCar(*shell, kept);
  if (auto* save = shell->GetComponent<SaveCarParam>()) save->PreserveNewRewardParts();
  StartRoutine(SaveCarsSoon());
  return true;
}

wr::Routine JourneyMissionSystem::SaveCarsSoon() {
  // Lets the new shell get through its first frame before the cars are written. The save manager
  // is looked up after the waits, as it may have gone by then.
  co_await wr::EndOfFrame{};
  co_await wr::NextFrame{};
  if (SaveItemManager* saves = SaveItemManager::instance.Get()) saves->SaveCars(true);
}

// Gives the record a slot in the manager's car list. A saved index is kept only if the entry there
// has a chanse of 0 and the same vehicle; otherwise a new entry is appended and the index
// rewritten. For example, a saved index of 12 with a list of 12 entries is out of range, so the
// car is appended and gets 12 again.
void JourneyMissionSystem::RegisterCar(CarRecord& record) {
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  if (!manager) return;
  auto& cars = manager->CarsToSpawn;
  if (record.poolIndex >= 0 && record.poolIndex < static_cast<int>(cars.size())) {
    const SpawnCarPrefab& entry = cars[static_cast<size_t>(record.poolIndex)];
    if (entry.chanse == 0 && entry.prefabNameResources == record.vehicle) return;
  }
  record.poolIndex = static_cast<int32_t>(cars.size());
  SpawnCarPrefab entry;
  entry.prefabNameResources = record.vehicle;
  entry.chanse = 0;
  cars.push_back(entry);
}

void JourneyMissionSystem::RegisterSavedCars() {
  // Going through the records in their stored order matters: appended to a list of 12, the first
  // two cars get 12 and 13 each time.
  for (CarRecord& record : state.cars) RegisterCar(record);
}

// Gives a new or restored shell its identity. For serial 2 the name ends in "(JourneyReward2)",
// and the tag keeps the plain vehicle name. The save prefix comes from the serial, so two shells
// of the same vehicle do not share saved data. The tag is added only if absent, so a second call
// on the same car does no harm.
void JourneyMissionSystem::PrepareRewardCar(wr::GameObject& car, const CarRecord& record) {
  car.SetName(record.vehicle + "(JourneyReward" + std::to_string(record.serial) + ")");
  auto* tag = car.GetComponent<JourneyMissionVehicleTag>();
  if (!tag) tag = car.AddComponent<JourneyMissionVehicleTag>();
  tag->vehicle = record.vehicle;
  if (auto* save = car.GetComponent<SaveCarParam>())
    save->CarNameInPrefs = keys::JourneyVehiclePrefix(static_cast<size_t>(record.serial));
}

// For a car that something else has spawned from the list. If no record has this pool index it is
// not a reward car and is left unchanged.
void JourneyMissionSystem::PrepareRestoredCar(wr::GameObject* car, int poolIndex) {
  if (!car) return;
  for (const CarRecord& record : state.cars)
    if (record.poolIndex == poolIndex) {
      PrepareRewardCar(*car, record);
      return;
    }
}

// Recreates reward cars that are not in the world yet. It relies on the pool indices set by
// RegisterSavedCars, and skips a record whose index is out of range.
void JourneyMissionSystem::RestoreSavedCars() {
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  if (!manager) return;
  wr::Engine& engine = wr::Engine::Current();
  for (const CarRecord& record : state.cars) {
    if (record.poolIndex < 0 || record.poolIndex >= static_cast<int>(manager->CarsToSpawn.size())) continue;
    SpawnCarPrefab& entry = manager->CarsToSpawn[static_cast<size_t>(record.poolIndex)];
    // The car already exists; a second instance would duplicate it.
    if (entry.spawnedPrefab) continue;
    wr::GameObject* tmpl = engine.GetResources().LoadTemplate("cars/" + record.vehicle);
    if (!tmpl) continue;
    wr::GameObject* car = engine.Instantiate(tmpl, record.position, record.rotation);
    if (!car) continue;
    entry.spawnedPrefab = car;
    PrepareRewardCar(*car, record);
    if (auto* save = car->GetComponent<SaveCarParam>()) save->SetSavedVehiclePose(record.position, record.rotation);
  }
}

// Ends a vehicle claim once the player sits in the car or comes within 4 metres of it, but not in
// the first second after rewardSpawnTime. It does not test claiming itself.
void JourneyMissionSystem::CheckVehicleReward() {
  const JourneyMissionDefinition* m = Current();
  if (!m || m->reward != JourneyReward::Vehicle || state.cars.empty() || Now() - rewardSpawnTime < 1.0) return;
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  wr::GameObject* body = PlayerBody();
  // Each vehicle claim appends its record, so the last one belongs to the latest reward.
  const CarRecord& last = state.cars.back();
  if (!manager || !body || last.poolIndex < 0 || last.poolIndex >= static_cast<int>(manager->CarsToSpawn.size())) return;
  wr::GameObject* car = manager->CarsToSpawn[static_cast<size_t>(last.poolIndex)].spawnedPrefab.Get();
  if (!car) return;
  wr::VehicleController* mine = CurrentCar();
  bool inIt = mine && &mine->gameObject() == car;
  if (inIt || glm::length(body->transform().Position() - car->transform().Position()) < 4.0f) FinishReward();
}

// ---------------------------------------------------------------------------
// Supply items

bool JourneyMissionSystem::SpawnItemReward(const JourneyMissionDefinition& mission) {
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  if (!manager || manager->itemToSpawn.empty() || !GameModeManager::instance || !PlayerBody()) {
    wr::Log::Warning(std::string("Journey reward is unavailable: ") + JourneyRewardName(mission.reward));
    return false;
  }
  // Holds indices into itemToSpawn rather than pointers, because the index is what gets stored in
  // rewardEntries.
  std::vector<int> candidates;
  for (size_t e = 0; e < manager->itemToSpawn.size(); ++e) {
    wr::GameObject* tmpl = manager->itemToSpawn[e].prefab.Get();
    if (IsAsset(tmpl) && Matches(*tmpl, mission.reward)) candidates.push_back(static_cast<int>(e));
  }
  if (candidates.empty()) {
    wr::Log::Warning(std::string("Journey reward has no matching configured prefab: ") + JourneyRewardName(mission.reward));
    return false;
  }
  // A reward count of zero or less still pays one item.
  const int n = std::max(1, mission.rewardCount);
  wr::Random& rng = SpawnItemsManager::Rng();
  state.rewardEntries.clear();
  // Each slot is drawn independently, so a random reward of several items can contain the same
  // kind twice.
  for (int i = 0; i < n; ++i)
    state.rewardEntries.push_back(candidates[static_cast<size_t>(rng.Range(0, static_cast<int>(candidates.size())))]);
  // Entries, pools, positions and rewardObjects are parallel lists with one element per slot.
  // RestorePendingRewards refuses to place anything if the saved lists differ in length.
  state.rewardPools.assign(static_cast<size_t>(n), 0);
  state.rewardPositions.assign(static_cast<size_t>(n), wr::Vec3(0));
  rewardObjects.assign(static_cast<size_t>(n), {});
  if (state.extraPools.size() < manager->itemToSpawn.size()) state.extraPools.resize(manager->itemToSpawn.size(), 0);
  for (int i = 0; i < n; ++i) {
    int entry = state.rewardEntries[static_cast<size_t>(i)];
    int pool = -1;
    wr::GameObject* item = AcquireRewardItem(*manager, entry, pool);
    if (!item) return false;
    wr::Vec3 at = manager->RewardDropPosition(i, n);
    PlaceReward(item, manager->itemToSpawn[static_cast<size_t>(entry)].prefab.Get(), at, true);
    auto* tag = item->AddComponent<JourneyMissionRewardTag>();
    // The tag links the item back to its mission and slot, the slot being the bit number used in
    // pickedMask.
    tag->mission = state.index;
    tag->slot = i;
    state.rewardPools[static_cast<size_t>(i)] = pool;
    state.rewardPositions[static_cast<size_t>(i)] = at;
    rewardObjects[static_cast<size_t>(i)] = item;
  }
  return true;
}

// Takes the first inactive object from the entry's pool and grows the pool only if all are in use.
// On failure it returns null and poolIndex stays -1.
wr::GameObject* JourneyMissionSystem::AcquireRewardItem(SpawnItemsManager& manager, int entryIndex, int& poolIndex) {
  poolIndex = -1;
  if (entryIndex < 0 || entryIndex >= static_cast<int>(manager.itemToSpawn.size())) return nullptr;
  SpawnItemsPrefab& entry = manager.itemToSpawn[static_cast<size_t>(entryIndex)];
  wr::GameObject* tmpl = entry.prefab.Get();
  if (!IsAsset(tmpl)) return nullptr;
  for (size_t k = 0; k < entry.poolPrefabs.size(); ++k)
    if (wr::GameObject* o = entry.poolPrefabs[k].Get(); o && !o->ActiveSelf()) {
      poolIndex = static_cast<int>(k);
      return o;
    }
  wr::GameObject* created = wr::Engine::Current().Instantiate(tmpl, &manager.gameObject(), false);
  if (!created) return nullptr;
  created->SetName(tmpl->Name());
  created->SetActive(false);
  poolIndex = static_cast<int>(entry.poolPrefabs.size());
  // The object goes into both lists, as RestoreExtraPools does too, so that a grown pool looks the
  // same after a restart.
  entry.poolPrefabs.push_back(created);
  manager.allPrefabs.push_back(created);
  if (state.extraPools.size() < manager.itemToSpawn.size()) state.extraPools.resize(manager.itemToSpawn.size(), 0);
  // Counts how far the pool has grown. If a pool of 8 grows by one, the item has index 8; after a
  // restart that index exists only because this count lets RestoreExtraPools add the ninth object.
  ++state.extraPools[static_cast<size_t>(entryIndex)];
  MarkDirty();
  return created;
}

void JourneyMissionSystem::PlaceReward(wr::GameObject* item, wr::GameObject* source, const wr::Vec3& position,
                                       bool fullFuel) {
  if (!item) return;
  // A pooled object may still carry the mark from an earlier use as world loot.
  MarkWorldLoot(item, false);
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  if (manager) manager->PlaceRewardItem(item, position, source);
  if (auto* can = item->GetComponent<FuelTankItem>()) {
    float v = can->maxVolume;
    if (!fullFuel) {
      // A can that is not full gets between half and all of its volume, rounded to a tenth of a
      // litre. For 5 litres and a random value of 0.33 this is 3.325, which becomes 3.3.
      float r = v * (0.5f + 0.5f * SpawnItemsManager::Rng().Value());
      v = static_cast<float>(std::nearbyint(r * 10.0) / 10.0);
    }
    can->SetCurrentVolume(std::clamp(v, 0.0f, can->maxVolume));
  }
}

// Brings the pools back to their grown length. It has to run before RestorePendingRewards, whose
// saved pool indices may point at these added objects.
void JourneyMissionSystem::RestoreExtraPools(SpawnItemsManager& manager) {
  // A shorter saved list is padded with zeros, so the loop below can index it by entry.
  if (state.extraPools.size() < manager.itemToSpawn.size()) state.extraPools.resize(manager.itemToSpawn.size(), 0);
  wr::Engine& engine = wr::Engine::Current();
  for (size_t e = 0; e < manager.itemToSpawn.size(); ++e) {
    SpawnItemsPrefab& entry = manager.itemToSpawn[e];
    wr::GameObject* tmpl = entry.prefab.Get();
    if (!IsAsset(tmpl)) continue;
    for (int k = 0; k < state.extraPools[e]; ++k) {
      wr::GameObject* obj = engine.Instantiate(tmpl, &manager.gameObject(), false);
      if (!obj) break;
      obj->SetName(tmpl->Name());
      obj->SetActive(false);
      obj->transform().SetPositionAndRotation(wr::Vec3(0), wr::Quat(1, 0, 0, 0));
      entry.poolPrefabs.push_back(obj);
      manager.allPrefabs.push_back(obj);
    }
  }
}

// Puts the items of an interrupted claim back where they lay. Slots with an invalid entry or pool
// index are skipped, and FinishRestoredClaim then leaves the claim open.
void JourneyMissionSystem::RestorePendingRewards() {
  if (!state.claiming) return;
  const JourneyMissionDefinition* m = Current();
  if (m && m->reward == JourneyReward::Vehicle) {
    // The shell itself comes back through RestoreSavedCars; here only the one second wait of
    // CheckVehicleReward starts again.
    rewardSpawnTime = Now();
    return;
  }
  SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
  size_t n = state.rewardEntries.size();
  if (!manager || n != state.rewardPools.size() || n != state.rewardPositions.size()) return;
  rewardObjects.assign(n, {});
  for (size_t i = 0; i < n; ++i) {
    // Bit i stands for slot i: a mask of 5 means that slots 0 and 2 were picked up and are not
    // placed again.
    if (state.pickedMask & (1 << i)) continue;
    int e = state.rewardEntries[i], p = state.rewardPools[i];
    if (e < 0 || e >= static_cast<int>(manager->itemToSpawn.size())) continue;
    SpawnItemsPrefab& entry = manager->itemToSpawn[static_cast<size_t>(e)];
    if (p < 0 || p >= static_cast<int>(entry.poolPrefabs.size())) continue;
    wr::GameObject* item = entry.poolPrefabs[static_cast<size_t>(p)].Get();
    if (!item) continue;
    PlaceReward(item, entry.prefab.Get(), state.rewardPositions[i], true);
    auto* tag = item->GetComponent<JourneyMissionRewardTag>();
    // The pooled object may already carry a tag, which is then rewritten instead of adding a
    // second one.
    if (!tag) tag = item->AddComponent<JourneyMissionRewardTag>();
    tag->mission = state.index;
    tag->slot = static_cast<int32_t>(i);
    rewardObjects[i] = item;
  }
}

// Closes a restored claim if its reward is really present, so the journey moves on without paying
// again. It must follow the restore steps: before them rewardObjects is empty, its size differs
// from the saved entries, and the claim stays open.
void JourneyMissionSystem::FinishRestoredClaim() {
  if (!state.claiming) return;
  const JourneyMissionDefinition* m = Current();
  if (!m) return;
  bool onGround = false;
  if (m->reward == JourneyReward::Vehicle) {
    SpawnItemsManager* manager = SpawnItemsManager::instance.Get();
    if (manager && !state.cars.empty()) {
      int p = state.cars.back().poolIndex;
      onGround = p >= 0 && p < static_cast<int>(manager->CarsToSpawn.size()) &&
                 manager->CarsToSpawn[static_cast<size_t>(p)].spawnedPrefab;
    }
  } else {
    onGround = rewardObjects.size() == state.rewardEntries.size();
    // Picked slots need no object; a single unpicked slot without one keeps the claim open.
    for (size_t i = 0; onGround && i < rewardObjects.size(); ++i)
      if (!(state.pickedMask & (1 << i)) && !rewardObjects[i]) onGround = false;
  }
  if (onGround) FinishReward();
}

}  // namespace game

/*
 * Saves and restores a run: the player's place, odometer, vitals, pooled items and cars. Register
 * hooks the engine's events, and Install then makes sure that the play scene has a manager. Its
 * Start waits for the spawner and calls GetSaveItems once, which leaves the cars to GetSavedCars
 * at the end of the frame. SaveItems writes the same keys and passes the cars on through SaveCars.
 * Item keys are built from pool indices, so both directions call AdoptSceneItems before they form
 * a key.
 */
#include "game/persistence/SaveItemManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include <glm/gtx/norm.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Prefs.h"
#include "game/core/EatManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "game/core/Setup.h"
#include "game/interaction/FuelTankItem.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveKeys.h"
#include "game/persistence/SaveTexts.h"
#include "game/tutorial/TutorialSave.h"
#include "game/world/SpawnItemsManager.h"
#include "game/world/WorldLoot.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

// Subscription key of the start-up hooks: one set per engine.
constexpr int kInstallKey = 0;

// What a save or a restore of the run needs: the store, the player, the
// odometer, the spawn manager's pools and the vitals; none when any is missing.
struct RunParts {
  wr::PreferenceStore* prefs;
  wr::GameObject* player;
  wr::RollingCounter* odometer;
  SpawnItemsManager* spawner;
  EatManager* vitals;
};

std::optional<RunParts> FindRunParts() {
  GameModeManager* modes = GameModeManager::instance.Get();
  RunParts r{Prefs(), modes ? modes->player.Get() : nullptr, modes ? modes->odometr.Get() : nullptr,
             SpawnItemsManager::instance.Get(), EatManager::instance.Get()};
  // All or nothing, so callers can use the fields without null checks.
  if (!r.prefs || !r.player || !r.odometer || !r.spawner || !r.vitals) return std::nullopt;
  return r;
}



// A fuel can is a can component on an object whose name starts with 'f'
// ("fuel5", "fuel10"): the same test the spawner uses for a can's fill.
FuelTankItem* FuelCan(wr::GameObject& obj) {
  if (obj.Name().empty() || obj.Name()[0] != 'f') return nullptr;
  return obj.GetComponent<FuelTankItem>();
}

// "0_disk (2)" is a copy of the template "0_disk".
std::string_view BaseName(std::string_view name) {
  // The text in the brackets is not checked, so "crate (old)" also becomes "crate". The result
  // points into the caller's text and is valid only while that text lives.
  size_t open = name.rfind(" (");
  if (open != std::string_view::npos && name.size() > open + 2 && name.back() == ')') return name.substr(0, open);
  return name;
}

}  // namespace

void SaveItemManager::Awake() { Init(); }

// The first manager keeps the slot; a later one does not replace it while it exists.
void SaveItemManager::Init() {
  if (!instance.Get()) instance = Self<SaveItemManager>();
}

void SaveItemManager::Start() { StartRoutine(RestoreWhenPoolsExist()); }

// Item keys count places in the pools, so the restore has to wait until the spawner reports itself
// initialized. With no spawner the wait ends and nothing is restored.
wr::Routine SaveItemManager::RestoreWhenPoolsExist() {
  co_await wr::WaitUntil{[] {
    SpawnItemsManager* s = SpawnItemsManager::instance.Get();
    return !s || s->initialized;
  }};
  SpawnItemsManager* spawner = SpawnItemsManager::instance.Get();
  if (spawner && spawner->save && !restored_) GetSaveItems();
}

void SaveItemManager::OnDestroy() {
  // A surplus manager going away must not clear the slot of the active one.
  if (instance.Get() == this) instance = {};
}

void SaveItemManager::RegisterCar(SaveCarParam* car) {
  if (!car) return;
  for (const auto& h : CarsForSave)
    if (h.Get() == car) return;
  CarsForSave.emplace_back(car);
}

void SaveItemManager::Update() {
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  if (input && input->GetKeyDown(wr::Key::O)) SaveItems(true);
}

// Puts loose root objects named like an item template into that template's pool, so they are saved
// and restored like the other pooled items. It works once per spawner: a later pass could insert
// newly found objects at the front and shift the indices that the keys are built from.
void SaveItemManager::AdoptSceneItems(SpawnItemsManager& spawner) {
  if (adoptedFor_.Get() == &spawner) return;
  adoptedFor_ = &spawner;
  wr::Scene* scene = spawner.gameObject().GetScene();
  if (!scene) return;
  std::vector<wr::GameObject*> pooled;
  for (const SpawnItemsPrefab& entry : spawner.itemToSpawn)
    for (const auto& h : entry.poolPrefabs)
      if (wr::GameObject* o = h.Get()) pooled.push_back(o);
  std::sort(pooled.begin(), pooled.end());
  // Candidates in name order, so that "0_disk" comes before "0_disk (1)"
  // in every run.
  std::vector<std::pair<std::string, wr::GameObject*>> candidates;
  for (const auto& root : scene->Roots()) {
    wr::GameObject* o = root.get();
    if (!std::binary_search(pooled.begin(), pooled.end(), o)) candidates.emplace_back(o->Name(), o);
  }
  // Plain text order, so "0_disk (10)" comes before "0_disk (2)"; what matters is that the order
  // repeats. Equal names keep their root order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (SpawnItemsPrefab& entry : spawner.itemToSpawn) {
    wr::GameObject* tmpl = entry.prefab.Get();
    if (!tmpl) continue;
    std::vector<wr::Handle<wr::GameObject>> adopted;
    for (auto& [name, obj] : candidates) {
      if (!obj || obj == tmpl || BaseName(name) != tmpl->Name()) continue;
      adopted.emplace_back(obj);
      adopted_.emplace_back(obj);
      spawner.allPrefabs.emplace_back(obj);
      // Marks the object as taken, so a later entry with a template of the same name cannot adopt
      // it too.
      obj = nullptr;
    }
    // Scene items go in front: with two adopted and five pooled, the scene items get indices 0 and
    // 1 and the pooled ones move to 2 to 6. Keys formed before this step would name other objects.
    if (!adopted.empty()) entry.poolPrefabs.insert(entry.poolPrefabs.begin(), adopted.begin(), adopted.end());
  }
}

void SaveItemManager::SaveItems(bool flush) {
  std::optional<RunParts> run = FindRunParts();
  if (!run) return;
  auto [prefs, player, odometer, spawner, vitals] = *run;
  AdoptSceneItems(*spawner);

  // While driving this is where the player rides inside the car.
  const wr::Vec3 p = player->transform().Position();
  prefs->SetString(keys::kPlayerPos, savetext::Vec3ToString(p));
  prefs->SetFloat(keys::kOdometer, odometer->Raw());
  prefs->SetFloat(keys::kCurrentHealth, vitals->currentHealth);
  prefs->SetFloat(keys::kCurrentDehydration, vitals->currentDehydration);

  const float radius2 = spawner->radius * spawner->radius;
  for (size_t e = 0; e < spawner->itemToSpawn.size(); ++e) {
    const SpawnItemsPrefab& entry = spawner->itemToSpawn[e];
    for (size_t i = 0; i < entry.poolPrefabs.size(); ++i) {
      std::string key = keys::ItemKey(e, i);
      std::string lootKey = keys::ItemLootKey(e, i);
      // The old record goes first, so an item that is gone, inactive or out of range leaves no key
      // and the restore keeps it in its pool.
      prefs->DeleteKey(key);
      prefs->DeleteKey(lootKey);
      wr::GameObject* obj = entry.poolPrefabs[i].Get();
      // With a radius of 50 an item at 49 is stored and one at exactly 50 is not.
      if (!obj || !obj->ActiveSelf() || glm::length2(obj->transform().Position() - p) >= radius2) continue;
      prefs->SetString(key, savetext::TransformItemToString(*obj));
      if (IsWorldLoot(obj)) prefs->SetInt(lootKey, savetext::FlagToInt(true));
      // Out of range the slot's fuel key stays: the can keeps that amount.
      if (FuelTankItem* can = FuelCan(*obj))
        prefs->SetFloat(keys::ItemFuelKey(e, i), savetext::RoundFuel(can->currentVolume));
    }
  }
  // Not flushed here, so items and cars share the one flush below.
  SaveCars(false);
  if (flush && !prefs->Flush()) wr::Log::Warning("World save: the store could not be flushed.");
}

// Clears the car records and rewrites those of registered, active cars near the player. The part
// and fuel keys of a skipped car stay as they were.
void SaveItemManager::SaveCars(bool flush) {
  wr::PreferenceStore* prefs = Prefs();
  SpawnItemsManager* spawner = SpawnItemsManager::instance.Get();
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::GameObject* player = modes ? modes->player.Get() : nullptr;
  if (!prefs || !spawner || !player) return;
  for (size_t n = 0; n < spawner->CarsToSpawn.size(); ++n) prefs->DeleteKey(keys::CarKey(n));
  const wr::Vec3 p = player->transform().Position();
  // Cars are kept farther out than loose items: a radius of 50 gives 100.
  const float reach = 2 * spawner->radius;
  for (const auto& handle : CarsForSave) {
    SaveCarParam* car = handle.Get();
    if (!car || !car->gameObject().ActiveSelf()) continue;
    wr::GameObject* obj = &car->gameObject();
    if (glm::length2(obj->transform().Position() - p) >= reach * reach) continue;
    for (size_t n = 0; n < spawner->CarsToSpawn.size(); ++n) {
      // The key number is the car's place in CarsToSpawn, found by object identity, so a
      // registered car that no entry points to is not stored.
      if (spawner->CarsToSpawn[n].spawnedPrefab.Get() != obj) continue;
      prefs->SetString(keys::CarKey(n), savetext::TransformItemToString(*obj));
      car->SaveCarItems(false);
    }
  }
  if (flush && !prefs->Flush()) wr::Log::Warning("World save: the store could not be flushed.");
}

void SaveItemManager::GetSaveItems() {
  if (restored_) return;
  // Set before the early return below, so a second call does nothing even if the first one found a
  // part of the run missing.
  restored_ = true;
  // Started before the check below, because the cars need just the store and the spawner, not the
  // player or the gauges.
  StartRoutine(GetSavedCars());
  std::optional<RunParts> run = FindRunParts();
  if (!run) return;
  auto [prefs, player, odometer, spawner, vitals] = *run;
  AdoptSceneItems(*spawner);
  // The scene's own loose items are pooled: like every pooled object they
  // stay away unless the save has them.
  for (const auto& h : adopted_)
    if (wr::GameObject* o = h.Get()) o->SetActive(false);

  if (prefs->HasKey(keys::kPlayerPos)) {
    std::string text = prefs->GetString(keys::kPlayerPos);
    if (!savetext::ParseVec3(text))
      wr::Log::Warning("World save: malformed player position \"" + text.substr(0, 80) + "\"; using the origin.");
    // The offset shifts the player on x and z and leaves the height as parsed.
    wr::Vec3 at = savetext::StringToVec3(text) + wr::Vec3(kPlayerRestoreOffset, 0, kPlayerRestoreOffset);
    player->transform().SetPosition(at);
    // The move is no distance driven.
    if (GameModeManager* modes = GameModeManager::instance.Get()) modes->lasPos = wr::Vec2(at.x, at.z);
  }
  odometer->SetRaw(prefs->GetFloat(keys::kOdometer, 0.0f));
  vitals->currentHealth = prefs->GetFloat(keys::kCurrentHealth, vitals->maxHealth);
  vitals->currentDehydration = prefs->GetFloat(keys::kCurrentDehydration, vitals->maxDehydration);

  for (size_t e = 0; e < spawner->itemToSpawn.size(); ++e) {
    const SpawnItemsPrefab& entry = spawner->itemToSpawn[e];
    for (size_t i = 0; i < entry.poolPrefabs.size(); ++i) {
      wr::GameObject* obj = entry.poolPrefabs[i].Get();
      if (!obj) continue;
      std::string key = keys::ItemKey(e, i);
      if (prefs->HasKey(key)) {
        if (savetext::StringToSetTransform(obj, prefs->GetString(key))) {
          // Called with false when no loot key is stored, so an old loot mark does not stay on the
          // object.
          SetWorldLoot(obj, savetext::IntToFlag(prefs->GetInt(keys::ItemLootKey(e, i), 0)));
          obj->SetActive(true);
        } else {
          wr::Log::Warning("World save: malformed item record " + key + "; the item stays in its pool.");
        }
      }
      // Runs for a can without an item record too: one that was out of range gets its stored
      // amount while it stays in the pool.
      if (FuelTankItem* can = FuelCan(*obj)) {
        std::string fuelKey = keys::ItemFuelKey(e, i);
        if (prefs->HasKey(fuelKey)) can->SetCurrentVolume(prefs->GetFloat(fuelKey, can->currentVolume));
      }
    }
  }
}

// Reuses the car an entry already points to or creates it from its template, then puts it at the
// stored pose. An entry without a readable record is left alone.
wr::Routine SaveItemManager::GetSavedCars() {
  co_await wr::EndOfFrame{};
  wr::PreferenceStore* prefs = Prefs();
  SpawnItemsManager* spawner = SpawnItemsManager::instance.Get();
  if (!prefs || !spawner) co_return;
  for (size_t n = 0; n < spawner->CarsToSpawn.size(); ++n) {
    std::string key = keys::CarKey(n);
    if (!prefs->HasKey(key)) continue;
    SpawnCarPrefab& entry = spawner->CarsToSpawn[n];
    std::optional<savetext::Pose> pose = savetext::ParsePose(prefs->GetString(key));
    if (!pose) {
      wr::Log::Warning("World save: malformed car record " + key + "; the car is not restored.");
      continue;
    }
    wr::Quat rotation = wr::QuatFromEuler(pose->euler);
    wr::GameObject* car = entry.spawnedPrefab.Get();
    if (!car) {
      wr::GameObject* tmpl = wr::Engine::Current().GetResources().LoadTemplate("cars/" + entry.prefabNameResources);
      if (!tmpl) {
        wr::Log::Warning("World save: car template missing: " + entry.prefabNameResources);
        continue;
      }
      car = wr::Engine::Current().Instantiate(tmpl, pose->position, rotation);
      if (!car) continue;
      car->SetName(entry.prefabNameResources);
      // Linked to the entry so that SaveCars can match the car to its number.
      entry.spawnedPrefab = car;
    }
    // A journey reward vehicle gets its own name and key prefix.
    GameEvents::Get().savedCarRestored.Invoke(car, static_cast<int>(n));
    if (wr::Rigidbody* body = car->GetComponent<wr::Rigidbody>()) body->SetPose(pose->position, rotation);
    else car->transform().SetPositionAndRotation(pose->position, rotation);
    // SetTransform measures the parts against this pose, so it has to arrive before the car
    // restores them.
    if (SaveCarParam* save = car->GetComponent<SaveCarParam>()) save->SetSavedVehiclePose(pose->position, rotation);
  }
}

void SaveItemManager::Register(wr::Engine& app) {
  wr::Engine* engine = &app;
  // A new process: the tutorial's unflushed writes of an earlier one are gone.
  TutorialSave::DiscardBuffer();
  GameEvents& events = GameEvents::Of(*engine);
  // The manager is looked up when the event fires, since it belongs to the play scene and may not
  // exist yet when the hook is added; with none present the request does nothing.
  events.saveRequested.AddUnique(&kInstallKey, [](SavePoint, bool flush) {
    if (SaveItemManager* save = instance.Get()) save->SaveItems(flush);
  });
  // A new run (New game, or Play with nothing saved) runs the tutorial again.
  events.newRunStarted.AddUnique(&kInstallKey, [] { TutorialSave::BeginNewGame(); });
  // Unflushed progress of the wiped run must not come back with a later flush.
  events.runWiping.AddUnique(&kInstallKey, [] { TutorialSave::DiscardBuffer(); });
  engine->Scenes().sceneLoaded.AddUnique(&kInstallKey, [](wr::Scene& scene, wr::LoadSceneMode mode) { Install(scene, mode); });
}

void SaveItemManager::Install(wr::Scene& scene, wr::LoadSceneMode /*mode*/) {
  if (scene.Name() != scenes::kPlay) return;
  wr::Engine& engine = wr::Engine::Current();
  std::vector<SaveItemManager*> existing = engine.FindObjectsOfType<SaveItemManager>(true, &scene);
  // A manager already placed in the scene is preferred to a new one.
  SaveItemManager* save = existing.empty() ? nullptr : existing.front();
  if (!save) save = scene.CreateObject("SaveItemManager")->AddComponent<SaveItemManager>();
  for (Setup* setup : engine.FindObjectsOfType<Setup>(true, &scene))
    if (!setup->saveItemManager) setup->saveItemManager = save;
  std::vector<SpawnItemsManager*> spawners = engine.FindObjectsOfType<SpawnItemsManager>(true, &scene);
  // Just the first spawner found has its items adopted; later calls for that spawner return at
  // once.
  if (!spawners.empty()) save->AdoptSceneItems(*spawners.front());
}

void SaveItemManager::DescribeFields(wr::FieldList<SaveItemManager>& f) {
  f.Add("CarsForSave", &SaveItemManager::CarsForSave);
}

}  // namespace game

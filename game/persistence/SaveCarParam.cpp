/*
 * Keeps a car's removable parts and fuel in the preference store and puts them back. Start
 * registers the car with SaveItemManager and starts GetSaves, which stops the engine, waits for
 * the end of the frame and then either lays out the starter car or restores from the stored keys.
 * SaveItemManager drives the other direction through SaveCarItems and hands over the car pose that
 * SetTransform measures against. Both directions number the parts by their place in savedObjects,
 * so that order must not change between a save and a restore.
 */
#include "game/persistence/SaveCarParam.h"

#include <functional>

#include <glm/gtx/norm.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Prefs.h"
#include "game/core/GameModeManager.h"
#include "game/interaction/InterectableObjects.h"
#include "game/persistence/SaveItemManager.h"
#include "game/persistence/SaveKeys.h"
#include "game/persistence/SaveTexts.h"
#include "game/world/SpawnItemsManager.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {
wr::GameObject* ColliderObject(InterectableObjects& part) {
  wr::MeshCollider* c = part.interactCollider.Get();
  return c ? &c->gameObject() : nullptr;
}
}  // namespace

// Looks the controller up on first use and caches it in car. FixedUpdate reads that handle
// directly, so it stays idle until this has run or the field is filled in.
wr::VehicleController* SaveCarParam::Vehicle() {
  if (!car) car = gameObject().GetComponent<wr::VehicleController>();
  return car.Get();
}

void SaveCarParam::Start() {
  SaveItemManager* save = SaveItemManager::instance.Get();
  // Outside a run (the menu's backdrop, the showrooms) a car is a prop and
  // keeps every part as built.
  if (!save) return;
  save->RegisterCar(this);
  StartRoutine(GetSaves());
}

wr::Routine SaveCarParam::GetSaves() {
  wr::VehicleController* vc = Vehicle();
  if (wr::PoseAnimator* anim = engine.Get()) anim->speed = 0;
  if (vc) {
    // Mounting an engine gives the torque back.
    vc->maxEngineTorque = 0;
    vc->engineRunning = false;
  }
  SpawnItemsManager* spawner = SpawnItemsManager::instance.Get();
  if (spawner) {
    // Every part of every car is also loose loot the road can reuse.
    for (const auto& handle : savedObjects)
      if (InterectableObjects* part = handle.Get())
        if (wr::GameObject* obj = ColliderObject(*part)) spawner->otherItems.emplace_back(obj);
  }
  // Kept as a handle because the manager can be destroyed while the routine is suspended; the raw
  // pointer must not be used after the wait.
  spawner_ = spawner;

  co_await wr::EndOfFrame{};

  wr::PreferenceStore* prefs = Prefs();
  bool saved = prefs && prefs->HasKey(keys::kPlayerPos);
  SpawnItemsManager* s = spawner_.Get();
  // The starter layout is for the car of entry 0 in an unsaved run. Another car without keys goes
  // through GetSaveItems and ends up with its parts off and hidden, unless preserveNewRewardParts
  // spares them.
  if (!saved && s && !s->CarsToSpawn.empty() && s->CarsToSpawn[0].spawnedPrefab.Get() == &gameObject()) {
    SetupFirstModel();
    co_return;
  }
  GetSaveItems();
}

void SaveCarParam::SetupFirstModel() {
  static const wr::Vec3 kOffsets[4] = {
      {-kLayoutDistance, 0, 0}, {kLayoutDistance, 0, 0}, {0, 0, kLayoutDistance}, {0, 0, -kLayoutDistance}};
  // The offset goes with the index, so a missing part leaves its side empty instead of shifting
  // the others. A first part at local (1, 0, 0) moves to (-1, 0, 0).
  for (size_t i = 0; i < savedObjects.size() && i < 4; ++i)
    if (InterectableObjects* part = savedObjects[i].Get())
      if (wr::GameObject* obj = ColliderObject(*part))
        obj->transform().SetLocalPosition(obj->transform().LocalPosition() + kOffsets[i]);
  // A capacity of 40 starts with 22.
  if (wr::VehicleController* vc = Vehicle()) vc->fuelTank = kFirstModelFuelShare * vc->fuelCapacity;
  for (const auto& handle : savedObjects)
    if (InterectableObjects* part = handle.Get()) part->Demontage();
}

// A part with a record is placed by it. One without a record was missing, hidden or out of range
// at the last save, or the car was never saved, so it is taken off and hidden.
void SaveCarParam::GetSaveItems() {
  wr::PreferenceStore* prefs = Prefs();
  if (!prefs) return;
  for (size_t k = 0; k < savedObjects.size(); ++k) {
    InterectableObjects* part = savedObjects[k].Get();
    if (!part) continue;
    std::string key = keys::CarPartKey(CarNameInPrefs, k);
    if (prefs->HasKey(key)) {
      wr::Vec3 position, euler;
      if (savetext::ConvertStringToVector(prefs->GetString(key), position, euler)) {
        SetTransform(part, position, euler);
      } else {
        wr::Log::Warning("Car save: malformed part record " + key + "; the part is hidden.");
        part->gameObject().SetActive(false);
      }
      if (part->dragObj) StartRoutine(OffOnMGO(part));
    } else if (!preserveNewRewardParts || part->modifacation) {
      // Reached for modifacation parts even when preserveNewRewardParts is set; the flag spares
      // just the other parts.
      part->Demontage();
      if (wr::GameObject* obj = ColliderObject(*part)) obj->SetActive(false);
    }
  }
  preserveNewRewardParts = false;
  if (wr::VehicleController* vc = Vehicle()) vc->fuelTank = prefs->GetFloat(keys::CarFuelKey(CarNameInPrefs), 0.0f);
}

bool SaveCarParam::SetTransform(InterectableObjects* part, const wr::Vec3& position, const wr::Vec3& euler) {
  if (!part) return false;
  wr::GameObject* obj = ColliderObject(*part);
  if (!obj) return false;
  wr::Vec3 mountedAt = obj->transform().Position();
  if (hasSavedVehiclePose) {
    // The car may still be settling from where it was created; measure the
    // part against where it would be with the car at its saved pose.
    wr::Vec3 local = transform().InverseTransformPoint(mountedAt);
    // The scale goes back in because the local point has it divided out. Example without rotation:
    // the car is at height 1.0 and was saved at 0.6, and a part sits 0.5 above its origin. The
    // part is now at 1.5 but is measured from 1.1, so a record at 1.1 leaves it mounted; measured
    // from 1.5 it would be 0.4 off and taken down.
    wr::Mat4 saved = wr::TRS(savedVehiclePosition, savedVehicleRotation, transform().LossyScale());
    mountedAt = wr::Vec3(saved * wr::Vec4(local, 1));
  }
  // Distance alone decides: a part that differs just in rotation stays mounted, and so does one at
  // exactly the tolerance.
  if (glm::length(mountedAt - position) <= kMountedTolerance) return false;
  part->Demontage();
  obj->transform().SetPosition(position);
  obj->transform().SetEulerAngles(euler);
  return true;
}

void SaveCarParam::SaveCarItems(bool flush) {
  wr::PreferenceStore* prefs = Prefs();
  SaveItemManager* save = SaveItemManager::instance.Get();
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::GameObject* player = modes ? modes->player.Get() : nullptr;
  SpawnItemsManager* spawner = SpawnItemsManager::instance.Get();
  if (!prefs || !save || !player || !spawner) return;
  wr::Vec3 p = player->transform().Position();
  float radius2 = spawner->radius * spawner->radius;
  for (size_t k = 0; k < savedObjects.size(); ++k) {
    std::string key = keys::CarPartKey(CarNameInPrefs, k);
    InterectableObjects* part = savedObjects[k].Get();
    wr::GameObject* obj = part ? ColliderObject(*part) : nullptr;
    // A part that fails this test loses its key, which the next restore reads as taken off and
    // hidden. With a radius of 50 the limit is 2500, and a part exactly 50 away fails.
    if (obj && obj->ActiveSelf() && glm::length2(obj->transform().Position() - p) < radius2)
      prefs->SetString(key, savetext::TransformItemToString(*obj));
    else if (prefs->HasKey(key))
      prefs->DeleteKey(key);
  }
  if (wr::VehicleController* vc = Vehicle()) prefs->SetFloat(keys::CarFuelKey(CarNameInPrefs), vc->fuelTank);
  if (flush && !prefs->Flush()) wr::Log::Warning("Car save: the store could not be flushed.");
}

void SaveCarParam::SetSavedVehiclePose(const wr::Vec3& position, const wr::Quat& rotation) {
  savedVehiclePosition = position;
  savedVehicleRotation = rotation;
  hasSavedVehiclePose = true;
}

// Takes a handle because the part can be destroyed during the wait, and looks it up again
// afterwards.
wr::Routine SaveCarParam::OffOnMGO(wr::Handle<InterectableObjects> part) {
  co_await wr::WaitSeconds{1.0f};
  InterectableObjects* p = part.Get();
  wr::Component* drag = p ? p->dragObj.Get() : nullptr;
  if (!drag) co_return;
  // Off and on again: the mounting point sees the panel enter its volume
  // anew, so a panel lying in its place is mounted the ordinary way.
  wr::Handle<wr::GameObject> obj(&drag->gameObject());
  obj->SetActive(false);
  co_await wr::WaitSeconds{0.1f};
  if (wr::GameObject* o = obj.Get()) o->SetActive(true);
}

void SaveCarParam::FixedUpdate() {
  wr::VehicleController* vc = car.Get();
  wr::PoseAnimator* anim = engine.Get();
  if (!vc || !anim) return;
  // At 3000 rpm the animation runs at speed 2, at 750 rpm at 0.5.
  if (vc->engineRunning) anim->speed = vc->engineRpm / kEngineAnimRpm;
  else if (anim->speed != 0) anim->speed = 0;
}

// An inactive child is skipped with everything below it. The resulting order fixes the key
// indices, so running this again after parts were added or reordered makes older records point at
// other parts.
void SaveCarParam::GetItems() {
  savedObjects.clear();
  // Depth-first in child order: the order a hierarchy view lists them.
  std::function<void(wr::GameObject&)> visit = [&](wr::GameObject& o) {
    if (auto* io = o.GetComponent<InterectableObjects>()) savedObjects.emplace_back(io);
    for (const auto& child : o.Children())
      if (child->ActiveSelf()) visit(*child);
  };
  visit(gameObject());
  CarNameInPrefs = gameObject().Name();
}

void SaveCarParam::DescribeFields(wr::FieldList<SaveCarParam>& f) {
  using T = SaveCarParam;
  f.Add("CarNameInPrefs", &T::CarNameInPrefs)
      .Add("savedObjects", &T::savedObjects)
      .Add("engine", &T::engine)
      .Add("car", &T::car)
      .Add("hasSavedVehiclePose", &T::hasSavedVehiclePose)
      .Add("preserveNewRewardParts", &T::preserveNewRewardParts)
      .Add("savedVehiclePosition", &T::savedVehiclePosition)
      .Add("savedVehicleRotation", &T::savedVehicleRotation);
}

}  // namespace game

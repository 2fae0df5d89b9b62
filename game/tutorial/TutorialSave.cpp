/*
 * Keeps tutorial progress in a write buffer in front of the preference store. Changes collect as
 * pending values or deleted keys, and reads consult those two before the store, so callers see
 * their own changes at once. The store itself is changed only by Flush, while DiscardBuffer drops
 * what has not been flushed. A key is never in both collections, because setting and deleting each
 * remove it from the other.
 */
#include "game/tutorial/TutorialSave.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "game/persistence/SaveKeys.h"

namespace game {

namespace k = keys::tutorial;

// Both buffers and the store use this full prefixed key; callers pass the bare name.
std::string TutorialSave::Key(std::string_view name) {
  std::string key(keys::kTutorialPrefix);
  key += name;
  return key;
}

wr::PreferenceStore* TutorialSave::Store() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<wr::PreferenceStore>() : nullptr;
}

// Lookup order is pending, deleted, store. A pending value of another type gives the fallback
// without conversion, and a deleted key does so even while the store still holds the old value.
int TutorialSave::GetInt(std::string_view name, int fallback) {
  std::string key = Key(name);
  if (auto it = pending_.find(key); it != pending_.end()) {
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
  }
  if (deleted_.count(key)) return fallback;
  wr::PreferenceStore* store = Store();
  return store ? store->GetInt(key, fallback) : fallback;
}

void TutorialSave::SetInt(std::string_view name, int value) { Set(name, value); }

void TutorialSave::Set(std::string_view name, Value value) {
  std::string key = Key(name);
  deleted_.erase(key);
  pending_[key] = std::move(value);
}

void TutorialSave::Delete(std::string_view name) {
  std::string key = Key(name);
  pending_.erase(key);
  deleted_.insert(std::move(key));
}

// An absent version reads as 0, and a record with any version other than the current one counts as
// no record.
bool TutorialSave::HasRecord() { return GetInt(k::kVersion, 0) == Version; }
bool TutorialSave::IsComplete() { return GetInt(k::kComplete, 0) == 1; }

void TutorialSave::RemoveLegacyDirtData() {
  // The count must be read before it is deleted below, as it tells how many indexed keys exist: a
  // count of 3 removes indices 0 to 2.
  int rust = GetInt(k::kRustCount, 0);
  for (int i = 0; i < rust; ++i) Delete(k::Indexed(k::kRustPrefix, i));
  for (std::string_view name : {k::kRustCount, k::kStepBrushPickup, k::kStepBrushUse, k::kBrushPicked, k::kBrushUsed})
    Delete(name);
}

// Clears every step, part, wheel, door and supply entry, then writes the version and an unfinished
// state, so HasRecord is true and IsComplete false. It all stays buffered until Flush.
void TutorialSave::BeginNewGame() {
  RemoveLegacyDirtData();
  for (std::string_view id : k::kStepIds) Delete(k::Step(id));
  Delete(k::kStepCarDoor);
  for (int i = 0; i < k::kPartCount; ++i) {
    Delete(k::Indexed(k::kPickedPrefix, i));
    Delete(k::Indexed(k::kInstalledPrefix, i));
  }
  for (int i = 0; i < k::kWheelCount; ++i) Delete(k::Indexed(k::kWheelSlotPrefix, i));
  // The list below holds views into these strings, so they need names that live through the loop.
  const std::string door0 = k::Indexed(k::kDoorPrefix, 0);
  const std::string door1 = k::Indexed(k::kDoorPrefix, 1);
  for (std::string_view name :
       {k::kWaterPicked, k::kEnginePicked, k::kFuelPicked, k::kRefueled, k::kEngineInstalled, k::kWaterConsumed,
        k::kWaterTransform, k::kFuelTransform, k::kFuelVolume, std::string_view(door0), std::string_view(door1),
        k::kCarDoorLeft, k::kCarDoorRight})
    Delete(name);
  SetInt(k::kVersion, Version);
  SetInt(k::kComplete, 0);
}

// Marks the tutorial finished without touching individual steps, so Done may still be false for
// them.
void TutorialSave::CompleteLegacySave() {
  SetInt(k::kVersion, Version);
  SetInt(k::kComplete, 1);
}

bool TutorialSave::Done(std::string_view stepId) { return GetInt(k::Step(stepId), 0) == 1; }
void TutorialSave::SetDone(std::string_view stepId) { SetInt(k::Step(stepId), 1); }
void TutorialSave::Finish() { SetInt(k::kComplete, 1); }
bool TutorialSave::Flag(std::string_view name) { return GetInt(name, 0) == 1; }

void TutorialSave::SetBool(std::string_view name, bool value) {
  int wanted = value ? 1 : 0;
  // The fallback -1 matches neither 0 nor 1, so an absent key is written even when the value is
  // false. An equal value is not buffered again.
  if (GetInt(name, -1) != wanted) SetInt(name, wanted);
}

bool TutorialSave::Has(std::string_view name) {
  std::string key = Key(name);
  if (pending_.count(key)) return true;
  if (deleted_.count(key)) return false;
  wr::PreferenceStore* store = Store();
  return store && store->HasKey(key);
}

float TutorialSave::Float(std::string_view name, float fallback) {
  std::string key = Key(name);
  if (auto it = pending_.find(key); it != pending_.end()) {
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
  }
  if (deleted_.count(key)) return fallback;
  wr::PreferenceStore* store = Store();
  return store ? store->GetFloat(key, fallback) : fallback;
}

void TutorialSave::SetFloat(std::string_view name, float value) { Set(name, value); }

std::string TutorialSave::String(std::string_view name, std::string_view fallback) {
  std::string key = Key(name);
  if (auto it = pending_.find(key); it != pending_.end()) {
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
  }
  if (deleted_.count(key)) return std::string(fallback);
  wr::PreferenceStore* store = Store();
  return store ? store->GetString(key, std::string(fallback)) : std::string(fallback);
}

void TutorialSave::SetString(std::string_view name, std::string_view value) { Set(name, std::string(value)); }

bool TutorialSave::Flush() {
  wr::PreferenceStore* store = Store();
  // Without a store the buffers are kept, so a later call can still write them.
  if (!store) {
    wr::Log::Warning("Tutorial save: no preference store; progress stays buffered.");
    return false;
  }
  // Deletions and writes can run in either order since no key is in both.
  for (const std::string& key : deleted_) store->DeleteKey(key);
  for (const auto& [key, value] : pending_) {
    if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
    else store->SetString(key, std::get<std::string>(value));
  }
  deleted_.clear();
  pending_.clear();
  if (!store->Flush()) {
    wr::Log::Warning("Tutorial save: the store could not be flushed.");
    return false;
  }
  return true;
}

// Later reads see the store's last written values again.
void TutorialSave::DiscardBuffer() {
  pending_.clear();
  deleted_.clear();
}

}  // namespace game

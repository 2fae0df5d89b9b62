/*
 * Fills the road around the player with pooled items, loose parts and cars, and hands out reward
 * items. Init builds the pools, settles the starter car, then either spawns it or has the world
 * save restored, and starts the first scan. After that Tick measures the player's travel: each
 * long enough move starts a findObjects routine that fills unused groups and car points, and a
 * longer one sends far items back to their pools. An inactive object counts as free, and one with
 * a parent as mounted or carried. The used flags stop a place from being rolled twice until the
 * world wrap clears them.
 */
#include "game/world/SpawnItemsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Prefs.h"
#include "game/core/EatItem.h"
#include "game/achievements/AchievementSystem.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/FuelTankItem.h"
#include "game/persistence/SaveItemManager.h"
#include "game/world/SpawnItemPoint.h"
#include "game/world/WorldLoot.h"
#include "packages/vehicle/VehicleController.h"

namespace game {
namespace {

constexpr const char* kCarFolder = "Cars/";
constexpr float kFootScanStep = 20;   // metres moved on foot between scans
constexpr float kCarScanStep = 50;    // metres moved in a car between scans
constexpr float kSweepStep = 300;     // metres moved between far-item sweeps
constexpr float kSweepRadius = 250;   // pooled items farther than this go back to the pool
constexpr float kCarKeepDistance = 700;  // a live car this near stays where it is
// A scan waits for the next frame after every eighth group, which spreads the cost of activating
// items.
constexpr int kGroupsPerFrame = 8;


// The chances are relative weights, not percentages, so each roll is scaled by this sum.
int ChanceSum(const std::vector<SpawnItemsPrefab>& entries) {
  int s = 0;
  for (const SpawnItemsPrefab& e : entries) s += e.chanse;
  return s;
}

wr::GameObject* LoadCarTemplate(const std::string& name) {
  if (name.empty()) return nullptr;
  return wr::Engine::Current().GetResources().LoadTemplate(kCarFolder + name);
}

wr::GameObject* MakeCar(wr::GameObject* tmpl, const std::string& name, const wr::Vec3& pos, const wr::Quat& rot) {
  wr::GameObject* car = wr::Engine::Current().Instantiate(tmpl, pos, rot);
  if (car) car->SetName(name);
  return car;
}

// A fuel can found on the road is never full or empty: half to full, one decimal.
void FillFoundCan(wr::GameObject* item) {
  FuelTankItem* can = item->GetComponent<FuelTankItem>();
  if (!can) return;
  float v = SpawnItemsManager::Rng().Range(0.5f * can->maxVolume, can->maxVolume);
  // Multiplying by ten, rounding and dividing keeps one decimal: 13.27 becomes 132.7, then 133,
  // then 13.3.
  can->SetCurrentVolume(std::nearbyint(v * 10.0f) / 10.0f);  // ties to even, as the save writes it
}

float Distance(const wr::GameObject* obj, const wr::Vec3& p) { return glm::length(obj->transform().Position() - p); }

wr::Vec3 Flat(wr::Vec3 v) {
  v.y = 0;
  float len = glm::length(v);
  // A vector pointing straight up or down has no horizontal part; returning zero avoids dividing
  // by nearly zero and lets the caller choose a fallback.
  return len < 0.00001f ? wr::Vec3(0) : v / len;
}

}  // namespace

wr::Random& SpawnItemsManager::Rng() { return wr::Engine::Current().Rng(); }

void SpawnItemsManager::Awake() {
  instance = Self<SpawnItemsManager>();
  // The world wrap moves the road around the player: the spawner moves its
  // items with it and refills the groups around the new place.
  wr::Handle<SpawnItemsManager> self = Self<SpawnItemsManager>();
  // The manager's address is the key by which OnDestroy removes this entry. The callback goes
  // through a handle, so a call after the manager is gone does nothing.
  GameEvents::Get().worldShifted.AddUnique(this, [self](float distance, bool movesCars) {
    if (SpawnItemsManager* m = self.Get()) m->OnWorldShifted(distance, movesCars);
  });
}

void SpawnItemsManager::Start() { SpawnManagerStart(); }

void SpawnItemsManager::OnDestroy() {
  if (GameEvents* hub = GameEvents::Find()) hub->worldShifted.RemoveByKey(this);
  // Cleared only while it still points here, so that a manager which has taken over the slot keeps
  // it.
  if (instance.Get() == this) instance = {};
}

void SpawnItemsManager::SpawnManagerStart() { Init(); }

void SpawnItemsManager::Init() {
  // With an empty item list the flag stays false, so a later call can still build the pools. Once
  // set, a repeated call only reaches the scan start at the end.
  if (!initialized && !itemToSpawn.empty()) {
    initialized = true;
    wr::Engine& engine = wr::Engine::Current();
    for (SpawnItemsPrefab& entry : itemToSpawn) {
      wr::GameObject* tmpl = entry.prefab.Get();
      if (!tmpl) continue;
      for (int i = 0; i < entry.pool; ++i) {
        // Pooled items stand free in the scene, not under the manager: the
        // wrap and the item rules treat an item with a parent as mounted or
        // carried.
        wr::GameObject* obj = engine.Instantiate(tmpl, wr::Vec3(0), wr::Quat(1, 0, 0, 0));
        if (!obj) continue;
        obj->SetName(tmpl->Name());
        // Inactive is what marks a pooled object as free to PickPooled and the reward methods.
        obj->SetActive(false);
        entry.poolPrefabs.push_back(obj);
        allPrefabs.push_back(obj);
      }
    }
    // Car templates are built on first load; building them now keeps that
    // work out of the frames in which a roadside car first appears.
    for (const SpawnCarPrefab& e : CarsToSpawn) LoadCarTemplate(e.prefabNameResources);
    // Extra pool objects that earlier runs' rewards created join before any
    // saved item is restored, so saved pool indices stay valid.
    GameEvents::Get().poolsBuilt.Invoke(*this);
    wr::PreferenceStore* prefs = Prefs();
    // A stored player position is what tells a continued run from a new one. The flag later also
    // decides whether the first scan fills the groups or only marks them as used.
    save = prefs && prefs->HasKey("PlayerPos");
    if (!CarsToSpawn.empty()) {
      std::string name = firstNameCar;
      // A continued run keeps the car it started with; a new run takes the
      // starter car chosen in the vehicle catalogue.
      if (save && prefs) name = prefs->GetString("CurrentStarterCar", firstNameCar);
      else if (AchievementSystem::instance) name = AchievementSystem::GetSelectedStarterCarId();
      // The name is taken over only if its template loads; otherwise entry 0, which is the starter
      // car's slot, keeps the name it had.
      if (LoadCarTemplate(name)) {
        CarsToSpawn[0].prefabNameResources = name;
      } else {
        wr::Log::Warning("Spawn manager: starter car template not found, keeping " + CarsToSpawn[0].prefabNameResources +
                         ": " + name);
      }
    }
    if (!save) {
      FirstCarSpawn();
    } else if (SaveItemManager* saves = SaveItemManager::instance.Get()) {
      // A continued run: the world save puts back the player, the items
      // (into these pools) and the cars.
      saves->GetSaveItems();
    }
  }
  StartInitialScan();
}

// Places the car of entry 0 at the spawnFirst marker, with the marker's rotation. Without a marker
// or a car list it does nothing.
void SpawnItemsManager::FirstCarSpawn() {
  wr::GameObject* at = spawnFirst.Get();
  if (!at || CarsToSpawn.empty()) return;
  SpawnCarPrefab& entry = CarsToSpawn[0];
  wr::GameObject* tmpl = LoadCarTemplate(entry.prefabNameResources);
  if (!tmpl) {
    wr::Log::Warning("Spawn manager: starter car template missing: " + entry.prefabNameResources);
    return;
  }
  wr::GameObject* car = MakeCar(tmpl, entry.prefabNameResources, at->transform().Position(), at->transform().Rotation());
  // Remembering the live car lets SpawnCar move this one later instead of building a second for
  // the same entry.
  entry.spawnedPrefab = car;
  if (wr::PreferenceStore* prefs = Prefs()) {
    // Stores the name really used, which may differ from the one asked for, so that a continued
    // run reads back the same car.
    prefs->SetString("CurrentStarterCar", entry.prefabNameResources);
    prefs->Flush();
  }
}

wr::GameObject* SpawnItemsManager::PlayerObject() const {
  GameModeManager* modes = GameModeManager::instance.Get();
  return modes ? modes->player.Get() : nullptr;
}

wr::Vec3 SpawnItemsManager::PlayerPosition() const {
  wr::GameObject* p = PlayerObject();
  // The origin stands in for a missing player, so callers that need a real position check
  // PlayerObject first.
  return p ? p->transform().Position() : wr::Vec3(0);
}

void SpawnItemsManager::StartInitialScan() {
  // Without a player the flag stays unset, and a later Init can try again. Until it is set, Tick
  // neither sweeps nor scans.
  if (initialScanStarted || !PlayerObject()) return;
  initialScanStarted = true;
  // Both anchors start at the player, so the first sweep and the next scan are measured from here.
  lastPosPlayer = lastPosFind = PlayerPosition();
  StartRoutine(findObjects(save));
}

// Runs as a routine over several frames. With startSpawnSaved it marks the groups in range as used
// without filling them; otherwise it fills them. Roadside cars follow at the end in both cases.
wr::Routine SpawnItemsManager::findObjects(bool startSpawnSaved) {
  if (scanInProgress) co_return;
  // Keeps a second scan from clearing the shared colliders list while this one is waiting between
  // frames. Every exit after this point must reset it, or no further scan could start.
  scanInProgress = true;
  if (!PlayerObject()) {
    scanInProgress = false;
    co_return;
  }
  // The position is taken once, so the whole scan refers to the place where it began even if the
  // player moves on between frames.
  const wr::Vec3 q = PlayerPosition();
  colliders.clear();
  for (wr::Collider* c : wr::Physics::OverlapSphere(q, radius, findItemLayer)) colliders.push_back(c);
  int groups = 0;
  for (size_t i = 0; i < colliders.size(); ++i) {
    wr::Collider* c = colliders[i].Get();
    // The list outlives several frames, so a collider may have been destroyed since the query.
    if (!c || !c->Owner()) continue;
    SpawnItemPoint* group = c->Owner()->GetComponent<SpawnItemPoint>();
    if (!group) continue;
    if (startSpawnSaved) {
      group->usedSpawn = true;  // the restored items already stand there
    } else {
      group->SpawnItems();
    }
    if (++groups % kGroupsPerFrame == 0) co_await wr::NextFrame{};
  }
  if (startSpawnSaved) {
    // Car points near a restored player are closed before SpawnCar runs below, since it would
    // otherwise roll new cars beside the restored ones. The range is the same 2 * radius that
    // SpawnCar uses.
    for (SpawnPoint& sp : spawnPoints) {
      wr::GameObject* at = sp.position.Get();
      if (at && !sp.used && Distance(at, q) < 2 * radius) sp.used = true;
    }
  }
  co_await wr::EndOfFrame{};
  SpawnCar();
  scanInProgress = false;
}

// Looks first for a free object, then for one farther than radius from the player. Null means that
// all the entry's objects are near, mounted, carried or gone.
wr::GameObject* SpawnItemsManager::PickPooled(SpawnItemsPrefab& entry) const {
  for (auto& h : entry.poolPrefabs)
    if (wr::GameObject* o = h.Get(); o && !o->ActiveSelf() && !o->Parent()) return o;
  // Failing a free one, a far one is taken back; never one mounted on a car
  // or carried, wherever that is.
  const wr::Vec3 p = PlayerPosition();
  for (auto& h : entry.poolPrefabs)
    if (wr::GameObject* o = h.Get(); o && !o->Parent() && Distance(o, p) > radius) return o;
  return nullptr;
}

// Rolls once for each position. With a chance sum of 100, r runs from 0 to 139: 0 to 99 picks a
// pooled item, 100 nothing, 101 to 115 a loose part, and 116 to 139 nothing.
void SpawnItemsManager::SpawnItems(const std::vector<wr::Handle<wr::GameObject>>& positions) {
  for (const auto& h : positions) {
    wr::GameObject* at = h.Get();
    if (!at) continue;
    const int s = ChanceSum(itemToSpawn);
    if (s <= 0) continue;
    // Integer arithmetic for the bounds: 1.4 and 1.15 have no exact binary
    // form, and 1.15 * 100 in floating point falls just short of 115.
    int r = Rng().Range(0, 14 * s / 10);
    const wr::Vec3 dropPos = at->transform().Position();
    if (r <= s) {
      // r == s walks past every entry: the position stays empty.
      SpawnItemsPrefab* chosen = nullptr;
      // Takes each chance off r until it drops below zero. With chances 60 and 40, r = 59 ends at
      // the first entry and r = 60 at the second; an entry with chance 0 cannot be picked.
      for (SpawnItemsPrefab& e : itemToSpawn) {
        r -= e.chanse;
        if (r < 0) {
          chosen = &e;
          break;
        }
      }
      if (!chosen) continue;
      wr::GameObject* obj = PickPooled(*chosen);
      // An exhausted pool leaves the position empty; no other entry is tried in its place.
      if (!obj) continue;
      obj->transform().SetPosition(dropPos);
      // The object may have been taken back while moving, so its old speed is cleared before it
      // appears.
      if (auto* body = obj->GetComponent<wr::Rigidbody>()) {
        body->SetVelocity(wr::Vec3(0));
        body->SetAngularVelocity(wr::Vec3(0));
      }
      SetWorldLoot(obj, true);
      obj->SetActive(true);
      // The name, copied from the template, is a quick filter; FillFoundCan still checks for the
      // component itself.
      if (!obj->Name().empty() && obj->Name()[0] == 'f') FillFoundCan(obj);
    } else if (100 * r <= 115 * s) {
      TrySpawnOtherAt(dropPos);
    }
  }
}

wr::GameObject* SpawnItemsManager::PickOther(const wr::Vec3& origin) const {
  const int n = static_cast<int>(otherItems.size());
  if (n == 0) return nullptr;
  // Starts at a random index and goes round once, so each part is tested one time. With five parts
  // and a start of 3 the order is 3, 4, 0, 1, 2.
  const int start = Rng().Range(0, n);
  for (int k = 0; k < n; ++k) {
    wr::GameObject* o = otherItems[(start + k) % n].Get();
    if (!o) continue;
    // A part in use may be taken only if it stands free and lies beyond radius from the origin. An
    // inactive one without a parent may be taken at any distance.
    if (o->ActiveInHierarchy() && (o->Parent() || Distance(o, origin) <= radius)) continue;
    // An inactive part still mounted on a car stays with it.
    if (o->Parent()) continue;
    return o;
  }
  return nullptr;
}

bool SpawnItemsManager::TrySpawnOtherAt(const wr::Vec3& position) {
  // Distance is measured from the player, not from the drop position, so a loose part near the
  // player is not pulled away.
  wr::GameObject* o = PickOther(PlayerPosition());
  if (!o) return false;
  o->transform().SetPosition(position);
  o->SetActive(true);
  return true;
}

// Gives each unused car point within 2 * radius of the player one roll. Each entry of CarsToSpawn
// has at most one car that this method tracks, which is built on first need and moved afterwards.
void SpawnItemsManager::SpawnCar() {
  if (!PlayerObject() || spawnPoints.empty() || CarsToSpawn.empty()) return;
  const wr::Vec3 p = PlayerPosition();
  for (SpawnPoint& sp : spawnPoints) {
    wr::GameObject* at = sp.position.Get();
    if (!at || sp.used || Distance(at, p) >= 2 * radius) continue;
    int c = 0;
    for (const SpawnCarPrefab& e : CarsToSpawn) c += e.chanse;
    if (c >= 1) {
      // About half the rolls bring a car. With a sum of 100, d runs from 0 to 199: 0 to 99 picks
      // an entry, 100 passes every entry, and larger values skip the loop.
      int d = Rng().Range(0, 2 * c);
      if (d <= c) {
        for (SpawnCarPrefab& e : CarsToSpawn) {
          d -= e.chanse;
          if (d >= 0) continue;
          const wr::Vec3 pos = at->transform().Position();
          wr::GameObject* live = e.spawnedPrefab.Get();
          if (!live) {
            if (wr::GameObject* tmpl = LoadCarTemplate(e.prefabNameResources))
              e.spawnedPrefab = MakeCar(tmpl, e.prefabNameResources, pos, wr::Quat(1, 0, 0, 0));
          } else if (live->ActiveInHierarchy() && Distance(live, p) <= kCarKeepDistance) {
            // Still in reach of the player: it stays where they may have left it.
          } else {
            // The car is inactive or too far away to matter, so it is moved here rather than
            // duplicated, and its speed is cleared.
            live->transform().SetPosition(pos);
            if (auto* body = live->GetComponent<wr::Rigidbody>()) {
              body->SetVelocity(wr::Vec3(0));
              body->SetAngularVelocity(wr::Vec3(0));
            }
            live->SetActive(true);
          }
          break;
        }
      }
    }
    // Set whatever the roll gave, so coming back to an empty point does not roll again before the
    // next wrap.
    sp.used = true;
  }
}

void SpawnItemsManager::FixedUpdate() { Tick(); }

void SpawnItemsManager::Tick() {
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::GameObject* player = PlayerObject();
  if (!player) return;
  const wr::Vec3 p = player->transform().Position();
  // The sweep has its own anchor, apart from the scan's, because it needs a longer move and must
  // not be reset by each scan.
  if (initialScanStarted && glm::length(p - lastPosFind) > kSweepStep) {
    for (auto& h : allPrefabs) {
      // Only switched off, not destroyed: that alone makes the object free for PickPooled again.
      wr::GameObject* o = h.Get();
      // Mounted and carried items travel with their car or the player.
      if (o && o->ActiveSelf() && !o->Parent() && Distance(o, p) > kSweepRadius) o->SetActive(false);
    }
    lastPosFind = p;
  }
  if (!scanInProgress && initialScanStarted) {
    // modes cannot be null here, since PlayerObject finds the player through it.
    const float step = modes->myCar ? kCarScanStep : kFootScanStep;
    // The anchor moves only when a scan starts. Distance covered during a running scan therefore
    // still counts, and the next scan can follow as soon as that one ends.
    if (glm::length(p - lastPosPlayer) > step) {
      lastPosPlayer = p;
      StartRoutine(findObjects(false));
    }
  }
}

void SpawnItemsManager::FieldsRead() {
  // Without a player the counters keep their last values.
  if (wr::GameObject* player = PlayerObject()) RefreshStats(player->transform().Position());
}

void SpawnItemsManager::RefreshStats(const wr::Vec3& p) {
  // Counted afresh on each call. An active item beyond the sweep radius is normal between sweeps,
  // since the player must first move 300 m.
  statPooled = statPooledActive = statActiveBeyondSweep = statLiveCars = 0;
  for (auto& h : allPrefabs) {
    wr::GameObject* o = h.Get();
    if (!o) continue;
    ++statPooled;
    if (!o->ActiveSelf()) continue;
    ++statPooledActive;
    if (!o->Parent() && Distance(o, p) > kSweepRadius) ++statActiveBeyondSweep;
  }
  for (const SpawnCarPrefab& e : CarsToSpawn)
    if (e.spawnedPrefab) ++statLiveCars;
  // Counts list slots, including those whose object is gone.
  statLooseParts = static_cast<int>(otherItems.size());
}

// Moves pooled items, loose parts and, if asked, the cars through ShiftNearbyItem, then reopens
// every car point and listed group so that later scans fill them again.
void SpawnItemsManager::OnWorldShifted(float distance, bool movesCars) {
  GameModeManager* modes = GameModeManager::instance.Get();
  if (!modes) return;
  for (SpawnItemsPrefab& e : itemToSpawn)
    for (auto& h : e.poolPrefabs) modes->ShiftNearbyItem(h.Get(), distance, radius);
  for (auto& h : otherItems) modes->ShiftNearbyItem(h.Get(), distance, radius);
  if (movesCars)
    for (SpawnCarPrefab& e : CarsToSpawn) modes->ShiftNearbyItem(e.spawnedPrefab.Get(), distance, radius);
  for (SpawnPoint& sp : spawnPoints) sp.used = false;
  for (auto& h : spawnItemsPoint)
    if (SpawnItemPoint* g = h.Get()) g->usedSpawn = false;
  // The scan and sweep anchors move with the world, so that the wrap itself
  // counts as no distance travelled.
  lastPosPlayer.x += distance;
  lastPosFind.x += distance;
}

// ---- rewards ---------------------------------------------------------------

wr::Vec3 SpawnItemsManager::RewardDropPosition(int rewardIndex, int rewardCount) {
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::GameObject* player = PlayerObject();
  if (!player) return wr::Vec3(0);
  // Spreads several rewards in a row centred on zero, 0.85 m apart: three give -0.85, 0 and 0.85,
  // two give -0.425 and 0.425.
  const float a = (static_cast<float>(rewardIndex) - (static_cast<float>(rewardCount) - 1) / 2.0f) * 0.85f;
  wr::VehicleController* car = modes ? modes->myCar.Get() : nullptr;
  const wr::Transform& pt = player->transform();
  // The car branch needs both a current car and an inactive player object. In any other case the
  // reward appears 2 m in front of the player, shifted sideways by a.
  if (!car || player->ActiveInHierarchy()) return pt.Position() + 2.0f * pt.Forward() + a * pt.Right() + wr::Vec3(0, 1.4f, 0);

  wr::GameObject& carObj = car->gameObject();
  wr::Vec3 r = Flat(carObj.transform().Right());
  wr::Vec3 f = Flat(carObj.transform().Forward());
  // A car lying on its side can have a right axis that is vertical, which Flat turns into zero.
  // The world X axis then serves, and a missing forward axis is derived from r: (1, 0, 0) gives
  // (0, 0, 1).
  if (glm::length(r) < 0.1f) r = wr::Vec3(1, 0, 0);
  if (glm::length(f) < 0.1f) f = glm::cross(r, wr::Vec3(0, 1, 0));

  // Joins the boxes of the car's solid colliders. The first box replaces b instead of being merged
  // with its initial value, which is not part of the car.
  bool any = false;
  wr::Bounds b;
  for (wr::Collider* c : carObj.GetComponentsInChildren<wr::Collider>(false)) {
    if (!c->Enabled() || c->IsTrigger() || !c->Owner()->ActiveInHierarchy()) continue;
    wr::Bounds cb = c->WorldBounds();
    if (!any) {
      b = cb;
      any = true;
    } else {
      b.Encapsulate(cb);
    }
  }
  const wr::Vec3 carPos = carObj.transform().Position();
  const wr::Vec3 centre = any ? b.Center() : carPos;
  const wr::Vec3 half = any ? b.Size() * 0.5f : wr::Vec3(0);
  // Half the box's width along r, at least 1 m, plus 1.5 m of clearance. With r along X and half.x
  // = 1.2 the point lies 2.7 m from the centre; with 0.9 it lies 2.5 m away.
  const float w = std::max(std::abs(r.x) * half.x + std::abs(r.z) * half.z, 1.0f) + 1.5f;
  // Follows the player's place along the car, limited to 2 m either way, so the reward lands
  // beside them even on a long vehicle.
  const float e = a + std::clamp(glm::dot(f, pt.Position() - centre), -2.0f, 2.0f);
  const wr::Vec3 point = centre + w * r + e * f;

  // Starts 10 m above the point and reaches 20 m below it, which covers sloping ground beside the
  // car.
  const wr::Ray down{point + wr::Vec3(0, 10, 0), wr::Vec3(0, -1, 0)};
  for (const wr::RaycastHit& hit : wr::Physics::RaycastAll(down, 30, ~0u, wr::QueryTriggers::Ignore)) {
    wr::GameObject* owner = hit.collider ? hit.collider->Owner() : nullptr;
    // The car and the player are no ground, though the ray may cross them.
    if (!owner || owner->IsChildOf(&carObj) || owner->IsChildOf(player)) continue;
    if (hit.normal.y < 0.3f) continue;  // a wall or a steep bank is no place to put things
    return wr::Vec3(point.x, hit.point.y + 1.4f, point.z);
  }
  // With no ground found, the height comes from the lowest point of the car's box, or from its
  // origin if it has no solid collider.
  const float lowest = any ? b.min.y : carPos.y;
  return wr::Vec3(point.x, lowest + 1.4f, point.z);
}

// Readies any object, pooled, loose or new, to lie free in the world at the given position. A null
// item is ignored, so callers may pass on a failed instantiation.
void SpawnItemsManager::PlaceRewardItem(wr::GameObject* item, const wr::Vec3& position, wr::GameObject* source) {
  if (!item) return;
  // Clears the mark that SpawnItems may have set when the same pooled object last served as
  // roadside loot.
  SetWorldLoot(item, false);
  if (item->Parent()) item->SetParent(nullptr, true);
  // Undoes a scale the item may have taken on from an earlier parent. Without a source the present
  // scale stays.
  if (source) item->transform().SetLocalScale(source->transform().LossyScale());
  item->transform().SetPosition(position);
  wr::Rigidbody* body = item->GetComponent<wr::Rigidbody>();
  if (body) {
    // An item that was mounted or carried may have had its physics switched off, so body and
    // collider are restored before it is activated.
    body->SetKinematic(false);
    body->SetUseGravity(true);
    body->SetVelocity(wr::Vec3(0));
    body->SetAngularVelocity(wr::Vec3(0));
  }
  if (auto* c = item->GetComponent<wr::Collider>()) c->SetEnabled(true);
  item->SetActive(true);
  if (body) body->WakeUp();
  FillFoundCan(item);
}

bool SpawnItemsManager::TryDropOtherItem(const wr::Vec3& position) {
  // Here distance counts from the drop position, unlike in TrySpawnOtherAt.
  wr::GameObject* o = PickOther(position);
  if (!o) return false;
  PlaceRewardItem(o, position, nullptr);
  return true;
}

// Drops one random reward, a loose part or a regular item. If no item has a chance, only a loose
// part is tried.
void SpawnItemsManager::SpawnForReward(int rewardIndex, int rewardCount) {
  if (!PlayerObject()) return;
  const wr::Vec3 d = RewardDropPosition(rewardIndex, rewardCount);
  const int s = ChanceSum(itemToSpawn);
  if (s == 0) {
    TryDropOtherItem(d);
    return;
  }
  const int r = Rng().Range(0, (13 * s + 9) / 10);  // ceil(1.3 s) without rounding error
  // With a sum of 100, r runs from 0 to 129, so 30 of 130 rolls ask for a loose part. If none is
  // available, the regular choice below still gives a reward.
  if (r >= s && TryDropOtherItem(d)) return;
  // A second roll limited to the sum, so the walk below always ends at an entry.
  int a = Rng().Range(0, s);
  SpawnItemsPrefab* chosen = nullptr;
  for (SpawnItemsPrefab& e : itemToSpawn) {
    if (e.chanse == 0) continue;
    a -= e.chanse;
    if (a < 0) {
      chosen = &e;
      break;
    }
  }
  if (!chosen) return;
  wr::GameObject* tmpl = chosen->prefab.Get();
  wr::GameObject* obj = nullptr;
  for (auto& h : chosen->poolPrefabs)
    if (wr::GameObject* o = h.Get(); o && !o->ActiveSelf()) {
      obj = o;
      break;
    }
  // Unlike roadside loot, a reward does not take back an active object from far away; when none is
  // free a new one is built.
  if (!obj && tmpl) {
    // Outside the pool: never saved and never swept back.
    obj = wr::Engine::Current().Instantiate(tmpl, d, wr::Quat(1, 0, 0, 0));
    if (obj) obj->SetName(tmpl->Name());
  }
  PlaceRewardItem(obj, d, tmpl);
}

// Gives a part from the wheel and engine lists, or food from the eat list. Returns false if there
// is no player, no fitting template, no matching pool entry or no object could be made.
bool SpawnItemsManager::SpawnTimedReward(bool carPart, int rewardIndex, int rewardCount) {
  if (!PlayerObject()) return false;
  std::vector<SpawnItemsPrefab*> candidates;
  auto consider = [&](std::vector<SpawnItemsPrefab>& list, bool part) {
    for (SpawnItemsPrefab& e : list) {
      wr::GameObject* t = e.prefab.Get();
      if (!t || !t->IsTemplate()) continue;
      // List membership is not enough: the template must also carry a component of the wanted
      // kind.
      bool fits = part ? (t->GetComponent<CarDetail>() || t->GetComponent<FuelTankItem>()) : t->GetComponent<EatItem>() != nullptr;
      if (fits) candidates.push_back(&e);
    }
  };
  if (carPart) {
    consider(itemToSpawnWheels, true);
    consider(itemToSpawnEngines, true);
  } else {
    consider(itemToSpawnEat, false);
  }
  if (candidates.empty()) return false;
  int sum = 0;
  // A chance of 0 counts as 1 here, so such an entry can still be won. Chances 3 and 0 give a sum
  // of 4: rolls 0 to 2 take the first, 3 the second.
  for (SpawnItemsPrefab* c : candidates) sum += c->chanse ? c->chanse : 1;
  int a = Rng().Range(0, sum);
  SpawnItemsPrefab* chosen = candidates.back();
  for (SpawnItemsPrefab* c : candidates) {
    a -= c->chanse ? c->chanse : 1;
    if (a < 0) {
      chosen = c;
      break;
    }
  }
  if (itemToSpawn.empty()) return false;
  SpawnItemsPrefab* entry = nullptr;
  // The pools belong to the entries of itemToSpawn, not to the category lists, so the entry with
  // the same template is looked up there.
  for (SpawnItemsPrefab& e : itemToSpawn)
    if (e.prefab.Get() == chosen->prefab.Get()) {
      entry = &e;
      break;
    }
  if (!entry) return false;
  // The journey tracker hands out (and remembers) reward objects once it
  // exists; until then a free pooled object, or a new one outside the pool.
  wr::GameObject* obj = nullptr;
  for (auto& h : entry->poolPrefabs)
    if (wr::GameObject* o = h.Get(); o && !o->ActiveSelf()) {
      obj = o;
      break;
    }
  wr::GameObject* tmpl = entry->prefab.Get();
  if (!obj) {
    obj = wr::Engine::Current().Instantiate(tmpl, wr::Vec3(0), wr::Quat(1, 0, 0, 0));
    if (!obj) return false;
    obj->SetName(tmpl->Name());
  }
  PlaceRewardItem(obj, RewardDropPosition(rewardIndex, rewardCount), tmpl);
  return true;
}

// ---- authoring -------------------------------------------------------------

void SpawnItemsManager::GetAllCarsToSpawn() {
  CarsToSpawn.clear();
  int i = 0;
  for (const std::string& path : wr::Engine::Current().GetResources().List(kCarFolder)) {
    SpawnCarPrefab e;
    // Turns "Cars/Name" into "Name", since LoadCarTemplate adds the folder again. A path without a
    // slash is kept whole, because npos + 1 is 0.
    e.prefabNameResources = path.substr(path.find('/') + 1);
    // Gives 100, 82, 64, 46, 28 and 10 for the first six; the seventh would be -8 and becomes 248.
    e.chanse = static_cast<uint8_t>(100 - 18 * i);  // wraps past the sixth, as the level data always had it
    CarsToSpawn.push_back(std::move(e));
    ++i;
  }
}

void SpawnItemsManager::GetAllCarSpawn() {
  spawnPoints.clear();
  for (CarSpawnPoint* marker : wr::Engine::Current().FindObjectsOfType<CarSpawnPoint>(true)) {
    marker->gameObject().SetParent(&gameObject(), true);
    // Points start unused, so the next SpawnCar in range rolls for each of them.
    spawnPoints.push_back(SpawnPoint{marker->Owner(), false});
  }
}

void SpawnItemsManager::GetAllPoint() {
  spawnItemsPoint.clear();
  for (SpawnItemPoint* g : wr::Engine::Current().FindObjectsOfType<SpawnItemPoint>(true)) spawnItemsPoint.push_back(g);
}

void SpawnItemsManager::ConnectAllItems() {
  itemToSpawn.clear();
  // Entries are copied, so later edits to the category lists need another call to reach
  // itemToSpawn. The list order sets the order in which rolls walk the entries.
  for (auto* list : {&itemToSpawnEat, &itemToSpawnEngines, &itemToSpawnWheels})
    for (const SpawnItemsPrefab& e : *list) itemToSpawn.push_back(e);
}

void SpawnItemsManager::ClearAllPrefs() {
  if (wr::PreferenceStore* prefs = Prefs()) {
    // Empties the whole store, not just the spawner's keys. With "PlayerPos" gone, the next first
    // Init takes the new-run path.
    prefs->DeleteAll();
    prefs->Flush();
  }
}

// ---- fields ----------------------------------------------------------------

void SpawnItemsPrefab::DescribeFields(wr::FieldList<SpawnItemsPrefab>& f) {
  f.Add("prefab", &SpawnItemsPrefab::prefab)
      .Add("chanse", &SpawnItemsPrefab::chanse)
      .Add("pool", &SpawnItemsPrefab::pool)
      .Add("poolPrefabs", &SpawnItemsPrefab::poolPrefabs);
}

void SpawnCarPrefab::DescribeFields(wr::FieldList<SpawnCarPrefab>& f) {
  f.Add("prefabNameResources", &SpawnCarPrefab::prefabNameResources)
      .Add("chanse", &SpawnCarPrefab::chanse)
      .Add("spawnedPrefab", &SpawnCarPrefab::spawnedPrefab);
}

void SpawnPoint::DescribeFields(wr::FieldList<SpawnPoint>& f) {
  f.Add("position", &SpawnPoint::position).Add("used", &SpawnPoint::used);
}

void SpawnItemsManager::DescribeFields(wr::FieldList<SpawnItemsManager>& f) {
  // Authored lists and run state are described side by side. The stat values are those of the last
  // RefreshStats, not live counts.
  f.Add("itemToSpawn", &SpawnItemsManager::itemToSpawn)
      .Add("itemToSpawnEat", &SpawnItemsManager::itemToSpawnEat)
      .Add("itemToSpawnWheels", &SpawnItemsManager::itemToSpawnWheels)
      .Add("itemToSpawnEngines", &SpawnItemsManager::itemToSpawnEngines)
      .Add("otherItems", &SpawnItemsManager::otherItems)
      .Add("save", &SpawnItemsManager::save)
      .Add("allPrefabs", &SpawnItemsManager::allPrefabs)
      .Add("CarsToSpawn", &SpawnItemsManager::CarsToSpawn)
      .Add("spawnPoints", &SpawnItemsManager::spawnPoints)
      .Add("spawnItemsPoint", &SpawnItemsManager::spawnItemsPoint)
      .Add("spawnFirst", &SpawnItemsManager::spawnFirst)
      .Add("firstNameCar", &SpawnItemsManager::firstNameCar)
      .Add("radius", &SpawnItemsManager::radius)
      .Add("findItemLayer", &SpawnItemsManager::findItemLayer)
      .Add("colliders", &SpawnItemsManager::colliders)
      .Add("lastPosPlayer", &SpawnItemsManager::lastPosPlayer)
      .Add("lastPosFind", &SpawnItemsManager::lastPosFind)
      .Add("statPooled", &SpawnItemsManager::statPooled)
      .Add("statPooledActive", &SpawnItemsManager::statPooledActive)
      .Add("statActiveBeyondSweep", &SpawnItemsManager::statActiveBeyondSweep)
      .Add("statLiveCars", &SpawnItemsManager::statLiveCars)
      .Add("statLooseParts", &SpawnItemsManager::statLooseParts)
      .Add("initialized", &SpawnItemsManager::initialized)
      .Add("initialScanStarted", &SpawnItemsManager::initialScanStarted)
      .Add("scanInProgress", &SpawnItemsManager::scanInProgress);
}

}  // namespace game

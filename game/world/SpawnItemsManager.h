#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class Collider;
class GameObject;
class Random;
}  // namespace wr

namespace game {

class SpawnItemPoint;

// One world item template with its pool. The index of an entry in
// itemToSpawn is the item kind stored with saved world items, so the order
// of the list is part of the save format.
struct SpawnItemsPrefab {
  wr::Handle<wr::GameObject> prefab;  // the item template
  uint8_t chanse = 0;                 // weight, 0..100
  uint8_t pool = 0;                   // objects created at start, 0..50
  std::vector<wr::Handle<wr::GameObject>> poolPrefabs;  // pooled objects, in creation order

  static void DescribeFields(wr::FieldList<SpawnItemsPrefab>& f);
};

// One car template and its single live car.
struct SpawnCarPrefab {
  std::string prefabNameResources;  // template name under "Cars/"
  uint8_t chanse = 0;               // weight, 0..100; 0 for reward vehicles
  wr::Handle<wr::GameObject> spawnedPrefab;

  static void DescribeFields(wr::FieldList<SpawnCarPrefab>& f);
};

// A place where a roadside car may appear; filled at most once until the
// world wrap clears used.
struct SpawnPoint {
  wr::Handle<wr::GameObject> position;
  bool used = false;

  static void DescribeFields(wr::FieldList<SpawnPoint>& f);
};

// Fills the road with things: the pools of world items, one live car per car
// template, loot at the roadside groups the player comes near, roadside cars,
// and reward items in front of the player or beside the player's car.
// Nothing it places is ever destroyed; pooled objects cycle between the pool
// (inactive) and the world (active).
class SpawnItemsManager : public wr::Component {
  WR_COMPONENT(SpawnItemsManager)
 public:
  // Set on wake, empty once that manager is destroyed.
  static inline wr::Handle<SpawnItemsManager> instance;

  std::vector<SpawnItemsPrefab> itemToSpawn;
  // The same templates grouped by kind, as separate records; they only
  // choose the kind of a timed reward.
  std::vector<SpawnItemsPrefab> itemToSpawnEat;
  std::vector<SpawnItemsPrefab> itemToSpawnWheels;
  std::vector<SpawnItemsPrefab> itemToSpawnEngines;
  // Loose car parts reused as extra loot; every car appends its parts' physical
  // objects when it starts (no duplicate check there, so the same part may
  // appear more than once).
  std::vector<wr::Handle<wr::GameObject>> otherItems;
  bool save = false;  // a saved run existed when the manager initialised
  std::vector<wr::Handle<wr::GameObject>> allPrefabs;  // every pooled world item
  std::vector<SpawnCarPrefab> CarsToSpawn;             // entry 0 is the starter car
  std::vector<SpawnPoint> spawnPoints;
  std::vector<wr::Handle<SpawnItemPoint>> spawnItemsPoint;
  wr::Handle<wr::GameObject> spawnFirst;  // pose of a new run's starter car
  std::string firstNameCar = "1_j_car";
  // Metres: scan radius and save radius of items and parts; cars are saved,
  // and car spawn points served, within 2 x radius.
  float radius = 150;
  uint32_t findItemLayer = 0;  // layer mask the scan searches

  std::vector<wr::Handle<wr::Collider>> colliders;  // the latest scan's result
  wr::Vec3 lastPosPlayer{0};                         // player position at the latest scan
  wr::Vec3 lastPosFind{0};                           // player position at the latest far-item sweep
  // Counts for tools and the playtest driver, worked out when they read them:
  // pooled objects alive, of them active, active ones beyond the sweep
  // distance (no parent), live cars, loose parts on offer.
  int statPooled = 0;
  int statPooledActive = 0;
  int statActiveBeyondSweep = 0;
  int statLiveCars = 0;
  int statLooseParts = 0;
  bool initialized = false;
  bool initialScanStarted = false;
  bool scanInProgress = false;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void FieldsRead() override;

  // Start of play; also called by the player assignment, so whichever comes
  // first initialises (Init runs once).
  void SpawnManagerStart();
  void Init();
  // A new run's starter car at spawnFirst.
  void FirstCarSpawn();
  void StartInitialScan();
  // Scans the surroundings of the player over several frames; a continued
  // run's first scan only marks the nearby groups and car places used.
  wr::Routine findObjects(bool startSpawnSaved);
  // Fills one group's drop positions.
  void SpawnItems(const std::vector<wr::Handle<wr::GameObject>>& positions);
  // A loose car part moved to position; false when none qualifies.
  bool TrySpawnOtherAt(const wr::Vec3& position);
  // Serves the car spawn points within 2 x radius of the player.
  void SpawnCar();

  // Advert reward: one item for slot rewardIndex of rewardCount.
  void SpawnForReward(int rewardIndex, int rewardCount);
  void SpawnForReward() { SpawnForReward(0, 1); }
  // One item of a timed reward: a wheel, engine or can when carPart, else
  // food or drink. False when nothing could be placed (the caller retries).
  bool SpawnTimedReward(bool carPart, int rewardIndex, int rewardCount);
  // Where reward item rewardIndex of rewardCount appears: a row across the
  // view 2 m ahead on foot, a row along the car's right flank when driving.
  wr::Vec3 RewardDropPosition(int rewardIndex, int rewardCount);
  // Puts a reward item into the world as a free-falling body; source is the
  // template whose scale it takes (none keeps the item's own).
  void PlaceRewardItem(wr::GameObject* item, const wr::Vec3& position, wr::GameObject* source);
  // A loose car part placed as a reward at position; false when none qualifies.
  bool TryDropOtherItem(const wr::Vec3& position);

  // The world wrap moved the world by distance along X: shift the pooled and
  // loose items (and the cars when movesCars) and free every group and car
  // place for refilling.
  void OnWorldShifted(float distance, bool movesCars);

  // Level authoring; they rebuild lists and are not reachable in play.
  void GetAllCarsToSpawn();
  void GetAllCarSpawn();
  void GetAllPoint();
  void ConnectAllItems();
  void ClearAllPrefs();

  // The generator every draw of the road uses (the engine's, seedable).
  static wr::Random& Rng();

  static void DescribeFields(wr::FieldList<SpawnItemsManager>& f);

 private:
  // Far-item sweep and the distance-triggered scan (each physics step).
  void Tick();
  void RefreshStats(const wr::Vec3& playerPos);
  wr::GameObject* PlayerObject() const;
  wr::Vec3 PlayerPosition() const;
  // A pooled object of entry for a drop: the first inactive one, else the
  // first farther than radius from the player; none when all are near.
  wr::GameObject* PickPooled(SpawnItemsPrefab& entry) const;
  // Object of a loose car part for a drop; skip rule measured from origin.
  wr::GameObject* PickOther(const wr::Vec3& origin) const;
};

}  // namespace game

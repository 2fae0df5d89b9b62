#pragma once
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
class Random;
}  // namespace wr

namespace game {

struct DropChangeItem {
  float Weight = 0;
  wr::Handle<wr::GameObject> Drop;  // template
  int MinCountItem = 1;
  int MaxCountItem = 1;

  static void DescribeFields(wr::FieldList<DropChangeItem>& f);
};

// A weighted loot table: some drops always happen, the rest are weighted
// draws against a weight of dropping nothing.
struct LootDrop {
  std::vector<DropChangeItem> GuaranteedLootTable;
  std::vector<DropChangeItem> OneItemFromList{DropChangeItem{}};
  float WeightToNoDrop = 100;

  // Each entry MinCountItem..MaxCountItem-1 times (exactly Min when Max <= Min).
  std::vector<wr::GameObject*> GetGuaranteeedLoot(wr::Random& rng) const;
  // draws weighted draws; a chosen entry gives MinCountItem..MaxCountItem copies.
  std::vector<wr::GameObject*> GetRandomLoot(int draws, wr::Random& rng) const;
  // Creates the drops as free-standing objects scattered within range
  // metres of position in X and Z; they belong to no pool and stay for good.
  // Returns what was created.
  std::vector<wr::GameObject*> SpawnDrop(const wr::GameObject* position, int draws, float range,
                                         wr::Random& rng) const;

  static void DescribeFields(wr::FieldList<LootDrop>& f);
};

// Drops its loot table at its own place when the keyboard key E goes down.
// Only the physical key counts: the on-screen interact button raises the same
// virtual key all the time, and free-standing drops are never cleared. On a
// desktop E is also the interact key, so the player must stand by the cache
// (within reachRange) for a press to drop anything.
class Spawner : public wr::Component {
  WR_COMPONENT(Spawner)
 public:
  std::shared_ptr<LootDrop> Loot;
  int RandomDropCount = 1;
  float DropRange = 0.5f;  // metres
  float reachRange = 4;    // metres from the player; 0 or less: anywhere

  void Update() override;

  static void DescribeFields(wr::FieldList<Spawner>& f);
};

// On a trigger volume below the ground: anything that falls into it is put
// back 1 m above the ground straight above, at rest.
class UnderTerrainTrigger : public wr::Component {
  WR_COMPONENT(UnderTerrainTrigger)
 public:
  void OnTriggerEnter(wr::Collider& other) override;

  static void DescribeFields(wr::FieldList<UnderTerrainTrigger>&) {}
};

}  // namespace game

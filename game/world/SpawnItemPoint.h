#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
}

namespace game {

// Marks one drop position below a loot group.
class RandomDrop : public wr::Component {
  WR_COMPONENT(RandomDrop)
 public:
  static void DescribeFields(wr::FieldList<RandomDrop>&) {}
};

// Marks a place where a roadside car may appear.
class CarSpawnPoint : public wr::Component {
  WR_COMPONENT(CarSpawnPoint)
 public:
  static void DescribeFields(wr::FieldList<CarSpawnPoint>&) {}
};

// A roadside loot place: a group of drop positions, found by the spawn
// manager's scan through a collider on its scan layer. Filled at most once
// until usedSpawn is cleared (by the world wrap); the flag is not saved.
class SpawnItemPoint : public wr::Component {
  WR_COMPONENT(SpawnItemPoint)
 public:
  std::vector<wr::Handle<wr::GameObject>> spawnPoints;
  bool usedSpawn = false;

  // Fills the drop positions through the spawn manager unless already used.
  void SpawnItems();
  // Authoring: collects the RandomDrop markers of the active subtree, in
  // hierarchy order.
  void CallMyMethod();

  static void DescribeFields(wr::FieldList<SpawnItemPoint>& f);
};

}  // namespace game

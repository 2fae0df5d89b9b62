#pragma once
#include <string>
#include <vector>

#include "content/art/Palette.h"
#include "engine/core/Math.h"

namespace wr {
class GameObject;
class Scene;
}  // namespace wr

namespace game {
class SpawnItemsManager;
}

namespace content::road {

// The kinds of roadside places where loot lies; each reads differently from
// a moving car.
enum class PlaceKind { Wreck, GasStation, RestStop, Shack, Verge };

struct LootPlace {
  PlaceKind kind;
  wr::Vec3 centre;  // on the ground
  float side;       // -1 south of the road, +1 north
};

// Layer the spawn manager's scan searches; only the loot groups are on it.
inline constexpr const char* kScanLayer = "LootScan";
inline constexpr const char* kRoadsideLoot = "Loot/RoadsideCache";

// Loot places and car places along the whole reachable road, the same
// every 3000 m (the wrap distance) so that the road looks alike after a wrap.
const std::vector<LootPlace>& LootPlaces();
const std::vector<wr::Vec3>& CarPlaces();

// The play scene's road: the spawn manager with its item and car lists, the
// loot groups, the car places, the rescue volumes under the ground, the
// roadside cache with its loot table, and the props that mark the places.
// carStart is where a new run's starter car stands. Returns the manager.
game::SpawnItemsManager* BuildRoadLevel(wr::Scene& scene, const art::Palette& palette, const wr::Vec3& carStart,
                                        const wr::Vec3& carStartEuler);

// The item list with weights and pool sizes, the order the saves use.
struct ItemWeight {
  std::string name;
  int chanse;
  int pool;
  enum Group { Eat, Engines, Wheels } group;
};
const std::vector<ItemWeight>& ItemWeights();
struct CarWeight {
  std::string name;
  int chanse;
};
const std::vector<CarWeight>& CarWeights();

}  // namespace content::road

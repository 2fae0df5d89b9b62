// The loose things of a new run in the garage: the starter car stands as a
// bare shell and everything it needs to drive lies around it.
#include "content/scenes/World.h"
#include "content/templates/Items.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace content::world {
namespace {
using wr::Vec3;

struct Placement {
  const char* item;
  const char* objectName;
  Vec3 position;
  Vec3 euler;
};

// Floor top kGarageFloor = 4.42; the low bench's top is at 4.86, the shelf's
// at 5.50, the long workbench's at 5.32. Every walkway between the car and
// the furniture or the laid-out parts is at least 1 m wide for the 0.7 m
// player: the bench ends at x 13.0, the car's left doors at 14.15, its
// right doors at 15.85 and the wheels start at 17.05. Wheels lie flat (axle upright) so
// they stay where they are put.
const Placement kPlacements[] = {
    {"engine_1", "engine_1", {17.5f, kGarageFloor + 0.23f, 637.2f}, {0, 90, 0}},
    {"0_disk", "0_disk", {17.4f, kGarageFloor + 0.11f, 631.6f}, {0, 0, 90}},
    {"0_disk", "0_disk (1)", {17.4f, kGarageFloor + 0.11f, 632.5f}, {0, 0, 90}},
    {"0_disk", "0_disk (2)", {17.4f, kGarageFloor + 0.11f, 633.4f}, {0, 0, 90}},
    {"0_disk", "0_disk (3)", {17.4f, kGarageFloor + 0.11f, 634.3f}, {0, 0, 90}},
    {"fuel10", "fuel10", {16.6f, 5.50f + 0.21f, 639.5f}, {0, 0, 0}},
    {"EatWater", "EatWater", {12.2f, 4.86f + 0.12f, 632.4f}, {0, 0, 0}},
    {"cookie", "cookie", {9.1f, 5.32f + 0.03f, 638.6f}, {0, 20, 0}},
    {"tomato", "tomato", {9.0f, 5.32f + 0.05f, 637.6f}, {0, 0, 0}},
};

}  // namespace

void PlaceGarageParts() {
  for (const Placement& p : kPlacements)
    if (!SpawnItem(p.item, p.position, p.euler, p.objectName))
      wr::Log::Warning(std::string("Garage: item template missing: ") + p.item);
}

}  // namespace content::world

#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace wr {
class Engine;
class GameObject;
}  // namespace wr

namespace content {

// Loose items: every one a grabbable physics object (Rigidbody, collider,
// DraggableRigidbody). Templates are registered under "Items/<name>".
inline constexpr const char* kItemFolder = "Items/";
std::string ItemPath(const std::string& name);

// Engines "engine_1" ... "engine_4": the digit is the level; torque and
// consumption rise with it.
struct EngineItemDesc {
  std::string name;
  int level;
  int torque;          // N*m given to the car
  float consumption;   // litres per hour at full throttle
  float mass;          // kg
};
// Wheels "0_disk" ... "3_disk": the radius (world metres) rises with the level.
struct WheelItemDesc {
  std::string name;
  int level;
  float radius;
  float width;
  wr::Color rim;
  float grip;  // tyre friction the wheel gives the car's wheel collider
};
struct FuelCanDesc {
  std::string name;  // "fuel5", "fuel10"
  float litres;
  wr::Vec3 size;
};
// Food and water: health (Eat) and hydration (Water) points restored.
struct FoodItemDesc {
  std::string name;
  float eat;
  float water;
};

const std::vector<EngineItemDesc>& EngineItems();
const std::vector<WheelItemDesc>& WheelItems();
const std::vector<FuelCanDesc>& FuelCans();
const std::vector<FoodItemDesc>& FoodItems();
// Every item template name, engines first.
std::vector<std::string> AllItemNames();

void RegisterItemTemplates(wr::Engine& engine);

// Instantiates "Items/<name>" in the active scene at a pose and names the
// copy `objectName` (the template's name when empty). Null when missing.
wr::GameObject* SpawnItem(const std::string& name, const wr::Vec3& position, const wr::Vec3& euler = wr::Vec3(0),
                          const std::string& objectName = {});

}  // namespace content

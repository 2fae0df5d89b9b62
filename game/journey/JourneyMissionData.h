#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace game {

// What completes a journey mission (the tracker's rules).
enum class JourneyCondition : int32_t {
  Loot = 0,         // a world-loot water and a world-loot food picked up
  WheelChange = 1,  // a wheel taken off, then a wheel mounted
  Engine2 = 2,      // an engine of level 2 or higher mounted
  BuildDrive = 3,   // the named car, engine and four wheels on, driven target metres
  Drive = 4,        // the named car driven target metres
  Mileage = 5,      // total distance in any car reaches target kilometres
  Fuel = 6,         // target litres poured from cans into cars
  Wheels1 = 7,      // a car on four wheels of level 1 or higher
  Engine4 = 8,      // an engine of level 4 mounted
};

// What a claimed mission pays.
enum class JourneyReward : int32_t { Water = 0, Fuel5 = 1, Fuel10 = 2, Random = 3, Vehicle = 4 };

const char* JourneyRewardName(JourneyReward reward);

struct JourneyMissionDefinition {
  JourneyMissionDefinition(std::string title, std::string description, JourneyCondition condition, std::string vehicle,
                           int32_t target, JourneyReward reward, std::string rewardLabel, std::string rewardVehicle,
                           int32_t rewardCount);

  const std::string title;
  const std::string description;  // shown after "详情："
  const std::string vehicle;      // car id, for BuildDrive and Drive only
  const std::string rewardLabel;  // e.g. "5L油桶×1"
  const std::string rewardVehicle;  // car id of a Vehicle reward
  const JourneyCondition condition;
  const JourneyReward reward;
  const int32_t target;       // metres, kilometres or litres by condition; 0 without a threshold
  const int32_t rewardCount;  // items of an item reward (1, 2 or 4)
};

// The thirty missions of the journey, in the order they are played. A
// mission's position in All is its identity in the saved state.
class JourneyMissionData {
 public:
  static constexpr int kCount = 30;
  static const std::array<JourneyMissionDefinition, kCount>& All();
};

}  // namespace game

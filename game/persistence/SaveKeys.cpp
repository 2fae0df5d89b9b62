/*
 * Builds the numbered and suffixed preference-store keys by plain concatenation, with no padding
 * or range check. The loot and fuel keys of an item both wrap ItemKey, so its spelling decides all
 * three. Values already stored are found only while these spellings stay the same.
 */
#include "game/persistence/SaveKeys.h"

namespace game::keys {

namespace {
constexpr std::string_view kItemPrefix = "itemID_";
constexpr std::string_view kIndexPart = "_index_";
constexpr std::string_view kLootSuffix = "_journeyLoot";
constexpr std::string_view kFuelItemPrefix = "fuel_";
constexpr std::string_view kCarPrefix = "Car";
constexpr std::string_view kFuelSuffix = "_fuel";
constexpr std::string_view kJourneyVehicle = "JourneyVehicle_";

std::string Join(std::string_view a, size_t n) {
  std::string s(a);
  s += std::to_string(n);
  return s;
}
}  // namespace

std::string ItemKey(size_t entry, size_t index) {
  // Entry 1, index 23 gives itemID_1_index_23. The text between the numbers keeps it apart from
  // entry 12, index 3.
  std::string s = Join(kItemPrefix, entry);
  s += kIndexPart;
  s += std::to_string(index);
  return s;
}

std::string ItemLootKey(size_t entry, size_t index) { return ItemKey(entry, index) + std::string(kLootSuffix); }

std::string ItemFuelKey(size_t entry, size_t index) { return std::string(kFuelItemPrefix) + ItemKey(entry, index); }

std::string CarKey(size_t carIndex) { return Join(kCarPrefix, carIndex); }

std::string CarPartKey(std::string_view prefix, size_t part) { return Join(prefix, part); }

std::string CarFuelKey(std::string_view prefix) { return std::string(prefix) + std::string(kFuelSuffix); }

// The closing underscore separates the serial from a part number: part 2 of serial 1 becomes
// JourneyVehicle_1_2, where JourneyVehicle_12 would run into serial 12.
std::string JourneyVehiclePrefix(size_t serial) { return Join(kJourneyVehicle, serial) + "_"; }

std::string Achievement(std::string_view carId) { return std::string(kAchievementPrefix) + std::string(carId); }

namespace tutorial {
std::string Step(std::string_view id) { return std::string(kStepPrefix) + std::string(id); }
std::string Indexed(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }
}  // namespace tutorial

}  // namespace game::keys

#pragma once
#include <array>
#include <string>
#include <string_view>

// Every preference-store key the game reads or writes, named once. Callers
// use these names and builders; no key is spelled anywhere else.
namespace game::keys {

// --- The saved run ---------------------------------------------------------
// Its presence alone means a run can be continued.
inline constexpr std::string_view kPlayerPos = "PlayerPos";          // vector text
inline constexpr std::string_view kCurrentHealth = "currentHealth";  // float
inline constexpr std::string_view kCurrentDehydration = "currentDehydration";  // float
inline constexpr std::string_view kCurrentStarterCar = "CurrentStarterCar";    // car template name
inline constexpr std::string_view kJourneyMissionState = "JourneyMissionStateV1";  // JSON record

// Pooled world item p of item entry e: transform text, world-loot flag, can litres.
std::string ItemKey(size_t entry, size_t index);
std::string ItemLootKey(size_t entry, size_t index);
std::string ItemFuelKey(size_t entry, size_t index);
// The spawned car of car-list entry n: transform text.
std::string CarKey(size_t carIndex);
// Saved part k of the car with key prefix `prefix`: transform text of its collider.
std::string CarPartKey(std::string_view prefix, size_t part);
// The car's tank level in litres, unrounded.
std::string CarFuelKey(std::string_view prefix);
// A journey reward vehicle's key prefix.
std::string JourneyVehiclePrefix(size_t serial);

// --- Tutorial progress (names without the prefix; the tutorial store adds it) ---
inline constexpr std::string_view kTutorialPrefix = "Tutorial1_";
namespace tutorial {
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kComplete = "Complete";
inline constexpr std::string_view kStepPrefix = "Step_";
inline constexpr std::array<std::string_view, 20> kStepIds = {
    "move",    "run",       "look",        "vitals",   "water_pickup", "water_drink", "engine_pickup",
    "engine_install", "parts", "fuel_pickup", "refuel", "doors",     "enter_car",   "engine_key",
    "steering", "accelerator", "brake",    "camera_view", "reverse",  "depart"};
inline constexpr std::string_view kPickedPrefix = "Picked_";        // + 0..7
inline constexpr std::string_view kInstalledPrefix = "Installed_";  // + 0..7
inline constexpr std::string_view kWheelSlotPrefix = "WheelSlot_";  // + 0..3
inline constexpr int kPartCount = 8;
inline constexpr int kWheelCount = 4;
inline constexpr std::string_view kWaterPicked = "WaterPicked";
inline constexpr std::string_view kEnginePicked = "EnginePicked";
inline constexpr std::string_view kFuelPicked = "FuelPicked";
inline constexpr std::string_view kRefueled = "Refueled";
inline constexpr std::string_view kEngineInstalled = "EngineInstalled";
inline constexpr std::string_view kWaterConsumed = "WaterConsumed";
inline constexpr std::string_view kDoorPrefix = "Door";  // + garage door index
inline constexpr std::string_view kWaterTransform = "WaterTransform";
inline constexpr std::string_view kFuelTransform = "FuelTransform";
inline constexpr std::string_view kFuelVolume = "FuelVolume";
// Only ever deleted, by the tutorial reset.
inline constexpr std::string_view kStepCarDoor = "Step_car_door";
inline constexpr std::string_view kCarDoorLeft = "CarDoorLeft";
inline constexpr std::string_view kCarDoorRight = "CarDoorRight";
// Left by older builds; deleted.
inline constexpr std::string_view kRustCount = "RustCount";
inline constexpr std::string_view kRustPrefix = "Rust_";
inline constexpr std::string_view kStepBrushPickup = "Step_brush_pickup";
inline constexpr std::string_view kStepBrushUse = "Step_brush_use";
inline constexpr std::string_view kBrushPicked = "BrushPicked";
inline constexpr std::string_view kBrushUsed = "BrushUsed";
std::string Step(std::string_view id);
std::string Indexed(std::string_view prefix, int index);
}  // namespace tutorial

// --- Lifetime records (kept by the new-run wipe) ---------------------------
inline constexpr std::string_view kOdometer = "odometr";  // float, hectometres
inline constexpr std::string_view kAchievementPrefix = "Achievement_";  // + starter car id
inline constexpr std::string_view kSelectedStarterCar = "SelectedStarterCar";
inline constexpr std::string_view kDefaultStarterCar = "1_j_car";
inline constexpr std::string_view kVehiclePlaySeconds = "VehiclePlaySeconds";
inline constexpr std::string_view kVehicleFoodCount = "VehicleFoodCount";
inline constexpr std::string_view kVehicleFuelCount = "VehicleFuelCount";
std::string Achievement(std::string_view carId);
// The achievements the game awards: one per starter car it unlocks.
inline constexpr std::array<std::string_view, 7> kAchievementNames = {"1_j_car",  "2_k_car", "3_mc2_car 1", "4_HotRod",
                                                                      "5_mc_car", "6_Pickup", "7_Gaz"};

// --- Settings (kept by the new-run wipe when present) ----------------------
inline constexpr std::string_view kSoundVolume = "soundVolume";
inline constexpr float kSoundVolumeDefault = 0.5f;
inline constexpr std::string_view kMuteToggle = "muteToggle";
inline constexpr int kMuteToggleDefault = 0;
inline constexpr std::string_view kSensitivitySetting = "SensitivitySetting";
inline constexpr float kSensitivityDefault = 20.2f;
inline constexpr std::string_view kLang = "lang";

// --- Legacy keys, deleted at start-up --------------------------------------
inline constexpr std::array<std::string_view, 4> kLegacyKeys = {"qualityLevel", "resolution100Toggle",
                                                                "resolution75Toggle", "resolution50Toggle"};

}  // namespace game::keys

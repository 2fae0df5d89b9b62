#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/storage/JsonRecord.h"
#include "game/journey/JourneyMissionData.h"

namespace wr {
class GameObject;
class VehicleController;
}  // namespace wr

namespace game {

class CarDetail;
class JourneyMissionUI;
class SpawnItemsManager;

// The journey tracker of the play scene: where the player is in the chain of
// thirty missions, what the current one still needs, and what a claim pays.
// It hears the game through the gameplay event hub, measures driving itself,
// evaluates four times a second on unscaled time and keeps its state as one
// JSON record in the store. Frozen while the first-run tutorial runs.
class JourneyMissionSystem : public wr::Component {
  WR_COMPONENT(JourneyMissionSystem)
 public:
  static constexpr const char* kStateKey = "JourneyMissionStateV1";
  static constexpr const char* kAssetsPath = "references/JourneyMissionAssets";
  static constexpr float kTickSeconds = 0.25f;
  static constexpr float kSaveSeconds = 5.0f;
  static constexpr float kJumpMetres = 20.0f;  // a move this far in one frame is a teleport

  struct CarRecord {
    std::string vehicle;
    int32_t serial = 0;
    wr::Vec3 position{0};
    wr::Quat rotation{1, 0, 0, 0};
    int32_t poolIndex = -1;
    static void DescribeFields(wr::FieldList<CarRecord>& f) {
      f.Add("vehicle", &CarRecord::vehicle).Add("serial", &CarRecord::serial).Add("poolIndex", &CarRecord::poolIndex);
    }
  };
  struct State {
    int32_t version = 1;
    int32_t index = 0;
    bool completed = false;
    bool claiming = false;
    bool water = false;
    bool food = false;
    bool wheelRemoved = false;
    bool hasDrivingBaseline = false;
    float distance = 0;        // metres, current BuildDrive or Drive mission
    float fuel = 0;            // litres poured since the game began
    float totalDrivingKm = 0;  // kilometres in any car
    int32_t pickedMask = 0;
    std::vector<int32_t> rewardEntries;
    std::vector<int32_t> rewardPools;
    std::vector<wr::Vec3> rewardPositions;
    std::vector<int32_t> extraPools;
    std::vector<CarRecord> cars;
    static void DescribeFields(wr::FieldList<State>& f) {
      f.Add("index", &State::index)
          .Add("completed", &State::completed)
          .Add("claiming", &State::claiming)
          .Add("water", &State::water)
          .Add("food", &State::food)
          .Add("wheelRemoved", &State::wheelRemoved)
          .Add("distance", &State::distance)
          .Add("fuel", &State::fuel)
          .Add("totalDrivingKm", &State::totalDrivingKm)
          .Add("pickedMask", &State::pickedMask)
          .Add("extraPools", &State::extraPools)
          .Add("cars", &State::cars);
    }
  };

  static inline wr::Handle<JourneyMissionSystem> Instance;

  State state;
  wr::Handle<JourneyMissionUI> ui;
  std::vector<wr::Handle<wr::GameObject>> rewardObjects;
  wr::Handle<wr::VehicleController> lastVehicle;
  wr::Vec3 lastVehiclePosition{0};
  double nextTick = 0;
  double nextSave = 0;
  double rewardSpawnTime = 0;
  bool dirty = false;
  bool ready = false;
  bool discard = false;

  // Creation: subscribes (once) to scene loads and to the gameplay events.
  static void Install();

  int CurrentIndex() const { return state.index; }
  bool Completed() const { return state.completed; }
  bool Claiming() const { return state.claiming; }
  bool Finished() const { return state.index >= JourneyMissionData::kCount; }
  bool Visible() const;
  const JourneyMissionDefinition* Current() const;
  std::string Progress() const;

  // Event entry points; each does nothing without a tracker.
  static void RecordInstalled(CarDetail* detail, wr::VehicleController* car);
  static void RecordWheelRemoved(CarDetail* detail);
  static void RecordGrab(wr::GameObject* item);
  static void RecordFuel(float amount);
  static void PrepareForNewGame();
  static void CompleteCurrentForTesting();

  // Rewards.
  void ClaimReward();
  static bool IsWorldLoot(const wr::GameObject* item);
  static void MarkWorldLoot(wr::GameObject* item, bool isWorldLoot);
  wr::GameObject* AcquireRewardItem(SpawnItemsManager& manager, int entryIndex, int& poolIndex);
  static void PlaceReward(wr::GameObject* item, wr::GameObject* source, const wr::Vec3& position, bool fullFuel);
  void RestoreExtraPools(SpawnItemsManager& manager);
  void PrepareRestoredCar(wr::GameObject* car, int poolIndex);
  void SaveState();

  // The saved record: a fresh state for an empty, unreadable (with a
  // warning) or other-version text; the index clamped to 0..30.
  static State ParseState(std::string_view text);

  // The tutorial gate: the journey only runs once the tutorial is complete.
  static bool TutorialComplete();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  static void DescribeFields(wr::FieldList<JourneyMissionSystem>& f);

  // Vehicle name: a reward car's tag, else the object name before "(Clone)".
  static std::string VehicleName(const wr::GameObject& car);
  static bool Assembled(const wr::GameObject& car);
  static bool HasBetterWheels(const wr::GameObject& car);
  static int EngineLevel(const std::string& name);
  static int WheelLevel(const std::string& name);

  // Frame steps, public so that tests can drive them.
  void MeasureDriving();
  void Evaluate();

 private:
  wr::Routine StartUp();
  wr::Routine SaveCarsSoon();
  void Complete();
  void FinishReward();
  bool SpawnVehicleReward(const JourneyMissionDefinition& mission);
  bool SpawnItemReward(const JourneyMissionDefinition& mission);
  void RegisterCar(CarRecord& record);
  void RegisterSavedCars();
  void RestoreSavedCars();
  void RestorePendingRewards();
  void FinishRestoredClaim();
  void PrepareRewardCar(wr::GameObject& car, const CarRecord& record);
  void CheckVehicleReward();
  void OnRecordedGrab(wr::GameObject* item);
  void MarkDirty() { dirty = true; }
  void RefreshPanel();
  static double Now();
};

WR_RECORD(JourneyMissionSystem::CarRecord, vehicle, serial, position, rotation, poolIndex)
WR_RECORD(JourneyMissionSystem::State, version, index, completed, claiming, water, food, wheelRemoved,
          hasDrivingBaseline, distance, fuel, totalDrivingKm, pickedMask, rewardEntries, rewardPools,
          rewardPositions, extraPools, cars)

}  // namespace game

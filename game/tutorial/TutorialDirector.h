#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace wr {
class GameObject;
class VehicleController;
class FirstPersonController;
}  // namespace wr

namespace game {

class CarDetail;
class EatItem;
class EatManager;
class GameModeManager;
class InterectableObjects;
class SaveCarParam;
class SpawnItemsManager;
class TutorialOverlay;

// On the tutorial's parts: 0-3 the loose wheels, 4-7 the starter car's first
// four body panels.
class TutorialPartMarker : public wr::Component {
  WR_COMPONENT(TutorialPartMarker)
 public:
  int32_t partIndex = 0;
  static void DescribeFields(wr::FieldList<TutorialPartMarker>& f) {
    f.Add("partIndex", &TutorialPartMarker::partIndex);
  }
};

enum class SupplyKind : int32_t { Water = 0, Fuel = 1 };

// On the water bottle and the fuel can the tutorial places in the garage.
class TutorialSupply : public wr::Component {
  WR_COMPONENT(TutorialSupply)
 public:
  SupplyKind kind = SupplyKind::Water;
  static void DescribeFields(wr::FieldList<TutorialSupply>& f) { f.Add("kind", &TutorialSupply::kind); }
};

// The first-run tutorial in the garage: twenty steps from the first walk to
// driving the assembled car out. It watches the input and the car every
// frame, advances when a step's condition holds and tells the overlay what
// to show. Progress lives in TutorialSave and reaches disk at checkpoints
// (application pause, quit, leaving the scene).
class TutorialDirector : public wr::Component {
  WR_COMPONENT(TutorialDirector)
 public:
  static constexpr int kStepCount = 20;
  static const wr::Vec3 WaterHome;
  static const wr::Vec3 FuelHome;
  static const std::array<const char*, kStepCount> StepIds;
  static const std::array<const char*, kStepCount> Instructions;
  static constexpr const char* kEnterCarPrompt = "准心对准车辆侧门，点击上车按钮继续教程。";
  static constexpr const char* kEngineStoppedPrompt = "发动机已停止。先点击钥匙图标启动发动机，再继续教程。";
  static inline wr::Handle<TutorialDirector> Instance;

  wr::Handle<TutorialOverlay> overlay;
  wr::Handle<GameModeManager> mode;
  wr::Handle<SpawnItemsManager> spawner;
  wr::Handle<SaveCarParam> starter;
  wr::Handle<wr::VehicleController> car;
  wr::Handle<EatManager> eat;
  wr::Handle<wr::FirstPersonController> movement;
  wr::Handle<InterectableObjects> engineSlot;
  wr::Handle<InterectableObjects> fuelSlot;
  std::array<wr::Handle<InterectableObjects>, 4> wheelSlots;
  std::array<wr::Handle<InterectableObjects>, 2> doors;
  wr::Handle<InterectableObjects> leftCarDoor;
  wr::Handle<InterectableObjects> rightCarDoor;
  std::array<wr::Handle<CarDetail>, 4> looseWheels;
  std::array<bool, 8> installedParts{};
  wr::Handle<CarDetail> looseEngine;
  wr::Handle<wr::GameObject> water;
  wr::Handle<wr::GameObject> fuel;
  int32_t step = 0;
  float movementDistance = 0;
  float runDistance = 0;
  float lookDistance = 0;
  wr::Vec3 lastPlayerPosition{0};
  wr::Vec3 lastCarPosition{0};
  float reverseDistance = 0;
  bool ready = false;
  bool initialized = false;
  bool applicationQuitting = false;
  bool steeredLeft = false;
  bool steeredRight = false;
  int32_t initialCameraMode = 0;
  wr::Handle<wr::GameObject> cachedCarPanel;
  wr::Handle<wr::GameObject> leftControl;
  wr::Handle<wr::GameObject> rightControl;
  wr::Handle<wr::GameObject> brakeControl;
  wr::Handle<wr::GameObject> gasControl;
  wr::Handle<wr::GameObject> cameraControl;

  // Subscribes the director to the play scene's loading and to the grabs and
  // drinks of the event hub; marks the game as one that has a tutorial.
  // Developer switch of the playtest driver: the process runs its games as if
  // the tutorial were done (no director, nothing waits for it).
  static inline bool SkipInThisProcess = false;
  static void Install();

  static void RecordGrab(wr::GameObject* grabbed);
  static void RecordDrink(EatItem* item, float before, float after);

  // The index of a step id, or -1.
  static int IndexOf(std::string_view id);
  const char* StepId() const { return StepIds[static_cast<size_t>(step)]; }
  // The card's current text, as the last refresh showed it.
  std::string Message() const;
  int PartCount() const;
  int BodyPartCount() const;
  int PartsDone() const;
  bool InCar() const;
  bool EngineRunning() const;
  bool AllPartsInstalled() const;

  // The card buttons.
  void Acknowledge();
  void QuickAssemble();
  // Writes the world and the tutorial store (also on pause, quit and leaving).
  void Checkpoint();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  static void DescribeFields(wr::FieldList<TutorialDirector>& f);

 private:
  wr::Routine StartUp();
  void Identify();
  void CreateSupplies();
  void RestoreProgress();
  void Observe();
  void RecoverSupplies();
  bool StepComplete() const;
  void Advance();
  void Refresh();
  void RefreshRings(const std::string& id);
  void FindCarControls();
  wr::GameObject* Target(const std::string& id) const;
  std::optional<wr::Vec3> Marker(const std::string& id, wr::GameObject* target) const;
  wr::GameObject* NearestSideDoor() const;
  wr::GameObject* Player() const;
  int CameraMode() const;
  int FirstOpenStep() const;
  static bool IsInCarStep(const std::string& id);
  bool BodyPartMounted(int n) const;
  bool WheelInSlot(int n) const;

  std::string message_;
};

}  // namespace game

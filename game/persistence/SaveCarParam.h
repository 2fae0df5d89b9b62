#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/core/PackageTypes.h"

namespace wr {
class PoseAnimator;
}

namespace game {

class InterectableObjects;
class SpawnItemsManager;

// The car save on every car: writes where the car's removable parts are and
// how much fuel it has under the car's own key prefix, and puts them back
// when the car is placed in the world again. A new run's starter car starts
// with every part off, the first four laid out around it, and 55 % fuel.
class SaveCarParam : public wr::Component {
  WR_COMPONENT(SaveCarParam)
 public:
  // Key prefix: the template's name, or "JourneyVehicle_<serial>_" for a
  // reward vehicle. Two cars of one template share their keys.
  std::string CarNameInPrefs;
  // The removable parts; a part's position here is its key index.
  std::vector<wr::Handle<InterectableObjects>> savedObjects;
  wr::Handle<wr::PoseAnimator> engine;  // optional engine animation
  wr::Handle<wr::VehicleController> car;
  bool hasSavedVehiclePose = false;  // never cleared once set
  bool preserveNewRewardParts = false;  // one-shot, for the next restore
  wr::Vec3 savedVehiclePosition{0};
  wr::Quat savedVehicleRotation{1, 0, 0, 0};

  // A part farther than this from where it would sit mounted is taken off
  // and laid at its stored place (metres).
  static constexpr float kMountedTolerance = 0.3f;
  static constexpr float kFirstModelFuelShare = 0.55f;
  static constexpr float kLayoutDistance = 2.0f;  // metres around the starter car
  static constexpr float kEngineAnimRpm = 1500;   // rpm at animation speed 1

  void Start() override;
  void FixedUpdate() override;

  wr::Routine GetSaves();
  void SetupFirstModel();
  void GetSaveItems();
  // Leaves a part mounted when its stored place is where it sits (after
  // moving the car to its saved pose); otherwise takes it off and lays it
  // at the stored place. Returns whether the part was taken off.
  bool SetTransform(InterectableObjects* part, const wr::Vec3& position, const wr::Vec3& euler);
  void SaveCarItems(bool flush);
  void PreserveNewRewardParts() { preserveNewRewardParts = true; }
  void SetSavedVehiclePose(const wr::Vec3& position, const wr::Quat& rotation);
  wr::Routine OffOnMGO(wr::Handle<InterectableObjects> part);

  // Fills savedObjects with the car's interactable parts in hierarchy order
  // and names the prefix after the car (authoring).
  void GetItems();

  static void DescribeFields(wr::FieldList<SaveCarParam>& f);

 private:
  wr::VehicleController* Vehicle();
  wr::Handle<SpawnItemsManager> spawner_;
};

}  // namespace game

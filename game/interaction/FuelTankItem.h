#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"

namespace wr {
class Canvas;
class RectTransform;
class Text;
class WorldText;
}  // namespace wr

namespace game {

class InterectableObjects;

// A fuel can: a Fuel-kind car part holding litres of fuel. Carried into a
// car's filler neck it mounts there and pours into the tank in 0.1 L portions
// every 0.2 s of game time (0.5 L/s), never filling past capacity - 0.1 L;
// then it takes itself off the neck and falls free. While pouring, a HUD
// label "FuelTransferValue" floats above the can with what is left in it.
class FuelTankItem : public wr::Component {
  WR_COMPONENT(FuelTankItem)
 public:
  static constexpr float kPortion = 0.1f;          // litres per step
  static constexpr float kPortionSeconds = 0.2f;   // game seconds between steps
  static constexpr float kFullMargin = 0.1f;       // litres short of capacity that count as full

  float maxVolume = 10;     // litres
  float currentVolume = 0;  // litres, 0..maxVolume
  wr::Handle<wr::WorldText> currentVolumeText;
  wr::Handle<wr::VehicleController> car;  // the car being refuelled; set and cleared by mounting
  wr::Handle<InterectableObjects> io;     // the filler neck this can is mounted on
  bool isFueling = false;
  wr::Handle<wr::WorldText> reverseVolumeText;  // mirror of currentVolumeText on the far side
  // The floating HUD label lives on the HUD canvas, outside the can: never cloned.
  wr::Handle<wr::RectTransform> transferMarker;
  wr::Handle<wr::Text> transferValue;
  wr::Handle<wr::Canvas> transferCanvas;

  // Starts pouring from the filler neck nowIo; ignored while already pouring.
  void StartFuel(InterectableObjects* nowIo);
  void SetCurrentVolume(float volume);
  void RefreshVolumeText();

  // Litres as the labels show them: one decimal, halves to the even digit,
  // shortest form ("4.2", "5", "0").
  static std::string FormatVolume(float litres);
  // The can's labels: "v/maxL"; the floating label: "vL".
  std::string CanLabel() const;
  std::string TransferLabel() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void DescribeFields(wr::FieldList<FuelTankItem>& f);

 private:
  wr::Routine FuelRoutine();
  void CreateReverseLabel();
  void CreateTransferMarker();
  void PlaceTransferMarker();
  void HideTransferMarker();
};

}  // namespace game

#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace wr {


// The on-screen pedals and steering. Attach to the driving panel; it finds
// "ArrowsHorizontal/Left|Right" (steer) and "ArrowsVertical/Left" (brake) /
// "ArrowsVertical/Right" (gas) below it, and while a finger holds one it
// raises the axis "Horizontal" or "Vertical" at -1 / +1 under its own input
// source, releasing it when the finger lifts. A descendant "Camera" button
// toggles the mode of every active VehicleCamera.
class DrivingControls : public Component {
  WR_COMPONENT(DrivingControls)
 public:
  std::string steerAxis = "Horizontal";
  std::string pedalAxis = "Vertical";

  // Looks the controls up again (after the panel was rebuilt).
  void Rescan();
  float SteerValue() const { return steer_; }
  float PedalValue() const { return pedal_; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static void DescribeFields(FieldList<DrivingControls>& f) {
    f.Add("steerAxis", &DrivingControls::steerAxis).Add("pedalAxis", &DrivingControls::pedalAxis);
  }

 private:
  Selectable* Control(const char* group, const char* side);
  void Release();
  void Raise(const std::string& axis, float value, bool& held);
  void ToggleCameras();

  Handle<Selectable> left_, right_, brake_, gas_;
  Handle<Button> camera_;
  int sourceId_ = 0;
  bool steerHeld_ = false;
  bool pedalHeld_ = false;
  float steer_ = 0;
  float pedal_ = 0;
};

// Builds the driving panel "CarController" under a canvas object: steering
// arrows bottom left, brake and gas pads bottom right, and the "StartEngine"
// (virtual key "I"), "Exit" (virtual key "F") and "Camera" buttons, with a
// DrivingControls on the panel. Returns the panel.
GameObject* BuildDrivingControls(GameObject* canvasParent);

}  // namespace wr

#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"

namespace wr {

class Scene;

// A hatchback of boxes on four wheels: a 1200 kg body whose origin (and so
// centre of mass) sits at axle height, rear-wheel drive, 220 N*m, a driver's
// hood camera, wheel meshes that follow the colliders and the engine sound.
GameObject* BuildDemoCar(Scene& scene, const std::string& name, const Vec3& position, float yawDegrees = 0);
// "VehicleCamera": the chase camera rig with its Camera (tagged MainCamera) as child "Camera".
VehicleCamera* BuildVehicleCameraRig(Scene& scene);
// Flat ground with a few markers, sun, the demo car "DemoCar", the chase
// camera following it, the driving panel (when the UI system runs) and a
// VehicleTestDriver: F gets in or out, I starts or stops the engine, W/S or
// the pedals drive, A/D or the arrows steer, V or the camera button switches
// the view, U unflips.
void BuildVehicleTestTrack(Scene& scene);

// The test track's keys and its read-out line.
class VehicleTestDriver : public Component {
  WR_COMPONENT(VehicleTestDriver)
 public:
  Handle<VehicleController> car;
  Handle<VehicleCamera> camera;
  Handle<GameObject> drivingPanel;
  Handle<Text> readout;

  void Update() override;
  static void DescribeFields(FieldList<VehicleTestDriver>& f) {
    f.Add("car", &VehicleTestDriver::car)
        .Add("camera", &VehicleTestDriver::camera)
        .Add("drivingPanel", &VehicleTestDriver::drivingPanel)
        .Add("readout", &VehicleTestDriver::readout);
  }
};

}  // namespace wr

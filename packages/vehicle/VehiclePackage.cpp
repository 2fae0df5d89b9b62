#include "packages/vehicle/VehiclePackage.h"

#include "engine/scene/TypeInfo.h"
#include "packages/vehicle/DrivingControls.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleEngineSound.h"
#include "packages/vehicle/WheelVisual.h"
#include "packages/vehicle/demo/VehicleTestTrack.h"

namespace wr {

void RegisterVehiclePackage() {
  auto& r = TypeRegistry::Get();
  r.Register<VehicleController, Component>("VehicleController");
  r.Register<VehicleCamera, Component>("VehicleCamera");
  r.Register<VehicleHoodCamera, Component>("VehicleHoodCamera");
  r.Register<VehicleEngineSound, Component>("VehicleEngineSound");
  r.Register<DrivingControls, Component>("DrivingControls");
  r.Register<VehicleWheelVisual, Component>("VehicleWheelVisual");
  r.Register<VehicleTestDriver, Component>("VehicleTestDriver");
}

}  // namespace wr

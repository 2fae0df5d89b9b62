/*
 * Connects the vehicle package to the engine: one function feeds keys and the left stick into two
 * shared named axes, the other enters the package's components in the type registry under their
 * names.
 */
#include "packages/vehicle/VehiclePackage.h"

#include "engine/input/Input.h"

#include "engine/scene/TypeInfo.h"
#include "packages/vehicle/DrivingControls.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleEngineSound.h"
#include "packages/vehicle/WheelVisual.h"
#include "packages/vehicle/demo/VehicleTestTrack.h"

namespace wr {

void InstallDrivingBindings(Input& input) {
  input.BindAxisKeys("Horizontal", Key::A, Key::D);
  input.BindAxisKeys("Horizontal", Key::LeftArrow, Key::RightArrow);
  input.BindAxisKeys("Vertical", Key::S, Key::W);
  input.BindAxisKeys("Vertical", Key::DownArrow, Key::UpArrow);
  input.BindGamepadAxis(GamepadAxis::LeftX, "Horizontal");
  // The -1 scale reverses the stick's sign on this axis; the horizontal one is taken as it comes.
  input.BindGamepadAxis(GamepadAxis::LeftY, "Vertical", -1.0f);
}

void RegisterVehiclePackage() {
  auto& r = TypeRegistry::Get();
  r.Register<VehicleController, Component>("VehicleController");
  r.Register<VehicleCamera, Component>("VehicleCamera");
  r.Register<VehicleHoodCamera, Component>("VehicleHoodCamera");
  r.Register<VehicleEngineSound, Component>("VehicleEngineSound");
  r.Register<DrivingControls, Component>("DrivingControls");
  r.Register<VehicleWheelVisual, Component>("VehicleWheelVisual");
  // The test track's driver is registered along with the driving components.
  r.Register<VehicleTestDriver, Component>("VehicleTestDriver");
}

}  // namespace wr

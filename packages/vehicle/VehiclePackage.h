#pragma once

namespace wr {

// Registers VehicleController, VehicleCamera, VehicleHoodCamera,
// VehicleEngineSound, VehicleWheelVisual and DrivingControls with the type registry (idempotent).
void RegisterVehiclePackage();

}  // namespace wr

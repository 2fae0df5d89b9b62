#pragma once
#include <string_view>

namespace wr {

// The virtual keys the on-screen driving controls raise; the game decides
// what they do and which physical keys also raise them. Steering and
// throttle read the fpc package's movement axes ("Horizontal", "Vertical").
namespace driving_actions {
inline constexpr std::string_view kStartEngine = "I";
inline constexpr std::string_view kExitCar = "F";
}  // namespace driving_actions

class Input;

// The package's suggested keys for steering and throttle: A/D and W/S, the
// arrows, and the left stick, on "Horizontal" and "Vertical".
void InstallDrivingBindings(Input& input);

// Registers VehicleController, VehicleCamera, VehicleHoodCamera,
// VehicleEngineSound, VehicleWheelVisual and DrivingControls with the type registry (idempotent).
void RegisterVehiclePackage();

}  // namespace wr

#pragma once
// Package components the game holds references to; headers only need the
// names, sources include the package headers they call into.
namespace wr {
class VehicleController;
class VehicleCamera;
class VehicleHoodCamera;
class FirstPersonController;
class CrouchController;
class RollingCounter;
}  // namespace wr

#pragma once
#include <string_view>

#include "packages/fpc/FpcPackage.h"
#include "packages/vehicle/VehiclePackage.h"

namespace wr {
class Input;
}

namespace game {

// The game's actions: virtual keys that physical keys, gamepad buttons and
// the on-screen buttons all raise, so game code reads one name per action.
namespace actions {
inline constexpr std::string_view kTake = "Q";      // take the aimed object / let go of the held one
inline constexpr std::string_view kInteract = "E";  // open, close, sit down
inline constexpr std::string_view kEat = "G";       // eat or drink the held item
inline constexpr std::string_view kSave = "O";      // save the run now
inline constexpr std::string_view kEscape = "Escape";
inline constexpr std::string_view kExitCar = wr::driving_actions::kExitCar;
inline constexpr std::string_view kStartEngine = wr::driving_actions::kStartEngine;
inline constexpr std::string_view kMoveX = wr::fpc_actions::kMoveX;
inline constexpr std::string_view kMoveY = wr::fpc_actions::kMoveY;
inline constexpr std::string_view kLookX = wr::fpc_actions::kLookX;
inline constexpr std::string_view kLookY = wr::fpc_actions::kLookY;
inline constexpr std::string_view kJump = wr::fpc_actions::kJump;
inline constexpr std::string_view kCrouch = wr::fpc_actions::kCrouch;
inline constexpr std::string_view kSprint = wr::fpc_actions::kSprint;
}  // namespace actions

// Declares every action and installs the game's keyboard, mouse and gamepad
// bindings (the walking package's own bindings included).
void InstallGameBindings(wr::Input& input);

}  // namespace game

#pragma once
#include "engine/core/Math.h"

#include <string_view>

namespace wr {

class GameObject;
class Input;
class Scene;

// The names the controller reads.
namespace fpc_actions {
inline constexpr std::string_view kMoveX = "Horizontal";  // strafe, right positive
inline constexpr std::string_view kMoveY = "Vertical";    // walk, forward positive
inline constexpr std::string_view kLookX = "MX";
inline constexpr std::string_view kLookY = "MY";          // up positive
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kCrouch = "Crouch";
inline constexpr std::string_view kSprint = "Sprint";
}  // namespace fpc_actions

// The package's suggested bindings for those names: WASD and the arrows,
// the mouse and the right stick to look, Space / pad South to jump, C, Left
// Ctrl / pad East to crouch, Left Shift / left stick click to sprint.
void InstallFpcBindings(Input& input);

// Registers the controller, crouch, ladder and touch-control component types
// (idempotent; needs the physics and UI libraries registered first).
void RegisterFpcPackage();

// The player tree at `position` (the feet): "Player" (tag "Player", layer
// "Player") with a kinematic Rigidbody, a CapsuleCollider, the
// FirstPersonController and the CrouchController; its child camera object
// "FirstPersonCharacter" (tag "MainCamera", Camera) at eye height; and under
// the camera "Hand", a kinematic Rigidbody 1 m ahead for carried objects.
GameObject* BuildPlayer(Scene& scene, Vec3 position);

// The on-foot touch controls under `canvas` (a root canvas object, 1920x1080
// reference): the full-screen "PlayerPanel" with, back to front, the look
// field "TouchLookField" over the right half, the movement stick "Joystick"
// at the bottom left, the "RunField" above it, and the "JumpButton" (virtual
// key "Jump") and "SitButton" (virtual key "Crouch") at the bottom right.
// Returns the panel.
GameObject* BuildPlayerControls(GameObject* canvas);

}  // namespace wr

#pragma once
#include "engine/core/Math.h"

namespace wr {

class GameObject;
class Scene;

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

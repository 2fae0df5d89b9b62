/*
 * Ties the action names the controller reads to keyboard, mouse and gamepad inputs; several inputs
 * feed one name, so a player can switch device without changing a setting.
 */
#include "engine/input/Input.h"
#include "packages/fpc/FpcPackage.h"

namespace wr {

void InstallFpcBindings(Input& input) {
  using namespace fpc_actions;
  // The key listed first drives the axis negative and the second positive, so A strafes left and D
  // right.
  input.BindAxisKeys(kMoveX, Key::A, Key::D);
  input.BindAxisKeys(kMoveX, Key::LeftArrow, Key::RightArrow);
  input.BindAxisKeys(kMoveY, Key::S, Key::W);
  input.BindAxisKeys(kMoveY, Key::DownArrow, Key::UpArrow);
  // Sticks report +Y down; the axes are positive forward and up.
  input.BindGamepadAxis(GamepadAxis::LeftX, kMoveX);
  input.BindGamepadAxis(GamepadAxis::LeftY, kMoveY, -1.0f);
  input.BindGamepadAxis(GamepadAxis::RightX, kLookX);
  input.BindGamepadAxis(GamepadAxis::RightY, kLookY, -1.0f);
  input.BindMouseAxes(kLookX, kLookY);
  input.BindKey(Key::Space, kJump);
  input.BindKey(Key::C, kCrouch);
  input.BindKey(Key::LeftCtrl, kCrouch);
  input.BindKey(Key::LeftShift, kSprint);
  input.BindGamepadButton(GamepadButton::South, kJump);
  input.BindGamepadButton(GamepadButton::East, kCrouch);
  input.BindGamepadButton(GamepadButton::LeftStick, kSprint);
}

}  // namespace wr

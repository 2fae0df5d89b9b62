/*
 * Registers the game's action names with the input service and ties keys and gamepad buttons to
 * them, on top of the walking package's bindings.
 */
#include "game/core/GameActions.h"

#include "engine/input/Input.h"

namespace game {

void InstallGameBindings(wr::Input& input) {
  using namespace actions;
  wr::InstallFpcBindings(input);
  // Names that get no key below, such as the move, look and jump ones, are declared here as well.
  for (std::string_view a : {kTake, kInteract, kEat, kSave, kEscape, kExitCar, kStartEngine, kMoveX, kMoveY, kLookX,
                             kLookY, kJump, kCrouch, kSprint})
    input.DeclareAction(a);
  input.BindKey(wr::Key::Q, kTake);
  input.BindKey(wr::Key::E, kInteract);
  input.BindKey(wr::Key::G, kEat);
  input.BindKey(wr::Key::F, kExitCar);
  input.BindKey(wr::Key::I, kStartEngine);
  input.BindKey(wr::Key::O, kSave);
  input.BindKey(wr::Key::Escape, kEscape);
  input.BindGamepadButton(wr::GamepadButton::West, kInteract);
  input.BindGamepadButton(wr::GamepadButton::North, kTake);
  input.BindGamepadButton(wr::GamepadButton::Start, kEscape);
}

}  // namespace game

#pragma once
#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace wr {

// SDL scancodes (physical positions) to our keys; Key::None when unmapped.
Key KeyFromScancode(SDL_Scancode scancode);
// SDL_BUTTON_* to Input's 0 left, 1 right, 2 middle, 3/4 side; -1 unmapped.
int MouseButtonFromSdl(Uint8 button);
// Count when unmapped.
GamepadButton GamepadButtonFromSdl(Uint8 button);
GamepadAxis GamepadAxisFromSdl(Uint8 axis);

}  // namespace wr

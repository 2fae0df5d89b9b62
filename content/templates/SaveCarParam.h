#pragma once
// Car templates carry the game's car save; the templates name it here.
#include "game/persistence/SaveCarParam.h"

namespace content {

using SaveCarParam = game::SaveCarParam;

// Registers the component types that car templates carry with the engine's type registry.
void RegisterTemplateTypes();

}  // namespace content

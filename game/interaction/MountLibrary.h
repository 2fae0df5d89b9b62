#pragma once

namespace game {

// Registers the car part and fuel can components (CarDetail, LinkDetail,
// CarModifications, FuelTankItem) with the engine's type registry.
void RegisterMountLibrary();

}  // namespace game

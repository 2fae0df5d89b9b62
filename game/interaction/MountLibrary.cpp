/*
 * Ties each component class to wr::Component as its base and to a string equal to its class name,
 * the key it is registered under.
 */
#include "game/interaction/MountLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/FuelTankItem.h"
#include "game/interaction/LinkDetail.h"

namespace game {

void RegisterMountLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<CarDetail, wr::Component>("CarDetail");
  r.Register<LinkDetail, wr::Component>("LinkDetail");
  r.Register<CarModifications, wr::Component>("CarModifications");
  r.Register<FuelTankItem, wr::Component>("FuelTankItem");
}

}  // namespace game

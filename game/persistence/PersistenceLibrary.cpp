/*
 * Adds the persistence components to the engine's type registry in one call, each under its class
 * name as a string and with wr::Component as its base type.
 */
#include "game/persistence/PersistenceLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveItemManager.h"
#include "game/persistence/SaveSystem.h"

namespace game {

void RegisterPersistenceLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<SaveItemManager, wr::Component>("SaveItemManager");
  r.Register<SaveCarParam, wr::Component>("SaveCarParam");
  r.Register<SaveSystemManager, wr::Component>("SaveSystemManager");
  r.Register<SaveSystemItem, wr::Component>("SaveSystemItem");
  r.Register<SynchStatus, wr::Component>("SynchStatus");
}

}  // namespace game

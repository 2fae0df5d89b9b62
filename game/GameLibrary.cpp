/*
 * Registers the game's component types by name with the engine's type registry. The core types are
 * listed here directly, each with wr::Component as its base, and the other areas follow through
 * their own registration functions.
 */
#include "game/GameLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/achievements/AchievementsLibrary.h"
#include "game/core/BodyVisualControll.h"
#include "game/core/EatItem.h"
#include "game/core/EatManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameModeManager.h"
#include "game/core/GameSettings.h"
#include "game/core/MultiSeat.h"
#include "game/core/Setup.h"
#include "game/core/StartScreenLoad.h"
#include "game/core/UI_Manager.h"
#include "game/host/HostServices.h"
#include "game/hud/GrabButtonsPresenter.h"
#include "game/interaction/GrabLibrary.h"
#include "game/interaction/InterectableObjects.h"
#include "game/interaction/MountLibrary.h"
#include "game/persistence/PersistenceLibrary.h"
#include "game/world/WorldLibrary.h"
#include "game/settings/SettingsLibrary.h"
#include "game/journey/JourneyLibrary.h"
#include "game/tutorial/TutorialLibrary.h"

namespace game {

void RegisterGameLibrary() {
  // The reference matters: plain auto would ask for a copy, and the registrations would miss the
  // shared registry.
  auto& r = wr::TypeRegistry::Get();
  // The name is a literal separate from the C++ type, so renaming a class leaves its registered
  // name unchanged until the string is edited too.
  r.Register<StartScreenLoad, wr::Component>("StartScreenLoad");
  r.Register<GameSettings, wr::Component>("GameSettings");
  r.Register<GameManager, wr::Component>("GameManager");
  r.Register<Setup, wr::Component>("Setup");
  r.Register<GameModeManager, wr::Component>("GameModeManager");
  r.Register<MultiSeat, wr::Component>("MultiSeat");
  r.Register<BodyVisualControll, wr::Component>("BodyVisualControll");
  r.Register<EatManager, wr::Component>("EatManager");
  r.Register<EatItem, wr::Component>("EatItem");
  r.Register<InterectableObjects, wr::Component>("InterectableObjects");
  r.Register<UI_Manager, wr::Component>("UI_Manager");
  // From here on each area looks after its own types; a component that belongs to none of them
  // goes in the list above.
  RegisterGrabLibrary();
  RegisterMountLibrary();
  RegisterHudLibrary();
  RegisterHostLibrary();
  RegisterPersistenceLibrary();
  RegisterWorldLibrary();
  RegisterSettingsLibrary();
  RegisterJourneyLibrary();
  RegisterAchievementsLibrary();
  RegisterTutorialLibrary();
}

}  // namespace game

/*
 * Registers the tutorial's director, overlay, part marker and supply with the engine's type
 * registry as components under fixed string names; a separate entry point forwards to the
 * director's own installer.
 */
#include "game/tutorial/TutorialLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/tutorial/TutorialDirector.h"
#include "game/tutorial/TutorialOverlay.h"

namespace game {

void RegisterTutorialLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<TutorialDirector, wr::Component>("TutorialDirector");
  r.Register<TutorialOverlay, wr::Component>("TutorialOverlay");
  r.Register<TutorialPartMarker, wr::Component>("TutorialPartMarker");
  r.Register<TutorialSupply, wr::Component>("TutorialSupply");
}

void InstallTutorial() { TutorialDirector::Install(); }

}  // namespace game

/*
 * Asks the current engine for its store on each call instead of keeping a pointer.
 */
#include "game/core/Prefs.h"

#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"

namespace game {

wr::PreferenceStore* Prefs() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<wr::PreferenceStore>() : nullptr;
}

}  // namespace game

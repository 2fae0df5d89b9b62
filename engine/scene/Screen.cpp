/*
 * Finds the current engine's Screen service, creating it on first use, or a static default without
 * an engine.
 */
#include "engine/scene/Screen.h"

#include "engine/scene/Engine.h"

namespace wr {

Screen& Screen::Get() {
  Engine* e = Engine::CurrentOrNull();
  if (e) {
    if (Screen* s = e->Service<Screen>()) return *s;
    return *e->SetService(std::make_shared<Screen>());
  }
  static Screen fallback;
  return fallback;
}

}  // namespace wr

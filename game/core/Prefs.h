#pragma once

namespace wr {
class PreferenceStore;
}

namespace game {
// The current engine's preference store; none outside a running engine.
wr::PreferenceStore* Prefs();
}  // namespace game

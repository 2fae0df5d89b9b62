#pragma once

namespace game {
void RegisterTutorialLibrary();  // component types
void InstallTutorial();          // the director's installer and its event subscriptions
}  // namespace game

#pragma once

namespace game {
void RegisterJourneyLibrary();  // component types
void InstallJourney();          // the tracker's installer and its event subscriptions
}  // namespace game

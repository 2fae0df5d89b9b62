#pragma once

namespace game {
void RegisterAchievementsLibrary();
}  // namespace game

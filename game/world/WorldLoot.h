#pragma once

namespace wr {
class GameObject;
}

namespace game {

// The world-loot mark: set on items the road spawner placed, cleared on
// rewards. Saved with world items and read by the journey's looting count.
// Kept as a tiny component on the item so it travels with clones.
bool IsWorldLoot(const wr::GameObject* item);
void SetWorldLoot(wr::GameObject* item, bool flag);

}  // namespace game

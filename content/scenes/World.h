#pragma once
#include "content/art/Palette.h"

namespace wr {
class GameObject;
class Scene;
}  // namespace wr

namespace content::world {

// Where the play scene's pieces sit (world metres). The highway runs along X
// at kRoadZ; the garage stands north of it, its doors facing the road.
inline constexpr float kGround = 4.38f;      // the flat plain around road and garage
inline constexpr float kRoadTop = 4.40f;
inline constexpr float kRoadZ = 600.0f;
inline constexpr float kGarageFloor = 4.42f;
// The road loop: passing an anchor shifts the player back by kWrapDistance,
// so every reachable x lies within [kWrapStart - margin, kWrapEnd + margin];
// the road and terrain run kRoadHalfLength either side, beyond the view
// distance past each anchor, so the wrapped road has no visible end.
inline constexpr float kWrapStart = -1800.0f;
inline constexpr float kWrapEnd = 1800.0f;
inline constexpr float kWrapDistance = 3000.0f;
inline constexpr float kRoadHalfLength = 2400.0f;

// Sun, ambient light and fog.
wr::GameObject* BuildSky(wr::Scene& scene);
// Terrain chunks with their static triangle-mesh colliders.
void BuildTerrain(wr::Scene& scene, const art::Palette& palette);
// The highway in 200 m chunks: asphalt, shoulders, lane markings and the
// roadside props merged into one mesh per chunk.
void BuildHighway(wr::Scene& scene, const art::Palette& palette);
// The garage with its paired exit doors "polySurface36" / "polySurface37"
// and the driveway down to the road. Returns the garage root.
wr::GameObject* BuildGarage(wr::Scene& scene, const art::Palette& palette);

// The loose parts, fuel can, food and water of a new run in the garage, in
// the active scene: engine "engine_1", wheels "0_disk" ... "0_disk (3)",
// "fuel10", "EatWater", "cookie" and "tomato".
void PlaceGarageParts();

}  // namespace content::world

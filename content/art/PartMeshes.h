#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

// Meshes of the loose things the player carries: engines, wheels, fuel cans,
// food and water. Each is one vertex-coloured mesh (one draw call), centred
// on the object's origin.
namespace content::art::parts {

// An engine block with head, intake and pulley, about 0.5 x 0.4 x 0.55 m;
// `level` 1..4 picks the paint and adds the bigger engines' extra intake.
wr::Mesh Engine(int level);
inline const wr::Vec3 kEngineSize{0.52f, 0.42f, 0.58f};

// A wheel turning about X: tyre, rim and hub coloured in one mesh.
wr::Mesh Wheel(float radius, float width, const wr::Color& rim);
// The wheel's convex hull: a 16-sided prism along X.
std::shared_ptr<wr::CollisionMesh> WheelHull(float radius, float width);

// A jerrycan standing upright, facing +Z with its flat flanks on +/-X.
wr::Mesh FuelCan(const wr::Vec3& size, const wr::Color& c);

wr::Mesh CookiePack();
wr::Mesh CerealBox();
wr::Mesh Pineapple();
wr::Mesh Tomato();
wr::Mesh WaterBottle();

}  // namespace content::art::parts

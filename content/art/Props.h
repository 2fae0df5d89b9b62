#pragma once
#include <cstdint>

#include "content/art/MeshBatch.h"
#include "engine/core/Math.h"

// Low-poly roadside and garage props, each added to a batch at a pose.
// Positions are the prop's base on the ground.
namespace content::art::props {

void Rock(MeshBatch& b, const wr::Vec3& base, float size, uint32_t seed);
void DeadTree(MeshBatch& b, const wr::Vec3& base, float height, uint32_t seed);
// White roadside delineator post with an orange reflector facing the road.
void Post(MeshBatch& b, const wr::Vec3& base, bool facesNegZ);
// A green distance sign on two legs; the board faces +Z or -Z.
void Sign(MeshBatch& b, const wr::Vec3& base, bool facesNegZ);
void Barrel(MeshBatch& b, const wr::Vec3& base, const wr::Color& c);
void Tyre(MeshBatch& b, const wr::Vec3& base);
// A metal shelf: posts and `levels` boards; top board height is `height`.
void Shelf(MeshBatch& b, const wr::Vec3& base, const wr::Vec3& size, int levels, float yaw);
void Workbench(MeshBatch& b, const wr::Vec3& base, const wr::Vec3& size, float yaw);
void Crate(MeshBatch& b, const wr::Vec3& base, float size, float yaw);

}  // namespace content::art::props

#pragma once
#include <deque>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshBuilder.h"

namespace content::art {

// Collects coloured meshes at poses and bakes them into one static mesh
// (meshes::Merge): one draw call per batch, whatever the number of parts.
class MeshBatch {
 public:
  void Add(wr::Mesh mesh, const wr::Vec3& position, const wr::Vec3& euler = wr::Vec3(0),
           const wr::Vec3& scale = wr::Vec3(1));
  void Add(wr::Mesh mesh, const wr::Mat4& transform);
  bool Empty() const { return parts_.empty(); }
  wr::Mesh Bake() const;

 private:
  std::deque<wr::Mesh> meshes_;  // stable addresses for the merge parts
  std::vector<wr::meshes::MergePart> parts_;
};

wr::Mat4 Pose(const wr::Vec3& position, const wr::Vec3& euler = wr::Vec3(0), const wr::Vec3& scale = wr::Vec3(1));

}  // namespace content::art

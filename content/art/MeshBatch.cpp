/*
 * Gathers meshes with their transforms and merges them on request; each merge part points at the
 * mesh the batch itself holds, so stored meshes must not move.
 */
#include "content/art/MeshBatch.h"

namespace content::art {

wr::Mat4 Pose(const wr::Vec3& position, const wr::Vec3& euler, const wr::Vec3& scale) {
  // Scale acts first, then rotation, then translation, so position is not scaled.
  wr::Mat4 m = glm::translate(wr::Mat4(1.0f), position) * glm::mat4_cast(wr::QuatFromEuler(euler));
  return glm::scale(m, scale);
}

void MeshBatch::Add(wr::Mesh mesh, const wr::Vec3& position, const wr::Vec3& euler, const wr::Vec3& scale) {
  Add(std::move(mesh), Pose(position, euler, scale));
}

void MeshBatch::Add(wr::Mesh mesh, const wr::Mat4& transform) {
  meshes_.push_back(std::move(mesh));
  wr::meshes::MergePart part;
  part.mesh = &meshes_.back();
  part.transform = transform;
  parts_.push_back(part);
}

wr::Mesh MeshBatch::Bake() const { return wr::meshes::Merge(parts_); }

}  // namespace content::art

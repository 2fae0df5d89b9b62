#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuIdentity.h"

namespace wr {

struct Vertex {
  Vec3 pos{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  Color color = Color::White();  // multiplied with the material colour
};

struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

// Triangle list. Front faces wind so that cross(b - a, c - a) points out of
// the surface (along the face normal). A mesh with no sub-meshes draws all of
// its indices as sub-mesh 0.
class Mesh {
 public:
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  Mesh() = default;
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  int SubMeshCount() const { return subMeshes.empty() ? (indices.empty() ? 0 : 1) : static_cast<int>(subMeshes.size()); }
  // Out-of-range sub-meshes read as empty.
  SubMesh GetSubMesh(int index) const;

  // Call after editing the arrays so the GPU copy is uploaded again.
  void MarkChanged() { ++revision_; }
  void RecalculateBounds();
  // Recomputes vertex normals from the faces. When `split` is set, every
  // triangle gets its own three vertices so that the mesh shades flat
  // (the low-poly look); degenerate triangles are dropped. Sub-mesh ranges
  // are kept. Marks the mesh changed.
  void RecalculateFlatNormals(bool split = true);
  // Index range, sub-mesh range and triangle-multiple checks. On failure,
  // `error` (if given) says what is wrong.
  bool Validate(std::string* error = nullptr) const;
  size_t TriangleCount() const { return indices.size() / 3; }

  uint64_t Revision() const { return revision_; }
  const GpuIdentity& Identity() const { return identity_; }

 private:
  uint64_t revision_ = 1;
  GpuIdentity identity_;
};

}  // namespace wr

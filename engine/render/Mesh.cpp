/*
 * Copies, moves, checks and re-normals triangle meshes while keeping the revision number in step
 * with the arrays. Contents travel between meshes but identities do not, so a mesh whose arrays
 * were replaced or taken raises its own revision. The normal code indexes the arrays unchecked and
 * relies on indices that Validate would accept.
 */
#include "engine/render/Mesh.h"

#include <utility>

namespace wr {

// Taking over the other mesh's revision could repeat a number already used with this identity, so
// this mesh raises its own instead.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  vertices = other.vertices;
  indices = other.indices;
  subMeshes = other.subMeshes;
  bounds = other.bounds;
  MarkChanged();
  return *this;
}

// The new mesh starts with a fresh identity at revision 1. The source keeps its identity, and its
// revision rises because its arrays are now empty.
Mesh::Mesh(Mesh&& other) noexcept
    : vertices(std::move(other.vertices)),
      indices(std::move(other.indices)),
      subMeshes(std::move(other.subMeshes)),
      bounds(other.bounds) {
  other.MarkChanged();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this == &other) return *this;
  vertices = std::move(other.vertices);
  indices = std::move(other.indices);
  subMeshes = std::move(other.subMeshes);
  bounds = other.bounds;
  MarkChanged();
  other.MarkChanged();
  return *this;
}

SubMesh Mesh::GetSubMesh(int index) const {
  if (subMeshes.empty()) {
    if (index == 0) return {0, static_cast<uint32_t>(indices.size())};
    return {};
  }
  if (index < 0 || index >= static_cast<int>(subMeshes.size())) return {};
  return subMeshes[index];
}

void Mesh::RecalculateBounds() {
  bounds = Bounds{};
  for (const Vertex& v : vertices) bounds.Encapsulate(v.pos);
}

void Mesh::RecalculateFlatNormals(bool split) {
  // area2 is the length of the cross product, twice the triangle's area: legs of 1 and 1 at a
  // right angle give 1.
  auto faceNormal = [&](uint32_t a, uint32_t b, uint32_t c, float& area2) {
    Vec3 n = glm::cross(vertices[b].pos - vertices[a].pos, vertices[c].pos - vertices[a].pos);
    area2 = glm::length(n);
    return area2 > 1e-12f ? n / area2 : Vec3(0, 1, 0);
  };
  if (!split) {
    // Shared vertices take the area-weighted average of their faces.
    std::vector<Vec3> sum(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      float area2 = 0;
      Vec3 n = faceNormal(indices[i], indices[i + 1], indices[i + 2], area2);
      for (int k = 0; k < 3; ++k) sum[indices[i + k]] += n * area2;
    }
    // A vertex that no face uses, or whose face normals cancel out, keeps its old normal.
    for (size_t i = 0; i < vertices.size(); ++i)
      if (glm::length2(sum[i]) > 1e-20f) vertices[i].normal = glm::normalize(sum[i]);
    MarkChanged();
    return;
  }
  std::vector<SubMesh> ranges = subMeshes;
  // One range over all indices stands in for missing sub-meshes; subMeshes itself then stays empty
  // at the end.
  if (ranges.empty()) ranges.push_back({0, static_cast<uint32_t>(indices.size())});
  std::vector<Vertex> outVerts;
  std::vector<uint32_t> outIdx;
  std::vector<SubMesh> outSubs;
  outVerts.reserve(indices.size());
  outIdx.reserve(indices.size());
  for (const SubMesh& range : ranges) {
    SubMesh out{static_cast<uint32_t>(outIdx.size()), 0};
    for (uint32_t i = range.indexStart; i + 2 < range.indexStart + range.indexCount; i += 3) {
      float area2 = 0;
      Vec3 n = faceNormal(indices[i], indices[i + 1], indices[i + 2], area2);
      if (area2 <= 1e-12f) continue;
      for (int k = 0; k < 3; ++k) {
        Vertex v = vertices[indices[i + k]];
        v.normal = n;
        outIdx.push_back(static_cast<uint32_t>(outVerts.size()));
        outVerts.push_back(v);
      }
      out.indexCount += 3;
    }
    // Pushed even when all its triangles were dropped, so later sub-meshes keep their numbers.
    outSubs.push_back(out);
  }
  vertices = std::move(outVerts);
  indices = std::move(outIdx);
  if (!subMeshes.empty()) subMeshes = std::move(outSubs);
  MarkChanged();
}

bool Mesh::Validate(std::string* error) const {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (indices.size() % 3 != 0) return fail("index count " + std::to_string(indices.size()) + " is not a multiple of 3");
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= vertices.size())
      return fail("index " + std::to_string(i) + " = " + std::to_string(indices[i]) + " is past vertex count " +
                  std::to_string(vertices.size()));
  for (size_t s = 0; s < subMeshes.size(); ++s) {
    const SubMesh& sm = subMeshes[s];
    if (sm.indexStart % 3 != 0 || sm.indexCount % 3 != 0)
      return fail("sub-mesh " + std::to_string(s) + " does not start and end on a triangle");
    // Summed in 64 bits because 32 would wrap: start 4294967295 plus count 3 would read as 2 and
    // pass.
    if (static_cast<uint64_t>(sm.indexStart) + sm.indexCount > indices.size())
      return fail("sub-mesh " + std::to_string(s) + " runs past the index array");
  }
  return true;
}

}  // namespace wr

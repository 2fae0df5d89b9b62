#include "engine/render/DrawList.h"

#include <algorithm>
#include <tuple>

namespace wr {

namespace {

bool Drawable(const DrawItem& item) {
  if (!item.mesh || !item.material) return false;
  if (item.subMesh < 0 || item.subMesh >= item.mesh->SubMeshCount()) return false;
  return item.mesh->GetSubMesh(item.subMesh).indexCount > 0;
}

auto GroupKey(const DrawItem& i) {
  const Material& m = *i.material;
  return std::make_tuple(m.renderQueue, static_cast<int>(m.shader), m.texture.get(), i.material, i.mesh, i.subMesh);
}

bool SameBatch(const DrawBatch& b, const DrawItem& i, bool outline) {
  return b.mesh == i.mesh && b.subMesh == i.subMesh && b.material == i.material && b.outline == outline;
}

void Append(DrawList& out, const DrawItem& item, bool outline) {
  if (!out.batches.empty() && SameBatch(out.batches.back(), item, outline)) {
    out.batches.back().models.push_back(item.model);
    return;
  }
  out.batches.push_back({item.mesh, item.subMesh, item.material, outline, {item.model}});
}

}  // namespace

void BuildDrawList(const CameraPass& pass, DrawList& out) {
  out.batches.clear();
  out.skippedItems = 0;
  std::vector<const DrawItem*> opaque, transparent, outlined;
  for (const DrawItem& item : pass.items) {
    if (!Drawable(item)) {
      ++out.skippedItems;
      continue;
    }
    (item.material->transparent ? transparent : opaque).push_back(&item);
    if (item.outlined) outlined.push_back(&item);
  }
  // Stable so that equal keys keep submission order (deterministic output).
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const DrawItem* a, const DrawItem* b) { return GroupKey(*a) < GroupKey(*b); });
  for (const DrawItem* item : opaque) Append(out, *item, false);
  // Within a queue, opaque batches go nearest first: what they cover fails
  // the depth test before it is shaded, and a software rasteriser spends
  // most of a frame shading. Depth testing makes the order invisible.
  // Each instance counts by its bounds' sphere (scaled with the model): by
  // the sphere's near side when the camera is outside it, and by its far
  // side when the camera is inside. What holds the camera (the garage's
  // shell, the ground chunk under the car) mostly shows behind what stands
  // in it, so drawing it first would shade it under every object; a ground
  // chunk that holds the camera also goes after the room around the player,
  // which hides it.
  {
    std::vector<std::pair<float, size_t>> nearest(out.batches.size());
    for (size_t b = 0; b < out.batches.size(); ++b) {
      const DrawBatch& batch = out.batches[b];
      Vec3 centre = batch.mesh->bounds.valid ? batch.mesh->bounds.Center() : Vec3(0);
      float radius = batch.mesh->bounds.valid ? glm::length(batch.mesh->bounds.Size()) * 0.5f : 0.0f;
      float best = 1e30f;
      for (const Mat4& model : batch.models) {
        float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        float d = glm::distance(Vec3(model * Vec4(centre, 1.0f)), pass.position);
        float r = radius * scale;
        best = std::min(best, d < r ? d + r : d - r);
      }
      nearest[b] = {best, b};
    }
    std::vector<DrawBatch> sortedBatches;
    sortedBatches.reserve(out.batches.size());
    std::stable_sort(nearest.begin(), nearest.end(), [&](const auto& a, const auto& b) {
      int qa = out.batches[a.second].material->renderQueue, qb = out.batches[b.second].material->renderQueue;
      if (qa != qb) return qa < qb;
      return a.first < b.first;
    });
    for (const auto& n : nearest) sortedBatches.push_back(std::move(out.batches[n.second]));
    out.batches = std::move(sortedBatches);
  }

  // Shells go after the opaque world so they only show outside silhouettes.
  std::stable_sort(outlined.begin(), outlined.end(),
                   [](const DrawItem* a, const DrawItem* b) { return GroupKey(*a) < GroupKey(*b); });
  for (const DrawItem* item : outlined) Append(out, *item, true);

  std::vector<std::pair<float, const DrawItem*>> sorted;
  sorted.reserve(transparent.size());
  for (const DrawItem* item : transparent) {
    Vec3 centre = item->mesh->bounds.valid ? item->mesh->bounds.Center() : Vec3(0);
    Vec3 world = Vec3(item->model * Vec4(centre, 1.0f));
    sorted.emplace_back(glm::distance2(world, pass.position), item);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    int qa = a.second->material->renderQueue, qb = b.second->material->renderQueue;
    if (qa != qb) return qa < qb;
    return a.first > b.first;
  });
  for (const auto& entry : sorted) Append(out, *entry.second, false);
}

bool UiBatchIndicesValid(const UiBatch& batch) {
  if (batch.indices.size() % 3 != 0) return false;
  for (uint32_t i : batch.indices)
    if (i >= batch.vertices.size()) return false;
  return true;
}

size_t AppendVisibleUiTriangles(const UiBatch& batch, uint32_t base, std::vector<uint32_t>& out) {
  size_t before = out.size();
  auto alpha = [&](uint32_t i) { return batch.vertices[i].rgba >> 24; };
  const std::vector<uint32_t>& idx = batch.indices;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (alpha(idx[t]) == 0 && alpha(idx[t + 1]) == 0 && alpha(idx[t + 2]) == 0) continue;
    out.push_back(base + idx[t]);
    out.push_back(base + idx[t + 1]);
    out.push_back(base + idx[t + 2]);
  }
  return out.size() - before;
}

}  // namespace wr

#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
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

UiTextureCells BuildUiTextureCells(const Texture& texture, int cell) {
  UiTextureCells out;
  if (!texture.IsValid() || cell <= 0) return out;
  out.width = texture.width;
  out.height = texture.height;
  out.cell = cell;
  out.cols = (texture.width + cell - 1) / cell;
  out.rows = (texture.height + cell - 1) / cell;
  out.shown.assign(static_cast<size_t>(out.cols) * out.rows, 0);
  const int bpp = Texture::BytesPerPixel(texture.format);
  const int channel = texture.format == TextureFormat::RGBA8 ? 3 : 0;
  // Each texel with alpha marks every cell whose one-texel border reaches it.
  for (int y = 0; y < texture.height; ++y) {
    const uint8_t* row = texture.pixels.data() + static_cast<size_t>(y) * texture.width * bpp;
    int r0 = std::max(0, (y - 1) / cell), r1 = std::min(out.rows - 1, (y + 1) / cell);
    for (int x = 0; x < texture.width; ++x) {
      if (row[static_cast<size_t>(x) * bpp + channel] == 0) continue;
      int c0 = std::max(0, (x - 1) / cell), c1 = std::min(out.cols - 1, (x + 1) / cell);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) out.shown[static_cast<size_t>(r) * out.cols + c] = 1;
    }
  }
  return out;
}

namespace {

// The corners of a quad as the UI builds it: (x0,y0) (x0,y1) (x1,y1) (x1,y0),
// drawn as triangles 0 1 2 and 0 2 3, with u following x and v following y.
struct SpriteQuad {
  float x0, y0, x1, y1, u0, v0, u1, v1;
  uint32_t rgba;
};

bool AsSpriteQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d, SpriteQuad& q) {
  if (a.rgba != b.rgba || a.rgba != c.rgba || a.rgba != d.rgba) return false;
  if (a.pos.x != b.pos.x || c.pos.x != d.pos.x || a.pos.y != d.pos.y || b.pos.y != c.pos.y) return false;
  if (a.uv.x != b.uv.x || c.uv.x != d.uv.x || a.uv.y != d.uv.y || b.uv.y != c.uv.y) return false;
  if (a.pos.x == c.pos.x || a.pos.y == c.pos.y) return false;
  q = {a.pos.x, a.pos.y, c.pos.x, c.pos.y, a.uv.x, a.uv.y, c.uv.x, c.uv.y, a.rgba};
  return true;
}

// Cell boundaries crossed by the texel range [t0, t1] (either order) of an
// axis with `count` cells of `cell` texels over `size` texels, as positions
// along the quad's side [p0, p1]; first and last are the quad's own edges.
void Splits(float p0, float p1, float t0, float t1, int cell, int count, std::vector<float>& pos,
            std::vector<int>& cellOf) {
  pos.clear();
  cellOf.clear();
  float lo = std::min(t0, t1), hi = std::max(t0, t1);
  int first = std::clamp(static_cast<int>(std::floor(lo / cell)), 0, count - 1);
  int last = std::clamp(static_cast<int>(std::ceil(hi / cell)) - 1, first, count - 1);
  // Walk from the quad's p0 side: texel t0 sits there.
  bool forward = t0 <= t1;
  pos.push_back(p0);
  for (int i = 0; i <= last - first; ++i) {
    int c = forward ? first + i : last - i;
    cellOf.push_back(c);
    if (i == last - first) break;
    float boundary = static_cast<float>(forward ? (c + 1) * cell : c * cell);
    pos.push_back(p0 + (p1 - p0) * (boundary - t0) / (t1 - t0));
  }
  pos.push_back(p1);
}

}  // namespace

// Small quads (glyphs, icons) are drawn whole: cutting them saves fewer
// pixels than the extra triangles cost to set up.
constexpr float kMinTrimmedArea = 64.0f * 64.0f;

size_t AppendTrimmedUiTriangles(const UiBatch& batch, const UiTextureCells* cells, std::vector<UiVertex>& verts,
                                std::vector<uint32_t>& out) {
  auto base = static_cast<uint32_t>(verts.size());
  size_t before = out.size();
  verts.insert(verts.end(), batch.vertices.begin(), batch.vertices.end());
  const std::vector<uint32_t>& idx = batch.indices;
  auto alpha = [&](uint32_t i) { return batch.vertices[i].rgba >> 24; };
  std::vector<float> xs, ys;
  std::vector<int> colOf, rowOf;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    bool clear = alpha(idx[t]) == 0 && alpha(idx[t + 1]) == 0 && alpha(idx[t + 2]) == 0;
    SpriteQuad q{};
    bool quad = cells && !cells->shown.empty() && !clear && t + 5 < idx.size() && idx[t + 3] == idx[t] &&
                idx[t + 4] == idx[t + 2] &&
                AsSpriteQuad(batch.vertices[idx[t]], batch.vertices[idx[t + 1]], batch.vertices[idx[t + 2]],
                             batch.vertices[idx[t + 5]], q) &&
                std::min(q.u0, q.u1) >= 0.0f && std::max(q.u0, q.u1) <= 1.0f && std::min(q.v0, q.v1) >= 0.0f &&
                std::max(q.v0, q.v1) <= 1.0f && std::abs((q.x1 - q.x0) * (q.y1 - q.y0)) >= kMinTrimmedArea;
    if (!quad) {
      if (clear) continue;
      for (int k = 0; k < 3; ++k) out.push_back(base + idx[t + k]);
      continue;
    }
    t += 3;  // both triangles of the quad
    float w = static_cast<float>(cells->width), h = static_cast<float>(cells->height);
    Splits(q.x0, q.x1, q.u0 * w, q.u1 * w, cells->cell, cells->cols, xs, colOf);
    Splits(q.y0, q.y1, q.v0 * h, q.v1 * h, cells->cell, cells->rows, ys, rowOf);
    bool all = true;
    for (int r : rowOf)
      for (int c : colOf) all = all && cells->Shown(c, r);
    if (all) {
      for (size_t k = 0; k < 6; ++k) out.push_back(base + idx[t - 3 + k]);
      continue;
    }
    // Shown cells in runs along each row; corners are shared by neighbours
    // so that the pieces meet without gaps or double blending.
    auto corner = [&](size_t i, size_t j) {
      float u = i == 0 ? q.u0 : i + 1 == xs.size() ? q.u1 : q.u0 + (q.u1 - q.u0) * (xs[i] - q.x0) / (q.x1 - q.x0);
      float v = j == 0 ? q.v0 : j + 1 == ys.size() ? q.v1 : q.v0 + (q.v1 - q.v0) * (ys[j] - q.y0) / (q.y1 - q.y0);
      verts.push_back({Vec2(xs[i], ys[j]), Vec2(u, v), q.rgba});
      return static_cast<uint32_t>(verts.size() - 1);
    };
    for (size_t j = 0; j < rowOf.size(); ++j) {
      for (size_t i = 0; i < colOf.size();) {
        if (!cells->Shown(colOf[i], rowOf[j])) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < colOf.size() && cells->Shown(colOf[end], rowOf[j])) ++end;
        uint32_t a = corner(i, j), b = corner(i, j + 1), c = corner(end, j + 1), d = corner(end, j);
        for (uint32_t k : {a, b, c, a, c, d}) out.push_back(k);
        i = end;
      }
    }
  }
  return out.size() - before;
}

}  // namespace wr

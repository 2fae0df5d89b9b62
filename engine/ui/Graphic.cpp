/*
 * Builds and caches the geometry of UI graphics. Mesh() asks the subclass to fill the mesh, then
 * lets each enabled effect on the object rewrite it, and keeps the result until the revision, key
 * or rect changes. Effects therefore have to mark their sibling graphic dirty when they change, or
 * the cached mesh would stay in use.
 */
#include "engine/ui/Graphic.h"

namespace wr {

void UiMeshPart::AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c) {
  // Indices are relative to the part, so they start after the vertices already in it.
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({p0, uv0, c});
  vertices.push_back({Vec2(p0.x, p1.y), Vec2(uv0.x, uv1.y), c});
  vertices.push_back({p1, uv1, c});
  vertices.push_back({Vec2(p1.x, p0.y), Vec2(uv1.x, uv0.y), c});
  // Two triangles share the diagonal from p0 to p1, clockwise with y up.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

UiMeshPart& UiMesh::PartFor(const Texture* texture, bool coverageAlpha) {
  // Only the last part is compared, since joining an earlier one would change the draw order:
  // textures A, B, A make three parts. Adding a part may move the others, so do not hold an older
  // reference across this call.
  if (parts.empty() || parts.back().texture != texture || parts.back().coverageAlpha != coverageAlpha) {
    parts.emplace_back();
    parts.back().texture = texture;
    parts.back().coverageAlpha = coverageAlpha;
  }
  return parts.back();
}

const UiMesh& Graphic::Mesh(UiSystem* system) {
  RectTransform* rt = rectTransform();
  UiRect rect = rt ? rt->Rect() : UiRect{};
  uint64_t key = MeshKey();
  // MeshKey covers what the revision does not see. All four conditions must hold to reuse the
  // mesh.
  if (meshValid_ && meshRevision_ == Revision() && meshKey_ == key && meshRect_ == rect) return mesh_;
  mesh_.Clear();
  PopulateMesh(mesh_, rect, system);
  for (MeshEffect* e : gameObject().GetComponents<MeshEffect>())
    if (e->Enabled()) e->ModifyMesh(mesh_);
  meshRevision_ = Revision();
  meshKey_ = key;
  meshRect_ = rect;
  meshValid_ = true;
  // Lets a caller notice a rebuild by comparing numbers instead of vertices.
  ++meshVersion_;
  return mesh_;
}

void MeshEffect::OnEnable() {
  UiBehaviour::OnEnable();
  EffectChanged();
}
void MeshEffect::OnDisable() {
  UiBehaviour::OnDisable();
  EffectChanged();
}
void MeshEffect::EffectChanged() {
  SetDirty();
  if (Owner())
    if (auto* g = GetComponent<Graphic>()) g->SetDirty();
}

void Shadow::SetEffectColor(const Color& c) {
  if (c == effectColor_) return;
  effectColor_ = c;
  EffectChanged();
}
void Shadow::SetEffectDistance(Vec2 d) {
  if (d == effectDistance_) return;
  effectDistance_ = d;
  EffectChanged();
}

void Shadow::AppendCopies(UiMesh& mesh, const std::vector<Vec2>& offsets) const {
  // Copies go first in each part so they draw beneath the original.
  for (UiMeshPart& part : mesh.parts) {
    const size_t n = part.vertices.size();
    std::vector<UiLocalVertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(n * (offsets.size() + 1));
    for (size_t k = 0; k < offsets.size(); ++k) {
      auto base = static_cast<uint32_t>(verts.size());
      for (const UiLocalVertex& v : part.vertices) {
        Color c = effectColor_;
        // The copy fades with its source: effect alpha 0.5 on a vertex of alpha 0.5 gives 0.25.
        c.a *= v.color.a;
        verts.push_back({v.pos + offsets[k], v.uv, c});
      }
      for (uint32_t i : part.indices) idx.push_back(base + i);
    }
    // The original follows all copies, so its indices shift by their vertex count; a quad with
    // four copies starts at 16.
    auto base = static_cast<uint32_t>(verts.size());
    verts.insert(verts.end(), part.vertices.begin(), part.vertices.end());
    for (uint32_t i : part.indices) idx.push_back(base + i);
    part.vertices = std::move(verts);
    part.indices = std::move(idx);
  }
}

void Shadow::ModifyMesh(UiMesh& mesh) const { AppendCopies(mesh, {effectDistance_}); }

void Outline::ModifyMesh(UiMesh& mesh) const {
  Vec2 d = effectDistance_;
  AppendCopies(mesh, {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)});
}

}  // namespace wr

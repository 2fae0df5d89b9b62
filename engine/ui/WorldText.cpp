/*
 * Turns a string into a mesh of textured quads standing in the world. Rebuild lays the text out
 * through the UI system, scales the pixel layout to world units and hands mesh and materials to a
 * MeshRenderer on the same object. LateUpdate compares the public fields with copies taken at the
 * last build, so direct writes count as much as the setters.
 */
#include "engine/ui/WorldText.h"

#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace wr {

void WorldText::DescribeFields(FieldList<WorldText>& f) {
  f.Add("text", &WorldText::text)
      .Add("fontPath", &WorldText::fontPath)
      .Add("fontSize", &WorldText::fontSize)
      .Add("characterSize", &WorldText::characterSize)
      .Add("color", &WorldText::color)
      .Add("align", &WorldText::align);
}

void WorldText::SetText(std::string t) { text = std::move(t); }
void WorldText::SetColor(const Color& c) { color = c; }

void WorldText::Awake() { Rebuild(); }

void WorldText::LateUpdate() {
  // Changing fontPath or align alone does not trigger this; call Rebuild after setting them.
  if (text != builtText_ || fontSize != builtSize_ || !(color == builtColor_) || characterSize != builtCharSize_)
    Rebuild();
}

MeshRenderer* WorldText::Renderer() {
  // A renderer already on the object is taken over: Rebuild replaces its mesh and materials.
  MeshRenderer* r = GetComponent<MeshRenderer>();
  if (!r) r = gameObject().AddComponent<MeshRenderer>();
  return r;
}

void WorldText::Rebuild() {
  builtText_ = text;
  // Keeps the raw size, not the one raised to 4 below; otherwise a smaller fontSize would differ
  // here on every frame.
  builtSize_ = fontSize;
  builtColor_ = color;
  builtCharSize_ = characterSize;
  glyphCount_ = 0;
  UiSystem* ui = UiSystem::Find();
  MeshRenderer* r = Renderer();
  if (!ui || text.empty()) {
    r->mesh.reset();
    return;
  }
  TextStyle style;
  style.font = ui->Fonts().Find(fontPath);
  // The scale divides by this same raised size, so an em stays characterSize high: 0.1 at 48
  // pixels makes 24 pixels 0.05.
  style.fontSize = std::max(4, fontSize);
  style.color = color;
  style.align = TextAlign::UpperLeft;  // placed about the object below
  style.wordWrap = false;
  auto layout = ui->TextLayouts().Layout(style, text);
  if (!layout) return;

  // Centre the used box on the object; layout is y-down pixels, the mesh y-up metres.
  float scale = characterSize / static_cast<float>(style.fontSize);
  float w = layout->size.x, h = layout->size.y;
  // For a width of 200 pixels, left alignment spans 0 to 200 from the object, right -200 to 0, and
  // centre -100 to 100.
  float ox = align == TextAlign::UpperLeft || align == TextAlign::MiddleLeft || align == TextAlign::LowerLeft ? 0
             : (align == TextAlign::UpperRight || align == TextAlign::MiddleRight || align == TextAlign::LowerRight)
                 ? w
                 : w * 0.5f;
  float oy = h * 0.5f;

  auto mesh = std::make_shared<Mesh>();
  int maxPage = -1;
  for (const GlyphQuad& q : layout->quads) maxPage = std::max(maxPage, q.page);
  materials_.clear();
  // A page without glyphs still gets an empty submesh, so submesh and material indices both equal
  // the page number.
  for (int page = 0; page <= maxPage; ++page) {
    SubMesh sub;
    sub.indexStart = static_cast<uint32_t>(mesh->indices.size());
    for (const GlyphQuad& q : layout->quads) {
      if (q.page != page) continue;
      // Seen from the front (a camera looking along +Z at it) +X is to the right.
      float x0 = (q.rect.x0 - ox) * scale, x1 = (q.rect.x1 - ox) * scale;
      // Subtracting from oy flips the axis: in a 48-pixel layout the top row 0 lands 24 pixels
      // above the object.
      float y0 = (oy - q.rect.y0) * scale, y1 = (oy - q.rect.y1) * scale;
      uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
      Vertex v;
      v.normal = Vec3(0, 0, -1);
      v.color = q.color;
      v.pos = {x0, y0, 0};
      v.uv = {q.u0, q.v0};
      mesh->vertices.push_back(v);
      v.pos = {x1, y0, 0};
      v.uv = {q.u1, q.v0};
      mesh->vertices.push_back(v);
      v.pos = {x1, y1, 0};
      v.uv = {q.u1, q.v1};
      mesh->vertices.push_back(v);
      v.pos = {x0, y1, 0};
      v.uv = {q.u0, q.v1};
      mesh->vertices.push_back(v);
      // Two triangles share the diagonal 0-2; the second glyph, with base 4, uses 4, 5, 6 and 4,
      // 6, 7.
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
      ++glyphCount_;
    }
    sub.indexCount = static_cast<uint32_t>(mesh->indices.size()) - sub.indexStart;
    mesh->subMeshes.push_back(sub);
    auto m = ui->WorldGlyphMaterial(page);
    materials_.push_back(m);
  }
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  r->mesh = mesh;
  r->materials = materials_;
  r->castShadows = false;
  // All labels of a glyph page draw together (see MeshRenderer).
  r->mergeBySharedMaterial = true;
}

}  // namespace wr

/*
 * Draws a sprite or a plain coloured rectangle, either as one quad or as a grid of nine cells that
 * keeps the borders' size. The sprite is held both as a pointer and as a path; GetSprite brings
 * the two together when the path has changed since the last lookup. Drawing, the mesh key and the
 * preferred sizes all go through it, so they see the same sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace wr {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_ && (!sprite || sprite->path == spritePath_)) return;
  sprite_ = std::move(sprite);
  spritePath_ = sprite_ ? sprite_->path : std::string();
  // Marking the path as resolved keeps GetSprite from replacing the given pointer by a lookup.
  resolvedPath_ = spritePath_;
  SetDirty();
}

void Image::SetSpritePath(const std::string& path) {
  if (path == spritePath_ && resolvedPath_ == path) return;
  spritePath_ = path;
  SetDirty();
}

const std::shared_ptr<Sprite>& Image::GetSprite() const {
  // A clone (or the console) carries only the path: resolve it lazily.
  if (resolvedPath_ != spritePath_) {
    // Recorded before the lookup result is known, so a path that finds nothing is not searched
    // again on every call.
    resolvedPath_ = spritePath_;
    sprite_ = FindSprite(spritePath_);
  }
  return sprite_;
}

uint64_t Image::MeshKey() const {
  const auto& s = GetSprite();
  // The key is 0 until the sprite has a texture, so the mesh is rebuilt once the texture appears.
  return s && s->texture ? reinterpret_cast<uintptr_t>(s.get()) : 0;
}

float Image::PreferredWidth() const { return GetSprite() ? GetSprite()->Size().x : 0; }
float Image::PreferredHeight() const { return GetSprite() ? GetSprite()->Size().y : 0; }

void Image::PopulateMesh(UiMesh& mesh, const UiRect& rect, UiSystem*) {
  const auto& sprite = GetSprite();
  const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
  UiMeshPart& part = mesh.PartFor(tex, false);
  if (tex && type_ == ImageType::Sliced && sprite->HasBorder()) {
    AddSliced(part, rect);
    return;
  }
  UiRect r = rect;
  if (tex && preserveAspect_ && sprite->height > 0 && r.height > 0) {
    float spriteAspect = static_cast<float>(sprite->width) / sprite->height;
    // The rect is wider than the sprite, so height decides. A 200x100 sprite in a 300x100 rect
    // becomes 200 wide and moves 50 to the right.
    if (r.width / r.height > spriteAspect) {
      float w = r.height * spriteAspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / spriteAspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  Vec4 uv = tex ? sprite->Uv() : Vec4(0, 0, 1, 1);
  // v is swapped because p0 is the lower-left corner while texture v grows downwards.
  part.AddQuad(r.Min(), r.Max(), Vec2(uv.x, uv.w), Vec2(uv.z, uv.y), GetColor());
}

void Image::AddSliced(UiMeshPart& part, const UiRect& r) const {
  const Sprite& s = *GetSprite();
  Vec4 uv = s.Uv();
  float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
  float scale = 1.0f / (s.pixelsPerUnit * std::max(pixelsPerUnitMultiplier_, 1e-3f));
  // Borders in canvas units: left, bottom, right, top. When the rect is too
  // small for them they shrink in proportion.
  Vec4 b = s.border * scale;
  // Borders of 30 and 30 in a width of 40 get the factor 2/3 and become 20 each, leaving no
  // middle. The sum is also tested against 0 to avoid dividing by it.
  float fx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
  float fy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
  b.x *= fx;
  b.z *= fx;
  b.y *= fy;
  b.w *= fy;
  float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  // Texture v grows downwards: the bottom row of cells uses the largest v.
  float us[4] = {uv.x, uv.x + s.border.x / tw, uv.z - s.border.z / tw, uv.z};
  // Texture borders stay unscaled even when the drawn ones shrink, so the whole border image is
  // squeezed, not cropped.
  float vs[4] = {uv.w, uv.w - s.border.y / th, uv.y + s.border.w / th, uv.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      // Missing borders or a squeezed middle give empty cells, which add no quad.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      part.AddQuad(Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1]), Vec2(us[i], vs[j]), Vec2(us[i + 1], vs[j + 1]),
                   GetColor());
    }
}

}  // namespace wr

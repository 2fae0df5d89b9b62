/*
 * Copies small sprites into shared pages, placing them in rows called shelves. Pack checks the
 * sprite, asks Allocate for a cell, copies the pixels with their gutter and then points the sprite
 * at the page. Pages are only ever appended and cells are not given back. The first page starts
 * with the white block, so WhiteTexture and Allocate both create it through NewPage.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/Engine.h"
#include "engine/ui/Sprite.h"

namespace wr {

SpriteAtlas* SpriteAtlas::Current() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  if (auto* a = e->Service<SpriteAtlas>()) return a;
  return e->SetService(std::make_shared<SpriteAtlas>());
}

bool SpriteAtlas::Owns(const Texture* texture) const {
  return texture && std::any_of(pages_.begin(), pages_.end(), [&](const PageState& p) { return p.texture.get() == texture; });
}

// The returned reference lasts only until the next page is added, since the vector may move its
// elements.
SpriteAtlas::PageState& SpriteAtlas::NewPage() {
  PageState p;
  p.texture = std::make_shared<Texture>(kPageSize, kPageSize, TextureFormat::RGBA8);
  if (pages_.empty()) {
    // The white block of plain quads, at the top-left corner with its own gutter.
    for (int y = 0; y < kWhiteSide + 2 * kGutter; ++y)
      std::memset(&p.texture->pixels[(static_cast<size_t>(y) * kPageSize) * 4], 255,
                  static_cast<size_t>(kWhiteSide + 2 * kGutter) * 4);
    // The block and its gutters take 4 + 2 * 2 = 8 texels, so the first sprite cell starts at x =
    // 8 on a shelf already 8 high.
    p.cursorX = kWhiteSide + 2 * kGutter;
    p.shelfHeight = kWhiteSide + 2 * kGutter;
  }
  pages_.push_back(std::move(p));
  return pages_.back();
}

const Texture* SpriteAtlas::WhiteTexture() {
  if (pages_.empty()) NewPage();
  return pages_.front().texture.get();
}

Vec2 SpriteAtlas::WhiteUv() const {
  // The centre is (2 + 2) / 1024, far enough inside the block that linear filtering reads only
  // white.
  float c = (kGutter + kWhiteSide * 0.5f) / static_cast<float>(kPageSize);
  return Vec2(c, c);
}

bool SpriteAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
  if (pages_.empty()) NewPage();
  // Shelves: fill a row left to right, open the next row under the tallest
  // cell of the current one, and a new page when a page is full. Only the
  // last page takes new sprites.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PageState& p = pages_.back();
    // After the white block, three 260-wide cells bring the cursor to 788. A fourth would end at
    // 1048, so it opens the next shelf at x = 0, y = 260.
    if (p.cursorX + w > kPageSize) {
      p.shelfY += p.shelfHeight;
      p.cursorX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h <= kPageSize) {
      page = static_cast<int>(pages_.size()) - 1;
      x = p.cursorX;
      y = p.shelfY;
      p.cursorX += w;
      p.shelfHeight = std::max(p.shelfHeight, h);
      return true;
    }
    // The second attempt starts on an empty page, where the largest cell Pack asks for, 256 + 2 *
    // 2 = 260, fits.
    NewPage();
  }
  return false;
}

bool SpriteAtlas::Pack(Sprite& sprite) {
  const std::shared_ptr<Texture>& src = sprite.texture;
  if (!src || !src->IsValid() || src->format != TextureFormat::RGBA8 || src->repeat ||
      src->filter != TextureFilter::Linear || Owns(src.get()))
    return false;
  if (sprite.x != 0 || sprite.y != 0 || sprite.width != src->width || sprite.height != src->height) return false;
  const int w = src->width, h = src->height;
  if (w > kMaxSide || h > kMaxSide) return false;
  int page = 0, cx = 0, cy = 0;
  if (!Allocate(w + 2 * kGutter, h + 2 * kGutter, page, cx, cy)) return false;
  Texture& dst = *pages_[static_cast<size_t>(page)].texture;
  // Every cell texel, gutter included, copies the nearest sprite texel.
  for (int y = 0; y < h + 2 * kGutter; ++y) {
    // For a sprite 32 high, cell rows 0 to 2 read source row 0 and rows 33 to 35 read row 31.
    int sy = std::clamp(y - kGutter, 0, h - 1);
    for (int x = 0; x < w + 2 * kGutter; ++x) {
      int sx = std::clamp(x - kGutter, 0, w - 1);
      std::memcpy(&dst.pixels[(static_cast<size_t>(cy + y) * kPageSize + static_cast<size_t>(cx + x)) * 4],
                  &src->pixels[(static_cast<size_t>(sy) * w + static_cast<size_t>(sx)) * 4], 4);
    }
  }
  dst.MarkChanged();
  // src is a reference to sprite.texture, so this assignment must follow the pixel copy; it may
  // also free the old texture. The origin skips the gutter, so the sprite's rectangle covers only
  // its own texels.
  sprite.texture = pages_[static_cast<size_t>(page)].texture;
  sprite.x = cx + kGutter;
  sprite.y = cy + kGutter;
  return true;
}

}  // namespace wr

/*
 * Rasterises glyphs on first request and packs their bitmaps into square CPU-side pages. Get looks
 * up its cache, and on a miss asks the Font for a bitmap, finds a slot through Place and
 * PlaceInPage, copies the pixels and records the texture coordinates. Each copy grows the page's
 * dirty rectangle and bumps its revision, which tells the uploader what changed until MarkClean
 * resets the rectangle.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace wr {

void AtlasRect::Encapsulate(const AtlasRect& r) {
  if (r.Empty()) return;
  if (Empty()) {
    *this = r;
    return;
  }
  // The far edges are taken before x and y are overwritten. {2,2,4,4} with {10,1,3,3} gives edges
  // 13 and 6, hence {2,1,11,5}.
  const int x1 = std::max(x + w, r.x + r.w);
  const int y1 = std::max(y + h, r.y + r.h);
  x = std::min(x, r.x);
  y = std::min(y, r.y);
  w = x1 - x;
  h = y1 - y;
}

GlyphAtlas::GlyphAtlas(int pageSize, int padding)
    : pageSize_(std::max(16, pageSize)), padding_(std::clamp(padding, 0, 8)) {}

void GlyphAtlas::MarkClean(int index) {
  if (index < 0 || index >= PageCount()) return;
  pages_[static_cast<size_t>(index)]->page.dirty = AtlasRect{};
}

// References returned by Get and page indices held elsewhere are invalid after this.
void GlyphAtlas::Clear() {
  pages_.clear();
  glyphs_.clear();
  ++generation_;
}

void GlyphAtlas::AddPage() {
  auto state = std::make_unique<PageState>();
  state->page.width = pageSize_;
  state->page.height = pageSize_;
  state->page.pixels.assign(static_cast<size_t>(pageSize_) * pageSize_, 0);
  // Leaves the gap along the top edge; each shelf starts at x = padding_ for the left one.
  state->nextShelfY = padding_;
  pages_.push_back(std::move(state));
}

bool GlyphAtlas::PlaceInPage(PageState& state, int w, int h, AtlasRect& rect) const {
  // Each slot owns `padding_` texels to its right and below; the page edge
  // supplies the gap on the left and top.
  const int slotW = w + padding_;
  const int slotH = h + padding_;
  // Best fit: the lowest shelf tall enough, so small glyphs (punctuation)
  // don't claim the tall shelves Han characters need.
  Shelf* best = nullptr;
  for (Shelf& shelf : state.shelves) {
    if (shelf.height >= slotH && shelf.x + slotW <= pageSize_ && (!best || shelf.height < best->height))
      best = &shelf;
  }
  // A shelf much taller than the glyph wastes a band of the page; open a
  // tighter one while there is room.
  const bool roomForShelf = state.nextShelfY + slotH <= pageSize_;
  // With padding 1, a 12-row glyph needs a 13-row slot, so a 40-row shelf (over 26) is passed up
  // for a new one, but a 20-row shelf is used.
  if (best && best->height > slotH * 2 && roomForShelf) best = nullptr;
  if (!best) {
    if (!roomForShelf || padding_ + slotW > pageSize_) return false;
    state.shelves.push_back(Shelf{state.nextShelfY, slotH, padding_});
    state.nextShelfY += slotH;
    // Taken after push_back, which may move the shelves.
    best = &state.shelves.back();
  }
  rect = AtlasRect{best->x, best->y, w, h};
  best->x += slotW;
  return true;
}

bool GlyphAtlas::Place(int w, int h, int& pageIndex, AtlasRect& rect) {
  // Rejecting oversized glyphs here avoids opening a page for them, and guarantees that the
  // placement in a fresh page below succeeds. At 1024 px with padding 1 the limit is 1022.
  if (w + 2 * padding_ > pageSize_ || h + 2 * padding_ > pageSize_) return false;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (PlaceInPage(*pages_[i], w, h, rect)) {
      pageIndex = static_cast<int>(i);
      return true;
    }
  }
  AddPage();
  pageIndex = PageCount() - 1;
  return PlaceInPage(*pages_.back(), w, h, rect);
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, uint32_t glyphIndex, int pixelSize) {
  // Clamped before the key is built, so sizes 600 and 512 share one entry.
  pixelSize = std::clamp(pixelSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  // OpenType caps glyph indices at 16 bits and sizes fit in 16 bits too.
  const uint64_t key = (static_cast<uint64_t>(font.Id()) << 32) | (static_cast<uint64_t>(pixelSize) << 16) |
                       (glyphIndex & 0xFFFFu);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  AtlasGlyph glyph;
  GlyphBitmap bitmap;
  if (font.Rasterize(glyphIndex, pixelSize, bitmap)) {
    glyph.metrics = bitmap.metrics;
    const int w = bitmap.metrics.width;
    const int h = bitmap.metrics.height;
    if (w > 0 && h > 0) {
      int pageIndex = -1;
      AtlasRect rect;
      if (Place(w, h, pageIndex, rect)) {
        AtlasPage& page = pages_[static_cast<size_t>(pageIndex)]->page;
        for (int row = 0; row < h; ++row) {
          std::copy_n(bitmap.pixels.begin() + static_cast<ptrdiff_t>(row) * w, w,
                      page.pixels.begin() + static_cast<ptrdiff_t>(rect.y + row) * page.width + rect.x);
        }
        page.dirty.Encapsulate(rect);
        ++page.revision;
        glyph.page = pageIndex;
        glyph.rect = rect;
        // Pages are square, so one factor serves both axes: texel 512 of 1024 maps to 0.5.
        const float inv = 1.0f / static_cast<float>(pageSize_);
        glyph.u0 = static_cast<float>(rect.x) * inv;
        glyph.v0 = static_cast<float>(rect.y) * inv;
        glyph.u1 = static_cast<float>(rect.x + w) * inv;
        glyph.v1 = static_cast<float>(rect.y + h) * inv;
      } else {
        Log::Warning("Text: glyph " + std::to_string(glyphIndex) + " at " + std::to_string(pixelSize) +
                     " px does not fit a " + std::to_string(pageSize_) + " px atlas page; not drawn");
      }
    }
  } else {
    glyph.metrics = font.Metrics(glyphIndex, pixelSize);
  }
  // Blank, failed and oversized glyphs are cached as well, so they are not rasterised or warned
  // about again until Clear.
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace wr

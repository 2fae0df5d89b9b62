#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/text/Font.h"

namespace wr {

// Pixel rectangle inside an atlas page; x/y from the top-left texel.
struct AtlasRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  void Encapsulate(const AtlasRect& r);
};

// One 8-bit coverage texture's worth of glyphs, kept on the CPU. Row 0 is
// v = 0. The renderer uploads `dirty` (or everything when the revision it
// holds is stale) and then calls GlyphAtlas::MarkClean.
struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height
  AtlasRect dirty;              // union of writes since the last MarkClean
  uint64_t revision = 0;        // bumped on every write
  bool Dirty() const { return !dirty.Empty(); }
};

// Where a glyph lives in the atlas. page < 0 for glyphs with nothing to
// draw (spaces, missing fonts, or a glyph too big for a page); those still
// carry their advance.
struct AtlasGlyph {
  int page = -1;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  AtlasRect rect;  // texels inside the page
  GlyphMetrics metrics;
};

// Glyphs rasterised on demand at the pixel size they are drawn at, shelf
// packed into pages; a new page opens when the current ones are full.
class GlyphAtlas {
 public:
  // padding: empty texels kept between glyphs so bilinear sampling never
  // picks up a neighbour.
  explicit GlyphAtlas(int pageSize = 1024, int padding = 1);

  // The returned reference stays valid until Clear().
  const AtlasGlyph& Get(const Font& font, uint32_t glyphIndex, int pixelSize);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  const AtlasPage& Page(int index) const { return pages_[static_cast<size_t>(index)]->page; }
  void MarkClean(int index);
  int PageSize() const { return pageSize_; }
  size_t GlyphCount() const { return glyphs_.size(); }

  // Drops every glyph and page; bumps Generation so cached layouts that
  // point into the old pages are rebuilt.
  void Clear();
  uint64_t Generation() const { return generation_; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // next free column
  };
  struct PageState {
    AtlasPage page;
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
  };

  bool Place(int w, int h, int& pageIndex, AtlasRect& rect);
  bool PlaceInPage(PageState& state, int w, int h, AtlasRect& rect) const;
  void AddPage();

  int pageSize_;
  int padding_;
  uint64_t generation_ = 0;
  std::vector<std::unique_ptr<PageState>> pages_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;  // node-based: references survive rehash
};

}  // namespace wr

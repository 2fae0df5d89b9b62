/*
 * Checks how GlyphAtlas packs rasterised glyphs into pages, caches them and reports which texels
 * changed. Get either returns the cached entry or rasterises the glyph, places it on a page, grows
 * that page's dirty rectangle and raises its revision. MarkClean empties the dirty rectangle but
 * leaves the revision alone, while Clear drops the pages and raises the generation. Glyphs that
 * have no pixels or do not fit on a page come back with page -1 and a usable advance.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestFonts.h"
#include "engine/core/Log.h"

namespace wr {
namespace {

using testing_fonts::Bold;

// With a gap of 1, two rectangles count as overlapping unless at least one blank texel lies
// between them: for a 10 wide rectangle at x = 0, a neighbour at x = 10 fails and one at x = 11
// passes.
bool Overlap(const AtlasRect& a, const AtlasRect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

bool Contains(const AtlasRect& outer, const AtlasRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

TEST(GlyphAtlas, PacksGlyphsWithoutOverlapAndOpensPagesWhenFull) {
  constexpr int kPage = 64;
  constexpr int kSize = 20;
  GlyphAtlas atlas(kPage, 1);
  const Font& font = *Bold();
  // Mixed heights (Han, Latin, punctuation) exercise the shelves.
  const std::u32string text = U"荒原公路的尽头有一座加油站，老板说：油不多了。ABCxyz.,!";
  std::vector<std::pair<uint32_t, AtlasGlyph>> placed;
  for (char32_t c : text) {
    const uint32_t g = font.GlyphIndex(c);
    // The entry is copied here, so the checks below use the position reported at the time of the
    // request.
    placed.emplace_back(g, atlas.Get(font, g, kSize));
  }
  EXPECT_GE(atlas.PageCount(), 2) << "a 64 px page holds only a few 20 px glyphs";

  for (size_t i = 0; i < placed.size(); ++i) {
    const AtlasGlyph& a = placed[i].second;
    ASSERT_GE(a.page, 0) << "glyph " << i;
    ASSERT_LT(a.page, atlas.PageCount());
    const AtlasPage& page = atlas.Page(a.page);
    // Glyphs must stay inside the inner 62 x 62 area, leaving a one-texel border on each side of
    // the page.
    EXPECT_TRUE(Contains(AtlasRect{1, 1, kPage - 2, kPage - 2}, a.rect))
        << "glyph " << i << " leaves the page";
    EXPECT_FLOAT_EQ((a.u1 - a.u0) * kPage, static_cast<float>(a.rect.w));
    EXPECT_FLOAT_EQ(a.v0 * kPage, static_cast<float>(a.rect.y));
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const AtlasGlyph& b = placed[j].second;
      // A repeated character such as 油 returns the same rectangle twice, which is no collision,
      // and rectangles on different pages may share coordinates.
      if (placed[i].first == placed[j].first || a.page != b.page) continue;
      EXPECT_FALSE(Overlap(a.rect, b.rect, 1)) << "glyphs " << i << " and " << j << " touch";
    }
    // Later glyphs, and later pages, must not have written over this one.
    GlyphBitmap fresh;
    ASSERT_TRUE(font.Rasterize(placed[i].first, kSize, fresh));
    // The sizes must agree before the texel loop, which indexes the fresh bitmap with the atlas
    // rectangle's width and height.
    ASSERT_EQ(fresh.metrics.width, a.rect.w);
    ASSERT_EQ(fresh.metrics.height, a.rect.h);
    for (int y = 0; y < a.rect.h; ++y)
      for (int x = 0; x < a.rect.w; ++x)
        ASSERT_EQ(page.pixels[static_cast<size_t>((a.rect.y + y) * page.width + a.rect.x + x)],
                  fresh.pixels[static_cast<size_t>(y * a.rect.w + x)])
            << "glyph " << i << " texel " << x << "," << y;
    EXPECT_TRUE(Contains(page.dirty, a.rect));
  }
}

TEST(GlyphAtlas, SecondRequestIsCachedAndDirtyRegionTracksWrites) {
  GlyphAtlas atlas(256);
  const Font& font = *Bold();
  const uint32_t g = font.GlyphIndex(U'路');
  // The reference is kept across later Get calls and compared by address, so entries must not move
  // when more glyphs are added.
  const AtlasGlyph& first = atlas.Get(font, g, 32);
  ASSERT_EQ(atlas.PageCount(), 1);
  const uint64_t revision = atlas.Page(0).revision;
  EXPECT_GT(revision, 0u);
  EXPECT_TRUE(atlas.Page(0).Dirty());

  atlas.MarkClean(0);
  EXPECT_FALSE(atlas.Page(0).Dirty());
  EXPECT_EQ(&atlas.Get(font, g, 32), &first);
  EXPECT_EQ(atlas.Page(0).revision, revision) << "a cached glyph is not drawn again";
  EXPECT_FALSE(atlas.Page(0).Dirty());

  // Another size is another glyph; only its texels become dirty.
  const AtlasGlyph& big = atlas.Get(font, g, 48);
  EXPECT_GT(atlas.Page(0).revision, revision);
  // MarkClean emptied the region, so it now equals the new rectangle exactly. Without that call it
  // would also cover the first glyph.
  EXPECT_EQ(atlas.Page(0).dirty.x, big.rect.x);
  EXPECT_EQ(atlas.Page(0).dirty.y, big.rect.y);
  EXPECT_EQ(atlas.Page(0).dirty.w, big.rect.w);
  EXPECT_EQ(atlas.Page(0).dirty.h, big.rect.h);
  EXPECT_GT(big.rect.h, first.rect.h);
  EXPECT_EQ(atlas.GlyphCount(), 2u);

  // The space has an advance but nothing to draw.
  const AtlasGlyph& space = atlas.Get(font, font.GlyphIndex(U' '), 32);
  EXPECT_EQ(space.page, -1);
  EXPECT_GT(space.metrics.advance, 0);

  // A cleared and refilled atlas can have as many pages as before, so only the generation tells a
  // holder of old positions that they are stale.
  const uint64_t generation = atlas.Generation();
  atlas.Clear();
  EXPECT_EQ(atlas.PageCount(), 0);
  EXPECT_GT(atlas.Generation(), generation);
}

TEST(GlyphAtlas, GlyphLargerThanAPageIsSkippedWithAWarning) {
  GlyphAtlas atlas(32);
  LogCapture log;
  const AtlasGlyph& g = atlas.Get(*Bold(), Bold()->GlyphIndex(U'大'), 120);
  EXPECT_EQ(g.page, -1);
  // The advance survives although nothing is drawn, so the text around the skipped glyph keeps its
  // spacing.
  EXPECT_EQ(g.metrics.advance, 120);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Text:"));
  EXPECT_EQ(atlas.PageCount(), 0);
}

}  // namespace
}  // namespace wr

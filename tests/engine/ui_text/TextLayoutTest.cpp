/*
 * Checks LayoutText, which turns a style and a string into lines and positioned quads backed by a
 * GlyphAtlas, and TextLayoutCache, which reuses those results. The layout tests rely on the shared
 * bold face, where a Han character at 32 px is exactly 32 px wide, so expected widths can be
 * counted by hand. Quads are stored in one list, and each line names its own run in it. Cached
 * layouts refer to atlas pages, so clearing the atlas must make the cache build them again.
 */
#include "engine/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "TextTestFonts.h"
#include "engine/ui/text/TextLayoutCache.h"

namespace wr {
namespace {

using testing_fonts::Bold;

TextStyle Style(int size = 32) {
  TextStyle s;
  s.font = Bold();
  s.fontSize = size;
  return s;
}

TEST(TextLayout, QuadsMatchTheirAtlasTexelsAndSitOnTheirLine) {
  GlyphAtlas atlas;
  TextStyle style = Style();
  style.boxWidth = 200;
  const TextLayout layout = LayoutText(style, "油量不足，请尽快加油。Fuel low!", atlas);
  ASSERT_GE(layout.lines.size(), 2u);
  size_t quadIndex = 0;
  for (const TextLine& line : layout.lines) {
    // The runs of quads must follow each other without gaps or overlaps, so the running index has
    // to match the start of each line.
    ASSERT_EQ(line.firstQuad, quadIndex);
    // Starting far to the left lets the first quad of each line pass the order check.
    float previousRight = -1e9f;
    for (size_t q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q, ++quadIndex) {
      const GlyphQuad& quad = layout.quads[q];
      const float size = static_cast<float>(atlas.PageSize());
      // A quad must cover as many pixels as its texture rectangle has texels, so glyphs are drawn
      // at 1:1 without scaling.
      EXPECT_FLOAT_EQ(quad.rect.x1 - quad.rect.x0, (quad.u1 - quad.u0) * size);
      EXPECT_FLOAT_EQ(quad.rect.y1 - quad.rect.y0, (quad.v1 - quad.v0) * size);
      EXPECT_GE(quad.rect.y0, line.top - 1) << "glyph pokes above its line";
      EXPECT_LE(quad.rect.y1, line.top + layout.lineHeight + 1) << "glyph hangs below its line";
      // Neighbouring glyph boxes may overlap slightly, so 2 px of backward movement is allowed.
      EXPECT_GE(quad.rect.x0, previousRight - 2) << "glyphs run backwards";
      EXPECT_LE(quad.rect.x1, style.boxWidth + 1);
      previousRight = quad.rect.x1;
    }
  }
  EXPECT_EQ(quadIndex, layout.quads.size());
  // Every visible character became a quad: 11 Han/punctuation + "Fuellow!" (8).
  EXPECT_EQ(layout.quads.size(), 19u);
}

TEST(TextLayout, RichTextColoursEachGlyph) {
  GlyphAtlas atlas;
  TextStyle style = Style();
  style.color = Color(0.5f, 0.5f, 0.5f, 1);
  const TextLayout layout =
      LayoutText(style, "剩余<color=#FF8000>油量<color=#00FF0080>80</color>%</color>。<i>", atlas);
  const Color grey = style.color;
  const Color orange = Color::FromBytes(0xFF, 0x80, 0x00);
  const Color green = Color::FromBytes(0x00, 0xFF, 0x00, 0x80);
  // 剩余 is grey, 油量 orange and 80 green. The first closing tag returns to orange for %, and the
  // second to grey for the full stop and the three characters of "<i>".
  const Color expected[] = {grey, grey, orange, orange, green, green, orange, grey, grey, grey, grey};
  ASSERT_EQ(layout.quads.size(), std::size(expected));  // "<i>" stays as three drawn characters
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(layout.quads[i].color, expected[i]) << i;
  // Tags take no room: the width is that of the plain text.
  EXPECT_FLOAT_EQ(layout.size.x, MeasureText(style, "剩余油量80%。<i>", 0).x);

  style.richText = false;
  EXPECT_EQ(LayoutText(style, "<color=#FF8000>油</color>", atlas).quads.size(),
            24u);  // 15 + 1 + 8 characters
}

TEST(TextLayout, NineWayAlignment) {
  GlyphAtlas atlas;
  TextStyle style = Style();
  style.boxWidth = 400;
  style.boxHeight = 200;
  // The default alignment is upper left, as the first case confirms with zero offsets. A glyph's
  // left edge includes its own bearing, so positions are compared with this layout and not with
  // the box edge.
  const TextLayout reference = LayoutText(style, "你好", atlas);
  ASSERT_EQ(reference.quads.size(), 2u);
  const float w = reference.size.x;  // 64
  const float h = reference.size.y;
  ASSERT_FLOAT_EQ(w, 64.0f);

  struct Case {
    TextAlign align;
    float dx, dy;
  };
  // With a width of 64 the offsets are (400 - 64) / 2 = 168 for centred text and 400 - 64 = 336
  // for right-aligned text.
  const float cx = (400 - w) / 2, rx = 400 - w;
  // Vertical centring rounds to a whole pixel: a height of 47 would give 76.5, rounded to 77.
  const float my = std::round((200 - h) / 2), ly = 200 - h;
  const Case cases[] = {
      {TextAlign::UpperLeft, 0, 0},   {TextAlign::UpperCenter, cx, 0},   {TextAlign::UpperRight, rx, 0},
      {TextAlign::MiddleLeft, 0, my}, {TextAlign::MiddleCenter, cx, my}, {TextAlign::MiddleRight, rx, my},
      {TextAlign::LowerLeft, 0, ly},  {TextAlign::LowerCenter, cx, ly},  {TextAlign::LowerRight, rx, ly},
  };
  for (const Case& c : cases) {
    style.align = c.align;
    const TextLayout layout = LayoutText(style, "你好", atlas);
    ASSERT_EQ(layout.quads.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(layout.quads[i].rect.x0, reference.quads[i].rect.x0 + c.dx)
          << static_cast<int>(c.align);
      EXPECT_FLOAT_EQ(layout.quads[i].rect.y0, reference.quads[i].rect.y0 + c.dy)
          << static_cast<int>(c.align);
    }
  }

  // Lines align one by one.
  style.align = TextAlign::UpperRight;
  const TextLayout two = LayoutText(style, "你好世\n界", atlas);
  ASSERT_EQ(two.lines.size(), 2u);
  // Each line is aligned by its own width: three characters take 96 px and start at 304, one takes
  // 32 px and starts at 368.
  EXPECT_FLOAT_EQ(two.lines[0].x, 400 - 96);
  EXPECT_FLOAT_EQ(two.lines[1].x, 400 - 32);
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
  TextStyle style = Style();
  style.boxWidth = 240;
  style.boxHeight = 60;
  style.autoSize = true;
  style.minFontSize = 10;
  style.maxFontSize = 40;
  GlyphAtlas atlas;

  // The result exceeds the style's own 32, so with auto size on, the range from minimum to maximum
  // decides and not fontSize.
  EXPECT_EQ(LayoutText(style, "出发", atlas).fontSize, 40) << "a short text keeps the largest size";

  const std::string longText = "前方道路塌方，请在下一个路口右转，沿着河岸继续向北行驶。";
  const TextLayout layout = LayoutText(style, longText, atlas);
  // Both bounds are strict, so the size must come from the search itself and not from clamping to
  // either end of the range.
  ASSERT_LT(layout.fontSize, 40);
  ASSERT_GT(layout.fontSize, 10);
  EXPECT_EQ(layout.fontSize, FitFontSize(style, longText));
  EXPECT_LE(layout.size.y, style.boxHeight);
  EXPECT_GE(layout.lines.size(), 2u);

  // Judged by plain measurement: it fits at the chosen size and not at one more.
  TextStyle fixed = style;
  // Auto size is turned off on the copy so that the font size set here is the one being measured.
  fixed.autoSize = false;
  fixed.fontSize = layout.fontSize;
  EXPECT_LE(MeasureText(fixed, longText, style.boxWidth).y, style.boxHeight);
  fixed.fontSize = layout.fontSize + 1;
  // Failing at one size more is what makes the chosen size the largest. Checking only that the
  // text fits would also accept a needlessly small one.
  EXPECT_GT(MeasureText(fixed, longText, style.boxWidth).y, style.boxHeight);

  // Nothing fits: the minimum is used.
  style.boxHeight = 5;
  EXPECT_EQ(LayoutText(style, longText, atlas).fontSize, 10);
}

TEST(TextLayout, TruncateDropsLinesBelowTheBox) {
  GlyphAtlas atlas;
  TextStyle style = Style();
  const float lineHeight = Bold()->LineMetrics(32).lineHeight;
  style.boxWidth = 100;  // three Han characters per line
  // The extra 10 px is less than a line, so a third line would fit only in part and has to be
  // dropped whole.
  style.boxHeight = 2 * lineHeight + 10;
  const std::string text = "一二三四五六七八九十甲乙丙";

  const TextLayout overflow = LayoutText(style, text, atlas);
  // Thirteen characters at three to a line give four full lines and one with a single character.
  // Without truncation, the lines below the box are kept.
  EXPECT_EQ(overflow.lines.size(), 5u);
  EXPECT_FALSE(overflow.truncated);
  EXPECT_EQ(overflow.quads.size(), 13u);

  style.overflow = TextOverflow::Truncate;
  const TextLayout cut = LayoutText(style, text, atlas);
  ASSERT_EQ(cut.lines.size(), 2u);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.quads.size(), 6u);
  EXPECT_FLOAT_EQ(cut.size.y, 2 * lineHeight);
  // Two lines of three hold characters 0 to 5, so an index of 6 or more would belong to a dropped
  // line.
  for (const GlyphQuad& q : cut.quads) EXPECT_LT(q.charIndex, 6u);

  style.wordWrap = false;  // one long line overflows sideways instead
  const TextLayout single = LayoutText(style, text, atlas);
  EXPECT_EQ(single.lines.size(), 1u);
  // Truncation is still on, yet the line keeps its full 416 px in a 100 px box, because only lines
  // below the box are cut.
  EXPECT_FLOAT_EQ(single.size.x, 13 * 32.0f);
}

TEST(TextLayoutCache, UnchangedLabelsReuseTheirLayout) {
  GlyphAtlas atlas;
  // With room for only two layouts, the third distinct one below forces an eviction.
  TextLayoutCache cache(atlas, 2);
  TextStyle style = Style();
  const auto speed = cache.Layout(style, "速度 88 km/h");
  // Results are compared as pointers, so a hit must return the same layout object and not an equal
  // copy.
  EXPECT_EQ(cache.Layout(style, "速度 88 km/h"), speed);
  EXPECT_EQ(cache.Hits(), 1u);
  EXPECT_EQ(cache.Misses(), 1u);

  // Any change of text or style is a different layout.
  const auto slower = cache.Layout(style, "速度 89 km/h");
  EXPECT_NE(slower, speed);
  EXPECT_EQ(cache.Layout(style, "速度 88 km/h"), speed);  // now the most recently used
  TextStyle red = style;
  red.color = Color(1, 0, 0, 1);
  const auto redSpeed = cache.Layout(red, "速度 88 km/h");
  EXPECT_NE(redSpeed, speed);
  EXPECT_EQ(redSpeed->quads.front().color, red.color);
  // The three misses are "88", "89" and the red "88". The two repeated requests for the plain "88"
  // were hits.
  EXPECT_EQ(cache.Misses(), 3u);
  EXPECT_EQ(cache.Size(), 2u) << "bounded";

  // The least recently used entry ("89") went, not the oldest one ("88").
  const uint64_t misses = cache.Misses();
  EXPECT_EQ(cache.Layout(style, "速度 88 km/h"), speed);
  EXPECT_EQ(cache.Misses(), misses);
  const auto again = cache.Layout(style, "速度 89 km/h");
  EXPECT_EQ(cache.Misses(), misses + 1);
  // The evicted layout is still held and read here, so the returned pointer must keep it alive
  // after the cache lets go. Holding it also means the new layout cannot reuse its address, which
  // makes the comparison meaningful.
  EXPECT_NE(again, slower);
  EXPECT_EQ(again->quads.size(), slower->quads.size());

  // Clearing the atlas leaves cached quads pointing at pages that are gone.
  atlas.Clear();
  const auto rebuilt = cache.Layout(style, "速度 89 km/h");
  EXPECT_NE(rebuilt, again);
  ASSERT_FALSE(rebuilt->quads.empty());
  // Building the layout again puts its glyphs back into the atlas, so each page index must refer
  // to a page that exists now.
  for (const GlyphQuad& q : rebuilt->quads) EXPECT_LT(q.page, atlas.PageCount());
}

}  // namespace
}  // namespace wr

/*
 * Checks font loading, lookup by resource path, text measurement and per-character fallback
 * against the font files in the asset directory. Most tests share the faces from TextTestFonts.h,
 * while those that need a second instance or a broken font call Font::Load or build their own
 * FontLibrary. Measurement goes through MeasureText with a style from StyleFor, where a width of 0
 * means no wrapping. A LogCapture has to exist before the call whose messages a test inspects.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextTestFonts.h"
#include "engine/core/Log.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"

namespace wr {
namespace {

using testing_fonts::Bold;
using testing_fonts::Library;
using testing_fonts::Regular;

TextStyle StyleFor(std::shared_ptr<Font> font, int size) {
  TextStyle s;
  s.font = std::move(font);
  s.fontSize = size;
  return s;
}

TEST(FontLibrary, LoadsTheSimplifiedChineseFaces) {
  ASSERT_TRUE(Bold()->Valid());
  ASSERT_TRUE(Regular()->Valid());
  EXPECT_EQ(Bold()->FamilyName(), "Noto Sans CJK SC");
  EXPECT_NE(Bold(), Regular());
  for (char32_t c : std::u32string(U"荒原公路速度油量，。km/h0123")) EXPECT_TRUE(Bold()->HasGlyph(c));
}

// The results are compared as pointers, so two spellings of a path must give the very same Font
// object. Surrounding spaces, letter case and a trailing " SDF" make no difference, and
// Font/Regular and Font/DouyinSansR lead to one face.
TEST(FontLibrary, ResolvesResourcePathsIgnoringCaseAndSdfSuffix) {
  struct Case {
    const char* path;
    std::shared_ptr<Font> expected;
  };
  const Case cases[] = {
      {"Font/DouyinSansB", Bold()},    {"Font/DouyinSansB SDF", Bold()}, {"font/douyinsansb sdf", Bold()},
      {"FONT/DOUYINSANSB", Bold()},    {"  Font/DouyinSansB  ", Bold()}, {"Font/Regular", Regular()},
      {"font/regular SDF", Regular()}, {"Font/DouyinSansR", Regular()},
  };
  for (const Case& c : cases) EXPECT_EQ(Library().Find(c.path), c.expected) << c.path;
}

TEST(FontLibrary, UnknownPathFallsBackToDefaultWithOneWarning) {
  FontLibrary lib;
  auto font = Font::Load(std::string(WR_ASSET_DIR) + "/fonts/NotoSansCJK-Regular.ttc", 2);
  lib.Register("Font/Main", font);
  lib.SetDefault(font);
  // Capturing starts after loading and registering, so the count below covers only what Find logs.
  LogCapture log;
  EXPECT_EQ(lib.Find("Font/NoSuchFont"), font);
  // This is the same unknown path in another case. It must not warn again, which keeps a label
  // that looks up its font repeatedly from flooding the log.
  EXPECT_EQ(lib.Find("font/nosuchfont"), font);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Font/NoSuchFont"));
  // Falling back must not register the unknown path as if it were a real entry.
  EXPECT_FALSE(lib.Contains("Font/NoSuchFont"));
}

TEST(FontMeasure, HanGlyphsAreFullWidth) {
  // A CJK font sets Han characters on a square em: at 32 px each advances 32.
  const auto& m = Bold()->Metrics(Bold()->GlyphIndex(U'你'), 32);
  EXPECT_EQ(m.advance, 32);
  const Vec2 size = MeasureText(StyleFor(Bold(), 32), "你好", 0);
  EXPECT_FLOAT_EQ(size.x, 2.0f * static_cast<float>(m.advance));
  EXPECT_FLOAT_EQ(size.y, Bold()->LineMetrics(32).lineHeight);
  EXPECT_GT(size.y, 32.0f);  // line height includes the font's leading
}

TEST(FontMeasure, MixedChineseAndLatin) {
  const TextStyle style = StyleFor(Bold(), 32);
  const float han = MeasureText(style, "速度", 0).x;
  const float latin = MeasureText(style, " 120 km/h", 0).x;
  EXPECT_FLOAT_EQ(han, 64.0f);
  // Latin glyphs are proportional and narrower than Han ones.
  EXPECT_GT(latin, 0.0f);
  // The string has nine characters counting its two spaces, so nine Han widths, 288 px, is the
  // upper bound.
  EXPECT_LT(latin, 9 * 32.0f);
  // Widths add up exactly: the leading space of the Latin part counts, and nothing extra is
  // inserted where Han meets Latin.
  EXPECT_FLOAT_EQ(MeasureText(style, "速度 120 km/h", 0).x, han + latin);
  // Trailing spaces hang and do not widen a label.
  EXPECT_FLOAT_EQ(MeasureText(style, "速度   ", 0).x, han);
}

TEST(FontMeasure, WrappedHeightCountsLines) {
  const TextStyle style = StyleFor(Bold(), 32);
  const float lineHeight = Bold()->LineMetrics(32).lineHeight;
  // Three Han characters (96 px) fit in 100 px, so eight of them make three lines.
  const Vec2 size = MeasureText(style, "你好世界你好世界", 100);
  EXPECT_FLOAT_EQ(size.x, 96.0f);
  EXPECT_FLOAT_EQ(size.y, 3 * lineHeight);
  TextStyle spaced = style;
  spaced.lineSpacing = 1.5f;
  // Line spacing scales the step to each following line but not the first line, so three lines at
  // 1.5 come to 1 + 2 * 1.5 = 4 line heights.
  EXPECT_FLOAT_EQ(MeasureText(spaced, "你好世界你好世界", 100).y, lineHeight + 2 * 1.5f * lineHeight);
}

TEST(FontMeasure, IdenticalAcrossFontInstances) {
  const std::string path = std::string(WR_ASSET_DIR) + "/fonts/NotoSansCJK-Bold.ttc";
  auto a = Font::Load(path, 2);
  auto b = Font::Load(path, 2);
  // Two loads of one file must have distinct ids, otherwise the comparison below would only
  // measure one font twice.
  ASSERT_NE(a->Id(), b->Id());
  const char* text = "前方 3 km 有加油站，请减速慢行。Gas station ahead!";
  for (int size : {14, 24, 32, 48}) {
    for (float width : {0.0f, 150.0f, 333.0f}) {
      EXPECT_EQ(MeasureText(StyleFor(a, size), text, width), MeasureText(StyleFor(b, size), text, width))
          << size << " px at width " << width;
    }
  }
}

TEST(FontMissing, LogsAndMeasuresNothing) {
  LogCapture log;
  auto font = Font::Load("/nonexistent/NoSuchFont.ttc", 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Text:"));
  EXPECT_TRUE(log.Contains("/nonexistent/NoSuchFont.ttc"));
  // A failed load still returns an object, so callers can use the font without a null check and
  // get empty answers.
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->Valid());
  EXPECT_FALSE(font->HasGlyph(U'你'));
  EXPECT_EQ(font->Metrics(5, 32).advance, 0);
  GlyphBitmap bitmap;
  EXPECT_FALSE(font->Rasterize(5, 32, bitmap));

  // Page -1 marks a glyph with nothing to draw, and asking for one must not open a page.
  GlyphAtlas atlas(64);
  EXPECT_EQ(atlas.Get(*font, 5, 32).page, -1);
  EXPECT_EQ(atlas.PageCount(), 0);

  TextStyle style = StyleFor(font, 32);
  // Auto size with a real box asks for size fitting as well, on a font that has no metrics to fit
  // with.
  style.autoSize = true;
  style.boxWidth = 100;
  style.boxHeight = 40;
  EXPECT_EQ(MeasureText(style, "你好", 0), Vec2(0, 0));
  const TextLayout layout = LayoutText(style, "你好\n世界", atlas);
  EXPECT_TRUE(layout.quads.empty());
  EXPECT_TRUE(layout.lines.empty());

  style.font = nullptr;  // a label whose font was never assigned
  EXPECT_TRUE(LayoutText(style, "你好", atlas).quads.empty());
  EXPECT_EQ(MeasureText(style, "你好", 0), Vec2(0, 0));
}

TEST(FontMissing, LibraryWithoutFontFilesStillAnswers) {
  LogCapture log;
  FontLibrary lib;
  EXPECT_FALSE(lib.LoadDefaults("/nonexistent-assets"));
  EXPECT_GT(log.Count(LogLevel::Error), 0);
  // Even with no file loaded, Find returns a non-null font, and text set in it measures zero.
  auto font = lib.Find("Font/DouyinSansB SDF");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(MeasureText(StyleFor(font, 32), "你好", 0), Vec2(0, 0));
}

TEST(FontFallback, CharactersMissingFromNotoComeFromTheFallbackFace) {
  // Noto Sans CJK SC lacks "Ą"; DejaVu Sans has it.
  constexpr char32_t kOgonek = U'Ą';
  ASSERT_FALSE(Bold()->HasGlyph(kOgonek));
  // The fallback face depends on what the machine has installed, so its absence skips the test
  // instead of failing it.
  if (Bold()->Fallbacks().empty()) GTEST_SKIP() << "no DejaVu font installed";
  // A glyph index means something only in the face it came from, so Resolve returns both, and the
  // metrics lookup below has to go through r.font.
  const Font::Resolved r = Bold()->Resolve(kOgonek);
  ASSERT_NE(r.font, Bold().get());
  EXPECT_NE(r.glyph, 0u);
  EXPECT_EQ(Bold()->Resolve(U'好').font, Bold().get());

  GlyphAtlas atlas;
  const TextLayout layout = LayoutText(StyleFor(Bold(), 32), "好Ą", atlas);
  ASSERT_EQ(layout.quads.size(), 2u);
  const GlyphQuad& q = layout.quads[1];
  EXPECT_GT(q.rect.x1 - q.rect.x0, 10.0f);
  // The Han character takes 32 px and the second advance comes from the fallback face, so the
  // total shows that layout measures each character in its own font.
  EXPECT_FLOAT_EQ(layout.size.x, 32.0f + static_cast<float>(r.font->Metrics(r.glyph, 32).advance));

  // Without a fallback the primary's missing-glyph box is drawn instead.
  auto lone = Font::Load(Bold()->Path(), 2);
  // A face loaded directly has no fallbacks, so Resolve answers with the face itself and index 0,
  // the missing-glyph index.
  EXPECT_EQ(lone->Resolve(kOgonek).font, lone.get());
  EXPECT_EQ(lone->Resolve(kOgonek).glyph, 0u);
}

}  // namespace
}  // namespace wr

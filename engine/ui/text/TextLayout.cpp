/*
 * Turns a UTF-8 string and a style into positioned, coloured glyph quads. Prepare decodes the
 * text, strips its markup and resolves each character to a font glyph; none of that depends on the
 * size, so MeasureAt can be run on the result at several sizes. FitSize searches for a size by
 * repeating that measurement, and LayoutText places the quads from the final one. The
 * per-character arrays stay parallel: one index gives the character, its colour, its glyph and its
 * advance.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/ui/text/LineBreak.h"
#include "engine/ui/text/RichText.h"

namespace wr {

namespace {

// Tolerance in pixels for rounding in summed float advances: a line measuring 100.0005 still fits
// a box of 100.
constexpr float kFitSlack = 1e-3f;
constexpr int kTabSpaces = 4;

// Characters that take part in line breaking but are never drawn.
bool IsInvisible(char32_t c) {
  // Tab and newline fall under c < 0x20; 0x3000 is the ideographic space and 0x200B the zero-width
  // space.
  return c < 0x20 || c == U' ' || c == 0x3000 || c == 0x200B || c == 0x7F;
}

struct Prepared {
  StyledText styled;
  std::vector<Font::Resolved> glyphs;  // per char
};

// Dereferences style.font, so callers must have checked Usable first.
Prepared Prepare(const TextStyle& style, std::string_view utf8) {
  Prepared p;
  std::u32string chars = DecodeUtf8(utf8);
  // Removed before parsing, so a CRLF leaves one line feed and character indices never count the
  // carriage return.
  std::erase(chars, U'\r');
  p.styled = ParseRichText(chars, style.color, style.richText);
  p.glyphs.reserve(p.styled.chars.size());
  for (char32_t c : p.styled.chars) {
    // Tabs are drawn as spaces; breaking still sees the tab.
    p.glyphs.push_back(style.font->Resolve(c == U'\t' ? U' ' : c));
  }
  return p;
}

struct Measured {
  int fontSize = 0;
  std::vector<float> advances;
  std::vector<LineSpan> lines;
  FontLineMetrics metrics;
  float lineStep = 0;
  float width = 0;
  float height = 0;
};

// The last line adds no spacing below it: with a line height of 20 and a step of 30, three lines
// take 20 + 2 * 30 = 80.
float BlockHeight(size_t lineCount, const Measured& m) {
  if (lineCount == 0) return 0;
  return m.metrics.lineHeight + static_cast<float>(lineCount - 1) * m.lineStep;
}

Measured MeasureAt(const Prepared& p, const TextStyle& style, int fontSize, float wrapWidth) {
  Measured m;
  // The clamped size must be used from here on, also for rasterising, or the bitmaps would not
  // match the advances.
  m.fontSize = std::clamp(fontSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  const auto& chars = p.styled.chars;
  m.advances.resize(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    float adv = 0;
    // Tab lies in the control range and has to be let through by name; other control characters
    // and the zero-width space keep an advance of 0.
    if (c == U'\t' || !(c < 0x20 || c == 0x200B || c == 0x7F)) {
      adv = static_cast<float>(p.glyphs[i].font->Metrics(p.glyphs[i].glyph, m.fontSize).advance);
      if (c == U'\t') adv *= kTabSpaces;
    }
    m.advances[i] = adv;
  }
  // Empty text gets no lines at all, so its width and height stay 0.
  if (!chars.empty()) m.lines = BreakLines(chars, m.advances, style.wordWrap ? wrapWidth : 0);
  m.metrics = style.font->LineMetrics(m.fontSize);
  m.lineStep = m.metrics.lineHeight * style.lineSpacing;
  for (const LineSpan& line : m.lines) m.width = std::max(m.width, line.width);
  m.height = BlockHeight(m.lines.size(), m);
  return m;
}

bool Fits(const Measured& m, const TextStyle& style) {
  return (style.boxWidth <= 0 || m.width <= style.boxWidth + kFitSlack) &&
         (style.boxHeight <= 0 || m.height <= style.boxHeight + kFitSlack);
}

int FitSize(const Prepared& p, const TextStyle& style) {
  // The two limits may come in either order; the smaller one becomes lo.
  const int lo =
      std::clamp(std::min(style.minFontSize, style.maxFontSize), Font::kMinPixelSize, Font::kMaxPixelSize);
  const int hi =
      std::clamp(std::max(style.minFontSize, style.maxFontSize), Font::kMinPixelSize, Font::kMaxPixelSize);
  // Text grows with the font size, so the sizes that fit form a prefix of
  // [lo, hi]: binary search for its end.
  if (Fits(MeasureAt(p, style, hi, style.boxWidth), style)) return hi;
  // bad is known not to fit, while good starts at lo unmeasured, which is why lo comes back when
  // no size fits. From 10 and 40 the first probe is 25; if that fits, the next is 32.
  int good = lo;
  int bad = hi;
  while (bad - good > 1) {
    const int mid = good + (bad - good) / 2;
    if (Fits(MeasureAt(p, style, mid, style.boxWidth), style))
      good = mid;
    else
      bad = mid;
  }
  return good;
}

bool Usable(const TextStyle& style) {
  return style.font && style.font->Valid();
}

// Column and Row rely on TextAlign listing three columns per row: MiddleRight is 5, giving column
// 5 % 3 = 2 and row 5 / 3 = 1.
int Column(TextAlign a) {
  return static_cast<int>(a) % 3;
}  // 0 left, 1 center, 2 right
int Row(TextAlign a) {
  return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

// Free space is negative when the text is larger than the box, so centred text then sticks out on
// both sides and right-aligned text on the left.
float AlignOffset(int slot, float box, float used) {
  if (slot == 0) return 0;
  const float free = box - used;
  // Whole pixels keep glyphs sharp at 1:1 scale.
  return std::round(slot == 1 ? free * 0.5f : free);
}

}  // namespace

int FitFontSize(const TextStyle& style, std::string_view utf8) {
  if (!Usable(style)) return std::clamp(style.minFontSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  return FitSize(Prepare(style, utf8), style);
}

Vec2 MeasureText(const TextStyle& style, std::string_view utf8, float width) {
  if (!Usable(style)) return {0, 0};
  const Measured m = MeasureAt(Prepare(style, utf8), style, style.fontSize, width);
  return {m.width, m.height};
}

TextLayout LayoutText(const TextStyle& style, std::string_view utf8, GlyphAtlas& atlas) {
  TextLayout out;
  if (!Usable(style)) return out;
  const Prepared p = Prepare(style, utf8);
  const int fontSize = style.autoSize ? FitSize(p, style) : style.fontSize;
  const Measured m = MeasureAt(p, style, fontSize, style.boxWidth);
  out.fontSize = m.fontSize;
  out.lineHeight = m.metrics.lineHeight;

  size_t kept = m.lines.size();
  // Counts the lines whose bottom edge is inside the box. With line height and step 20 and a box
  // of 50, bottoms at 20 and 40 pass and 60 does not, so two are kept; a box lower than one line
  // keeps none.
  if (style.overflow == TextOverflow::Truncate && style.boxHeight > 0) {
    kept = 0;
    while (kept < m.lines.size() &&
           static_cast<float>(kept) * m.lineStep + m.metrics.lineHeight <= style.boxHeight + kFitSlack)
      ++kept;
    out.truncated = kept < m.lines.size();
  }

  // Measured again because m.width also covers dropped lines, which must not influence size or
  // alignment.
  float usedWidth = 0;
  for (size_t i = 0; i < kept; ++i) usedWidth = std::max(usedWidth, m.lines[i].width);
  const float usedHeight = BlockHeight(kept, m);
  out.size = {usedWidth, usedHeight};

  const float boxW = style.boxWidth > 0 ? style.boxWidth : usedWidth;
  const float boxH = style.boxHeight > 0 ? style.boxHeight : usedHeight;
  const float blockY = AlignOffset(Row(style.align), boxH, usedHeight);
  // Lines sit on whole-pixel baselines so glyph bitmaps land on texel centres.
  const float ascender = std::round(m.metrics.ascender);

  out.lines.reserve(kept);
  out.quads.reserve(p.styled.chars.size());
  for (size_t li = 0; li < kept; ++li) {
    const LineSpan& span = m.lines[li];
    TextLine line;
    line.charBegin = span.begin;
    line.charEnd = span.end;
    line.width = span.width;
    line.x = AlignOffset(Column(style.align), boxW, span.width);
    // Rounding the product keeps errors from adding up: a step of 20.4 puts lines at 0, 20, 41 and
    // 61.
    line.top = blockY + std::round(static_cast<float>(li) * m.lineStep);
    line.baseline = line.top + ascender;
    line.firstQuad = out.quads.size();
    float pen = line.x;
    for (size_t i = span.begin; i < span.end; ++i) {
      const char32_t c = p.styled.chars[i];
      if (!IsInvisible(c)) {
        const Font::Resolved& r = p.glyphs[i];
        const AtlasGlyph& g = atlas.Get(*r.font, r.glyph, m.fontSize);
        if (g.page >= 0) {
          GlyphQuad q;
          q.page = g.page;
          q.u0 = g.u0;
          q.v0 = g.v0;
          q.u1 = g.u1;
          q.v1 = g.v1;
          q.rect.x0 = pen + static_cast<float>(g.metrics.bearingX);
          q.rect.y0 = line.baseline - static_cast<float>(g.metrics.bearingY);
          q.rect.x1 = q.rect.x0 + static_cast<float>(g.metrics.width);
          q.rect.y1 = q.rect.y0 + static_cast<float>(g.metrics.height);
          q.color = p.styled.colors[i];
          q.charIndex = i;
          out.quads.push_back(q);
        }
      }
      // Outside the visibility test, so spaces, tabs and glyphs without an atlas page still move
      // the pen.
      pen += m.advances[i];
    }
    line.quadCount = out.quads.size() - line.firstQuad;
    out.lines.push_back(line);
  }
  return out;
}

}  // namespace wr

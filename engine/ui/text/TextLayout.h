#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace wr {

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// What happens to lines below the bottom of the box.
enum class TextOverflow {
  Overflow,  // drawn anyway, past the box
  Truncate,  // dropped; a line that does not fit entirely is not drawn
};

struct TextStyle {
  std::shared_ptr<Font> font;
  int fontSize = 32;  // pixels per em
  Color color = Color::White();
  TextAlign align = TextAlign::UpperLeft;
  // Box the text is laid out in, pixels. <= 0: unbounded on that axis (no
  // wrapping; alignment is then relative to the text's own extent).
  float boxWidth = 0;
  float boxHeight = 0;
  bool wordWrap = true;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  TextOverflow overflow = TextOverflow::Overflow;
  bool richText = true;
  // Picks the largest whole pixel size in [minFontSize, maxFontSize] at which
  // the text fits the box (fontSize is then ignored); minFontSize when none fits.
  bool autoSize = false;
  int minFontSize = 10;
  int maxFontSize = 40;

  bool operator==(const TextStyle&) const = default;
};

// Pixel rectangle relative to the text box's top-left corner, y down.
struct TextRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct GlyphQuad {
  int page = 0;  // atlas page whose texture the quad samples
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  TextRect rect;
  Color color;
  size_t charIndex = 0;  // into the text after markup was removed
};

struct TextLine {
  size_t charBegin = 0;  // [charBegin, charEnd) of the text after markup was removed
  size_t charEnd = 0;
  float x = 0;         // left edge after alignment
  float top = 0;       // box-relative, y down
  float baseline = 0;  // box-relative, y down
  float width = 0;     // without trailing spaces
  size_t firstQuad = 0;
  size_t quadCount = 0;
};

// A laid-out text: quads grouped by line in reading order. Quads point into
// the atlas they were laid out against; they stay valid until that atlas
// is cleared.
struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  Vec2 size{0, 0};   // extent of the kept lines, pixels
  int fontSize = 0;  // the size used (differs from the style's under autoSize)
  float lineHeight = 0;
  bool truncated = false;  // lines were dropped by TextOverflow::Truncate
};

// Full layout, rasterising the glyphs it needs into the atlas. A style
// without a font, or with one that failed to load, yields an empty layout.
TextLayout LayoutText(const TextStyle& style, std::string_view utf8, GlyphAtlas& atlas);

// The size the text takes at the style's font size when wrapped at `width`
// (<= 0: only hard line breaks). Preferred width is MeasureText(style, s, 0).x.
// Touches no atlas.
Vec2 MeasureText(const TextStyle& style, std::string_view utf8, float width);

// The font size autoSize would choose for this box.
int FitFontSize(const TextStyle& style, std::string_view utf8);

}  // namespace wr

/*
 * Gathers the component's fields into a TextStyle, has the UiSystem's layout service lay the text
 * out, and turns the resulting glyph quads into mesh quads. Measuring and drawing both go through
 * Style, so they agree on font, wrapping and spacing. An explicit font override wins over the font
 * path, which is looked up in the system's library.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UiSystem.h"

namespace wr {

void Text::SetFont(std::shared_ptr<Font> font) {
  if (font == fontOverride_) return;
  fontOverride_ = std::move(font);
  SetDirty();
}

void Text::SetAutoSize(bool on, int minSize, int maxSize) {
  if (on == autoSize_ && minSize == minFontSize_ && maxSize == maxFontSize_) return;
  autoSize_ = on;
  minFontSize_ = minSize;
  maxFontSize_ = maxSize;
  SetDirty();
}

std::shared_ptr<Font> Text::ResolvedFont() const {
  if (fontOverride_) return fontOverride_;
  UiSystem* system = UiSystem::Find();
  FontLibrary* lib = system ? &system->Fonts() : nullptr;
  if (!lib) return nullptr;
  // The lookup is repeated when the path or the library changes, and also while the last result
  // was null, so a font that becomes available later is picked up.
  if (!resolved_ || resolvedPath_ != font_ || resolvedLibrary_ != lib) {
    resolved_ = font_.empty() ? lib->Default() : lib->Find(font_);
    resolvedPath_ = font_;
    resolvedLibrary_ = lib;
  }
  return resolved_;
}

TextStyle Text::Style(float boxWidth, float boxHeight) const {
  TextStyle s;
  s.font = ResolvedFont();
  s.fontSize = fontSize_;
  s.color = GetColor();
  s.align = alignment_;
  s.boxWidth = boxWidth;
  s.boxHeight = boxHeight;
  s.wordWrap = wordWrap_;
  s.lineSpacing = lineSpacing_;
  s.overflow = overflow_;
  s.richText = richText_;
  s.autoSize = autoSize_;
  s.minFontSize = minFontSize_;
  s.maxFontSize = maxFontSize_;
  return s;
}

Vec2 Text::PreferredSize(std::string_view text, float width) const {
  TextStyle s = Style(0, 0);
  // Auto sizing is switched off so the measurement reflects the set font size and not one fitted
  // to a box.
  s.autoSize = false;
  return MeasureText(s, text, wordWrap_ ? width : 0);
}

float Text::PreferredWidth() const { return PreferredSize(text_, 0).x; }

float Text::PreferredHeight() const {
  RectTransform* rt = rectTransform();
  return PreferredSize(text_, rt ? rt->Rect().width : 0).y;
}

// Returns null without a UiSystem, a rectangle or a font, so callers must test the result.
std::shared_ptr<const TextLayout> Text::CurrentLayout(UiSystem* system) const {
  if (!system) system = UiSystem::Find();
  RectTransform* rt = rectTransform();
  if (!system || !rt) return nullptr;
  UiRect r = rt->Rect();
  TextStyle style = Style(r.width, r.height);
  if (!style.font) return nullptr;
  return system->TextLayouts().Layout(style, text_);
}

uint64_t Text::MeshKey() const {
  UiSystem* system = UiSystem::Find();
  // The added 1 sets generation 0 apart from the 0 that means no system. The key changes with the
  // glyph atlas generation.
  return system ? system->TextLayouts().Atlas().Generation() + 1 : 0;
}

void Text::PopulateMesh(UiMesh& mesh, const UiRect& rect, UiSystem* system) {
  auto layout = CurrentLayout(system);
  if (!layout || !system) return;
  // Layout space is y down from the box's top-left corner.
  const float top = rect.y + rect.height;
  for (const GlyphQuad& q : layout->quads) {
    // The part is chosen per quad because one text can use glyphs from several atlas pages.
    UiMeshPart& part = mesh.PartFor(system->GlyphPageTexture(q.page), true);
    // With rect.y = 100 and height 50, top is 150, and a glyph from y0 = 10 to y1 = 30 lands
    // between 120 and 140. The flip is why the lower corner takes v1 and the upper one v0.
    part.AddQuad(Vec2(rect.x + q.rect.x0, top - q.rect.y1), Vec2(rect.x + q.rect.x1, top - q.rect.y0),
                 Vec2(q.u0, q.v1), Vec2(q.u1, q.v0), q.color);
  }
}

}  // namespace wr

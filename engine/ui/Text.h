#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

namespace wr {

// A text label. Sizes are canvas units; glyphs are laid out at fontSize
// pixels per em in canvas space. Rich text understands <color=#RRGGBB>.
class Text : public Graphic {
  WR_COMPONENT(Text)
 public:
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    SetContentDirty();
  }
  // Font resource path ("Font/DouyinSansB SDF"); empty = the default font.
  const std::string& FontPath() const { return font_; }
  void SetFontPath(const std::string& path) { SetField(font_, path); }
  // Uses this font instead of the path (tools, tests); not cloned.
  void SetFont(std::shared_ptr<Font> font);
  std::shared_ptr<Font> ResolvedFont() const;

  int FontSize() const { return fontSize_; }
  void SetFontSize(int s) { SetField(fontSize_, s); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on, int minSize, int maxSize);
  TextAlign Alignment() const { return alignment_; }
  void SetAlignment(TextAlign a) { SetField(alignment_, a); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on) { SetField(wordWrap_, on); }
  bool RichText() const { return richText_; }
  void SetRichText(bool on) { SetField(richText_, on); }
  TextOverflow Overflow() const { return overflow_; }
  void SetOverflow(TextOverflow o) { SetField(overflow_, o); }
  void SetLineSpacing(float s) { SetField(lineSpacing_, s); }

  // Style for a box of this size (canvas units).
  TextStyle Style(float boxWidth, float boxHeight) const;
  // Size a string takes in this label's style when wrapped at `width`
  // (<= 0: no wrapping). Needs only the font: works headless.
  Vec2 PreferredSize(std::string_view text, float width) const;
  float PreferredWidth() const override;   // unwrapped width of the current text
  float PreferredHeight() const override;  // height wrapped at the current rect width
  // The layout the label draws (the current rect); null without a font.
  std::shared_ptr<const TextLayout> CurrentLayout(UiSystem* system) const;

  static void DescribeFields(FieldList<Text>& f) {
    f.Add("text", &Text::text_)
        .Add("font", &Text::font_)
        .Add("fontSize", &Text::fontSize_)
        .Add("autoSize", &Text::autoSize_)
        .Add("minFontSize", &Text::minFontSize_)
        .Add("maxFontSize", &Text::maxFontSize_)
        .Add("alignment", &Text::alignment_)
        .Add("wordWrap", &Text::wordWrap_)
        .Add("richText", &Text::richText_)
        .Add("overflow", &Text::overflow_)
        .Add("lineSpacing", &Text::lineSpacing_);
  }

 protected:
  void PopulateMesh(UiMesh& mesh, const UiRect& rect, UiSystem* system) override;
  uint64_t MeshKey() const override;

 private:
  std::string text_;
  std::string font_;
  int fontSize_ = 32;
  bool autoSize_ = false;
  int minFontSize_ = 10;
  int maxFontSize_ = 40;
  TextAlign alignment_ = TextAlign::UpperLeft;
  bool wordWrap_ = true;
  bool richText_ = true;
  TextOverflow overflow_ = TextOverflow::Overflow;
  float lineSpacing_ = 1.0f;
  std::shared_ptr<Font> fontOverride_;
  mutable std::shared_ptr<Font> resolved_;
  mutable std::string resolvedPath_;
  mutable const void* resolvedLibrary_ = nullptr;
};

}  // namespace wr

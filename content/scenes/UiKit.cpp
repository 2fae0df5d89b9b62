/*
 * Builds the game's UI widgets as objects under a caller's parent and hands back the component the
 * caller will go on using. Rect places fixed-size widgets, Pad and Label add an image or text to
 * one, and TextButton and Bar are assembled from those. The shapes are painted in code on first
 * use and kept in the sprite registry, so later widgets share them. They are painted white so that
 * each image's own colour decides how it looks.
 */
#include "content/scenes/UiKit.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"

namespace content::ui {
namespace painter = wr::sprite_painter;

namespace {
// Looks the path up before painting, so the disc is painted and registered only when the registry
// has none. The path is the cache key and must differ for each shape.
std::shared_ptr<wr::Sprite> RoundSprite() {
  const char* path = "UI/Kit/round";
  if (auto s = wr::FindSprite(path)) return s;
  auto s = painter::Circle(128, wr::Color::White());
  wr::RegisterSprite(path, s);
  return s;
}
// Serves both the pad backgrounds and the fill of Bar, so a bar's fill has the same corners as its
// background.
std::shared_ptr<wr::Sprite> PadSprite() {
  const char* path = "UI/Kit/pad";
  if (auto s = wr::FindSprite(path)) return s;
  auto s = painter::RoundedRect(64, 64, 18, wr::Color::White());
  wr::RegisterSprite(path, s);
  return s;
}
// Separate from the disc so that IconButton can give the outline its own colour and opacity.
std::shared_ptr<wr::Sprite> RingSprite() {
  const char* path = "UI/Kit/ring";
  if (auto s = wr::FindSprite(path)) return s;
  auto s = painter::Ring(128, 5, wr::Color::White());
  wr::RegisterSprite(path, s);
  return s;
}
}  // namespace

// Passes one anchor as both minimum and maximum, which pins the rect to a point of the parent and
// makes size its real size, not an offset from the parent's.
wr::RectTransform* Rect(wr::GameObject& parent, const std::string& name, wr::Vec2 anchor, wr::Vec2 pivot,
                        wr::Vec2 position, wr::Vec2 size) {
  return wr::ui_build::CreateRect(parent, name, anchor, anchor, pivot, position, size);
}

wr::Image* Pad(wr::GameObject& parent, const std::string& name, wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position,
               wr::Vec2 size, const wr::Color& color) {
  wr::RectTransform* rt = Rect(parent, name, anchor, pivot, position, size);
  auto* img = rt->gameObject().AddComponent<wr::Image>();
  img->SetSprite(PadSprite());
  img->SetType(wr::ImageType::Sliced);
  img->SetColor(color);
  return img;
}

wr::Text* Label(wr::GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position, wr::Vec2 size) {
  wr::RectTransform* rt = Rect(parent, name, anchor, pivot, position, size);
  auto* t = rt->gameObject().AddComponent<wr::Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetColor(kCaption);
  t->SetAlignment(wr::TextAlign::MiddleCenter);
  // Keeps the text from taking touches meant for the button beneath it.
  t->SetRaycastTarget(false);
  auto* shadow = rt->gameObject().AddComponent<wr::Shadow>();
  shadow->SetEffectColor(wr::Color(0, 0, 0, 0.8f));
  return t;
}

// The pivot is fixed at the centre, so position places the middle of the button. Ring and icon
// ignore raycasts, leaving the disc to receive the touch.
wr::Button* IconButton(wr::GameObject& parent, const std::string& name, art::icons::Glyph glyph,
                       const std::string& virtualKey, wr::Vec2 anchor, wr::Vec2 position, float diameter) {
  wr::RectTransform* rt = Rect(parent, name, anchor, wr::Vec2(0.5f), position, wr::Vec2(diameter));
  auto* bg = rt->gameObject().AddComponent<wr::Image>();
  bg->SetSprite(RoundSprite());
  bg->SetColor(kPad);
  auto* button = rt->gameObject().AddComponent<wr::Button>();
  button->SetTargetGraphic(bg);
  if (!virtualKey.empty()) button->SetVirtualKey(virtualKey);
  wr::GameObject& self = rt->gameObject();
  // Anchors 0 to 1 with zero size make the ring fill the button at any diameter.
  wr::RectTransform* ringRect = wr::ui_build::CreateRect(self, "Ring", wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  auto* ring = ringRect->gameObject().AddComponent<wr::Image>();
  ring->SetSprite(RingSprite());
  ring->SetColor(wr::Color(1, 1, 1, 0.55f));
  ring->SetRaycastTarget(false);
  // The anchors leave 0.78 - 0.22 = 0.56 of the diameter: a button 100 wide gets a 56 wide icon
  // area, inset 22 on each side.
  wr::RectTransform* iconRect =
      wr::ui_build::CreateRect(self, name + " (1)", wr::Vec2(0.22f), wr::Vec2(0.78f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  auto* icon = iconRect->gameObject().AddComponent<wr::Image>();
  icon->SetSpritePath(art::icons::Path(glyph));
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  return button;
}

wr::Button* TextButton(wr::GameObject& parent, const std::string& name, const std::string& caption, wr::Vec2 anchor,
                       wr::Vec2 position, wr::Vec2 size, const wr::Color& color) {
  wr::Image* bg = Pad(parent, name, anchor, wr::Vec2(0.5f), position, size, color);
  auto* button = bg->gameObject().AddComponent<wr::Button>();
  button->SetTargetGraphic(bg);
  // The font size follows the height and is truncated: a height of 60 gives 25.2, so 25. The
  // caption's length plays no part.
  wr::Text* t = Label(bg->gameObject(), "Text", caption, static_cast<int>(size.y * 0.42f), wr::Vec2(0.5f),
                      wr::Vec2(0.5f), wr::Vec2(0), size);
  t->rectTransform()->Stretch();
  return button;
}

wr::Slider* Bar(wr::GameObject& parent, const std::string& name, wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position,
                wr::Vec2 size, const wr::Color& fill) {
  wr::Image* bg = Pad(parent, name, anchor, pivot, position, size, wr::Color(0, 0, 0, 0.45f));
  wr::GameObject& self = bg->gameObject();
  // Stretched over the background, then 8 smaller each way, so 4 per side: a 200 by 24 bar has a
  // 192 by 16 fill area.
  wr::RectTransform* area = wr::ui_build::CreateRect(self, "Fill Area", wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(-8));
  wr::RectTransform* fillRect =
      wr::ui_build::CreateRect(area->gameObject(), "Fill", wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  auto* fillImg = fillRect->gameObject().AddComponent<wr::Image>();
  fillImg->SetSprite(PadSprite());
  fillImg->SetType(wr::ImageType::Sliced);
  fillImg->SetColor(fill);
  fillImg->SetRaycastTarget(false);
  auto* slider = self.AddComponent<wr::Slider>();
  // The slider shows its value by resizing this rect inside the fill area, so the fill must stay a
  // child of that area.
  slider->SetFillRect(fillRect);
  slider->SetTransition(wr::Transition::None);
  // Display only: the player reads the bar, never drags it.
  slider->SetInteractable(false);
  bg->SetRaycastTarget(false);
  // The bar starts full, and no change listener is called for it.
  slider->SetValueWithoutNotify(1);
  return slider;
}

}  // namespace content::ui

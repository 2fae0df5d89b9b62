/*
 * Builds a sample screen in a scene: a canvas with a panel holding buttons, a slider, a toggle, a
 * scrolling list, an icon grid and a rich text notice. Sprites are painted in code and registered
 * by path, then shared among the widgets. Objects are created parent first, and siblings in
 * back-to-front order, since drawing follows the tree. Components are wired up once the objects
 * they refer to exist.
 */
#include "engine/ui/demo/UiDemo.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/UiBuild.h"

namespace wr {

using namespace ui_build;

namespace {
std::shared_ptr<Sprite> DemoSprite(const std::string& path, const std::function<std::shared_ptr<Sprite>()>& make) {
  // The painter runs only when the path has no sprite yet, so building the demo again or repeating
  // an icon reuses the first one.
  if (auto s = FindSprite(path)) return s;
  auto s = make();
  RegisterSprite(path, s);
  return s;
}
}  // namespace

void BuildUiDemo(Scene& scene) {
  auto panelSprite = DemoSprite("UI/Demo/Panel", [] {
    return sprite_painter::RoundedRect(64, 64, 18, Color::White(), 3, Color::FromBytes(210, 170, 90));
  });
  // Painted plain white so that each Image can tint it: the same sprite serves the buttons, slider
  // track and fill, toggle box and grid cells.
  auto buttonSprite = DemoSprite("UI/Demo/Button", [] { return sprite_painter::RoundedRect(48, 48, 14, Color::White()); });
  auto knobSprite = DemoSprite("UI/Demo/Knob", [] { return sprite_painter::Circle(48, Color::White()); });
  auto checkSprite = DemoSprite("UI/Demo/Check", [] { return sprite_painter::Icon(PainterIcon::Check, 64, Color::White()); });

  scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
  Canvas* canvas = CreateCanvas(scene, "DemoCanvas");
  GameObject& root = canvas->gameObject();

  Image* backdrop = CreateImage(root, "Backdrop", Color::FromBytes(30, 34, 40));
  // Created first and stretched over the canvas, so it lies behind the panel.
  backdrop->rectTransform()->Stretch();

  Image* panel = CreateImage(root, "Panel", Color::FromBytes(62, 58, 52, 235), Vec2(1500, 900));
  panel->SetSprite(panelSprite);
  // Slicing keeps the corners of the 64-pixel sprite their own size while its middle stretches to
  // 1500 by 900.
  panel->SetType(ImageType::Sliced);
  GameObject& p = panel->gameObject();

  Text* title = CreateText(p, "Title", "荒原公路 · 界面示例", 56, Vec2(1200, 80));
  // Both anchors and the pivot sit at top centre, so the title's upper edge hangs 30 units below
  // the panel's.
  title->rectTransform()->Set(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -30), Vec2(1200, 80));
  title->SetAlignment(TextAlign::MiddleCenter);
  title->SetFontPath("Font/DouyinSansB SDF");
  // Without this the title would count as a tap target and stop touches meant for what lies behind
  // it.
  title->SetRaycastTarget(false);
  Shadow* shadow = title->gameObject().AddComponent<Shadow>();
  shadow->SetEffectDistance(Vec2(3, -3));

  // Left column: buttons in a vertical layout.
  RectTransform* column = CreateRect(p, "Buttons", Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(60, -140), Vec2(360, 420));
  auto* vlg = column->gameObject().AddComponent<VerticalLayoutGroup>();
  vlg->SetSpacing(24);
  // Buttons expand to the column's width but not its height, which comes from their LayoutElement.
  // Four of 84 plus three gaps of 24 take 408 of the 420 units.
  vlg->SetChildForceExpand(true, false);
  const char* captions[] = {"开始旅程", "继续游戏", "设置", "退出"};
  for (const char* caption : captions) {
    Button* b = CreateButton(column->gameObject(), caption, caption);
    auto* img = b->GetComponent<Image>();
    img->SetSprite(buttonSprite);
    img->SetType(ImageType::Sliced);
    img->SetColor(Color::FromBytes(236, 196, 110));
    auto* le = b->gameObject().AddComponent<LayoutElement>();
    le->preferredHeight = 84;
    // The handler captures its own copy of the caption, as it runs long after this function has
    // returned.
    std::string name = caption;
    b->onClick.Add([name] { Log::Info("UI demo: clicked " + name); });
  }

  // Slider with a caption.
  Text* volume = CreateText(p, "VolumeLabel", "音量", 34, Vec2(200, 50));
  volume->rectTransform()->Set(Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(60, 190), Vec2(200, 50));
  // Stacked up from the panel's bottom left: the toggle box covers 40 to 96, this slider 120 to
  // 160, and its label starts at 190.
  RectTransform* sliderRt = CreateRect(p, "Volume", Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(60, 120), Vec2(360, 40));
  Image* track = sliderRt->gameObject().AddComponent<Image>();
  track->SetSprite(buttonSprite);
  track->SetType(ImageType::Sliced);
  track->SetColor(Color::FromBytes(20, 20, 20, 200));
  // The slider measures pointer positions and anchors against the parent of its fill. Fill and
  // handle share this area, so the value under a finger matches the place drawn.
  RectTransform* fillArea = CreateRect(sliderRt->gameObject(), "Fill Area");
  fillArea->Stretch();
  Image* fill = CreateImage(fillArea->gameObject(), "Fill", Color::FromBytes(120, 200, 120));
  fill->SetSprite(buttonSprite);
  fill->SetType(ImageType::Sliced);
  fill->SetRaycastTarget(false);
  fill->rectTransform()->Stretch();
  Image* knob = CreateImage(fillArea->gameObject(), "Handle", Color::White(), Vec2(56, 56));
  knob->SetSprite(knobSprite);
  // The slider stretches the handle's anchors across the area's height, so this height is added to
  // it: 40 + 16 gives a 56-unit round knob.
  knob->rectTransform()->SetSizeDelta(Vec2(56, 16));
  Slider* slider = sliderRt->gameObject().AddComponent<Slider>();
  slider->SetFillRect(fill->rectTransform());
  slider->SetHandleRect(knob->rectTransform());
  slider->SetTargetGraphic(knob);
  // Set after the rectangles are attached, so the fill and handle move at once: 0.7 of 360 puts
  // the knob at 252.
  slider->SetValue(0.7f);

  // Toggle.
  Image* box = CreateImage(p, "Vibration", Color::FromBytes(20, 20, 20, 200), Vec2(56, 56));
  box->SetSprite(buttonSprite);
  box->SetType(ImageType::Sliced);
  box->rectTransform()->Set(Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(60, 40), Vec2(56, 56));
  Image* check = CreateImage(box->gameObject(), "Checkmark", Color::FromBytes(120, 220, 120), Vec2(48, 48));
  check->SetSprite(checkSprite);
  check->SetRaycastTarget(false);
  Toggle* toggle = box->gameObject().AddComponent<Toggle>();
  toggle->SetTargetGraphic(box);
  // A toggle starts on, so attaching the check mark shows it straight away.
  toggle->SetCheckGraphic(check);
  Text* toggleLabel = CreateText(box->gameObject(), "Label", "震动反馈", 34, Vec2(240, 56));
  // Anchored to the box's right edge with the pivot on the label's own left, so the text begins 20
  // units beside the box.
  toggleLabel->rectTransform()->Set(Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(0, 0.5f), Vec2(20, 0), Vec2(240, 56));
  toggleLabel->SetAlignment(TextAlign::MiddleLeft);

  // Middle: a scroll list.
  Image* viewport = CreateImage(p, "ScrollView", Color::FromBytes(0, 0, 0, 90), Vec2(460, 600));
  viewport->rectTransform()->Set(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -140), Vec2(460, 600));
  // Clips the rows to the viewport; the content below is far taller.
  viewport->gameObject().AddComponent<RectMask2D>();
  // Anchored along the top edge with a top pivot, so the list keeps the viewport's width and grows
  // downward as its height changes.
  RectTransform* content = CreateRect(viewport->gameObject(), "Content", Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1),
                                      Vec2(0), Vec2(0, 0));
  auto* list = content->gameObject().AddComponent<VerticalLayoutGroup>();
  list->SetPadding({12, 12, 12, 12});
  list->SetSpacing(8);
  list->SetChildForceExpand(true, false);
  // The width is left to the anchors; the height follows the rows: 20 of 64, 19 gaps of 8 and 24
  // of padding make 1456, leaving 856 to scroll past the 600-unit viewport.
  content->gameObject().AddComponent<ContentSizeFitter>()->SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
  for (int i = 1; i <= 20; ++i) {
    Button* row = CreateButton(content->gameObject(), "Item" + std::to_string(i), "物品 " + std::to_string(i) + " · 罐头");
    row->GetComponent<Image>()->SetColor(i % 2 ? Color::FromBytes(90, 84, 74) : Color::FromBytes(110, 102, 88));
    // Relies on CreateButton having put a Text below the button; the result is used without a null
    // check.
    row->gameObject().GetComponentInChildren<Text>(true)->SetColor(Color::White());
    row->gameObject().AddComponent<LayoutElement>()->preferredHeight = 64;
  }
  ScrollRect* scroll = viewport->gameObject().AddComponent<ScrollRect>();
  scroll->SetContent(content);
  scroll->SetVertical(true);
  scroll->SetHorizontal(false);

  // Right: a grid of icons.
  RectTransform* grid = CreateRect(p, "Grid", Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-60, -140), Vec2(420, 420));
  auto* gl = grid->gameObject().AddComponent<GridLayoutGroup>();
  gl->SetCellSize(Vec2(120, 120));
  gl->SetSpacing(Vec2(30, 30));
  // Three cells of 120 and two gaps of 30 fill the 420-unit width exactly, and nine icons make
  // three rows of the same height.
  gl->SetConstraint(GridConstraint::FixedColumnCount, 3);
  PainterIcon icons[] = {PainterIcon::Plus, PainterIcon::Minus, PainterIcon::Cross, PainterIcon::Check,
                         PainterIcon::Pause, PainterIcon::Play,  PainterIcon::Menu,  PainterIcon::Plus,
                         PainterIcon::Check};
  int n = 0;
  for (PainterIcon icon : icons) {
    // The path is keyed by the icon's number, so Plus and Check, listed twice, share a sprite:
    // nine cells use seven.
    std::string path = "UI/Demo/Icon" + std::to_string(static_cast<int>(icon));
    Image* cell = CreateImage(grid->gameObject(), "Cell" + std::to_string(n++), Color::FromBytes(80, 76, 70));
    cell->SetSprite(buttonSprite);
    cell->SetType(ImageType::Sliced);
    Image* glyph = CreateImage(cell->gameObject(), "Icon", Color::FromBytes(240, 220, 170), Vec2(80, 80));
    glyph->SetSprite(DemoSprite(path, [icon] { return sprite_painter::Icon(icon, 64, Color::White()); }));
    glyph->SetPreserveAspect(true);
    // Leaves the cell behind as the tap target instead of its icon.
    glyph->SetRaycastTarget(false);
  }

  // Bottom right: rich text with an outline, in a fading group.
  Text* rich = CreateText(p, "Notice", "", 34, Vec2(620, 140));
  rich->rectTransform()->Set(Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-60, 40), Vec2(620, 140));
  rich->SetText("<color=#FF7040>燃油不足</color>：前方 12 公里有<color=#60C8FF>加油站</color>。\n请减速慢行。");
  rich->SetAlignment(TextAlign::LowerRight);
  rich->gameObject().AddComponent<Outline>()->SetEffectDistance(Vec2(2, 2));
  // The group's alpha applies to all that this object draws, so the outline fades together with
  // the text.
  rich->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.9f);
}

}  // namespace wr

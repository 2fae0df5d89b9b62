/*
 * Builds the settings panel in code and registers it as a template. BuildPanel stacks a title bar,
 * a scrolling sheet of rows and a footer with two buttons. Row makes a captioned strip, and
 * DragSlider and Switch put a control towards its right end. The controls get a range and a
 * starting value but no handlers here, so the result is layout with default values.
 */
#include "content/templates/SettingsPanel.h"

#include "content/scenes/UiKit.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"

namespace content {
namespace {

using wr::Vec2;
namespace build = wr::ui_build;

// Canvas units of the template; the content rows are laid out on a 1183-unit
// wide sheet, each row centred at x 591.5.
constexpr float kWidth = 1223;
constexpr float kHeight = 900;
// Equals kWidth less the 40 units the scroll view gives up, so the sheet is exactly as wide as the
// viewport. Change them together.
constexpr float kSheet = 1183;
constexpr float kRowHeight = 120;

const wr::Color kTrack{0, 0, 0, 0.45f};
const wr::Color kKnob{1, 1, 1, 1};

// One white circle serves the knobs and check marks, which tint it through their image colour. The
// first call paints and registers it; later calls find it by path.
std::shared_ptr<wr::Sprite> Round() {
  const char* path = "UI/Kit/settings-knob";
  if (auto s = wr::FindSprite(path)) return s;
  auto s = wr::sprite_painter::Circle(96, wr::Color::White());
  wr::RegisterSprite(path, s);
  return s;
}

// y is the row's centre measured from the sheet's top edge, so it is negative. At 1143 wide the
// row leaves 20 units on either side. The caption goes at the left, and the caller adds the
// control to the returned object.
wr::GameObject& Row(wr::GameObject& content, const char* name, const char* caption, float y) {
  wr::RectTransform* row = build::CreateRect(content, name, Vec2(0, 1), Vec2(0, 1), Vec2(0.5f), Vec2(kSheet / 2, y),
                                             Vec2(kSheet - 40, kRowHeight));
  ui::Label(row->gameObject(), "Label", caption, 44, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(30, 0), Vec2(330, 80))
      ->SetAlignment(wr::TextAlign::MiddleLeft);
  return row->gameObject();
}

// A draggable bar with a fill and a round knob; the value range is template data.
wr::Slider* DragSlider(wr::GameObject& row, float min, float max) {
  wr::Image* track = ui::Pad(row, "Slider", Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-40, 0), Vec2(640, 44), kTrack);
  wr::GameObject& self = track->gameObject();
  wr::RectTransform* area = build::CreateRect(self, "Fill Area", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(-8));
  wr::RectTransform* fill = build::CreateRect(area->gameObject(), "Fill", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  auto* fillImage = fill->gameObject().AddComponent<wr::Image>();
  fillImage->SetColor(ui::kAccent);
  fillImage->SetRaycastTarget(false);
  wr::RectTransform* slide = build::CreateRect(self, "Handle Slide Area", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(-8, 0));
  // The anchors fix x to a point and stretch y, so the knob is 72 wide and 44 + 28 = 72 high. That
  // makes it round and lets it stand 14 units out of the bar above and below.
  wr::RectTransform* knob = build::CreateRect(slide->gameObject(), "Handle", Vec2(0), Vec2(0, 1), Vec2(0.5f), Vec2(0), Vec2(72, 28));
  auto* knobImage = knob->gameObject().AddComponent<wr::Image>();
  knobImage->SetSprite(Round());
  knobImage->SetColor(kKnob);
  knobImage->SetPreserveAspect(true);
  auto* slider = self.AddComponent<wr::Slider>();
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetFillRect(fill);
  slider->SetHandleRect(knob);
  slider->SetTargetGraphic(knobImage);
  // The range is set first so that min is a legal value, and the quiet setter raises no change
  // event during building.
  slider->SetValueWithoutNotify(min);
  return slider;
}

wr::Toggle* Switch(wr::GameObject& row, const char* name, Vec2 anchor, Vec2 position) {
  wr::Image* box = ui::Pad(row, name, anchor, Vec2(0.5f), position, Vec2(96, 96), kTrack);
  // Anchors at 0.18 and 0.82 leave the mark 64 percent of the box, about 61 units of 96.
  wr::RectTransform* mark = build::CreateRect(box->gameObject(), "Checkmark", Vec2(0.18f), Vec2(0.82f), Vec2(0.5f), Vec2(0), Vec2(0));
  auto* markImage = mark->gameObject().AddComponent<wr::Image>();
  markImage->SetSprite(Round());
  markImage->SetColor(ui::kAccent);
  markImage->SetRaycastTarget(false);
  auto* toggle = box->gameObject().AddComponent<wr::Toggle>();
  toggle->SetTargetGraphic(box);
  toggle->SetCheckGraphic(markImage);
  toggle->SetIsOnWithoutNotify(true);
  return toggle;
}

void BuildPanel(wr::GameObject& root) {
  auto* rect = root.AddComponent<wr::RectTransform>();
  rect->Set(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(kWidth, kHeight));
  ui::Pad(root, "Backing", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(kWidth, kHeight), ui::kPadSolid)->rectTransform()->Stretch();

  wr::RectTransform* title = build::CreateRect(root, "TitleBar", Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 120));
  ui::Label(title->gameObject(), "Title", "设置", 60, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(600, 100));
  wr::Button* close = ui::TextButton(title->gameObject(), "ButtonX", "×", Vec2(1, 0.5f), Vec2(-70, 0), Vec2(100, 100),
                                     wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
  (void)close;

  // Height is 900 - 300 = 600, from 140 below the panel's top to 160 above its bottom. That leaves
  // 20 under the title bar and meets the footer's top edge exactly.
  wr::RectTransform* scroll = build::CreateRect(root, "Scroll View", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0, 10), Vec2(-40, -300));
  auto* scrollRect = scroll->gameObject().AddComponent<wr::ScrollRect>();
  scrollRect->SetHorizontal(false);
  wr::RectTransform* viewport = build::CreateRect(scroll->gameObject(), "Viewport", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  viewport->gameObject().AddComponent<wr::RectMask2D>();
  auto* hit = viewport->gameObject().AddComponent<wr::Image>();
  hit->SetColor(wr::Color(0, 0, 0, 0));  // catches drags between the rows
  // Four rows at a pitch of 145 plus 40 give 620, so the sheet scrolls by 20. A new row needs this
  // height raised and a centre 145 below the last one.
  wr::RectTransform* content = build::CreateRect(viewport->gameObject(), "Content", Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(0),
                                                 Vec2(kSheet, 4 * 145 + 40));
  scrollRect->SetViewport(viewport);
  scrollRect->SetContent(content);

  wr::GameObject& sheet = content->gameObject();
  wr::GameObject& sound = Row(sheet, "Sound", "声音", -100);
  // 88 is a 40-unit margin plus half of the 96-unit box, which lines its right edge up with the
  // sliders.
  Switch(sound, "Toggle", Vec2(1, 0.5f), Vec2(-88, 0));
  DragSlider(Row(sheet, "Volume", "音量", -245), 0, 1);
  DragSlider(Row(sheet, "Sensitivity", "视角灵敏度", -390), 1, 25);
  // The old resolution choice; the game pins the resolution, so the row never shows.
  wr::GameObject& resolution = Row(sheet, "Resolution", "分辨率", -535);
  const char* steps[] = {"resolution100Toggle", "resolution75Toggle", "resolution50Toggle"};
  // The first name goes rightmost and each further switch 150 to its left: x is -88, -238, -388.
  for (int i = 0; i < 3; ++i) Switch(resolution, steps[i], Vec2(1, 0.5f), Vec2(-88 - 150.0f * i, 0));

  wr::RectTransform* footer = build::CreateRect(root, "Buttons", Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0, 20), Vec2(-40, 140));
  // The two buttons sit 340 apart and are 300 wide, which leaves a 40-unit gap. Their captions
  // read OK and Restore defaults.
  ui::TextButton(footer->gameObject(), "ButtonGreen", "确定", Vec2(0.5f), Vec2(170, 0), Vec2(300, 100),
                 wr::Color(0.30f, 0.62f, 0.32f, 1));
  ui::TextButton(footer->gameObject(), "ButtonOutlined", "恢复默认", Vec2(0.5f), Vec2(-170, 0), Vec2(300, 100),
                 wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
}

}  // namespace

void RegisterSettingsPanelTemplate(wr::Engine& engine) {
  engine.GetResources().RegisterTemplate("MenuSettingsPanel", BuildPanel);
}

}  // namespace content

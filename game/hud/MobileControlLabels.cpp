/*
 * Hangs captions on the touch controls and keeps their text correct. Update runs Scan at
 * intervals; Scan finds the root canvas by way of the HUD's getItem button and hands each table
 * row to Add, which creates a label or corrects the one already there. Because scans repeat, a
 * control, HUD or font that is absent at one scan can be picked up by a later one.
 */
#include "game/hud/MobileControlLabels.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/FontLibrary.h"
#include "game/core/UI_Manager.h"

namespace game {

namespace {
// The path starts at the root canvas; action picks the larger label, 128 by 40 with size 32 text
// instead of 108 by 32 with size 24.
struct CaptionRow {
  const char* path;
  const char* caption;
  bool action;
};
constexpr CaptionRow kCaptions[] = {
    {"PlayerPanel/SitButton", "下蹲", true},
    {"PlayerPanel/JumpButton", "跳跃", true},
    {"PlayerPanel/InteractsButtons/GetItem", "拿取", true},
    {"PlayerPanel/InteractsButtons/DropItemButton", "放下", true},
    {"PlayerPanel/InteractsButtons/Eat", "进食", true},
    {"PlayerPanel/InteractsButtons/Interact", "交互", true},
    {"PlayerPanel/InteractsButtons/QuickEnterCar", "上车", true},
    {"CarController/Exit", "下车", false},
    {"CarController/StartEngine", "点火", false},
    {"CarController/ArrowsVertical/Left", "刹车", false},
    {"CarController/ArrowsVertical/Right", "油门", false},
};
}  // namespace

void MobileControlLabels::Update() {
  double now = wr::Engine::Current().Time().unscaledTime;
  if (now < nextScan) return;
  // Counted from now, not from the old due time, so a long stall leads to one scan rather than a
  // burst. Unscaled time keeps scans going while game time stands still.
  nextScan = now + kScanInterval;
  Scan();
}

void MobileControlLabels::Scan() {
  UI_Manager* hud = UI_Manager::instance.Get();
  wr::GameObject* getItem = hud ? hud->getItem.Get() : nullptr;
  wr::Canvas* canvas = getItem ? wr::Canvas::FindFor(*getItem) : nullptr;
  if (canvas) canvas = canvas->RootCanvas();
  if (!canvas) return;
  for (const CaptionRow& row : kCaptions) Add(canvas->gameObject().Find(row.path), row.caption, row.action);
}

void MobileControlLabels::Add(wr::GameObject* control, const std::string& caption, bool action) {
  if (!control) return;
  // The label's name marks a control as done, so repeated scans do not stack labels.
  if (wr::GameObject* existing = control->FindChild(kLabelName)) {
    if (auto* text = existing->GetComponent<wr::Text>(); text && text->GetText() != caption) text->SetText(caption);
    return;
  }
  // A pad that already reads the caption on its face (the driving pads)
  // would only show the word twice.
  if (wr::GameObject* face = control->FindChild("Text"))
    if (auto* text = face->GetComponent<wr::Text>(); text && text->GetText() == caption) return;
  wr::UiSystem* ui = wr::UiSystem::Find();
  // Checked before anything is created, so a missing font leaves no half-built label that later
  // scans would take as done.
  if (!ui || !ui->Fonts().Contains(kFont)) return;
  // The label's top lies 3 units below the control, so the 40-high size reaches 43 units down and
  // the 32-high one 35.
  wr::Vec2 size = action ? wr::Vec2(128, 40) : wr::Vec2(108, 32);
  wr::Text* label = wr::ui_build::CreateText(*control, kLabelName, caption, action ? 32 : 24, size);
  // Hangs under the control's bottom edge.
  label->rectTransform()->Set(wr::Vec2(0.5f, 0), wr::Vec2(0.5f, 0), wr::Vec2(0.5f, 1), wr::Vec2(0, -3), size);
  label->SetFontPath(kFont);
  label->SetAlignment(wr::TextAlign::MiddleCenter);
  label->SetColor(wr::Color::White());
  // Keeps the caption from taking touches meant for what lies beneath it.
  label->SetRaycastTarget(false);
  auto* shadow = label->gameObject().AddComponent<wr::Shadow>();
  shadow->SetEffectColor(wr::Color(0, 0, 0, 0.9f));
  shadow->SetEffectDistance(wr::Vec2(1, -2));
}

void MobileControlLabels::DescribeFields(wr::FieldList<MobileControlLabels>& f) {
  f.Add("nextScan", &MobileControlLabels::nextScan);
}

}  // namespace game

/*
 * Registers the play scene's HUD, lays out its fuel gauges and plays the achievement notice. Awake
 * claims the shared instance, adds the caption component if its type is registered and then
 * arranges the gauges; OnDestroy gives the instance back. The notice runs as a routine across many
 * frames and checks the window handle again after its waits, because the window can go away in
 * between.
 */
#include "game/core/UI_Manager.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Widgets.h"
#include "engine/scene/TypeInfo.h"

namespace game {

namespace {
// Passing one point as both anchors keeps the element from stretching with its parent, so size is
// its real width and height. The identity rotation clears any tilt set in the scene.
void Place(wr::RectTransform& r, wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position, wr::Vec2 size) {
  r.Set(anchor, anchor, pivot, position, size);
  r.transform().SetLocalRotation(wr::Quat(1, 0, 0, 0));
}
}  // namespace

void UI_Manager::Awake() {
  instance = this;
  // The HUD's caption keeper lives in the HUD folder, which this registry
  // does not see; it is added by its registered type name, once per object.
  const wr::TypeInfo* labels = wr::TypeRegistry::Get().Find("MobileControlLabels");
  if (labels && labels->create) {
    bool present = false;
    for (auto& c : gameObject().Components())
      if (c->Type() == labels) present = true;
    if (!present) gameObject().AddComponent(labels->create());
  }
  ConfigureFuelDisplay();
}

void UI_Manager::OnDestroy() {
  // A later UI_Manager may have taken the slot, so only the registered one clears it.
  if (instance.Get() == this) instance.Reset();
}

void UI_Manager::ConfigureFuelDisplay() {
  // Sliders and labels pair up by index. Empty handles are skipped, and the label list may be
  // shorter than the slider list.
  for (size_t i = 0; i < fuel.size(); ++i) {
    wr::Slider* slider = fuel[i].Get();
    if (!slider) continue;
    if (auto* rect = slider->GetComponent<wr::RectTransform>())
      Place(*rect, wr::Vec2(0.5f, 1), wr::Vec2(0.5f, 1), wr::Vec2(0, -28), wr::Vec2(250, 34));
    slider->SetDirection(wr::SliderDirection::LeftToRight);
    if (wr::Image* fill = slider->FillImage()) fill->SetColor(wr::Color(0.84f, 0.58f, 0.18f, 0.95f));
    if (wr::GameObject* icon = slider->gameObject().FindChild("Image"))
      if (auto* rect = icon->GetComponent<wr::RectTransform>())
        Place(*rect, wr::Vec2(0, 0.5f), wr::Vec2(1, 0.5f), wr::Vec2(-10.3f, 2), wr::Vec2(46, 46));
    // The light disc behind the fuel icon ("FuelIconBacking") is part of
    // the gauge as the HUD builds it, drawn before the icon.
    if (i < fuelText.size())
      if (wr::Text* label = fuelText[i].Get()) {
        if (auto* rect = label->GetComponent<wr::RectTransform>())
          Place(*rect, wr::Vec2(1, 0.5f), wr::Vec2(0, 0.5f), wr::Vec2(10, 0), wr::Vec2(74, 40));
        label->SetAlignment(wr::TextAlign::MiddleLeft);
        label->SetColor(wr::Color(0.1f, 0.14f, 0.18f, 1));
      }
  }
}

void UI_Manager::OpenAchievemntWindow(const std::string& text, float time) {
  StartRoutine(AchievementNotice(text, time));
}

// The text is taken by value because the routine lives on after the caller's string may be gone.
wr::Routine UI_Manager::AchievementNotice(std::string text, float time) {
  wr::Text* label = textAchivments.Get();
  wr::CanvasGroup* window = AchivWindow.Get();
  if (!label || !window) co_return;
  label->SetText(text);
  auto* rect = window->GetComponent<wr::RectTransform>();
  // The window is offset by 103 and comes back 3 per frame while alpha rises by 0.03. From alpha 0
  // that takes 34 frames (34 x 0.03 = 1.02, capped at 1) and takes back 102.
  if (rect) rect->SetAnchoredPosition(rect->AnchoredPosition() + wr::Vec2(0, 103));
  while (AchivWindow && AchivWindow->Alpha() < 1) {
    co_await wr::EndOfFrame{};
    if (!AchivWindow) co_return;
    if (rect) rect->SetAnchoredPosition(rect->AnchoredPosition() - wr::Vec2(0, 3));
    AchivWindow->SetAlpha(std::min(1.0f, AchivWindow->Alpha() + 0.03f));
  }
  co_await wr::WaitSeconds{time};
  while (AchivWindow && AchivWindow->Alpha() > 0) {
    // The fade-out counts frames, not seconds: about 50 steps from full alpha.
    AchivWindow->SetAlpha(std::max(0.0f, AchivWindow->Alpha() - 0.02f));
    co_await wr::NextFrame{};
  }
}

void UI_Manager::DescribeFields(wr::FieldList<UI_Manager>& f) {
  using T = UI_Manager;
  f.Add("getItem", &T::getItem)
      .Add("interactWithItem", &T::interactWithItem)
      .Add("eatButton", &T::eatButton)
      .Add("playerControllPanel", &T::playerControllPanel)
      .Add("carControllPanel", &T::carControllPanel)
      .Add("carControllNotRider", &T::carControllNotRider)
      .Add("StaertEngin", &T::StaertEngin)
      .Add("fuelText", &T::fuelText)
      .Add("fuel", &T::fuel)
      .Add("AchivWindow", &T::AchivWindow)
      .Add("textAchivments", &T::textAchivments)
      .AddStatic("instance", &T::instance);
}

}  // namespace game

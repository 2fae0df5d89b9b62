/*
 * Builds a grid of car cards from the achievement tracker's list and keeps their state, labels and
 * content height up to date. Build clones the template once per achievement and wires two taps:
 * choosing an unlocked car, and watching a video to unlock a locked one. Both taps end in
 * RefreshElements, which first lets the tracker complete due unlocks and then pushes the results
 * into each card through SetInfo. Unlocks and the chosen car belong to the tracker; a card holds a
 * copy for display. Callbacks hold handles, so one that arrives after the screen is gone does
 * nothing to it.
 */
#include "game/achievements/AchievementUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "game/achievements/AchievementSystem.h"
#include "game/host/CustomAdBridge.h"

namespace game {

namespace {
// Guards the video offer, so that no video is offered for a car that has no template to spawn.
bool CarTemplateExists(const std::string& carId) {
  // Resource paths ignore letter case, so "cars/" finds the "Cars/" templates.
  return wr::Engine::Current().GetResources().Exists("cars/" + carId);
}

// Creates a centred white label under the card. The anchor is one point, so position is an offset
// from it and size is the full size. A child of the same name is destroyed first, so a rebuild
// replaces the label instead of stacking a second one. The text may shrink from fontSize down to
// 17 to fit its box, and without a face it keeps the component's own font.
wr::Text* DescriptionLabel(wr::GameObject& card, const char* name, wr::Vec2 anchor, wr::Vec2 position,
                           wr::Vec2 size, int fontSize, const wr::Text* face) {
  if (wr::GameObject* old = card.FindChild(name)) wr::GameObject::Destroy(old);
  wr::RectTransform* rect =
      wr::ui_build::CreateRect(card, name, anchor, anchor, wr::Vec2(0.5f), position, size);
  auto* text = rect->gameObject().AddComponent<wr::Text>();
  if (face) text->SetFontPath(face->FontPath());
  text->SetFontSize(fontSize);
  text->SetAutoSize(true, 17, fontSize);
  text->SetAlignment(wr::TextAlign::MiddleCenter);
  text->SetColor(wr::Color::White());
  // The label lies over the card, so it must not catch taps meant for the card's button.
  text->SetRaycastTarget(false);
  auto* outline = rect->gameObject().AddComponent<wr::Outline>();
  outline->SetEffectColor(wr::Color(0, 0, 0, 230.0f / 255.0f));
  outline->SetEffectDistance(wr::Vec2(0.2f, -0.2f));
  return text;
}
}  // namespace

// ---------------------------------------------------------------------------
// A card

void AchievementUIElement::EnableSelection(std::string_view carId, std::function<void()> onClick) {
  // SetInfo looks up the name and progress by CarId, and RefreshElements skips cards where it is
  // empty, so it has to be set before either runs.
  CarId = std::string(carId);
  auto* button = GetComponent<wr::Button>();
  if (!button) button = gameObject().AddComponent<wr::Button>();
  if (auto* image = GetComponent<wr::Image>()) button->SetTargetGraphic(image);
  // Old handlers are dropped first, so wiring the same card again does not make one tap fire
  // twice.
  button->onClick.RemoveAll();
  button->onClick.Add(std::move(onClick));
  selectButton = button;
}

// Turns the main label itself into the video button and hangs a badge beside it. It works on top
// of EnableSelection: the card's own button serves the unlocked state and this one the locked
// state, and UpdateFreeGetVisual switches between them. Without a label there is nothing to tap,
// so the card gets no video offer.
void AchievementUIElement::EnableFreeGet(std::string_view carId, const std::shared_ptr<wr::Sprite>& videoIcon,
                                         std::function<void()> onClick) {
  CarId = std::string(carId);
  wr::Text* label = textAchievement.Get();
  if (!label) return;
  wr::GameObject& face = label->gameObject();
  auto* button = face.GetComponent<wr::Button>();
  if (!button) button = face.AddComponent<wr::Button>();
  // The button's target graphic is the label, whose colour SetInfo chooses; a transition effect
  // would interfere with that.
  button->SetTransition(wr::Transition::None);
  button->SetTargetGraphic(label);
  button->onClick.RemoveAll();
  button->onClick.Add(std::move(onClick));
  label->SetRaycastTarget(true);
  freeGetButton = button;

  if (wr::GameObject* old = face.FindChild("VideoBadge")) wr::GameObject::Destroy(old);
  // The pivot is at the middle of the left edge, so the badge covers x from 83 to 121 units right
  // of the label's centre.
  wr::RectTransform* rect = wr::ui_build::CreateRect(face, "VideoBadge", wr::Vec2(0.5f), wr::Vec2(0.5f),
                                                     wr::Vec2(0, 0.5f), wr::Vec2(83, 0), wr::Vec2(38, 38));
  auto* badge = rect->gameObject().AddComponent<wr::Image>();
  badge->SetSprite(videoIcon);
  badge->SetColor(wr::Color(1, 0.78f, 0.15f, 1));
  badge->SetRaycastTarget(false);
  videoBadge = badge;
  UpdateFreeGetVisual();
}

// Creates the name and progress labels on first use. If either handle is empty both are made
// again, and DescriptionLabel removes whichever one was still there.
void AchievementUIElement::EnsureDescriptionLabels() {
  if (nameText && progressText) return;
  const wr::Text* face = textAchievement.Get();
  nameText = DescriptionLabel(gameObject(), "VehicleName", wr::Vec2(0.5f, 1), wr::Vec2(0, -45),
                              wr::Vec2(330, 48), 38, face);
  progressText = DescriptionLabel(gameObject(), "UnlockProgress", wr::Vec2(0.5f, 0), wr::Vec2(0, 100),
                                  wr::Vec2(340, 74), 34, face);
}

// Writes one achievement's state into the card. It can be called repeatedly: labels are reused and
// every state-dependent property is set again, so a card can go from locked to unlocked in place.
// UpdateFreeGetVisual must come last, because it replaces the main label's text on cards that have
// a video button.
void AchievementUIElement::SetInfo(const std::shared_ptr<wr::Sprite>& spriteAchievement, bool isCompleted,
                                   bool isSelected, const AchievementUI& owner) {
  completed = isCompleted;
  // A locked car is not shown as selected, even if its id matches the stored choice.
  selected = isCompleted && isSelected;
  if (wr::Image* icon = iconAchievement.Get()) {
    icon->SetSprite(spriteAchievement);
    // No picture (no GPU to draw the cars): the card's frame stands alone.
    icon->SetEnabled(spriteAchievement != nullptr);
    wr::RectTransform* rect = icon->GetComponent<wr::RectTransform>();
    rect->SetSizeDelta(wr::Vec2(rect->SizeDelta().x, -95));
    if (spriteAchievement) icon->SetColor(completed ? owner.completedColorIcon : owner.otherColorIcon);
  }
  if (wr::Text* label = textAchievement.Get()) {
    wr::RectTransform* rect = label->GetComponent<wr::RectTransform>();
    rect->SetAnchoredPosition(wr::Vec2(rect->AnchoredPosition().x, completed ? 55.0f : 35.0f));
    label->SetAlignment(wr::TextAlign::MiddleCenter);
    // Three states: chosen, unlocked but not chosen (blank), and in progress. The last text stays
    // visible only on cards without a video button.
    label->SetText(selected ? "已切换" : completed ? "" : "进行中");
    label->SetColor(completed ? owner.completedColorText : owner.otherColorText);
  }
  EnsureDescriptionLabels();
  AchievementSystem* tracker = AchievementSystem::instance.Get();
  if (wr::Text* name = nameText.Get()) name->SetText(AchievementUI::GetCarName(CarId));
  if (wr::Text* progress = progressText.Get()) {
    progress->SetText(!completed && tracker ? tracker->GetProgressText(CarId) : "");
    progress->gameObject().SetActive(!completed);
  }
  if (wr::Button* select = selectButton.Get()) {
    // While the car is locked the card's own button is off, so a tap beside the label selects
    // nothing.
    select->SetEnabled(completed);
    select->SetInteractable(completed);
  }
  UpdateFreeGetVisual();
}

// Shows the video offer while the car is locked and withdraws it once unlocked. A card that never
// had EnableFreeGet called returns at once and keeps the text from SetInfo.
void AchievementUIElement::UpdateFreeGetVisual() {
  wr::Button* button = freeGetButton.Get();
  if (!button) return;
  bool locked = !completed;
  if (wr::Text* label = textAchievement.Get()) {
    label->SetText(locked ? "免费获取" : selected ? "已切换" : "");
    // Once unlocked, the label stops catching taps so they reach the card's selection button
    // underneath.
    label->SetRaycastTarget(locked);
  }
  button->SetEnabled(locked);
  button->SetInteractable(locked);
  if (wr::Image* badge = videoBadge.Get()) badge->gameObject().SetActive(locked);
}

void AchievementUIElement::DescribeFields(wr::FieldList<AchievementUIElement>& f) {
  using T = AchievementUIElement;
  f.Add("iconAchievement", &T::iconAchievement)
      .Add("textAchievement", &T::textAchievement)
      .Add("freeGetButton", &T::freeGetButton)
      .Add("selectButton", &T::selectButton)
      .Add("videoBadge", &T::videoBadge)
      .Add("completed", &T::completed)
      .Add("selected", &T::selected)
      .Add("nameText", &T::nameText)
      .Add("progressText", &T::progressText)
      .Add("CarId", &T::CarId);
}

// ---------------------------------------------------------------------------
// The screen

std::string AchievementUI::GetCarName(std::string_view carId) {
  // Ids are compared exactly, including case and the space in "3_mc2_car 1". An id that is not in
  // the table gets a generic word for a vehicle, so a new car still has a caption.
  struct Name {
    const char* id;
    const char* name;
  };
  static const Name kNames[] = {
      {"1_j_car", "经典轿车"},  {"2_k_car", "K型轿车"}, {"3_mc2_car 1", "MC2轿车"}, {"4_HotRod", "热棒跑车"},
      {"5_mc_car", "MC型轿车"}, {"6_Pickup", "皮卡"},   {"7_Gaz", "嘎斯卡车"}};
  for (const Name& n : kNames)
    if (carId == n.id) return n.name;
  return "载具";
}

void AchievementUI::Start() {
  Build();
}

void AchievementUI::Build() {
  if (built_) return;
  // Set before the checks below, so a build that finds no tracker or template is not tried again.
  built_ = true;
  AchievementSystem* tracker = AchievementSystem::instance.Get();
  wr::GameObject* card = cardTemplate.Get();
  if (!tracker || !card) {
    wr::Log::Warning("Vehicle catalog: no achievement tracker or card template; no cards are built.");
    return;
  }
  std::shared_ptr<wr::Sprite> video = wr::FindSprite(kVideoIconPath);
  if (!video) wr::Log::Error("Vehicle catalog: video badge sprite is missing.");
  wr::Engine& engine = wr::Engine::Current();
  std::string selectedCar = AchievementSystem::GetSelectedStarterCarId();
  // The button handlers capture this handle and a copy of the id, not raw pointers or a reference
  // into the tracker's list, so they stay valid if the screen or the list changes.
  wr::Handle<AchievementUI> self = this;
  for (const AchievementSystem::Achievement& a : tracker->Achievemnts) {
    wr::GameObject* clone = engine.Instantiate(card);
    if (!clone) continue;
    clone->SetName(a.nameAchievement);
    // The template may itself be inactive, and its clones have to be visible.
    clone->SetActive(true);
    auto* element = clone->GetComponent<AchievementUIElement>();
    if (!element) element = clone->AddComponent<AchievementUIElement>();
    std::string id = a.nameAchievement;
    element->EnableSelection(id, [self, id] {
      if (AchievementUI* ui = self.Get()) ui->SelectCar(id);
    });
    // Both the badge picture and the car template are required; otherwise the card can still be
    // unlocked by progress and selected, but offers no video.
    if (video && CarTemplateExists(id))
      element->EnableFreeGet(id, video, [self, id] {
        if (AchievementUI* ui = self.Get()) ui->Openvideo(id);
      });
    // Comes after the wiring, because SetInfo sets the state of the buttons created above.
    element->SetInfo(a.iconAchievement, a.isCompleted, id == selectedCar, *this);
    acvhievementUIElements.push_back(element);
  }
  if (wr::GameObject* parent = card->Parent()) {
    catalogContent = parent->GetComponent<wr::RectTransform>();
    catalogGrid = parent->GetComponent<wr::GridLayoutGroup>();
  }
  // Lays out the new cards now, since FitContentHeight gives up while the content has no width.
  if (auto* ui = engine.System<wr::UiSystem>()) ui->ForceLayoutNow();
  FitContentHeight();
}

void AchievementUI::OnEnable() {
  // The first time the cards do not exist yet, but the tracker's refresh
  // still makes due unlocks happen before Start builds the cards.
  RefreshElements();
  FitContentHeight();
}

// Polls for changes in width, viewport height or card count; FitContentHeight returns early when
// none has changed.
void AchievementUI::LateUpdate() {
  FitContentHeight();
}

void AchievementUI::OnDisable() {
  // The toast is parented to the root canvas, not to this screen, so it has to be removed
  // explicitly.
  if (wr::GameObject* toast = selectionToast.Get()) wr::GameObject::Destroy(toast);
  selectionToast = {};
}

void AchievementUI::RefreshElements() {
  AchievementSystem* tracker = AchievementSystem::instance.Get();
  if (!tracker) return;
  // Unlocks that are due happen before the cards are read.
  tracker->RefreshProgress();
  std::string selectedCar = AchievementSystem::GetSelectedStarterCarId();
  for (auto& handle : acvhievementUIElements) {
    AchievementUIElement* element = handle.Get();
    if (!element || element->CarId.empty()) continue;
    const AchievementSystem::Achievement* a = tracker->Find(element->CarId);
    if (!a) continue;
    element->SetInfo(a->iconAchievement, a->isCompleted, a->nameAchievement == selectedCar, *this);
  }
}

// Offers the video for a car that is in the list, still locked and has a template. The placement
// name is the prefix plus the id, for example "car_unlock:4_HotRod".
void AchievementUI::Openvideo(const std::string& carId) {
  AchievementSystem* tracker = AchievementSystem::instance.Get();
  if (!tracker || !CarTemplateExists(carId)) return;
  const AchievementSystem::Achievement* a = tracker->Find(carId);
  if (!a || a->isCompleted) return;
  wr::Handle<AchievementUI> self = this;
  CustomAdBridge::ShowRewardedVideo(
      [self, carId] {
        // The screen may be gone by the time the video ends; the unlock is not.
        if (AchievementSystem* t = AchievementSystem::instance.Get())
          if (!t->IsCompleted(carId)) t->CompleteAchievement(carId);
        if (AchievementUI* ui = self.Get()) ui->RefreshElements();
      },
      {}, std::string(CarPlacementPrefix) + carId);
}

// The tracker decides whether the choice is allowed. On refusal nothing changes on screen; on
// success the refresh moves the "selected" text from the old card to the new one.
void AchievementUI::SelectCar(const std::string& carId) {
  AchievementSystem* tracker = AchievementSystem::instance.Get();
  if (!tracker || !tracker->SelectStarterCar(carId)) return;
  RefreshElements();
  ShowSelectionToast();
}

// Shows a short notice that the chosen car applies from the next new save. An earlier toast is
// destroyed first, so quick repeated choices do not pile up.
void AchievementUI::ShowSelectionToast() {
  if (wr::GameObject* old = selectionToast.Get()) wr::GameObject::Destroy(old);
  selectionToast = {};
  auto* canvas = gameObject().GetComponentInParent<wr::Canvas>(true);
  if (!canvas) return;
  wr::GameObject& root = canvas->RootCanvas()->gameObject();
  wr::RectTransform* rect =
      wr::ui_build::CreateRect(root, "VehicleSelectionToast", wr::Vec2(0.5f, 0.86f), wr::Vec2(0.5f, 0.86f),
                               wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(620, 82));
  wr::GameObject& toast = rect->gameObject();
  auto* back = toast.AddComponent<wr::Image>();
  back->SetColor(wr::Color(0, 0, 0, 0.82f));
  // Neither the panel nor its text catches taps, so the cards beneath stay usable while the toast
  // is up.
  back->SetRaycastTarget(false);
  toast.AddComponent<wr::CanvasGroup>()->SetBlocksRaycasts(false);
  // Stretched to the toast and 32 units narrower, which leaves 16 on each side: 620 becomes 588.
  wr::RectTransform* textRect = wr::ui_build::CreateRect(toast, "Text", wr::Vec2(0), wr::Vec2(1),
                                                         wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(-32, 0));
  auto* text = textRect->gameObject().AddComponent<wr::Text>();
  if (wr::GameObject* card = cardTemplate.Get())
    if (auto* element = card->GetComponent<AchievementUIElement>())
      if (wr::Text* face = element->textAchievement.Get()) text->SetFontPath(face->FontPath());
  text->SetFontSize(34);
  text->SetAlignment(wr::TextAlign::MiddleCenter);
  text->SetColor(wr::Color::White());
  text->SetRaycastTarget(false);
  text->SetText("载具已切换，将在新存档中生效");
  // Last among its siblings, so it is drawn over the rest of the root canvas's children.
  toast.SetAsLastSibling();
  selectionToast = &toast;
  StartRoutine(ForgetToastLater(&toast));
}

// Waits in real time, so a time scale of zero does not keep the toast up. The handle is passed by
// value and lives in the coroutine; a newer toast may be stored by the time it resumes, so the
// member is cleared only if it still refers to this one.
wr::Routine AchievementUI::ForgetToastLater(wr::Handle<wr::GameObject> toast) {
  co_await wr::WaitRealSeconds{kToastSeconds};
  if (wr::GameObject* t = toast.Get()) wr::GameObject::Destroy(t);
  if (selectionToast == toast) selectionToast = {};
}

// Works out the row count the way the grid arranges its children and sets the content height to
// fit, at least as tall as the viewport. It does nothing until the content has a width, and skips
// the work while width, viewport height and active child count match the last run.
void AchievementUI::FitContentHeight() {
  wr::RectTransform* content = catalogContent.Get();
  wr::GridLayoutGroup* grid = catalogGrid.Get();
  if (!content || !grid) return;
  float w = content->Width();
  if (w <= 0) return;
  wr::RectTransform* viewport = content->ParentRect();
  float v = viewport ? viewport->Height() : 0.0f;
  int n = 0;
  // Inactive children, such as a hidden template, take no cell.
  for (const auto& child : content->gameObject().Children())
    if (child->ActiveSelf()) ++n;
  if (std::abs(w - lastCatalogWidth) < 0.5f && std::abs(v - lastCatalogViewportHeight) < 0.5f &&
      n == lastCatalogItems)
    return;
  const wr::RectOffset& pad = grid->Padding();
  wr::Vec2 cell = grid->CellSize();
  wr::Vec2 spacing = grid->Spacing();
  int columns = 1;
  if (grid->Constraint() == wr::GridConstraint::FixedRowCount) {
    int rows = std::max(1, grid->ConstraintCount());
    // Rounds up: 7 cards in 2 fixed rows need (7 + 1) / 2 = 4 columns.
    columns = std::max(1, (n + rows - 1) / rows);
  } else if (grid->Constraint() == wr::GridConstraint::FixedColumnCount) {
    columns = std::max(1, grid->ConstraintCount());
  } else {
    // One spacing is added because the last column has none after it. With width 1000, padding 20,
    // spacing 20 and cells 300 wide, 1000 / 320 gives 3 columns. The 0.01 keeps an exact fit from
    // losing a column to float rounding.
    columns = std::max(
        1, static_cast<int>(std::floor((w - pad.Horizontal() + spacing.x + 0.01f) / (spacing.x + cell.x))));
  }
  int rows = (n + columns - 1) / columns;
  float needed = pad.Vertical();
  // Gaps lie between rows only. Seven cards in 3 columns make 3 rows; with cells 400 high, spacing
  // 20 and vertical padding 20 that is 20 + 1200 + 40 = 1260.
  if (rows > 0) needed += cell.y * rows + spacing.y * (rows - 1);
  content->SetSizeWithCurrentAnchors(wr::RectTransform::Axis::Vertical, std::max(v, needed));
  lastCatalogWidth = w;
  lastCatalogViewportHeight = v;
  lastCatalogItems = n;
}

void AchievementUI::DescribeFields(wr::FieldList<AchievementUI>& f) {
  using T = AchievementUI;
  f.Add("acvhievementUIElements", &T::acvhievementUIElements)
      .Add("cardTemplate", &T::cardTemplate)
      .Add("completedColorText", &T::completedColorText)
      .Add("otherColorText", &T::otherColorText)
      .Add("completedColorIcon", &T::completedColorIcon)
      .Add("otherColorIcon", &T::otherColorIcon)
      .Add("catalogContent", &T::catalogContent)
      .Add("catalogGrid", &T::catalogGrid)
      .Add("lastCatalogWidth", &T::lastCatalogWidth)
      .Add("lastCatalogViewportHeight", &T::lastCatalogViewportHeight)
      .Add("lastCatalogItems", &T::lastCatalogItems)
      .Add("selectionToast", &T::selectionToast);
}

}  // namespace game

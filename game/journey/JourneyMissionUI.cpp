/*
 * Builds the journey's HUD card and mission list and keeps them in step with the tracker. Create
 * places the panel template under the HUD canvas and wires its buttons; afterwards Refresh copies
 * the tracker's state onto the card and skips the work while nothing has changed. A tap on the
 * card claims a finished mission or opens the list, which rebuilds its rows and holds game time at
 * zero until Close. Refresh and the claim animation share animatingClaim, so only one of them
 * decides the card's visibility at a time. Timed effects run on real time and therefore also play
 * while the game is paused.
 */
#include "game/journey/JourneyMissionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "game/achievements/AchievementSystem.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "game/journey/JourneyMissionData.h"
#include "game/journey/JourneyMissionSystem.h"
#include "game/settings/PauseGuards.h"

namespace game {

namespace {

// Pads to at least two digits without cutting longer numbers: 3 gives "03" and 30 stays "30".
std::string TwoDigits(int n) {
  char buf[16];  // room for any int
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The play scene's HUD canvas: the root canvas the drop and reward buttons live on.
wr::Canvas* HudCanvas() {
  // A root named "Canvas" that lacks the component is passed over and the search goes on. The
  // result is null when no scene is active, so callers have to test it.
  wr::Scene* scene = wr::Engine::Current().Scenes().ActiveScene();
  if (!scene) return nullptr;
  for (const auto& root : scene->Roots())
    if (root->Name() == "Canvas")
      if (auto* c = root->GetComponent<wr::Canvas>()) return c;
  return nullptr;
}

// Waits in real seconds so that the object also goes away while the time scale is 0. The handle is
// looked up after the wait because the object may have been destroyed in the meantime.
wr::Routine RemoveAfter(wr::Handle<wr::GameObject> object, float seconds) {
  co_await wr::WaitRealSeconds{seconds};
  if (wr::GameObject* o = object.Get()) wr::GameObject::Destroy(o);
}

// Accepts null and calls SetActive only on an actual change, so it can be called on each refresh.
void SetShown(wr::GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------------------
// Row

void JourneyMissionRowView::Bind(const JourneyMissionDefinition& m, int index, bool isCurrent, bool isCompleted,
                                 bool currentCompleted, const std::shared_ptr<wr::Sprite>& icon) {
  // A row is current, completed or locked. With the tracker at index 4, rows 0 to 3 are completed,
  // row 4 is current and rows 5 to 29 are locked.
  bool lockedRow = !isCurrent && !isCompleted;
  if (wr::Image* i = background.Get()) i->SetSprite(isCurrent ? activeRow : normalRow);
  if (wr::Image* i = badge.Get()) i->SetSprite(isCurrent ? activeBadge : normalBadge);
  if (wr::Text* t = number.Get()) t->SetText(TwoDigits(index + 1));
  if (wr::Text* t = title.Get()) t->SetText(m.title);
  if (wr::Text* t = description.Get()) t->SetText("详情：" + m.description);
  if (wr::Image* i = status.Get()) {
    SetShown(&i->gameObject(), !lockedRow);
    if (!lockedRow) i->SetSprite(isCurrent ? activeTab : doneTab);
  }
  // A finished mission that is not yet claimed is still the current row: its text changes to the
  // done wording, while the tab sprite and the done mark stay those of a current row.
  if (wr::Text* t = statusText.Get()) t->SetText(isCurrent && !currentCompleted ? "进行中" : "已完成");
  SetShown(locked.Get(), lockedRow);
  SetShown(done.Get(), isCompleted);
  if (wr::Image* i = rewardIcon.Get()) {
    i->SetSprite(icon);
    i->SetColor(m.reward == JourneyReward::Vehicle ? vehicleIconTint : itemIconTint);
    // Without a picture the image is hidden, since an image with no sprite would otherwise remain
    // visible in the row.
    SetShown(&i->gameObject(), icon != nullptr);
  }
  if (wr::Text* t = rewardText.Get()) t->SetText(m.rewardLabel);
}

void JourneyMissionRowView::DescribeFields(wr::FieldList<JourneyMissionRowView>& f) {
  using T = JourneyMissionRowView;
  f.Add("background", &T::background)
      .Add("badge", &T::badge)
      .Add("status", &T::status)
      .Add("rewardIcon", &T::rewardIcon)
      .Add("number", &T::number)
      .Add("title", &T::title)
      .Add("description", &T::description)
      .Add("statusText", &T::statusText)
      .Add("rewardText", &T::rewardText)
      .Add("locked", &T::locked)
      .Add("done", &T::done)
      .AddOpaque("normalRow", &T::normalRow, "Sprite")
      .AddOpaque("activeRow", &T::activeRow, "Sprite")
      .AddOpaque("normalBadge", &T::normalBadge, "Sprite")
      .AddOpaque("activeBadge", &T::activeBadge, "Sprite")
      .AddOpaque("doneTab", &T::doneTab, "Sprite")
      .AddOpaque("activeTab", &T::activeTab, "Sprite")
      .Add("itemIconTint", &T::itemIconTint)
      .Add("vehicleIconTint", &T::vehicleIconTint);
}

// ---------------------------------------------------------------------------
// Panel

JourneyMissionUI* JourneyMissionUI::Create(JourneyMissionSystem& tracker, std::shared_ptr<JourneyMissionAssets> assets) {
  // Returns null with a warning when the canvas or either template is unavailable. The row
  // template is not used here, but it is tested now because BuildRows and ScrollToCurrent depend
  // on it later.
  wr::Engine& engine = wr::Engine::Current();
  wr::Canvas* canvas = HudCanvas();
  wr::GameObject* panelTemplate = assets ? engine.GetResources().LoadTemplate(assets->panelTemplate) : nullptr;
  wr::GameObject* rowTemplate = assets ? engine.GetResources().LoadTemplate(assets->rowTemplate) : nullptr;
  if (!canvas || !panelTemplate || !rowTemplate) {
    wr::Log::Warning("Journey mission UI prefab or canvas unavailable.");
    return nullptr;
  }
  wr::GameObject* root = engine.Instantiate(panelTemplate, &canvas->gameObject(), false);
  root->SetName("JourneyMissionUI");
  root->SetActive(true);
  auto* ui = root->GetComponent<JourneyMissionUI>();
  if (!ui) {
    wr::Log::Warning("Journey mission UI prefab or canvas unavailable.");
    // The instance is already in the scene at this point, so it has to be removed before giving
    // up.
    wr::GameObject::Destroy(root);
    return nullptr;
  }
  ui->mission = &tracker;
  ui->assets = std::move(assets);
  // The button callbacks capture a handle instead of the raw pointer, so a callback that runs
  // after the panel is gone does nothing.
  wr::Handle<JourneyMissionUI> self = ui;
  if (wr::RectTransform* card = ui->hud.Get())
    if (auto* b = card->gameObject().GetComponent<wr::Button>())
      b->onClick.Add([self] {
        if (JourneyMissionUI* u = self.Get()) u->OnCardTapped();
      });
  if (wr::Button* close = ui->closeButton.Get())
    close->onClick.Add([self] {
      if (JourneyMissionUI* u = self.Get()) u->Close();
    });

  wr::GameObject* window = ui->dialog ? ui->dialog->FindChild("Window") : nullptr;
  if (!window) {
    wr::Log::Warning("Journey mission test button: window unavailable.");
  } else {
    // A square of 150 units in the window's top left corner. Its image is fully transparent but
    // still a raycast target, which is what lets the button receive taps. If the window is
    // missing, the panel works without this button.
    wr::RectTransform* rt = wr::ui_build::CreateRect(*window, "HiddenMissionTestButton", wr::Vec2(0, 1), wr::Vec2(0, 1),
                                                     wr::Vec2(0, 1), wr::Vec2(0), wr::Vec2(150));
    auto* image = rt->gameObject().AddComponent<wr::Image>();
    image->SetColor(wr::Color(0, 0, 0, 0));
    image->SetRaycastTarget(true);
    auto* button = rt->gameObject().AddComponent<wr::Button>();
    button->SetTransition(wr::Transition::None);
    button->onClick.Add([self] {
      if (JourneyMissionUI* u = self.Get()) u->OnHiddenTap();
    });
  }
  // The list starts closed whatever active state the template was saved with.
  SetShown(ui->dialog.Get(), false);
  return ui;
}

bool JourneyMissionUI::IsOpen() const {
  // The dialog's own active flag is the only record of being open; a destroyed dialog counts as
  // closed.
  wr::GameObject* d = dialog.Get();
  return d && d->ActiveSelf();
}

void JourneyMissionUI::Refresh() {
  JourneyMissionSystem* tracker = mission.Get();
  wr::RectTransform* card = hud.Get();
  if (!tracker || !card) return;
  // Set before the early returns below, so the card stops or resumes taking taps with the return
  // menu even when its texts are unchanged.
  if (wr::CanvasGroup* g = hudGroup.Get()) g->SetBlocksRaycasts(!ReturnMenuPauseGuard::IsOpen);
  bool visible = tracker->Visible();
  // During the claim animation the card's visibility belongs to ClaimAnimation; changing it here
  // would cut the slide short.
  if (!animatingClaim) SetShown(&card->gameObject(), visible);
  if (!visible || animatingClaim) return;
  const JourneyMissionDefinition* m = tracker->Current();
  std::string progress = tracker->Progress();
  // The three cached values decide whether the texts are rebuilt. The initial lastIndex of -2
  // equals no mission index, so the first refresh always writes them.
  if (tracker->CurrentIndex() == lastIndex && tracker->Completed() == lastCompleted && progress == lastProgress) return;
  if (wr::Text* t = hudTitle.Get()) t->SetText(m->title);
  if (wr::Text* t = hudHint.Get()) t->SetText(tracker->Completed() ? "" : "[点击查看奖励]");
  if (wr::Text* t = hudBody.Get()) {
    std::string body;
    if (tracker->Completed()) {
      body = "<color=#FFD787>已完成 - 点击领取奖励</color>";
    } else {
      body = "<color=#FFD787>详情：</color>" + m->description;
      if (!progress.empty()) body += "\n<color=#8DDEEB>要求：</color>" + progress;
    }
    t->SetText(body);
  }
  lastIndex = tracker->CurrentIndex();
  lastCompleted = tracker->Completed();
  lastProgress = progress;
}

// A finished mission is claimed straight from the card; otherwise the tap opens the list. The menu
// is tested again here because the card's raycast blocking is only updated in Refresh, and a tap
// can arrive in between.
void JourneyMissionUI::OnCardTapped() {
  if (ReturnMenuPauseGuard::IsOpen) return;
  JourneyMissionSystem* tracker = mission.Get();
  if (!tracker) return;
  if (tracker->Completed()) tracker->ClaimReward();
  else Open();
}

void JourneyMissionUI::Open() {
  JourneyMissionSystem* tracker = mission.Get();
  wr::GameObject* d = dialog.Get();
  if (!d || d->ActiveSelf() || !tracker || !tracker->Visible()) return;
  hiddenTapCount = 0;
  // Rows are rebuilt at each opening because the current index may have moved since the last one.
  BuildRows();
  d->SetActive(true);
  d->SetAsLastSibling();
  // The time scale is saved only when the pause is first taken. Saving it again while paused would
  // store 0, and Close would then leave the game frozen.
  if (!ownsPause) {
    previousTimeScale = wr::Time::TimeScale();
    wr::Time::SetTimeScale(0);
    GamePauseVehicleGuard::Acquire();
    ownsPause = true;
  }
  // Scrolling comes after activation because it works from the laid-out sizes of the list and
  // viewport.
  ScrollToCurrent();
}

void JourneyMissionUI::Close() {
  hiddenTapCount = 0;
  // ownsPause pairs each Acquire with one Release, so Close may be called repeatedly or without a
  // preceding Open.
  if (ownsPause) {
    GamePauseVehicleGuard::Release();
    // Puts back the scale found at opening, not simply 1: a game running at 0.5 returns to 0.5.
    // The engine is tested for null because this also runs during destruction.
    if (wr::Engine* e = wr::Engine::CurrentOrNull()) e->Time().timeScale = previousTimeScale;
    ownsPause = false;
  }
  SetShown(dialog.Get(), false);
}

// Without this, destroying the panel while the list is open would leave time stopped and the
// vehicle guard held.
void JourneyMissionUI::OnDestroy() { Close(); }

std::shared_ptr<wr::Sprite> JourneyMissionUI::RewardIcon(const JourneyMissionDefinition& m) const {
  if (!assets) return nullptr;
  switch (m.reward) {
    // Both can sizes share one picture; the reward label tells them apart.
    case JourneyReward::Fuel5:
    case JourneyReward::Fuel10: return assets->fuel;
    case JourneyReward::Water: return assets->water;
    case JourneyReward::Random: return assets->random;
    case JourneyReward::Vehicle:
      // The shell's own picture from the vehicle catalogue when it has one.
      if (AchievementSystem* a = AchievementSystem::instance.Get())
        if (const AchievementSystem::Achievement* entry = a->Find(m.rewardVehicle); entry && entry->iconAchievement)
          return entry->iconAchievement;
      return assets->car;
  }
  return nullptr;
}

// Throws away the old rows and creates one for each mission, positioned by hand. The content
// height has to be set here too, since it limits how far the list can scroll.
void JourneyMissionUI::BuildRows() {
  wr::RectTransform* list = content.Get();
  JourneyMissionSystem* tracker = mission.Get();
  wr::GameObject* rowTemplate = assets ? wr::Engine::Current().GetResources().LoadTemplate(assets->rowTemplate) : nullptr;
  if (!list || !tracker || !rowTemplate) return;
  for (const auto& child : list->gameObject().Children()) wr::GameObject::Destroy(child.get());
  auto* templateRect = rowTemplate->GetComponent<wr::RectTransform>();
  // The row's visible height is its size times its scale: 200 units at scale 0.5 take up 100. The
  // absolute value keeps the height positive for a mirrored scale.
  float rowHeight = templateRect ? templateRect->SizeDelta().y * std::fabs(rowTemplate->transform().LocalScale().y) : 150;
  float pitch = rowHeight + std::max(0.0f, assets->rowGap);
  // With rows 145 high and a gap of 5 the pitch is 150, and thirty rows plus 20 give a height of
  // 4520.
  list->SetSizeDelta(wr::Vec2(list->SizeDelta().x, pitch * JourneyMissionData::kCount + 20));
  const auto& all = JourneyMissionData::All();
  for (int i = 0; i < JourneyMissionData::kCount; ++i) {
    wr::GameObject* row = wr::Engine::Current().Instantiate(rowTemplate, &list->gameObject(), false);
    row->SetName("Mission_" + TwoDigits(i + 1));
    row->SetActive(true);
    if (auto* rt = row->GetComponent<wr::RectTransform>()) {
      rt->SetAnchors(wr::Vec2(0.5f, 1), wr::Vec2(0.5f, 1));
      rt->SetPivot(wr::Vec2(0.5f, 1));
      // Rows hang from the top edge, so y runs downwards as negative values. At a pitch of 150 row
      // 0 starts at -5 and row 2 at -305.
      rt->SetAnchoredPosition(wr::Vec2(0, -pitch * static_cast<float>(i) - 5));
    }
    if (auto* view = row->GetComponent<JourneyMissionRowView>())
      view->Bind(all[static_cast<size_t>(i)], i, i == tracker->CurrentIndex(), i < tracker->CurrentIndex(),
                 tracker->Completed(), RewardIcon(all[static_cast<size_t>(i)]));
  }
}

void JourneyMissionUI::ScrollToCurrent() {
  wr::ScrollRect* s = scroll.Get();
  wr::RectTransform* list = content.Get();
  JourneyMissionSystem* tracker = mission.Get();
  wr::GameObject* rowTemplate = assets ? wr::Engine::Current().GetResources().LoadTemplate(assets->rowTemplate) : nullptr;
  if (!s || !list || !tracker || !rowTemplate) return;
  // The rows may have been created in this same frame; without a forced layout the viewport and
  // content heights read below could be out of date.
  if (auto* ui = wr::Engine::Current().System<wr::UiSystem>()) ui->ForceLayoutNow();
  auto* templateRect = rowTemplate->GetComponent<wr::RectTransform>();
  // Has to match the row height in BuildRows, or the target drifts further off with each row.
  float r = templateRect ? templateRect->SizeDelta().y * std::fabs(rowTemplate->transform().LocalScale().y) : 150;
  wr::RectTransform* viewport = s->Viewport();
  float v = viewport ? viewport->Rect().height : 0;
  float c = list->Rect().height;
  // Centres the current row in the viewport. With r = 145, a gap of 5, v = 600 and index 10, y is
  // 1500 - 227.5 = 1272.5. The index is held at 29 because it reaches 30 once the whole chain is
  // finished, and there is no row 30.
  float y = (r + std::max(0.0f, assets->rowGap)) * static_cast<float>(std::min(tracker->CurrentIndex(), 29)) - (v - r) / 2;
  // Keeps the ends of the list in place: index 0 gives -227.5 and becomes 0. The inner max covers
  // a list shorter than the viewport, as std::clamp requires an upper bound not below the lower
  // one.
  y = std::clamp(y, 0.0f, std::max(c - v, 0.0f));
  // Leftover scroll momentum would otherwise carry the list away from the position set next.
  s->StopMovement();
  s->SetContentPosition(wr::Vec2(s->ContentPosition().x, y));
  if (auto* ui = wr::Engine::Current().System<wr::UiSystem>()) ui->ForceLayoutNow();
}

// The fifth tap completes the current mission. Opening and closing the list both reset the count,
// so the taps must fall within one opening. The rows are rebuilt afterwards because the current
// row now reads as done.
void JourneyMissionUI::OnHiddenTap() {
  JourneyMissionSystem* tracker = mission.Get();
  if (!IsOpen() || !tracker || !tracker->Visible() || tracker->Completed()) return;
  if (++hiddenTapCount < 5) return;
  hiddenTapCount = 0;
  JourneyMissionSystem::CompleteCurrentForTesting();
  BuildRows();
  ScrollToCurrent();
}

void JourneyMissionUI::PlayClaim() {
  wr::RectTransform* card = hud.Get();
  // A hidden card has nothing to slide out.
  if (!card || !card->gameObject().ActiveSelf()) return;
  StartRoutine(ClaimAnimation());
}

// Slides the card 150 units to the left while fading it out, lets Refresh write the next mission,
// then plays the same movement backwards.
wr::Routine JourneyMissionUI::ClaimAnimation() {
  wr::RectTransform* card = hud.Get();
  if (!card) co_return;
  animatingClaim = true;
  const wr::Vec2 p = card->AnchoredPosition();
  // Offsets are measured from the resting position p, so rounding does not build up from frame to
  // frame. The handles are looked up on each call because the card may vanish between frames.
  auto place = [this, p](float dx, float alpha) {
    if (wr::RectTransform* c = hud.Get()) c->SetAnchoredPosition(p + wr::Vec2(dx, 0));
    if (wr::CanvasGroup* g = hudGroup.Get()) g->SetAlpha(alpha);
  };
  for (double start = wr::Time::Realtime();;) {
    // The factor 4 makes the slide last a quarter of a second. After 0.1 s t is 0.4, which puts
    // the card at -60 with an alpha of 0.6.
    float t = std::clamp(static_cast<float>(wr::Time::Realtime() - start) * 4.0f, 0.0f, 1.0f);
    place(-150 * t, 1 - t);
    if (t >= 1) break;
    co_await wr::NextFrame{};
  }
  if (wr::RectTransform* c = hud.Get()) SetShown(&c->gameObject(), false);
  place(-150, 0);
  // Has to be cleared before Refresh, which otherwise returns before it shows the card or writes
  // the texts.
  animatingClaim = false;
  lastIndex = -2;  // the next mission's texts are written afresh
  Refresh();
  wr::RectTransform* c = hud.Get();
  if (!c || !c->gameObject().ActiveSelf()) {
    // No card is shown next, for example after the last mission. Position and opacity are still
    // restored, so a later appearance does not start shifted and transparent.
    place(0, 1);
    co_return;
  }
  animatingClaim = true;
  for (double start = wr::Time::Realtime();;) {
    float t = std::clamp(static_cast<float>(wr::Time::Realtime() - start) * 4.0f, 0.0f, 1.0f);
    place(-150 * (1 - t), t);
    if (t >= 1) break;
    co_await wr::NextFrame{};
  }
  place(0, 1);
  animatingClaim = false;
}

void JourneyMissionUI::ShowExitCarHint() {
  wr::RectTransform* card = hud.Get();
  wr::Text* cardTitle = hudTitle.Get();
  if (!card || !cardTitle) return;
  // The hint is built on first use and then only shown and hidden.
  if (!exitCarHint) {
    wr::RectTransform* rt = wr::ui_build::CreateRect(gameObject(), "ExitCarRewardHint", wr::Vec2(0.5f, 1), wr::Vec2(0.5f, 1),
                                                     wr::Vec2(0.5f, 1), wr::Vec2(0, -85), wr::Vec2(440, 66));
    auto* image = rt->gameObject().AddComponent<wr::Image>();
    if (InteractionVisualAssets* visuals = InteractionVisualAssets::Load()) image->SetSprite(visuals->tutorialButton);
    image->SetType(wr::ImageType::Sliced);
    image->SetColor(wr::Color(0.08f, 0.12f, 0.18f, 0.95f));
    image->SetRaycastTarget(false);
    // Stretched over the hint with a margin of 8 units left and right and 4 above and below.
    wr::RectTransform* textRect = wr::ui_build::CreateRect(rt->gameObject(), "Text", wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f),
                                                           wr::Vec2(0), wr::Vec2(-16, -8));
    auto* text = textRect->gameObject().AddComponent<wr::Text>();
    text->SetFontPath(cardTitle->FontPath());
    text->SetFontSize(26);
    text->SetAlignment(wr::TextAlign::MiddleCenter);
    text->SetColor(wr::Color(1, 1, 1, 1));
    text->SetRaycastTarget(false);
    text->SetText("请先下车领取任务奖励");
    exitCarHint = &rt->gameObject();
  }
  exitCarHint->SetActive(true);
  exitCarHint->SetAsLastSibling();
  // A repeated request restarts the full 2.5 seconds. Without stopping the earlier routine, a
  // second request after 2 seconds would see the hint vanish half a second later.
  if (hintRoutine_) StopRoutine(hintRoutine_);
  hintRoutine_ = StartRoutine(HideHintLater());
}

wr::Routine JourneyMissionUI::HideHintLater() {
  co_await wr::WaitRealSeconds{2.5f};
  if (wr::GameObject* h = exitCarHint.Get()) h->SetActive(false);
  // Cleared so that the next ShowExitCarHint does not try to stop a routine that has already
  // ended.
  hintRoutine_ = {};
}

void JourneyMissionUI::QuickMessage(const std::string& text) {
  // Builds a new object for each message instead of reusing one, and needs only the HUD canvas,
  // not a panel.
  wr::Canvas* canvas = HudCanvas();
  if (!canvas) return;
  wr::RectTransform* rt = wr::ui_build::CreateRect(canvas->gameObject(), "JourneyQuickMessage", wr::Vec2(0.5f, 0.7f),
                                                   wr::Vec2(0.5f, 0.7f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(640, 80));
  auto* image = rt->gameObject().AddComponent<wr::Image>();
  image->SetColor(wr::Color(0.08f, 0.12f, 0.18f, 0.9f));
  image->SetRaycastTarget(false);
  auto* label = wr::ui_build::CreateText(rt->gameObject(), "Text", text, 30, wr::Vec2(640, 80));
  label->rectTransform()->Stretch();
  label->SetAlignment(wr::TextAlign::MiddleCenter);
  label->SetColor(wr::Color(1, 1, 1, 1));
  label->SetRaycastTarget(false);
  // The removal runs on the tracker because this static method has no panel instance to run it on.
  if (JourneyMissionSystem* j = JourneyMissionSystem::Instance.Get()) j->StartRoutine(RemoveAfter(&rt->gameObject(), 2.0f));
}

void JourneyMissionUI::DescribeFields(wr::FieldList<JourneyMissionUI>& f) {
  using T = JourneyMissionUI;
  f.Add("hud", &T::hud)
      .Add("hudGroup", &T::hudGroup)
      .Add("hudTitle", &T::hudTitle)
      .Add("hudBody", &T::hudBody)
      .Add("hudHint", &T::hudHint)
      .Add("dialog", &T::dialog)
      .Add("scroll", &T::scroll)
      .Add("content", &T::content)
      .Add("closeButton", &T::closeButton)
      .Add("mission", &T::mission)
      .Add("ownsPause", &T::ownsPause)
      .Add("animatingClaim", &T::animatingClaim)
      .Add("previousTimeScale", &T::previousTimeScale)
      .Add("lastIndex", &T::lastIndex)
      .Add("hiddenTapCount", &T::hiddenTapCount)
      .Add("lastCompleted", &T::lastCompleted)
      .Add("lastProgress", &T::lastProgress)
      .Add("exitCarHint", &T::exitCarHint);
}

}  // namespace game

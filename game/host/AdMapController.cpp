/*
 * Gives out spawned rewards in return for rewarded videos: a random drop, and timed part and
 * supply offers that alternate between open and cooling down. Both use one dialog, with
 * selectedReward recording which was opened; confirming starts the video, and its callback makes
 * the grant. The random drop spawns at once, while timed rewards join a queue that is worked off
 * at the grant or in a later Update, once the player is on foot and a placer is available. The two
 * timed kinds share their logic through Kind, a set of pointers to one kind's fields. Start builds
 * the dialog and buttons that the timed offers need.
 */
#include "game/host/AdMapController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/EatManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/host/CustomAdBridge.h"
#include "game/host/RewardPlacement.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "game/tutorial/TutorialSave.h"
#include "packages/vehicle/VehicleController.h"

namespace game {
namespace {

constexpr const char* kFont = "Font/DouyinSansB SDF";
const wr::Color kWhite{1, 1, 1, 1};

wr::Text* Label(wr::GameObject& parent, const std::string& name, const std::string& text, int size,
                wr::Vec2 pos, wr::Vec2 box) {
  wr::Text* t = wr::ui_build::CreateText(parent, name, text, size, box);
  t->rectTransform()->SetAnchoredPosition(pos);
  t->SetFontPath(kFont);
  t->SetColor(kWhite);
  t->SetAlignment(wr::TextAlign::MiddleCenter);
  // Text takes no pointer hits, so a click on it reaches the button or panel underneath.
  t->SetRaycastTarget(false);
  return t;
}

wr::Image* Picture(wr::GameObject& parent, const std::string& name, const std::shared_ptr<wr::Sprite>& sprite,
                   wr::Vec2 pos, wr::Vec2 size) {
  wr::Image* img = wr::ui_build::CreateImage(parent, name, kWhite, size);
  img->rectTransform()->SetAnchoredPosition(pos);
  img->SetSprite(sprite);
  img->SetPreserveAspect(true);
  img->SetRaycastTarget(false);
  return img;
}

// A missing object, child or image gives null, and the callers then leave that picture out.
std::shared_ptr<wr::Sprite> ChildSprite(wr::GameObject* of, const char* child) {
  wr::GameObject* o = of ? of->FindChild(child) : nullptr;
  wr::Image* img = o ? o->GetComponent<wr::Image>() : nullptr;
  return img ? img->GetSprite() : nullptr;
}

// Relies on CreateButton putting an Image on the button itself, while the Text child is optional.
// Sliced drawing keeps the sprite's borders from being distorted when it is fitted to the button
// size.
wr::Button* DialogButton(wr::GameObject& panel, const std::string& name, const std::string& caption,
                         wr::Vec2 pos, const wr::Color& color, const std::shared_ptr<wr::Sprite>& sprite) {
  wr::Button* b = wr::ui_build::CreateButton(panel, name, caption, wr::Vec2(220, 75));
  b->rectTransform()->SetAnchoredPosition(pos);
  auto* bg = b->gameObject().GetComponent<wr::Image>();
  bg->SetColor(color);
  if (sprite) {
    bg->SetSprite(sprite);
    bg->SetType(wr::ImageType::Sliced);
  }
  if (wr::GameObject* text = b->gameObject().FindChild("Text")) {
    auto* t = text->GetComponent<wr::Text>();
    t->SetFontPath(kFont);
    t->SetColor(kWhite);
    t->SetFontSize(35);
  }
  return b;
}

}  // namespace

// Unscaled time keeps offers, request expiry and grant retries running while game time is paused
// or slowed. Deadlines in this class must be set and compared with this clock.
float AdMapController::Now() {
  return static_cast<float>(wr::Engine::Current().Time().unscaledTime);
}

void AdMapController::Awake() {
  // The first controller to wake keeps the shared slot and a later one leaves it alone, so
  // OnDestroy clears it only for the holder.
  if (!instance) instance = this;
}

void AdMapController::OnDestroy() {
  if (instance.Get() == this) instance = {};
}

void AdMapController::OnEnable() {
  // A repeated enable must not add the listeners twice, since OnDisable only knows the last pair
  // of ids.
  if (subscribed_) return;
  // Getting into a car hides the timed offers at once, not a frame later.
  wr::Handle<AdMapController> self = this;
  // The handle lets a late event find nothing instead of a destroyed controller. Storing
  // lastDriving here keeps Update from handling the same change again on its next run.
  auto changed = [self](wr::VehicleController*) {
    if (AdMapController* c = self.Get()) {
      bool driving = c->IsDriving();
      if (driving != c->lastDriving) {
        c->lastDriving = driving;
        if (driving && c->selectedReward != TimedReward::None) c->HideConfirmation();
      }
      c->RefreshTimedButtons();
    }
  };
  enteredId_ = GameEvents::Get().carEntered.Add(changed);
  leftId_ = GameEvents::Get().carLeft.Add(changed);
  subscribed_ = true;
}

void AdMapController::OnDisable() {
  if (!subscribed_) return;
  // The hub may already be gone, and then there is nothing left to unsubscribe from.
  if (GameEvents* hub = GameEvents::Find()) {
    hub->carEntered.Remove(enteredId_);
    hub->carLeft.Remove(leftId_);
  }
  subscribed_ = false;
}

void AdMapController::Start() {
  wr::GameObject* drop = dropAdButton.Get();
  // The drop button is the model for the other widgets, which find their canvas and copy their
  // look through it. It is active while they are built, and showDropButton decides its visibility
  // only afterwards.
  if (drop) drop->SetActive(true);
  BuildConfirmation();
  BuildTimedButtons();
  if (drop) drop->SetActive(showDropButton);
  lastDriving = IsDriving();
  RefreshTimedButtons();
}

RewardPlacer* AdMapController::Placer() {
  // A placer that was set from outside wins. The default one is made on first need and then kept.
  if (placer) return placer.get();
  if (!defaultPlacer_) defaultPlacer_ = MakeSpawnManagerPlacer();
  return defaultPlacer_.get();
}

bool AdMapController::IsDriving() const {
  GameModeManager* modes = GameModeManager::instance.Get();
  return modes && modes->myCar;
}

bool AdMapController::TutorialComplete() const {
  // When the gate is set it replaces the saved tutorial state altogether; the two are not
  // combined.
  return TutorialCompleteGate ? TutorialCompleteGate() : TutorialSave::IsComplete();
}

// Writes through the returned pointers change this controller's own fields, and the initialisers
// must stay in the order of Kind's members. Whatever is not Parts maps to supplies, None included,
// so callers rule out None first.
AdMapController::Kind AdMapController::KindOf(TimedReward type) {
  if (type == TimedReward::Parts)
    return {&partsAvailable,    &partsEndsAt,        &partsPending, &partsPendingExpiresAt,
            &partsRequestToken, &partsGrantedTokens, &partsButton,  &partsTimer};
  return {&suppliesAvailable,    &suppliesEndsAt,        &suppliesPending, &suppliesPendingExpiresAt,
          &suppliesRequestToken, &suppliesGrantedTokens, &suppliesButton,  &suppliesTimer};
}

// ---- building

bool AdMapController::BuildConfirmation() {
  // A finished dialog is reused, which lets both Start and the random-drop button call this.
  if (rewardConfirmation) return true;
  wr::GameObject* drop = dropAdButton.Get();
  wr::Canvas* canvas = drop ? wr::Canvas::FindFor(*drop) : nullptr;
  if (!canvas) {
    wr::Log::Warning("Ads: no random-drop button or HUD canvas; the reward dialog is not built");
    return false;
  }
  wr::GameObject& root = canvas->gameObject();
  wr::Image* dimmer = wr::ui_build::CreateImage(root, "AdDropConfirmation", wr::Color(0, 0, 0, 0.66f));
  dimmer->rectTransform()->Stretch();
  wr::GameObject& dim = dimmer->gameObject();

  wr::Image* panel =
      wr::ui_build::CreateImage(dim, "Panel", wr::Color(0.16f, 0.22f, 0.28f, 0.98f), wr::Vec2(760, 390));
  if (confirmationPanelSprite) {
    panel->SetSprite(confirmationPanelSprite);
    panel->SetType(wr::ImageType::Sliced);
  }
  wr::GameObject& p = panel->gameObject();
  if (confirmationFrameSprite) {
    wr::Image* frame = wr::ui_build::CreateImage(p, "WindowStroke", wr::Color(1, 0.86f, 0.53f, 0.8f));
    frame->rectTransform()->Stretch();
    frame->SetSprite(confirmationFrameSprite);
    frame->SetType(wr::ImageType::Sliced);
    frame->SetRaycastTarget(false);
  }
  // The dialog borrows its pictures from the drop button's children: "Image" is the reward icon
  // and "Image (1)" the video badge.
  if (auto icon = ChildSprite(drop, "Image"))
    Picture(p, "AdDropIcon", icon, wr::Vec2(0, 139), wr::Vec2(72, 72));
  rewardDescription =
      Label(p, "RewardDescription", "免费获取4个随机奖励", 45, wr::Vec2(0, 52), wr::Vec2(690, 90));

  wr::Button* confirm = DialogButton(p, "Confirm", "确认", wr::Vec2(-150, -120),
                                     wr::Color(0.3f, 0.77f, 0.37f, 1), confirmationButtonSprite);
  // The caption moves left to make room for the badge at x 54.
  if (wr::GameObject* caption = confirm->gameObject().FindChild("Text"))
    caption->GetComponent<wr::RectTransform>()->SetAnchoredPosition(wr::Vec2(-23, 0));
  if (auto badge = ChildSprite(drop, "Image (1)"))
    Picture(confirm->gameObject(), "VideoBadge", badge, wr::Vec2(54, 0), wr::Vec2(36, 36));
  wr::Button* cancel = DialogButton(p, "Cancel", "取消", wr::Vec2(150, -120),
                                    wr::Color(0.68f, 0.72f, 0.75f, 1), confirmationButtonSprite);

  wr::Handle<AdMapController> self = this;
  confirm->onClick.Add([self] {
    if (AdMapController* c = self.Get()) c->ConfirmRandomReward();
  });
  cancel->onClick.Add([self] {
    if (AdMapController* c = self.Get()) c->CancelReward();
  });
  // The handle is stored only once the dialog is complete, so a set handle means it can be shown.
  // It stays inactive until ShowConfirmation.
  rewardConfirmation = &dim;
  dim.SetActive(false);
  return true;
}

wr::GameObject* AdMapController::BuildTimedButton(wr::GameObject& canvas, const char* name, float x,
                                                  const char* caption,
                                                  const std::shared_ptr<wr::Sprite>& icon, TimedReward type) {
  wr::GameObject* drop = dropAdButton.Get();
  // Anchored to the canvas's top left corner with a centred pivot. At x 510 and 655 with a width
  // of 100, the two buttons span 460 to 560 and 605 to 705, which leaves a gap of 45.
  wr::RectTransform* rt = wr::ui_build::CreateRect(canvas, name, wr::Vec2(0, 1), wr::Vec2(0, 1),
                                                   wr::Vec2(0.5f), wr::Vec2(x, -105), wr::Vec2(100, 100));
  wr::GameObject& obj = rt->gameObject();
  wr::Image* bg = obj.AddComponent<wr::Image>();
  wr::Image* source = drop ? drop->GetComponent<wr::Image>() : nullptr;
  // The background copies the drop button so that the offers match it; without that image a
  // translucent black stands in.
  if (source) {
    bg->SetSprite(source->GetSprite());
    bg->SetType(source->GetType());
    bg->SetColor(source->GetColor());
  } else {
    bg->SetColor(wr::Color(0, 0, 0, 0.55f));
  }
  wr::Button* button = obj.AddComponent<wr::Button>();
  button->SetTargetGraphic(bg);
  if (wr::Button* look = drop ? drop->GetComponent<wr::Button>() : nullptr) {
    button->SetTransition(look->GetTransition());
    button->SetColors(look->Colors());
  }
  if (wr::GameObject* img = drop ? drop->FindChild("Image") : nullptr) {
    wr::GameObject* copy = wr::Engine::Current().Instantiate(img, &obj, false);
    copy->SetName("RewardIcon");
    if (auto* i = copy->GetComponent<wr::Image>()) {
      // With no icon of its own, the button keeps the picture copied from the drop button.
      if (icon) i->SetSprite(icon);
      i->SetPreserveAspect(true);
      i->SetRaycastTarget(false);
    }
  }
  if (wr::GameObject* badge = drop ? drop->FindChild("Image (1)") : nullptr) {
    wr::GameObject* copy = wr::Engine::Current().Instantiate(badge, &obj, false);
    copy->SetName("VideoBadge");
    if (auto* i = copy->GetComponent<wr::Image>()) i->SetRaycastTarget(false);
  }
  for (auto [label, text, y, w, h, size] : {std::tuple{"Category", caption, -88.0f, 120.0f, 30.0f, 24},
                                            std::tuple{"Countdown", "03:00", -116.0f, 120.0f, 26.0f, 19}}) {
    wr::Text* t = Label(obj, label, text, size, wr::Vec2(0, y), wr::Vec2(w, h));
    auto* shadow = t->gameObject().AddComponent<wr::Shadow>();
    shadow->SetEffectColor(wr::Color(0, 0, 0, 0.85f));
    shadow->SetEffectDistance(wr::Vec2(1, -1));
    // label is a plain character pointer, so it is wrapped in a string to compare the text and not
    // the address. Only the countdown row is stored, for UpdateCountdown to rewrite; the caption
    // never changes.
    if (std::string(label) == "Countdown") *KindOf(type).timer = t;
  }
  wr::Handle<AdMapController> self = this;
  button->onClick.Add([self, type] {
    if (AdMapController* c = self.Get()) c->ShowTimedReward(type);
  });
  return &obj;
}

void AdMapController::BuildTimedButtons() {
  if (partsButton && suppliesButton) return;
  wr::GameObject* drop = dropAdButton.Get();
  wr::Canvas* canvas = drop ? wr::Canvas::FindFor(*drop) : nullptr;
  if (!canvas) {
    wr::Log::Warning("Ads: no random-drop button or HUD canvas; the timed reward buttons are not built");
    return;
  }
  // If the assets cannot be loaded the buttons are still built, only without their special icons.
  InteractionVisualAssets* assets = InteractionVisualAssets::Load();
  partsButton = BuildTimedButton(canvas->gameObject(), "TimedParts", 510, "获取配件",
                                 assets ? assets->partsRewardIcon : nullptr, TimedReward::Parts);
  suppliesButton = BuildTimedButton(canvas->gameObject(), "TimedSupplies", 655, "获取食品",
                                    assets ? assets->foodRewardIcon : nullptr, TimedReward::Supplies);
}

// ---- offers

void AdMapController::RefreshTimedButtons() {
  bool driving = IsDriving();
  bool complete = TutorialComplete();
  // A pending video of either kind disables both buttons without hiding them. CanOfferTimed
  // applies the same rule to the click itself.
  bool clickable = !partsPending && !suppliesPending;
  for (TimedReward type : {TimedReward::Parts, TimedReward::Supplies}) {
    Kind k = KindOf(type);
    wr::GameObject* b = k.button->Get();
    if (!b) continue;
    b->SetActive(!driving && rewardsStarted && complete && *k.available);
    if (auto* button = b->GetComponent<wr::Button>()) button->SetInteractable(clickable);
  }
}

std::string AdMapController::FormatCountdown(float secondsLeft) {
  // Rounding up means 00:00 appears only when the time is really over: 0.2 seconds left shows
  // 00:01, and 125.3 becomes 126 and shows 02:06. Times already past are held at zero.
  int s = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  return buf;
}

// Each new deadline is added to the old one and not to the current time, so a late frame does not
// shift the schedule: a deadline of 100 noticed at 102 still counts on from 100. The length is
// picked before the flip, so an offer that closes gets the cooldown and one that opens gets the
// round. The result is true after any flip, even if two flips restore the state.
bool AdMapController::AdvanceCycle(Kind k, float now) {
  bool flipped = false;
  // Catches up over any number of missed periods (the app in the background).
  while (now >= *k.endsAt) {
    *k.endsAt += *k.available ? RewardCooldownSeconds : RewardRoundSeconds;
    *k.available = !*k.available;
    flipped = true;
  }
  return flipped;
}

void AdMapController::UpdateCountdown(Kind k, float now) {
  wr::Text* t = k.timer->Get();
  if (!t) return;
  std::string text = FormatCountdown(*k.endsAt - now);
  // This runs every frame but the text changes only once a second, so the label is written only
  // when it differs.
  if (t->GetText() != text) t->SetText(text);
}

void AdMapController::Update() {
  bool driving = IsDriving();
  // Catches a change of driving state that arrived without a car event.
  if (driving != lastDriving) {
    lastDriving = driving;
    if (driving && selectedReward != TimedReward::None) HideConfirmation();
    RefreshTimedButtons();
  }
  ProcessPendingGrants();
  float now = Now();
  if (TutorialComplete()) {
    // Both kinds open together on the first update that finds the tutorial complete, with one
    // shared end time for their first round.
    if (!rewardsStarted) {
      rewardsStarted = true;
      partsAvailable = suppliesAvailable = true;
      partsEndsAt = suppliesEndsAt = now + RewardRoundSeconds;
      RefreshTimedButtons();
    }
    for (TimedReward type : {TimedReward::Parts, TimedReward::Supplies}) {
      Kind k = KindOf(type);
      // A video that never reports back would otherwise keep both buttons disabled. Only the wait
      // is dropped: the token stays valid, so a late reward is still granted.
      if (*k.pending && now >= *k.pendingExpiresAt) {
        *k.pending = false;
        RefreshTimedButtons();
      }
    }
    bool changed = AdvanceCycle(KindOf(TimedReward::Parts), now);
    // The call stands before the "or" on purpose; the other way round, a change in parts would
    // skip the supplies cycle for this frame.
    changed = AdvanceCycle(KindOf(TimedReward::Supplies), now) || changed;
    if (changed) {
      wr::GameObject* dialog = rewardConfirmation.Get();
      // An open dialog is closed when the timed offer it shows has ended. With None selected it
      // shows the random drop, which has no time limit, and stays open.
      if (dialog && dialog->ActiveSelf() && selectedReward != TimedReward::None &&
          !*KindOf(selectedReward).available)
        HideConfirmation();
      RefreshTimedButtons();
    }
    UpdateCountdown(KindOf(TimedReward::Parts), now);
    UpdateCountdown(KindOf(TimedReward::Supplies), now);
  } else if (rewardsStarted) {
    // If the tutorial stops counting as complete the offers disappear, and completing it again
    // starts a fresh round for both.
    rewardsStarted = false;
    RefreshTimedButtons();
  }
}

// Asked when an offer is clicked and again when it is confirmed, because the player may enter a
// car or the round may end while the dialog is open.
bool AdMapController::CanOfferTimed(TimedReward type) {
  if (type == TimedReward::None) return false;
  if (IsDriving() || partsPending || suppliesPending) return false;
  if (!rewardsStarted || !TutorialComplete()) return false;
  return *KindOf(type).available;
}

void AdMapController::ShowConfirmation(const std::string& description) {
  if (wr::Text* t = rewardDescription.Get()) t->SetText(description);
  if (wr::GameObject* dialog = rewardConfirmation.Get()) {
    dialog->SetActive(true);
    // Later siblings are drawn on top, so this puts the dialog above the rest of the HUD.
    dialog->SetAsLastSibling();
  }
}

// selectedReward is left as it is: ConfirmRandomReward reads it after hiding the dialog, and both
// ways of opening the dialog set it again.
void AdMapController::HideConfirmation() {
  if (wr::GameObject* dialog = rewardConfirmation.Get()) dialog->SetActive(false);
}

void AdMapController::CancelReward() {
  HideConfirmation();
}

void AdMapController::ShowTimedReward(TimedReward type) {
  if (!CanOfferTimed(type) || !rewardConfirmation) return;
  selectedReward = type;
  ShowConfirmation(type == TimedReward::Parts ? "免费获取 1 个随机配件" : "免费获取 3 份随机食品或水");
}

void AdMapController::ShowRewardForRandomSpawnItemButton() {
  // None stands for the random drop here, and it leads ConfirmRandomReward down the path without
  // tokens or time limits.
  selectedReward = TimedReward::None;
  if (!BuildConfirmation()) return;
  ShowConfirmation("免费获取4个随机奖励");
}

void AdMapController::ShowRewardForRespawnAfterDeath() {
  CustomAdBridge::ShowRewardedVideo(
      [] {
        // The component is looked up when the reward arrives, not when the video starts, as the
        // scene may have changed by then.
        if (EatManager* survival = EatManager::instance.Get())
          survival->RestartGame();
        else
          wr::Log::Warning("Ads: revive paid with no survival component in the scene");
      },
      {}, "respawn_after_death");
}

void AdMapController::ConfirmRandomReward() {
  HideConfirmation();
  TimedReward requested = selectedReward;
  wr::Handle<AdMapController> self = this;
  if (requested == TimedReward::None) {
    CustomAdBridge::ShowRewardedVideo(
        [self] {
          if (AdMapController* c = self.Get()) c->GrantRandomReward();
        },
        {}, "random_spawn_item");
    return;
  }
  if (!CanOfferTimed(requested)) return;
  Kind k = KindOf(requested);
  *k.pending = true;
  *k.pendingExpiresAt = Now() + PendingSeconds;
  // Each request gets the next number, starting at 1 from a zero counter, and both callbacks carry
  // it. The pending state and the token are set before the video is requested, so a callback that
  // fires immediately already finds them.
  int32_t token = ++*k.requestToken;
  RefreshTimedButtons();
  CustomAdBridge::ShowRewardedVideo(
      [self, requested, token] {
        if (AdMapController* c = self.Get()) c->GrantTimedReward(requested, token);
      },
      [self, requested, token] {
        AdMapController* c = self.Get();
        if (!c) return;
        Kind kind = c->KindOf(requested);
        // Only the newest request may end the wait. If request 1 expired and request 2 is running,
        // a late answer to 1 must not enable the buttons.
        if (*kind.requestToken == token) {
          *kind.pending = false;
          c->RefreshTimedButtons();
        }
      },
      requested == TimedReward::Parts ? "timed_parts" : "timed_supplies");
}

// Queues the reward and closes the offer, with the cooldown counted from this moment and not from
// the end of the round.
void AdMapController::GrantTimedReward(TimedReward type, int32_t token) {
  if (type == TimedReward::None) return;
  Kind k = KindOf(type);
  // Each issued token pays out once: with requestToken at 2, tokens 1 and 2 pass the first time,
  // while 0, 3 and repeats are turned away.
  if (token <= 0 || token > *k.requestToken || k.grantedTokens->count(token)) return;
  k.grantedTokens->insert(token);
  if (token == *k.requestToken) *k.pending = false;
  pendingGrants.push_back({type, 0, type == TimedReward::Parts ? 1 : 3});
  *k.available = false;
  *k.endsAt = Now() + RewardCooldownSeconds;
  RefreshTimedButtons();
  // Placement is tried right away; if it is not possible yet, the grant stays queued for Update.
  ProcessPendingGrants();
}

void AdMapController::GrantRandomReward() {
  RewardPlacer* p = Placer();
  if (!p || !p->Available()) {
    wr::Log::Warning("Ads: random drop paid with no spawn manager in the scene");
    return;
  }
  // What moved or appeared is reported against the player's view, so a
  // drop that lands somewhere odd shows in the log.
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::GameObject* player = modes ? modes->player.Get() : nullptr;
  // Body positions from before the spawn, used afterwards to tell which bodies are new or were
  // moved.
  std::map<wr::Rigidbody*, wr::Vec3> before;
  for (wr::Rigidbody* body : wr::Engine::Current().FindObjectsOfType<wr::Rigidbody>(false))
    before[body] = body->gameObject().transform().Position();
  for (int i = 0; i < 4; ++i) p->SpawnForReward(i, 4);
  // The drop has already been made at this point; without an active player only the report is
  // skipped.
  if (!player || !player->ActiveInHierarchy()) return;
  const wr::Transform& view = player->transform();
  std::vector<wr::Vec2> placed;  // (ahead, right) metres
  for (wr::Rigidbody* body : wr::Engine::Current().FindObjectsOfType<wr::Rigidbody>(false)) {
    wr::Vec3 at = body->gameObject().transform().Position();
    auto it = before.find(body);
    // A known body that moved less than 0.1 mm was not part of the drop. Bodies missing from the
    // earlier list are new and always count.
    if (it != before.end() && glm::length(it->second - at) < 1e-4f) continue;
    wr::Vec3 d = at - view.Position();
    // Projecting the offset onto the view's forward and right directions gives distances as the
    // player sees them.
    placed.emplace_back(glm::dot(d, view.Forward()), glm::dot(d, view.Right()));
  }
  if (placed.empty()) {
    wr::Log::Warning("Ads: random drop placed nothing");
    return;
  }
  // Sorting from left to right puts the outermost items at the ends, which the spacing below
  // relies on.
  std::sort(placed.begin(), placed.end(), [](wr::Vec2 a, wr::Vec2 b) { return a.y < b.y; });
  float ahead = 0;
  for (wr::Vec2 q : placed) ahead += q.x;
  ahead /= static_cast<float>(placed.size());
  // The average gap is the full width divided by the number of gaps: offsets of -3, -1, 1 and 3
  // give 6 / 3 = 2 m. A single item has no gap and would divide by zero, so it reports 0.
  float spacing =
      placed.size() > 1 ? (placed.back().y - placed.front().y) / static_cast<float>(placed.size() - 1) : 0;
  char line[160];
  std::snprintf(line, sizeof line, "Ads: random drop placed %zu items %.1f m ahead, %.2f m apart",
                placed.size(), static_cast<double>(ahead), static_cast<double>(spacing));
  wr::Log::Info(line);
}

void AdMapController::ProcessPendingGrants() {
  // A grant that cannot be placed now is kept, not lost: it waits out the retry delay and any
  // drive.
  if (pendingGrants.empty() || Now() < nextGrantAttempt || IsDriving()) return;
  GameModeManager* modes = GameModeManager::instance.Get();
  wr::GameObject* player = modes ? modes->player.Get() : nullptr;
  if (!player || !player->ActiveInHierarchy()) return;
  RewardPlacer* p = Placer();
  if (!p || !p->Available()) return;
  // A reference, so that progress is kept in the queue. If the second of three supplies fails,
  // nextIndex stays at 1 and the retry goes on from there without spawning the first one again.
  TimedGrant& grant = pendingGrants.front();
  const char* kind = grant.type == TimedReward::Parts ? "part" : "supply";
  for (; grant.nextIndex < grant.count; ++grant.nextIndex) {
    if (!p->SpawnTimedReward(grant.type == TimedReward::Parts, grant.nextIndex, grant.count)) {
      nextGrantAttempt = Now() + GrantRetrySeconds;
      wr::Log::Info(std::string("Ads: timed ") + kind + " " + std::to_string(grant.nextIndex + 1) + "/" +
                    std::to_string(grant.count) + " could not be placed; retrying in 1 s");
      return;
    }
    wr::Log::Info(std::string("Ads: timed ") + kind + " " + std::to_string(grant.nextIndex + 1) + "/" +
                  std::to_string(grant.count) + " placed");
  }
  // A grant leaves the queue only when all its items are placed. One call finishes at most one
  // grant, and the next waits for a later call.
  pendingGrants.pop_front();
}

// The grant queue, the granted tokens and the pending expiry times are not among the described
// fields.
void AdMapController::DescribeFields(wr::FieldList<AdMapController>& f) {
  f.Add("dropAdButton", &AdMapController::dropAdButton)
      .Add("rewardConfirmation", &AdMapController::rewardConfirmation)
      .Add("rewardDescription", &AdMapController::rewardDescription)
      .Add("partsButton", &AdMapController::partsButton)
      .Add("suppliesButton", &AdMapController::suppliesButton)
      .Add("partsTimer", &AdMapController::partsTimer)
      .Add("suppliesTimer", &AdMapController::suppliesTimer)
      .Add("rewardsStarted", &AdMapController::rewardsStarted)
      .Add("partsAvailable", &AdMapController::partsAvailable)
      .Add("suppliesAvailable", &AdMapController::suppliesAvailable)
      .Add("partsEndsAt", &AdMapController::partsEndsAt)
      .Add("suppliesEndsAt", &AdMapController::suppliesEndsAt)
      .Add("partsPending", &AdMapController::partsPending)
      .Add("suppliesPending", &AdMapController::suppliesPending)
      .Add("partsRequestToken", &AdMapController::partsRequestToken)
      .Add("suppliesRequestToken", &AdMapController::suppliesRequestToken)
      .Add("showDropButton", &AdMapController::showDropButton);
}

}  // namespace game

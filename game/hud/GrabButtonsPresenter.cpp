/*
 * Turns the hand's events into the visibility of three HUD buttons, and registers the HUD
 * component types with the engine. While the component is enabled, both PlayerHand events lead to
 * Refresh, which ignores the event's value and reads the hand afresh. Hand and HUD are looked up
 * on each refresh, with the shared instances as fallbacks.
 */
#include "game/hud/GrabButtonsPresenter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"
#include "game/core/GameModeManager.h"
#include "game/hud/ChineseOnlyUI.h"
#include "game/hud/DashboardGauges.h"
#include "game/hud/GameSafeArea.h"
#include "game/hud/JoystickWithRunField.h"
#include "game/hud/MobileButtonFeedback.h"
#include "game/hud/MobileControlLabels.h"
#include "packages/fpc/FpcPackage.h"

namespace game {

namespace {
// Skips an empty handle, and leaves an object alone whose own active flag already matches.
void SetActiveIfChanged(const wr::Handle<wr::GameObject>& h, bool active) {
  if (wr::GameObject* o = h.Get(); o && o->ActiveSelf() != active) o->SetActive(active);
}
}  // namespace

void GrabButtonsPresenter::OnEnable() {
  // The callbacks hold a handle rather than this, so a call after the component is gone does
  // nothing; this serves as the key that OnDisable removes them by.
  wr::Handle<GrabButtonsPresenter> self = this;
  PlayerHand::OnHold.AddUnique(this, [self](bool) {
    if (auto* p = self.Get()) p->Refresh();
  });
  PlayerHand::OnInteractableUpdated.AddUnique(this, [self](bool) {
    if (auto* p = self.Get()) p->Refresh();
  });
}

void GrabButtonsPresenter::OnDisable() {
  PlayerHand::OnHold.RemoveByKey(this);
  PlayerHand::OnInteractableUpdated.RemoveByKey(this);
}

PlayerHand* GrabButtonsPresenter::Hand() const {
  if (PlayerHand* h = hand.Get()) return h;
  GameModeManager* modes = GameModeManager::instance.Get();
  return modes ? modes->dragController.Get() : nullptr;
}

void GrabButtonsPresenter::Refresh() {
  PlayerHand* h = Hand();
  UI_Manager* ui = hud ? hud.Get() : UI_Manager::instance.Get();
  // Without a hand or a HUD the buttons keep their last state.
  if (!h || !ui) return;
  // An empty hand aimed at something both takeable and interactable shows two buttons; holding an
  // edible leaves just the eat button; holding anything else hides all three.
  bool holding = h->Holding();
  // While something is held the aim offers nothing; only an edible in the
  // hand offers the eat button.
  SetActiveIfChanged(ui->getItem, !holding && h->Takeable());
  SetActiveIfChanged(ui->interactWithItem, !holding && h->Interactable());
  SetActiveIfChanged(ui->eatButton, holding && h->HoldingEdible());
}

void GrabButtonsPresenter::DescribeFields(wr::FieldList<GrabButtonsPresenter>& f) {
  f.Add("hand", &GrabButtonsPresenter::hand).Add("hud", &GrabButtonsPresenter::hud);
}

void RegisterHudLibrary() {
  // The sprint stick extends the package's stick: its base must be known first.
  wr::RegisterFpcPackage();
  auto& r = wr::TypeRegistry::Get();
  r.Register<GrabButtonsPresenter, wr::Component>("GrabButtonsPresenter");
  r.Register<GameSafeArea, wr::Component>("GameSafeArea");
  r.Register<ChineseOnlyUI, wr::Component>("ChineseOnlyUI");
  r.Register<MobileControlLabels, wr::Component>("MobileControlLabels");
  r.Register<MobileButtonFeedback, wr::Component>("MobileButtonFeedback");
  r.Register<JoystickWithRunField, wr::MovementJoystick>("JoystickWithRunField");
  r.Register<DashboardGauges, wr::Component>("DashboardGauges");
}

}  // namespace game

#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/PlayerHand.h"
#include "game/core/UI_Manager.h"

namespace game {

// Shows the take, interact and eat buttons for what the player's hand can do
// right now. It follows the hand's own notifications (a hold began or ended,
// the aim changed) and reads the hand's state on each, so the hand itself
// never touches the HUD.
class GrabButtonsPresenter : public wr::Component {
  WR_COMPONENT(GrabButtonsPresenter)
 public:
  wr::Handle<PlayerHand> hand;  // none: the player modes' grab controller
  wr::Handle<UI_Manager> hud;   // none: the registered HUD

  void OnEnable() override;
  void OnDisable() override;

  // Sets the buttons from the hand's current state.
  void Refresh();

  static void DescribeFields(wr::FieldList<GrabButtonsPresenter>& f);

 private:
  PlayerHand* Hand() const;
};

// Registers the HUD components with the engine.
void RegisterHudLibrary();

}  // namespace game

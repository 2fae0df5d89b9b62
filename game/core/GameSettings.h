#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"

namespace wr {
class GameObject;
}

namespace game {

// The menu's entry into the game. Continue/Play/New game visibility depends on
// whether a saved run exists ("PlayerPos" in the store). Start() also binds the
// three buttons' clicks (Continue and Play -> StartGame, New game -> StartNewGame),
// so scenes must not wire those clicks themselves.
class GameSettings : public wr::Component {
  WR_COMPONENT(GameSettings)
 public:
  wr::Handle<wr::GameObject> ContinueButton;
  wr::Handle<wr::GameObject> PlayButton;
  wr::Handle<wr::GameObject> NewGame;
  wr::Handle<wr::RollingCounter> odometr;  // lifetime distance, hectometres

  void Start() override;
  void OnDestroy() override;

  void StartGame();     // keeps the saved run
  void StartNewGame();  // wipes the run first

  static void DescribeFields(wr::FieldList<GameSettings>& f);

 private:
  void BindClick(wr::GameObject* button, void (GameSettings::*action)());
  void UnbindClicks();
  struct Binding {
    wr::Handle<wr::GameObject> button;
    uint64_t id = 0;
  };
  std::vector<Binding> bindings_;
};

}  // namespace game

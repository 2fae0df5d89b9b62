#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"

namespace wr {
class GameObject;
class Slider;
class Toggle;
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

  // The menu's settings controls (the settings half lives with the settings).
  wr::Handle<wr::Slider> soundSlider;
  wr::Handle<wr::Toggle> muteToggle;  // on = sound on
  wr::Handle<wr::Slider> sensitivitySlider;
  wr::Handle<wr::Toggle> resolution100Toggle;
  wr::Handle<wr::Toggle> resolution75Toggle;
  wr::Handle<wr::Toggle> resolution50Toggle;

  void Start() override;
  void OnDestroy() override;

  void StartGame();     // keeps the saved run
  void StartNewGame();  // wipes the run first

  void HideResolutionUI();
  void UpdateUI();  // shows the stored settings without change notifications
  void LoadSettings();
  void SaveSettings();
  void OnSoundSliderChanged(float v);
  void OnMuteToggleChanged(bool on);
  void OnSensitivitySliderChanged(float v);

  static void DescribeFields(wr::FieldList<GameSettings>& f);

 private:
  void BindClick(wr::GameObject* button, void (GameSettings::*action)());
  void UnbindClicks();
  void BindSettingsControls();
  void UnbindSettingsControls();
  uint64_t soundBinding_ = 0, muteBinding_ = 0, sensitivityBinding_ = 0;
  struct Binding {
    wr::Handle<wr::GameObject> button;
    uint64_t id = 0;
  };
  std::vector<Binding> bindings_;
};

}  // namespace game

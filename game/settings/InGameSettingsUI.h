#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace wr {
class GameObject;
class Slider;
class Toggle;
}  // namespace wr

namespace game {

// The settings overlay of the play scene. It sits on the HUD's pause button:
// the button opens it (pausing the game and holding the cars), its close
// button gives the game back exactly as it was, and its return button asks
// about leaving for the menu through the button's original action.
class InGameSettingsUI : public wr::Component {
  WR_COMPONENT(InGameSettingsUI)
 public:
  wr::Handle<wr::GameObject> overlay;
  wr::Handle<wr::GameObject> panel;
  wr::Handle<wr::Slider> volumeSlider;
  wr::Handle<wr::Slider> sensitivitySlider;
  wr::Handle<wr::Toggle> muteToggle;  // on = sound on
  wr::Event<> previousPauseAction;
  float previousTimeScale = 1;
  bool ownsPause = false;

  static void Register();
  static void Install(wr::Scene& scene, wr::LoadSceneMode mode);

  void Open();
  void Close();
  void ReturnToMenu();
  bool IsShown() const;

  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void DescribeFields(wr::FieldList<InGameSettingsUI>& f);

 private:
  bool Build(wr::GameObject& canvasRoot);
  void RefreshControls();
  bool cursorWasCaptured_ = false;
};

}  // namespace game

#pragma once
#include "engine/core/Handle.h"
#include "packages/fpc/TouchControls.h"

namespace wr {
class Image;
}

namespace game {

// The movement stick of the phone HUD. Holding it at 70 % of its travel or
// more for 1.5 s sprints (the first-person controller's run flag) and shows
// a blue ring over the stick; easing off below 70 % or lifting the finger
// stops at once. The old sprint box is neither shown nor touchable.
class JoystickWithRunField : public wr::MovementJoystick {
  WR_COMPONENT(JoystickWithRunField)
 public:
  static constexpr float kSprintDeflection = 0.7f;
  static constexpr float kSprintDelay = 1.5f;  // game seconds

  wr::Handle<wr::RunField> runField;
  wr::Handle<wr::Image> imageRunField;
  wr::Handle<wr::Image> sprintHighlight;
  float fastMoveTime = 0;
  float timeToFadeIn = 0.5f;
  bool doFade = false;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerDown(wr::PointerEventData& e) override;
  void OnPointerUp(wr::PointerEventData& e) override;

  // Swaps the plain stick "Joystick" of an on-foot control panel for this
  // one, wired to the panel's "RunField". Returns the new stick or null.
  static JoystickWithRunField* ReplacePlainStick(wr::GameObject& panel);

  void CreateSprintHighlight();
  void ResetSprint();

  static void DescribeFields(wr::FieldList<JoystickWithRunField>& f);
};

}  // namespace game

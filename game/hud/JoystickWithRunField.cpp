/*
 * Measures how long the stick is held far out and turns that into the shared run flag and a ring
 * over the stick. Start silences the old run field and builds the ring, LateUpdate counts the time
 * and writes flag and ring, and ResetSprint clears both when the finger lifts or the component is
 * disabled. The flag is written just when a run field is assigned; the timer and the ring work
 * without one.
 */
#include "game/hud/JoystickWithRunField.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "packages/fpc/FirstPersonController.h"

namespace game {

void JoystickWithRunField::Start() {
  if (wr::RunField* field = runField.Get()) {
    // The field's own image reference wins; the Image on the same object is the fallback.
    imageRunField = field->image.Get() ? field->image : wr::Handle<wr::Image>(field->GetComponent<wr::Image>());
    // Only this stick sprints now: the hidden box must not start a sprint
    // when the stick's finger passes over where it was.
    field->joystick.Reset();
  }
  MovementJoystick::Start();
  if (wr::Image* image = imageRunField.Get()) {
    image->SetEnabled(false);
    image->SetRaycastTarget(false);
    // The field's own icon would still show over the hidden box.
    for (wr::Image* child : image->gameObject().GetComponentsInChildren<wr::Image>(true))
      if (child != image) child->SetEnabled(false);
  }
  if (runField) wr::FirstPersonController::inRunField = false;
  CreateSprintHighlight();
}

// Null means no plain stick was found; a missing RunField still gives a stick, one that leaves the
// run flag alone. The background must be copied before Start runs, because CreateSprintHighlight
// hangs the ring on it.
JoystickWithRunField* JoystickWithRunField::ReplacePlainStick(wr::GameObject& panel) {
  wr::GameObject* object = panel.FindChild("Joystick");
  wr::MovementJoystick* plain = object ? object->GetComponent<wr::MovementJoystick>() : nullptr;
  if (!plain) return nullptr;
  auto* stick = object->AddComponent<JoystickWithRunField>();
  stick->handle = plain->handle;
  stick->background = plain->background;
  stick->idleOpacity = plain->idleOpacity;
  stick->opacity = plain->opacity;
  stick->fadeInTime = plain->fadeInTime;
  stick->handleRange = plain->handleRange;
  stick->deadZone = plain->deadZone;
  plain->SetEnabled(false);
  wr::GameObject::Destroy(plain);
  if (wr::GameObject* run = panel.FindChild("RunField")) stick->runField = run->GetComponent<wr::RunField>();
  return stick;
}

void JoystickWithRunField::CreateSprintHighlight() {
  wr::Image* stickImage = background.Get();
  InteractionVisualAssets* assets = InteractionVisualAssets::Load();
  if (!stickImage || !assets || !assets->tutorialCircle) return;
  wr::Image* ring = wr::ui_build::CreateImage(stickImage->gameObject(), "SprintHighlight", wr::Color(0.12f, 0.72f, 1, 0.38f));
  // Anchors from 0 to 1 with zero extra size stretch the ring over the whole stick background,
  // whatever its size.
  ring->rectTransform()->Set(wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  ring->SetSprite(assets->tutorialCircle);
  ring->SetPreserveAspect(true);
  ring->SetRaycastTarget(false);
  ring->gameObject().SetActive(false);
  sprintHighlight = ring;
}

void JoystickWithRunField::LateUpdate() {
  MovementJoystick::LateUpdate();
  // The length counts, not one axis: 0.5 and 0.5 give about 0.707 and keep the timer running, 0.6
  // and 0.3 give about 0.67 and clear it. With frames of 0.5 s the sprint starts on the third.
  float m = std::hypot(Horizontal(), Vertical());
  if (m >= kSprintDeflection)
    fastMoveTime += wr::Engine::Current().Time().deltaTime;
  else
    fastMoveTime = 0;
  bool sprinting = fastMoveTime >= kSprintDelay;
  if (runField) wr::FirstPersonController::inRunField = sprinting;
  if (wr::Image* ring = sprintHighlight.Get(); ring && ring->gameObject().ActiveSelf() != sprinting)
    ring->gameObject().SetActive(sprinting);
}

void JoystickWithRunField::OnPointerDown(wr::PointerEventData& e) {
  doFade = false;
  MovementJoystick::OnPointerDown(e);
  // Set after the base handler, so the pressed stick ends at full opacity whatever that handler
  // did to it.
  opacity = 1;
  ApplyOpacity();
}

void JoystickWithRunField::OnPointerUp(wr::PointerEventData& e) {
  MovementJoystick::OnPointerUp(e);
  ResetSprint();
}

void JoystickWithRunField::OnDisable() {
  MovementJoystick::OnDisable();
  // LateUpdate does not run while the component is disabled, so a sprint in progress would
  // otherwise leave the run flag set.
  ResetSprint();
}

void JoystickWithRunField::ResetSprint() {
  fastMoveTime = 0;
  if (runField) wr::FirstPersonController::inRunField = false;
  if (wr::Image* ring = sprintHighlight.Get()) ring->gameObject().SetActive(false);
}

void JoystickWithRunField::DescribeFields(wr::FieldList<JoystickWithRunField>& f) {
  using T = JoystickWithRunField;
  f.Add("runField", &T::runField)
      .Add("imageRunField", &T::imageRunField)
      .Add("sprintHighlight", &T::sprintHighlight)
      .Add("fastMoveTime", &T::fastMoveTime)
      .Add("timeToFadeIn", &T::timeToFadeIn)
      .Add("doFade", &T::doFade);
}

}  // namespace game

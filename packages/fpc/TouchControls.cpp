/*
 * Turns pointer events on the touch controls into state that the game polls. The joystick keeps a
 * direction and its finger's last position; the run field combines its own presses with that
 * position to set the controller's static sprint flag. The look field gathers finger motion and
 * publishes it once per update as virtual axes under its own source id. Each control drops its
 * input when disabled, so a press cut short leaves nothing stuck.
 */
#include "packages/fpc/TouchControls.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "packages/fpc/FirstPersonController.h"

namespace wr {

namespace {
Input* CurrentInput() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<Input>() : nullptr;
}
}  // namespace

// ---- MovementJoystick --------------------------------------------------

void MovementJoystick::DescribeFields(FieldList<MovementJoystick>& f) {
  f.Add("handle", &MovementJoystick::handle)
      .Add("background", &MovementJoystick::background)
      .Add("opacity", &MovementJoystick::opacity)
      .Add("idleOpacity", &MovementJoystick::idleOpacity)
      .Add("fadeInTime", &MovementJoystick::fadeInTime)
      .Add("handleRange", &MovementJoystick::handleRange)
      .Add("deadZone", &MovementJoystick::deadZone);
}

std::vector<MovementJoystick*> MovementJoystick::All(bool includeInactive) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return {};
  // This branch takes in inactive sticks as well, while the loop below visits just the enabled
  // ones.
  if (includeInactive) return e->FindObjectsOfType<MovementJoystick>(true);
  std::vector<MovementJoystick*> out;
  e->ForEachEnabled<MovementJoystick>([&](MovementJoystick* j) { out.push_back(j); });
  return out;
}

void MovementJoystick::Start() {
  Release();
  ApplyOpacity();
}

void MovementJoystick::LateUpdate() {
  float target = pressed_ ? 1.0f : idleOpacity;
  if (fadeInTime <= 0) {
    opacity = target;
  } else {
    // The fade covers the span from idle to full in fadeInTime: with idleOpacity 0.4 and
    // fadeInTime 0.2 the rate is 0.6 / 0.2 = 3 per second. The 0.05 floor keeps the rate above
    // zero when idleOpacity is 1. Unscaled time lets the fade go on while game time is paused.
    float rate = std::max(1.0f - idleOpacity, 0.05f) / fadeInTime;
    float step = rate * Time::UnscaledDeltaTime();
    opacity += std::clamp(target - opacity, -step, step);
  }
  ApplyOpacity();
}

void MovementJoystick::ApplyOpacity() {
  // One group over the stick fades the ring and the handle together.
  float a = std::clamp(opacity, 0.0f, 1.0f);
  // The group is touched just when the value changes, so an alpha set on it from elsewhere stays
  // until the next change of opacity.
  if (a == appliedOpacity_) return;
  auto* group = GetComponent<CanvasGroup>();
  if (!group) group = gameObject().AddComponent<CanvasGroup>();
  group->SetAlpha(a);
  appliedOpacity_ = a;
}

void MovementJoystick::OnDisable() {
  Release();
  UiBehaviour::OnDisable();
}

void MovementJoystick::Release() {
  pressed_ = false;
  value_ = Vec2(0);
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0));
}

void MovementJoystick::UpdateFromPointer(const PointerEventData& e) {
  // Stored before the early returns below, because RunField reads the position even when no stick
  // value can be worked out.
  pointerPosition_ = e.position;
  pointerCamera_ = e.camera;
  RectTransform* area = background.Get() ? background->rectTransform() : rectTransform();
  if (!area) return;
  Vec2 local;
  if (!rect_utility::ScreenPointToLocalPointInRectangle(*area, e.position, e.camera, local)) return;
  UiRect r = area->Rect();
  // For a 300-unit ring the radius is 150: a finger 90 right and 120 up gives (0.6, 0.8), and one
  // 300 to the right gives (2, 0), cut back to (1, 0). The floor of 1 avoids dividing by zero on
  // an empty rectangle.
  float radius = std::max(std::min(r.width, r.height) * 0.5f, 1.0f);
  Vec2 v = (local - r.Center()) / radius;
  float len = glm::length(v);
  if (len > 1.0f) v /= len;
  // The dead zone works on each axis separately, so a nearly straight push becomes exactly
  // straight, and the handle is drawn at that adjusted value.
  if (std::abs(v.x) < deadZone) v.x = 0;
  if (std::abs(v.y) < deadZone) v.y = 0;
  value_ = v;
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(v * radius * handleRange);
}

void MovementJoystick::OnPointerDown(PointerEventData& e) {
  if (pressed_ && e.pointerId != pointerId_) return;  // one finger steers
  pressed_ = true;
  pointerId_ = e.pointerId;
  UpdateFromPointer(e);
}

void MovementJoystick::OnDrag(PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  UpdateFromPointer(e);
}

void MovementJoystick::OnPointerUp(PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  Release();
}

// ---- RunField ----------------------------------------------------------

void RunField::DescribeFields(FieldList<RunField>& f) {
  f.Add("image", &RunField::image).Add("joystick", &RunField::joystick);
}

void RunField::SetActive(bool on) {
  // Writing on changes alone keeps an idle field from clearing, every frame, a sprint flag that
  // other code has set.
  if (on == active_) return;
  active_ = on;
  FirstPersonController::inRunField = on;
}

void RunField::Update() {
  bool on = held_ > 0;
  if (!on) {
    MovementJoystick* j = joystick.Get();
    RectTransform* rect = image.Get() ? image->rectTransform() : rectTransform();
    // A finger that began on the stick counts while it is over this field, so sliding up from the
    // stick sprints without a second touch.
    if (j && rect && j->IsActiveAndEnabled() && j->IsPressed())
      on = rect_utility::RectangleContainsScreenPoint(*rect, j->PointerPosition(), j->PointerCamera());
  }
  SetActive(on);
}

void RunField::OnDisable() {
  held_ = 0;
  SetActive(false);
  UiBehaviour::OnDisable();
}

void RunField::OnPointerDown(PointerEventData&) {
  ++held_;
  SetActive(true);
}

// The flag is left for the next Update to settle, since the stick's finger may still be over the
// field. The clamp covers an up event whose press was already forgotten in OnDisable.
void RunField::OnPointerUp(PointerEventData&) { held_ = std::max(0, held_ - 1); }

// ---- TouchLookField ----------------------------------------------------

void TouchLookField::Awake() {
  if (Input* input = CurrentInput()) sourceId_ = input->AllocateSourceId();
}

void TouchLookField::OnPointerDown(PointerEventData& e) {
  if (pressed_) return;
  pressed_ = true;
  pointerId_ = e.pointerId;
  pending_ = Vec2(0);
}

void TouchLookField::OnDrag(PointerEventData& e) {
  if (pressed_ && e.pointerId == pointerId_) pending_ += e.delta;
}

void TouchLookField::OnPointerUp(PointerEventData& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  pressed_ = false;
  ReleaseAxes();
}

void TouchLookField::Update() {
  if (!pressed_) return;
  Input* input = CurrentInput();
  // A source id of 0 means none was allocated, and the axes are then left alone.
  if (!input || sourceId_ == 0) return;
  // The finger's own per-frame motion is exact (drag events only start past
  // the drag threshold); the drag events are the fallback.
  Vec2 delta = pending_;
  if (const Touch* t = input->FindTouch(pointerId_)) delta = t->delta;
  pending_ = Vec2(0);
  // Per canvas unit, not per pixel: the same swipe across the screen turns
  // as far on a small phone as on a large tablet. At the 1920 x 1080
  // reference a canvas unit is a pixel, so the sensitivity keeps its meaning.
  float scale = 1;
  // Scale stays 1 without a canvas or with a factor of zero or less, which keeps the division
  // valid. At a factor of 1.5, a 300-pixel swipe counts as 200 units.
  if (Canvas* canvas = Canvas::FindFor(gameObject()))
    if (Canvas* root = canvas->RootCanvas(); root && root->ScaleFactor() > 0) scale = root->ScaleFactor();
  delta /= scale;
  // Screen y grows downwards; "MY" is positive up.
  input->SetVirtualAxis("MX", delta.x * unitsPerPixel, sourceId_);
  input->SetVirtualAxis("MY", -delta.y * unitsPerPixel, sourceId_);
  holdingAxes_ = true;
}

void TouchLookField::ReleaseAxes() {
  pending_ = Vec2(0);
  // Release can be asked for by pointer up, disable and destroy in turn; the flag makes repeats do
  // nothing.
  if (!holdingAxes_) return;
  holdingAxes_ = false;
  if (Input* input = CurrentInput()) {
    input->ReleaseVirtualAxis("MX", sourceId_);
    input->ReleaseVirtualAxis("MY", sourceId_);
  }
}

void TouchLookField::OnDisable() {
  pressed_ = false;
  ReleaseAxes();
  UiBehaviour::OnDisable();
}

void TouchLookField::OnDestroy() {
  ReleaseAxes();
  UiBehaviour::OnDestroy();
}

}  // namespace wr

/*
 * Turns pointer events into a press count and a hover flag, derives one state from them, and
 * pushes the matching tint to the target graphic. The press count is shared with Button, which
 * reacts through the press hooks to hold a virtual key in Input. Setters and event handlers here
 * change their field first and compute the tint afterwards, since TintColor reads the current
 * fields.
 */
#include "engine/ui/Selectable.h"

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"

namespace wr {

static Color Mul(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UiBehaviour::OnEnable();
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

// Clears the press and hover state so nothing is still pressed on the next enable. OnReleaseAll is
// needed because a later OnPointerUp returns early at a zero count, so Button would never let go
// of its key.
void Selectable::OnDisable() {
  UiBehaviour::OnDisable();
  pressCount_ = 0;
  hovered_ = false;
  OnReleaseAll();
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

void Selectable::SetInteractable(bool on) {
  SetField(interactable_, on);
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

bool Selectable::IsInteractable() const {
  return interactable_ && Owner() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

Graphic* Selectable::TargetGraphic() const { return targetGraphic_.Get(); }
void Selectable::SetTargetGraphic(Graphic* g) {
  // The old graphic goes back to a white tint, otherwise it would keep the colour of the last
  // state.
  if (Graphic* old = TargetGraphic(); old && old != g) old->SetTint(Color::White());
  targetGraphic_ = g;
  if (g) g->SetTint(TintColor());
  SetDirty();
}
void Selectable::SetTransition(Transition t) {
  SetField(transition_, t);
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}
void Selectable::SetColors(const ColorBlock& c) {
  SetField(colors_, c);
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

// The order sets the priority: disabled hides a press, and a press hides hovering.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressCount_ > 0) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

Color Selectable::TintColor() const {
  if (transition_ != Transition::ColorTint || !IsActiveAndEnabled()) return Color::White();
  Color c;
  switch (CurrentState()) {
    case State::Normal: c = colors_.normalColor; break;
    case State::Highlighted: c = colors_.highlightedColor; break;
    case State::Pressed: c = colors_.pressedColor; break;
    case State::Disabled: c = colors_.disabledColor; break;
  }
  // The multiplier scales alpha as well as colour: the default pressed grey 0.78 with alpha 1 at
  // multiplier 0.5 becomes 0.39 with alpha 0.5.
  float m = colors_.colorMultiplier;
  return Mul(c, Color(m, m, m, m));
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  ++pressCount_;
  OnPressBegin(e);
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

// Does not test IsInteractable, so a press that began before the widget was switched off still
// ends. The count drops before OnPressEnd because Button asks IsPressed there and releases its key
// only with the last finger.
void Selectable::OnPointerUp(PointerEventData& e) {
  if (pressCount_ == 0) return;
  --pressCount_;
  OnPressEnd(e);
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  if (Graphic* g = TargetGraphic()) g->SetTint(TintColor());
}

// ---- Button -----------------------------------------------------------------
void Button::SetVirtualKey(const std::string& name) {
  if (name == virtualKey_) return;
  bool held = !heldKey_.empty();
  // Release comes before the rename and the new press after it, so a key held during the change
  // moves to the new name. An empty new name leaves nothing held.
  SetKeyHeld(false);
  virtualKey_ = name;
  if (held) SetKeyHeld(true);
}

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPressBegin(PointerEventData&) { SetKeyHeld(true); }
void Button::OnPressEnd(PointerEventData&) {
  if (!IsPressed()) SetKeyHeld(false);
}
void Button::OnReleaseAll() { SetKeyHeld(false); }

void Button::OnDestroy() {
  Selectable::OnDestroy();
  SetKeyHeld(false);
}

// heldKey_ records the name that was pressed, so the release matches it, and a second finger finds
// the key already held and does nothing. The source id is allocated at the first press and reused
// afterwards.
void Button::SetKeyHeld(bool held) {
  Engine* engine = Engine::CurrentOrNull();
  Input* input = engine ? engine->Service<Input>() : nullptr;
  if (!input) return;
  if (held) {
    if (virtualKey_.empty() || heldKey_ == virtualKey_) return;
    if (sourceId_ == 0) sourceId_ = input->AllocateSourceId();
    heldKey_ = virtualKey_;
    input->SetVirtualKey(heldKey_, true, sourceId_);
  } else if (!heldKey_.empty()) {
    input->SetVirtualKey(heldKey_, false, sourceId_);
    heldKey_.clear();
  }
}

}  // namespace wr

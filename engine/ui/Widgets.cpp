/*
 * Holds the state of sliders, toggles and text boxes and keeps their graphics in step with it. A
 * change passes through the widget's Set, which stores it, updates the graphics and, if asked,
 * calls the listeners last, so a handler already finds the new state in place. A slider press or
 * drag becomes a fraction of the area its fill or handle moves in, then a value. The graphics are
 * held by handle and may be absent, so they are looked up and checked before use.
 */
#include "engine/ui/Widgets.h"

#include <cmath>

#include "engine/core/Text.h"
#include "engine/ui/Canvas.h"

namespace wr {

// ---- Slider -----------------------------------------------------------------
float Slider::Clamp(float v) const {
  // Ordering the ends first lets a range run backwards, say from 10 down to 0.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = glm::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == value_) {
    // The value can stay put while the range moves: 5 in 0..10 is half, but in 0..20 a quarter, so
    // the fill must still be checked.
    UpdateVisuals(false);
    return;
  }
  // The value itself is not drawn; only the fill and handle are, and they
  // mark the UI changed when they really move.
  value_ = v;
  UpdateVisuals(false);
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  // Passing the old value through Set fits it to the new range: 5 with a new minimum of 8 becomes
  // 8, and listeners hear of it.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}
void Slider::SetDirection(SliderDirection d) {
  SetField(direction_, d);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero. A backward one works: 4 between 10 and 0 gives -6 / -10 =
  // 0.6.
  if (maxValue_ == minValue_) return 0;
  return glm::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}
void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * n); }

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}
Image* Slider::FillImage() const { return FillRect() ? FillRect()->GetComponent<Image>() : nullptr; }

float Slider::PixelsAlongAxis() const {
  const int axis = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
  RectTransform* area = FillRect() ? FillRect()->ParentRect() : HandleRect() ? HandleRect()->ParentRect() : nullptr;
  if (!area) return 0;
  const Canvas* canvas = area->gameObject().GetComponentInParent<Canvas>(true);
  // Rect sizes are in canvas units; the scale turns them into screen pixels, so 360 units at scale
  // 1.5 are 540.
  float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  return area->Rect().Size()[axis] * scale;
}

void Slider::UpdateVisuals(bool force) {
  const int axis = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
  const bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  const float n = NormalizedValue();
  // A bar that drains a little every frame (thirst, hunger) would otherwise
  // re-lay out and re-batch the whole canvas each frame for a change nobody
  // can see. Below half a pixel of travel the fill stays where it is; the
  // drift never exceeds that half pixel.
  if (!force && shownNormalized_ >= 0 && n != 0 && n != 1) {
    // The distance is taken from the last drawn place, not the last value, so small steps add up.
    // Over 360 pixels, steps of 0.001 move 0.36 (skipped), then 0.72 (drawn). Exactly 0 and 1 skip
    // this test, so an empty or full bar is exact.
    float pixels = PixelsAlongAxis();
    if (pixels > 0 && std::fabs(n - shownNormalized_) * pixels < 0.5f) return;
  }
  shownNormalized_ = n;
  if (RectTransform* fill = FillRect()) {
    Vec2 mn(0), mx(1);
    // Reversed directions grow from the far edge: n = 0.25 spans 0.75 to 1.
    if (reversed) mn[axis] = 1 - n;
    else mx[axis] = n;
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = HandleRect()) {
    Vec2 mn(0), mx(1);
    // Both anchors meet at the value on the slide axis, while the other axis keeps the full 0 to 1
    // span.
    mn[axis] = mx[axis] = reversed ? 1 - n : n;
    handle->SetAnchors(mn, mx);
  }
}

void Slider::UpdateFromPointer(PointerEventData& e) {
  // The area the fill (or handle) moves in is its parent; the slider itself otherwise.
  RectTransform* area = FillRect() ? FillRect()->ParentRect() : HandleRect() ? HandleRect()->ParentRect() : nullptr;
  if (!area) area = rectTransform();
  Vec2 local;
  if (!area || !rect_utility::ScreenPointToLocalPointInRectangle(*area, e.position, e.camera, local)) return;
  UiRect r = area->Rect();
  const int axis = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
  float size = r.Size()[axis];
  if (size <= 0) return;
  // Measured from the rectangle's low edge: with a minimum of -180 and size 360, local 72 gives
  // 252 / 360 = 0.7, or 0.3 once reversed.
  float t = glm::clamp((local[axis] - r.Min()[axis]) / size, 0.0f, 1.0f);
  if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) UpdateFromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateFromPointer(e);
}

// ---- Toggle -----------------------------------------------------------------
void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) {
    // Set again even when unchanged, in case the graphic's enabled state was altered elsewhere.
    UpdateVisuals();
    return;
  }
  isOn_ = on;
  SetDirty();
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetCheckGraphic(Graphic* g) {
  graphic_ = g;
  UpdateVisuals();
}

void Toggle::UpdateVisuals() {
  if (Graphic* g = CheckGraphic()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

// ---- InputField -------------------------------------------------------------
void InputField::Set(const std::string& t, bool notify) {
  std::string v = t;
  if (characterLimit_ > 0) {
    // The limit counts code points, not bytes, so the cut never splits a UTF-8 sequence; zero or
    // less means no limit.
    std::u32string chars = DecodeUtf8(v);
    if (static_cast<int>(chars.size()) > characterLimit_) v = EncodeUtf8(chars.substr(0, characterLimit_));
  }
  // Compared after the cut: typing into a full field yields the same text and raises no event.
  if (v == text_) return;
  text_ = v;
  SetDirty();
  Sync();
  if (notify) onValueChanged.Invoke(text_);
}
void InputField::SetText(const std::string& t) { Set(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Set(t, false); }
void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  Sync();
}
void InputField::SetPlaceholder(Text* t) {
  placeholder_ = t;
  Sync();
}
void InputField::Sync() {
  if (Text* t = TextComponent()) t->SetText(text_);
  if (Text* p = Placeholder()) p->SetEnabled(text_.empty());
}
void InputField::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) focused_ = true;
}
void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that calls this again returns at once and onEndEdit
  // fires once per focus.
  focused_ = false;
  onEndEdit.Invoke(text_);
}
void InputField::AppendText(const std::string& utf8) {
  if (focused_) SetText(text_ + utf8);
}
void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  // One code point may take several bytes, so the last one is removed in decoded form.
  std::u32string chars = DecodeUtf8(text_);
  chars.pop_back();
  SetText(EncodeUtf8(chars));
}
bool InputField::IsInputFieldText(const Text& text) {
  // The search starts at the label's own object and the nearest field above it decides; fields
  // further up are not asked.
  for (GameObject* o = text.Owner(); o; o = o->Parent())
    if (auto* f = o->GetComponent<InputField>()) return f->TextComponent() == &text || f->Placeholder() == &text;
  return false;
}

}  // namespace wr

/*
 * Turns key, mouse, touch, gamepad and widget events into state that game code polls once per
 * frame. BeginFrame ages the previous frame's state and replays queued calls, the event handlers
 * then apply new input directly, and after EndEventPump further changes are queued for the next
 * BeginFrame, so a Down or Up is visible for a whole frame. Keys and pad buttons reach named
 * actions through bindings, and each action records which keys, buttons and widgets hold it. Axes
 * keep separate entries for their sources, and the most recently set one is read.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace wr {
namespace {

// Index 0 is refused along with values out of range, so such a key neither changes state nor reads
// as held. Gamepad buttons differ: their index 0 is valid.
int KeyIndex(Key key) {
  int i = static_cast<int>(key);
  return (i > 0 && i < kKeyCount) ? i : -1;
}

int PadIndex(GamepadButton b) {
  int i = static_cast<int>(b);
  return (i >= 0 && i < static_cast<int>(GamepadButton::Count)) ? i : -1;
}

template <class T>
void AddUnique(std::vector<T>& v, const T& x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

template <class T>
void Remove(std::vector<T>& v, const T& x) {
  std::erase(v, x);
}

}  // namespace

// Records a press or release while making sure that a tap shorter than a frame is still seen.
// Press and release in one frame leave held and down set with releasePending; the next Roll then
// turns that into held false and up true. Repeating the current state changes nothing.
void Input::ButtonState::Set(bool h) {
  if (h) {
    if (!held) {
      held = true;
      down = true;
    } else {
      releasePending = false;  // pressed again before the quick release was shown
    }
  } else if (held && !releasePending) {
    if (down) {
      releasePending = true;  // keep it held for the frame that shows the Down
    } else {
      held = false;
      up = true;
    }
  }
}

// Ends the one-frame down and up flags, so it has to run once per frame before new events are
// applied. A postponed release is delivered here, after the clearing, or its up flag would be
// lost.
void Input::ButtonState::Roll() {
  down = false;
  up = false;
  if (releasePending) {
    releasePending = false;
    held = false;
    up = true;
  }
}

void Input::DeclareAction(std::string_view name) { Know(name); }

void Input::Know(std::string_view name) {
  if (!name.empty() && !known_.count(name)) known_.emplace(name);
}

bool Input::IsKnownAction(std::string_view name) const { return known_.count(name) > 0; }

// Logs each unknown name once, since the getters may ask for it every frame. The getters still
// return released or 0 afterwards.
void Input::CheckKnown(std::string_view name) const {
  if (known_.count(name) || reportedUnknown_.count(name)) return;
  reportedUnknown_.emplace(name);
  Log::Error("Input: unknown action '" + std::string(name) +
             "': nothing declares, binds or raises it, so it always reads as released");
}

// Queues a state change that arrives after the event pump and returns true, in which case the
// caller must return at once. During the pump it returns false and the caller carries on. The
// queued closure calls the same method again, so it has to own copies of its arguments.
bool Input::Defer(std::function<void()> call) {
  if (early_) return false;
  late_.push_back(std::move(call));
  return true;
}

void Input::BeginFrame() {
  ++frame_;
  for (auto& k : keys_) k.Roll();
  for (auto& b : mouseButtons_) b.Roll();
  for (auto& b : padButtons_) b.Roll();
  for (auto& [name, vk] : virtualKeys_) {
    vk.state.Roll();
    // A one-shot press has now been visible for its frame. Roll has cleared down, so setting the
    // state from the real holders gives an Up this frame, or leaves the action held if a key or
    // widget still holds it.
    if (vk.once) {
      vk.once = false;
      vk.state.Set(vk.AnyHeld());
    }
  }
  // The mouse drives look only in frames it moved.
  for (auto& [name, axis] : axes_)
    std::erase_if(axis.sources, [](const AxisSource& s) { return s.kind == SourceKind::Mouse; });
  // Movement and wheel are sums over one frame, so they restart before the queued calls below add
  // to them.
  mouseDelta_ = Vec2(0);
  mouseWheel_ = 0;

  // A touch stays listed as Ended for one frame so that it can be polled, and is dropped at the
  // start of the next.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) {
    t.delta = Vec2(0);
    // A finger that went down and up within one frame was shown as Began; its lift is shown now,
    // one frame later.
    bool pending = std::find(touchEndsPending_.begin(), touchEndsPending_.end(), t.fingerId) !=
                   touchEndsPending_.end();
    t.phase = pending ? TouchPhase::Ended : TouchPhase::Stationary;
  }
  touchEndsPending_.clear();

  // This must be set before the replay, or every queued call would see a closed window and queue
  // itself again. The replay also has to follow the rolls above, which would otherwise wipe the
  // new down and up flags.
  early_ = true;
  auto late = std::move(late_);
  late_.clear();
  for (auto& call : late) call();
}

void Input::EndEventPump() { early_ = false; }

// ---------------------------------------------------------------- keys

void Input::OnKey(Key key, bool down) {
  if (Defer([=, this] { OnKey(key, down); })) return;
  int i = KeyIndex(key);
  // The comparison uses the raw state, not held, because held can stay true for the rest of the
  // frame after a quick release, and a second press in that frame must still get through.
  if (i < 0 || keyRaw_[i] == down) return;  // repeats and stray releases
  keyRaw_[i] = down;
  keys_[i].Set(down);
  auto [first, last] = keyBindings_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    // The action keeps a list of the keys holding it, so with two keys bound to one action,
    // releasing the first does not release the action while the second is down.
    VirtualKey& vk = Virtual(it->second);
    if (down)
      AddUnique(vk.keys, key);
    else
      Remove(vk.keys, key);
    vk.state.Set(vk.AnyHeld());
  }
  UpdateKeyAxes(key, down);
}

bool Input::GetKey(Key key) const {
  int i = KeyIndex(key);
  return i >= 0 && keys_[i].held;
}
bool Input::GetKeyDown(Key key) const {
  int i = KeyIndex(key);
  return i >= 0 && keys_[i].down;
}
bool Input::GetKeyUp(Key key) const {
  int i = KeyIndex(key);
  return i >= 0 && keys_[i].up;
}
bool Input::AnyKeyDown() const {
  return std::any_of(std::begin(keys_), std::end(keys_), [](const ButtonState& s) { return s.down; });
}

// ---------------------------------------------------------------- virtual keys

Input::VirtualKey& Input::Virtual(std::string_view name) {
  auto it = virtualKeys_.find(name);
  if (it == virtualKeys_.end()) it = virtualKeys_.emplace(std::string(name), VirtualKey{}).first;
  return it->second;
}

// Lookup for the const getters: a name without state yields null, which they read as released, and
// no entry is created.
const Input::VirtualKey* Input::FindVirtual(std::string_view name) const {
  auto it = virtualKeys_.find(name);
  return it == virtualKeys_.end() ? nullptr : &it->second;
}

void Input::SetVirtualKey(std::string_view name, bool held, int sourceId) {
  // The name is registered before any deferral, so asking for the action in the same frame does
  // not report it as unknown even though the press itself waits.
  Know(name);
  // The name is copied into a string because the caller's view may be gone by the time the call is
  // replayed.
  if (Defer([=, this, n = std::string(name)] { SetVirtualKey(n, held, sourceId); })) return;
  VirtualKey& vk = Virtual(name);
  if (held)
    AddUnique(vk.widgets, sourceId);
  else
    Remove(vk.widgets, sourceId);
  vk.state.Set(vk.AnyHeld());
}

void Input::PressVirtualKeyOnce(std::string_view name) {
  Know(name);
  if (Defer([=, this, n = std::string(name)] { PressVirtualKeyOnce(n); })) return;
  VirtualKey& vk = Virtual(name);
  // No source is recorded for this press; the flag makes the next BeginFrame take it back.
  vk.once = true;
  vk.state.Set(true);
}

bool Input::GetButton(std::string_view name) const {
  CheckKnown(name);
  auto* vk = FindVirtual(name);
  return vk && vk->state.held;
}
bool Input::GetButtonDown(std::string_view name) const {
  CheckKnown(name);
  auto* vk = FindVirtual(name);
  return vk && vk->state.down;
}
bool Input::GetButtonUp(std::string_view name) const {
  CheckKnown(name);
  auto* vk = FindVirtual(name);
  return vk && vk->state.up;
}

void Input::BindKey(Key key, std::string_view virtualName) {
  if (KeyIndex(key) < 0) return;
  Know(virtualName);
  auto [first, last] = keyBindings_.equal_range(key);
  for (auto it = first; it != last; ++it)
    if (it->second == virtualName) return;
  keyBindings_.emplace(key, std::string(virtualName));
  // A key that is already down when it is bound counts as pressing the action, since its repeats
  // are filtered out in OnKey and would never reach the new binding.
  if (keyRaw_[KeyIndex(key)]) {
    VirtualKey& vk = Virtual(virtualName);
    AddUnique(vk.keys, key);
    vk.state.Set(true);
  }
}

// Takes the key out of its actions before the bindings go. Once they are erased, OnKey can no
// longer find those actions, and a key held at that moment would leave them pressed.
void Input::UnbindKey(Key key) {
  auto [first, last] = keyBindings_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    VirtualKey& vk = Virtual(it->second);
    Remove(vk.keys, key);
    vk.state.Set(vk.AnyHeld());
  }
  keyBindings_.erase(key);
}

void Input::BindGamepadButton(GamepadButton button, std::string_view virtualName) {
  if (PadIndex(button) < 0) return;
  Know(virtualName);
  auto [first, last] = padBindings_.equal_range(button);
  for (auto it = first; it != last; ++it)
    if (it->second == virtualName) return;
  padBindings_.emplace(button, std::string(virtualName));
}

// Removes key and gamepad button bindings and the axis keys, letting go of whatever they held.
// Widget presses, stick and mouse axis names and the set of known actions stay.
void Input::ClearBindings() {
  for (auto& [name, vk] : virtualKeys_) {
    vk.keys.clear();
    vk.pads.clear();
    vk.state.Set(vk.AnyHeld());
  }
  keyBindings_.clear();
  padBindings_.clear();
  for (auto& [name, axis] : axes_) {
    axis.keys.clear();
    axis.heldKeys.clear();
    std::erase_if(axis.sources, [](const AxisSource& s) { return s.kind == SourceKind::Keys; });
  }
}

std::vector<std::string> Input::BindingsOf(Key key) const {
  std::vector<std::string> out;
  auto [first, last] = keyBindings_.equal_range(key);
  for (auto it = first; it != last; ++it) out.push_back(it->second);
  return out;
}

// Lets go of all that one widget holds, on actions and axes alike, without having to know their
// names. Actions that are also held by a key, a button or another widget stay pressed.
void Input::ReleaseSource(int sourceId) {
  if (Defer([=, this] { ReleaseSource(sourceId); })) return;
  for (auto& [name, vk] : virtualKeys_) {
    Remove(vk.widgets, sourceId);
    vk.state.Set(vk.AnyHeld());
  }
  for (auto& [name, axis] : axes_)
    std::erase_if(axis.sources, [&](const AxisSource& s) {
      return s.kind == SourceKind::Widget && s.id == sourceId;
    });
}

// ---------------------------------------------------------------- axes

Input::Axis& Input::AxisNamed(std::string_view name) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  return it->second;
}

// Updates the entry for this kind and id, or adds one, and stamps it with a rising order number.
// That stamp is what Winner compares, so calling this makes the source the current one even if its
// value is unchanged.
void Input::SetSource(std::string_view axisName, SourceKind kind, int id, float value, float raw) {
  Axis& axis = AxisNamed(axisName);
  auto it = std::find_if(axis.sources.begin(), axis.sources.end(),
                         [&](const AxisSource& s) { return s.kind == kind && s.id == id; });
  if (it == axis.sources.end()) it = axis.sources.insert(axis.sources.end(), AxisSource{kind, id});
  it->value = value;
  it->raw = raw;
  it->order = ++axisOrder_;
}

void Input::DropSource(std::string_view axisName, SourceKind kind, int id) {
  auto it = axes_.find(axisName);
  if (it == axes_.end()) return;
  std::erase_if(it->second.sources,
                [&](const AxisSource& s) { return s.kind == kind && s.id == id; });
}

// Picks the entry with the highest order. If a stick was set at order 5 and a widget at 7, the
// widget is read; once it is dropped, the stick's value shows again. Null means nothing drives the
// axis, and the getters return 0.
const Input::AxisSource* Input::Winner(std::string_view name) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) return nullptr;
  const AxisSource* best = nullptr;
  for (auto& s : it->second.sources)
    if (!best || s.order > best->order) best = &s;
  return best;
}

void Input::SetVirtualAxis(std::string_view name, float value, int sourceId) {
  Know(name);
  if (Defer([=, this, n = std::string(name)] { SetVirtualAxis(n, value, sourceId); })) return;
  SetSource(name, SourceKind::Widget, sourceId, value, value);
}

void Input::ReleaseVirtualAxis(std::string_view name, int sourceId) {
  if (Defer([=, this, n = std::string(name)] { ReleaseVirtualAxis(n, sourceId); })) return;
  DropSource(name, SourceKind::Widget, sourceId);
}

float Input::GetAxis(std::string_view name) const {
  CheckKnown(name);
  auto* s = Winner(name);
  return s ? s->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) const {
  CheckKnown(name);
  auto* s = Winner(name);
  return s ? s->raw : 0.0f;
}

void Input::BindGamepadAxis(GamepadAxis axis, std::string_view axisName, float sign) {
  int i = static_cast<int>(axis);
  if (i < 0 || i >= static_cast<int>(GamepadAxis::Count)) return;
  // The old axis would otherwise keep the stick's last value, because later stick events go only
  // to the new name.
  if (!padAxisNames_[i].empty()) DropSource(padAxisNames_[i], SourceKind::Stick, 0);
  Know(axisName);
  padAxisNames_[i] = std::string(axisName);
  padAxisSigns_[i] = sign;
  // Applies the current tilt at once, so a stick that is already pushed counts without waiting for
  // its next event.
  ApplyStick(axis);
}

// An empty name leaves that direction of mouse movement driving no axis.
void Input::BindMouseAxes(std::string_view xAxis, std::string_view yAxis) {
  Know(xAxis);
  Know(yAxis);
  mouseAxisX_ = std::string(xAxis);
  mouseAxisY_ = std::string(yAxis);
}

void Input::BindAxisKeys(std::string_view axisName, Key negative, Key positive) {
  Know(axisName);
  Axis& axis = AxisNamed(axisName);
  // Binding the same pair twice (two packages suggesting the same keys) is harmless.
  auto add = [&](Key key, float sign) {
    // An invalid key is skipped on its own, so an axis can be bound in one direction only.
    if (KeyIndex(key) < 0) return;
    for (const AxisKey& k : axis.keys)
      if (k.key == key && k.sign == sign) return;
    axis.keys.push_back({key, sign});
  };
  add(negative, -1.0f);
  add(positive, 1.0f);
}

// Keeps the held keys of each axis in press order and lets the last one decide. With +1 held and
// then -1 pressed, the axis reads -1; releasing the -1 key brings back +1, while releasing the +1
// key leaves -1 in place and does not restamp it over a newer source.
void Input::UpdateKeyAxes(Key key, bool down) {
  for (auto& [name, axis] : axes_) {
    for (const AxisKey& ak : axis.keys) {
      if (ak.key != key) continue;
      float before = axis.heldKeys.empty() ? 0.0f : axis.heldKeys.back().sign;
      // Any earlier entry for the key goes first, so it appears at most once and a new press puts
      // it last.
      std::erase_if(axis.heldKeys, [&](const AxisKey& h) { return h.key == key; });
      if (down) axis.heldKeys.push_back(ak);
      if (axis.heldKeys.empty()) {
        DropSource(name, SourceKind::Keys, 0);
      } else {
        // The latest pressed direction wins while both are held; a release
        // that leaves the value unchanged is not a new setting.
        float now = axis.heldKeys.back().sign;
        if (down || now != before) SetSource(name, SourceKind::Keys, 0, now, now);
      }
      // A key acts on an axis through its first matching entry only.
      break;
    }
  }
}

// The upper limit of 0.95 keeps the divisor 1 - deadZone_ in ApplyStick well above zero.
void Input::SetGamepadDeadZone(float deadZone) { deadZone_ = std::clamp(deadZone, 0.0f, 0.95f); }

// ---------------------------------------------------------------- mouse

void Input::OnMouseMove(Vec2 posPixels, Vec2 deltaPixels) {
  if (Defer([=, this] { OnMouseMove(posPixels, deltaPixels); })) return;
  mousePosition_ = posPixels;
  // Several moves can arrive in one frame, so they are added up and the axis source is set to the
  // total: moves of 3 and 4 leave 7, not 4.
  mouseDelta_ += deltaPixels;
  if (cursorCaptured_) {
    if (mouseDelta_.x != 0 && !mouseAxisX_.empty())
      SetSource(mouseAxisX_, SourceKind::Mouse, 0, mouseDelta_.x * mouseSensitivity_, mouseDelta_.x);
    if (mouseDelta_.y != 0 && !mouseAxisY_.empty())
      SetSource(mouseAxisY_, SourceKind::Mouse, 0, -mouseDelta_.y * mouseSensitivity_, -mouseDelta_.y);
  } else if (mouseAsTouch_ && mouseButtons_[0].held) {
    // Without capture, dragging with button 0 held moves the emulated finger instead of driving
    // the look axes.
    OnTouch(kMouseFingerId, TouchPhase::Moved, posPixels);
  }
}

void Input::OnMouseButton(int button, bool down) {
  if (Defer([=, this] { OnMouseButton(button, down); })) return;
  if (button < 0 || button >= kMouseButtonCount) return;
  // A button waiting for its postponed release counts as up here, so a second click in the same
  // frame is not mistaken for a repeat.
  bool wasHeld = mouseButtons_[button].held && !mouseButtons_[button].releasePending;
  if (wasHeld == down) return;
  mouseButtons_[button].Set(down);
  if (button == 0 && mouseAsTouch_ && !cursorCaptured_) SetMouseTouch(down);
}

void Input::OnMouseWheel(float amount) {
  if (Defer([=, this] { OnMouseWheel(amount); })) return;
  mouseWheel_ += amount;
}

bool Input::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseButtons_[button].held;
}
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseButtons_[button].down;
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseButtons_[button].up;
}

void Input::SetMouseTouch(bool down) {
  OnTouch(kMouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended, mousePosition_);
}

void Input::SetCursorCaptured(bool captured) {
  if (captured == cursorCaptured_) return;
  cursorCaptured_ = captured;
  // A drag that was under way when play resumed must not stay pressed.
  if (captured && FindTouch(kMouseFingerId)) OnTouch(kMouseFingerId, TouchPhase::Canceled, mousePosition_);
}

// Switching off during a drag cancels the emulated finger, because later moves and the button
// release no longer reach it.
void Input::SetMouseAsTouch(bool enabled) {
  if (enabled == mouseAsTouch_) return;
  mouseAsTouch_ = enabled;
  if (!enabled && FindTouch(kMouseFingerId)) OnTouch(kMouseFingerId, TouchPhase::Canceled, mousePosition_);
}

// ---------------------------------------------------------------- touches

const Touch* Input::FindTouch(int64_t fingerId) const {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// Moves one finger through Began, Moved or Stationary, and Ended. Began is kept for the whole
// first frame whatever follows, and deltas add up over the frame. Moves and lifts for a finger
// that is not down are ignored.
void Input::OnTouch(int64_t fingerId, TouchPhase phase, Vec2 posPixels) {
  if (Defer([=, this] { OnTouch(fingerId, phase, posPixels); })) return;
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == fingerId; });
  // An Ended touch can still be in the list until the next BeginFrame, but it no longer accepts
  // moves, and a new Began may take over its entry.
  bool live = it != touches_.end() && it->phase != TouchPhase::Ended;
  switch (phase) {
    case TouchPhase::Began:
      if (live) {
        // A missed lift: carry on with the same finger rather than doubling it.
        it->delta += posPixels - it->position;
        it->position = posPixels;
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      } else {
        Touch t;
        t.fingerId = fingerId;
        t.phase = TouchPhase::Began;
        t.position = t.startPosition = posPixels;
        if (it != touches_.end())
          *it = t;  // the id was reused within the frame it ended in
        else
          touches_.push_back(t);
      }
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!live) break;  // e.g. a finger released by focus loss keeps moving
      it->delta += posPixels - it->position;
      it->position = posPixels;
      if (it->phase != TouchPhase::Began && it->delta != Vec2(0)) it->phase = TouchPhase::Moved;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!live) break;
      it->delta += posPixels - it->position;
      it->position = posPixels;
      // Cancelling also ends in the Ended phase, so this flag is the only thing that tells it from
      // a normal lift.
      it->canceled = phase == TouchPhase::Canceled;
      // Setting Ended now would hide a touch that began this frame, so the lift is noted for
      // BeginFrame to show.
      if (it->phase == TouchPhase::Began)
        AddUnique(touchEndsPending_, fingerId);
      else
        it->phase = TouchPhase::Ended;
      break;
  }
}

void Input::ReleaseAllTouches() {
  for (auto& t : touches_) {
    if (t.phase == TouchPhase::Ended) continue;
    t.canceled = true;
    if (t.phase == TouchPhase::Began)
      AddUnique(touchEndsPending_, t.fingerId);
    else
      t.phase = TouchPhase::Ended;
  }
}

// ---------------------------------------------------------------- gamepad

void Input::OnGamepadAxis(GamepadAxis axis, float value) {
  if (Defer([=, this] { OnGamepadAxis(axis, value); })) return;
  int i = static_cast<int>(axis);
  if (i < 0 || i >= static_cast<int>(GamepadAxis::Count)) return;
  padAxes_[i] = std::clamp(value, -1.0f, 1.0f);
  ApplyStick(axis);
}

// Turns the stored tilt into an axis source, rescaled so that the value starts at 0 at the edge of
// the dead zone and still reaches 1. With a dead zone of 0.2, a raw -0.6 becomes -(0.6 - 0.2) /
// 0.8 = -0.5, while GetAxisRaw still gives -0.6.
void Input::ApplyStick(GamepadAxis axis) {
  int i = static_cast<int>(axis);
  const std::string& name = padAxisNames_[i];
  if (name.empty()) return;  // an unbound stick (or a trigger) drives nothing
  float sign = padAxisSigns_[i];
  float raw = padAxes_[static_cast<int>(axis)] * sign;
  float magnitude = std::fabs(raw);
  if (magnitude <= deadZone_) {
    // A resting stick is removed rather than set to 0, so that it does not override keys or
    // widgets on the same axis.
    DropSource(name, SourceKind::Stick, 0);
    return;
  }
  float scaled = std::copysign((magnitude - deadZone_) / (1.0f - deadZone_), raw);
  SetSource(name, SourceKind::Stick, 0, scaled, raw);
}

void Input::OnGamepadButton(GamepadButton button, bool down) {
  if (Defer([=, this] { OnGamepadButton(button, down); })) return;
  int i = PadIndex(button);
  if (i < 0 || padRaw_[i] == down) return;
  padRaw_[i] = down;
  padButtons_[i].Set(down);
  auto [first, last] = padBindings_.equal_range(button);
  for (auto it = first; it != last; ++it) {
    VirtualKey& vk = Virtual(it->second);
    if (down)
      AddUnique(vk.pads, button);
    else
      Remove(vk.pads, button);
    vk.state.Set(vk.AnyHeld());
  }
}

bool Input::GetGamepadButton(GamepadButton button) const {
  int i = PadIndex(button);
  return i >= 0 && padButtons_[i].held;
}
bool Input::GetGamepadButtonDown(GamepadButton button) const {
  int i = PadIndex(button);
  return i >= 0 && padButtons_[i].down;
}
float Input::GetGamepadAxis(GamepadAxis axis) const {
  int i = static_cast<int>(axis);
  return (i >= 0 && i < static_cast<int>(GamepadAxis::Count)) ? padAxes_[i] : 0.0f;
}

// ---------------------------------------------------------------- focus

void Input::OnFocusLost() {
  if (Defer([this] { OnFocusLost(); })) return;
  for (int i = 1; i < kKeyCount; ++i) {
    // The raw state is cleared too, or the next press of a key that was down would be dropped as a
    // repeat.
    keyRaw_[i] = false;
    keys_[i].Set(false);
  }
  for (auto& b : mouseButtons_) b.Set(false);
  for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i) {
    padRaw_[i] = false;
    padButtons_[i].Set(false);
  }
  for (auto& a : padAxes_) a = 0;
  for (auto& [name, vk] : virtualKeys_) {
    vk.widgets.clear();
    vk.keys.clear();
    vk.pads.clear();
    vk.once = false;
    // Going through Set rather than resetting the state lets game code still see the Up, and a
    // press from this same frame keeps its Down.
    vk.state.Set(false);
  }
  for (auto& [name, axis] : axes_) {
    axis.sources.clear();
    axis.heldKeys.clear();
  }
  ReleaseAllTouches();
}

}  // namespace wr

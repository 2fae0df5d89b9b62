#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace wr {

// Began/Moved/Ended/Canceled are what the platform reports. Stationary only
// appears in Input::Touches() for a finger that did not move this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  // A canceled touch reads as Ended (with `canceled` set) so that anything
  // waiting for the finger to lift is released either way.
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};       // pixels, origin top-left, y down
  Vec2 delta{0};          // pixels moved this frame
  Vec2 startPosition{0};  // where the finger went down
  bool canceled = false;
};

// The mouse's stand-in touch when SetMouseAsTouch(true).
constexpr int64_t kMouseFingerId = -1;

// Values in [-1, 1]; sticks use the platform's convention of +Y down.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// Face buttons by position: South is A on an Xbox pad.
enum class GamepadButton {
  South, East, West, North, Back, Guide, Start, LeftStick, RightStick,
  LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

// Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
constexpr int kMouseButtonCount = 5;

// Everything the game reads about the player's hands, fed by the platform.
//
// Frame model: BeginFrame() opens a frame. Input that arrives before the
// frame's game code runs -- the platform's event pump, which ends with
// EndEventPump() -- is visible in that frame. Input that arrives after it
// (widgets raising keys during update, tools poking between frames) would be
// rolled away by the next BeginFrame before any game code had read it, so
// it is queued and replayed at the start of the next frame instead. Without
// EndEventPump() every call applies at once (plain tests).
//
// Down/Up: every press gives exactly one frame of Down and every release one
// frame of Up. A press released within the frame it was seen in stays held
// until the next frame, which then reports the Up.
//
// Names: the engine binds nothing; the game installs its keyboard, mouse and
// gamepad bindings and declares its action names. Reading a name that nobody
// declared, bound or raised is an error, logged once per name (a misspelt
// action must not quietly read as released).
class Input {
 public:
  Input() = default;

  void BeginFrame();
  void EndEventPump();
  int Frame() const { return frame_; }

  // --- Events (from the platform, or tools)
  void OnKey(Key key, bool down);
  void OnMouseMove(Vec2 posPixels, Vec2 deltaPixels);
  void OnMouseButton(int button, bool down);
  void OnMouseWheel(float amount);
  void OnTouch(int64_t fingerId, TouchPhase phase, Vec2 posPixels);
  void OnGamepadAxis(GamepadAxis axis, float value);
  void OnGamepadButton(GamepadButton button, bool down);
  // The window lost focus or the app went to the background: releases every
  // key, button, virtual key source, axis source and touch.
  void OnFocusLost();

  // --- Physical keys
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  bool AnyKeyDown() const;

  // --- Virtual keys ("Jump", "Q", "Escape"...). Held while any source holds
  // them: widgets (by source id), bound keys, bound gamepad buttons.
  void SetVirtualKey(std::string_view name, bool held, int sourceId);
  // Held for one frame, then released (Up the frame after).
  void PressVirtualKeyOnce(std::string_view name);
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // A name the game reads even before anything binds or raises it.
  void DeclareAction(std::string_view name);
  bool IsKnownAction(std::string_view name) const;

  void BindKey(Key key, std::string_view virtualName);
  void UnbindKey(Key key);  // removes every binding of the key
  void BindGamepadButton(GamepadButton button, std::string_view virtualName);
  void ClearBindings();  // keys, gamepad buttons and axis keys
  std::vector<std::string> BindingsOf(Key key) const;

  // --- Virtual axes ("Horizontal", "Vertical", "MX", "MY"). The value is the
  // one most recently set by a source that is still active: a widget until it
  // releases, bound keys while one is held, a stick while outside its dead
  // zone, the mouse in a frame it moved while captured.
  void SetVirtualAxis(std::string_view name, float value, int sourceId);
  void ReleaseVirtualAxis(std::string_view name, int sourceId);
  // GetAxis: stick values are rescaled past the dead zone, mouse deltas are
  // scaled by the sensitivity (per-frame displacement; sticks are a rate).
  // GetAxisRaw: the same source's unprocessed value (stick as reported,
  // mouse in pixels). "MY" and "Vertical" are positive up.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  void BindAxisKeys(std::string_view axisName, Key negative, Key positive);
  // A stick drives axisName; sign -1 turns the platform's +Y down into up.
  void BindGamepadAxis(GamepadAxis axis, std::string_view axisName, float sign = 1.0f);
  // While the cursor is captured, mouse motion drives these axes (y up).
  void BindMouseAxes(std::string_view xAxis, std::string_view yAxis);
  void SetMouseSensitivity(float axisUnitsPerPixel) { mouseSensitivity_ = axisUnitsPerPixel; }
  void SetGamepadDeadZone(float deadZone);

  // Releases every virtual key and axis held by a widget (when it is destroyed).
  void ReleaseSource(int sourceId);
  // Unique ids for widgets to pass as sourceId; never 0.
  int AllocateSourceId() { return nextSourceId_++; }

  // --- Mouse
  Vec2 MousePosition() const { return mousePosition_; }
  Vec2 MouseDelta() const { return mouseDelta_; }  // pixels this frame
  float MouseWheel() const { return mouseWheel_; }  // this frame
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // A request the platform applies: relative mouse while playing. While
  // captured the mouse is not a touch and its motion drives "MX"/"MY".
  void SetCursorCaptured(bool captured);
  bool CursorCaptured() const { return cursorCaptured_; }
  void SetMouseAsTouch(bool enabled);  // default on (desktop)
  bool MouseAsTouch() const { return mouseAsTouch_; }

  // --- Touches active this frame, including those that ended in it.
  const std::vector<Touch>& Touches() const { return touches_; }
  const Touch* FindTouch(int64_t fingerId) const;

  // --- Gamepad
  bool GetGamepadButton(GamepadButton button) const;
  bool GetGamepadButtonDown(GamepadButton button) const;
  float GetGamepadAxis(GamepadAxis axis) const;  // raw

 private:
  struct ButtonState {
    bool held = false, down = false, up = false, releasePending = false;
    void Set(bool h);
    void Roll();
  };
  struct VirtualKey {
    std::vector<int> widgets;
    std::vector<Key> keys;
    std::vector<GamepadButton> pads;
    bool once = false;
    ButtonState state;
    bool AnyHeld() const { return once || !widgets.empty() || !keys.empty() || !pads.empty(); }
  };
  enum class SourceKind { Widget, Keys, Mouse, Stick };
  struct AxisSource {
    SourceKind kind = SourceKind::Widget;
    int id = 0;
    float value = 0, raw = 0;
    uint64_t order = 0;
  };
  struct AxisKey {
    Key key;
    float sign;
  };
  struct Axis {
    std::vector<AxisSource> sources;  // active ones only
    std::vector<AxisKey> keys;
    std::vector<AxisKey> heldKeys;  // in press order
  };

  bool Defer(std::function<void()> call);
  VirtualKey& Virtual(std::string_view name);
  const VirtualKey* FindVirtual(std::string_view name) const;
  Axis& AxisNamed(std::string_view name);
  const AxisSource* Winner(std::string_view name) const;
  void SetSource(std::string_view axis, SourceKind kind, int id, float value, float raw);
  void DropSource(std::string_view axis, SourceKind kind, int id);
  void UpdateKeyAxes(Key key, bool down);
  void ApplyStick(GamepadAxis axis);
  void SetMouseTouch(bool down);
  void ReleaseAllTouches();
  void Know(std::string_view name);
  // Logs the first read of a name nobody declared, bound or raised.
  void CheckKnown(std::string_view name) const;

  int frame_ = 0;
  bool early_ = true;
  std::vector<std::function<void()>> late_;

  ButtonState keys_[kKeyCount];
  bool keyRaw_[kKeyCount] = {};
  std::multimap<Key, std::string> keyBindings_;
  std::multimap<GamepadButton, std::string> padBindings_;
  std::map<std::string, VirtualKey, std::less<>> virtualKeys_;
  std::map<std::string, Axis, std::less<>> axes_;
  uint64_t axisOrder_ = 0;
  int nextSourceId_ = 1;

  Vec2 mousePosition_{0}, mouseDelta_{0};
  float mouseWheel_ = 0;
  ButtonState mouseButtons_[kMouseButtonCount];
  bool cursorCaptured_ = false;
  bool mouseAsTouch_ = true;
  float mouseSensitivity_ = 0.1f;

  std::vector<Touch> touches_;
  // Fingers lifted in the frame they went down: they read Began now, Ended next frame.
  std::vector<int64_t> touchEndsPending_;

  std::set<std::string, std::less<>> known_;
  mutable std::set<std::string, std::less<>> reportedUnknown_;
  std::string padAxisNames_[static_cast<int>(GamepadAxis::Count)];
  float padAxisSigns_[static_cast<int>(GamepadAxis::Count)] = {};
  std::string mouseAxisX_, mouseAxisY_;

  ButtonState padButtons_[static_cast<int>(GamepadButton::Count)];
  bool padRaw_[static_cast<int>(GamepadButton::Count)] = {};
  float padAxes_[static_cast<int>(GamepadAxis::Count)] = {};
  float deadZone_ = 0.15f;
};

}  // namespace wr

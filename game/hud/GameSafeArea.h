#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class Canvas;
class RectTransform;
class Scene;
}  // namespace wr

namespace game {

// Screen rectangle in pixels, origin bottom-left.
struct ScreenBox {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float Width() const { return xMax - xMin; }
  float Height() const { return yMax - yMin; }
  void Grow(const ScreenBox& o);
};

// Keeps the HUD of a phone-shaped screen usable: named elements of the
// game's scenes are moved (only moved, by their anchored positions) into the
// content area, which is the device's safe area shrunk by fixed reserves;
// the driving buttons are kept clear of the pedal arrows; top-right controls
// keep out of the corner reserved for the host's button; the joystick is
// raised. It lays out again whenever the screen, the safe area or the set of
// visible controls changes, and puts everything back when disabled.
class GameSafeArea : public wr::Component {
  WR_COMPONENT(GameSafeArea)
 public:
  // Fractions of the screen's short edge.
  static constexpr float TopReserve = 0.04f;
  static constexpr float BottomReserve = 0.17f;
  static constexpr float LeftReserve = 0.06f;
  static constexpr float RightReserve = 0.06f;
  static constexpr float CornerWidth = 0.3f;
  static constexpr float CornerHeight = 0.1f;
  static constexpr float CornerInset = 0.008f;
  static constexpr float CornerGap = 0.012f;
  static constexpr float DrivingControlGap = 0.025f;
  static constexpr float LeftJoystickRaisePixels = 120;

  struct Target {
    wr::Handle<wr::RectTransform> Rect;
    wr::Handle<wr::RectTransform> Bounds;
    wr::Vec2 OriginalPosition{0};
    bool PreserveBottomOffset = false;
  };

  std::vector<Target> bottomTargets, cornerTargets, menuEdgeTargets, fixedTargets;
  wr::Handle<wr::Canvas> canvas;
  int lastWidth = -1, lastHeight = -1;
  int32_t lastActiveMask = -1, lastMenuButtonState = -1, lastInteractionButtonState = -1;
  wr::Vec4 lastSafeArea{-1, -1, -1, -1};
  int lastOrientation = -1;
  float lastScaleFactor = -1;

  // Subscribes Install to scene loads (once) and installs on the active scene.
  static void Register();
  // Adds the component to the root overlay canvas "Canvas" of the game's scenes.
  static void Install(wr::Scene& scene);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // The content area of the last layout (screen pixels, bottom-left origin).
  const ScreenBox& ContentArea() const { return content_; }
  // Lays out now from the current screen (tests, tools).
  void Layout();
  // The content area for a screen of w x h pixels and a safe area (x, y, width, height; bottom-left origin).
  static ScreenBox ComputeContentArea(float w, float h, wr::Vec4 safeArea);
  // The reserved button area in the top-right corner.
  static ScreenBox ReservedArea(float w, float h);
  // How far the range [a, a + w] must move to lie in [c, c + W]; centred when it cannot.
  static float FitAxis(float a, float w, float c, float W);

  static void DescribeFields(wr::FieldList<GameSafeArea>& f);

 private:
  void AddTarget(std::vector<Target>& list, const std::string& path, const std::string& boundsPath, bool preserve);
  void RegisterTargets(const std::string& sceneName);
  void ApplyFixedPositions();
  void RestorePositions();
  void FixInteractionButtonPositions();
  int32_t ActiveMask() const;
  int32_t GetMenuButtonState() const;
  int32_t GetInteractionButtonState() const;
  ScreenBox GetScreenBounds(const wr::RectTransform& rect) const;
  ScreenBox GetInteractionBounds(const Target& t) const;
  ScreenBox GetMenuBounds(const Target& t) const;
  void MoveByPixels(const Target& t, float dx, float dy);
  void ShiftByPixels(const Target& t, float dx, float dy);
  void SeparateDrivingControls(float s);
  void ApplyCorner(float w, float h, float s);
  void ApplyMenu();
  bool PixelsToLocal(const wr::RectTransform& rect, float dx, float dy, wr::Vec2& delta) const;
  void ForceLayout() const;
  void MatchScreenShape(int width, int height);
  ScreenBox content_;
};

}  // namespace game

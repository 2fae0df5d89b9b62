#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"

namespace wr {

class Image;
class RectTransform;
struct UiCamera;

// The on-screen movement stick. The finger's offset from the centre of the
// background, over the background's radius, gives Horizontal/Vertical in
// -1..1 (up positive); the handle follows the finger inside the ring. Idle,
// the stick rests at `idleOpacity`; a press fades it to full over
// `fadeInTime`, a release fades it back. Games extend it by overriding the
// pointer handlers and calling these.
class MovementJoystick : public UiBehaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IDragHandler {
  WR_COMPONENT(MovementJoystick)
 public:
  Handle<RectTransform> handle;
  Handle<Image> background;
  float opacity = 0.6f;       // shown now, 0..1; game code may set it
  float idleOpacity = 0.6f;
  float fadeInTime = 0.2f;    // seconds from idle to full and back
  float handleRange = 1.0f;   // handle travel as a fraction of the background radius
  float deadZone = 0.0f;

  static void DescribeFields(FieldList<MovementJoystick>& f);
  // Every live stick in the loaded scenes. The enabled ones come from the
  // scenes' lists of enabled components, cheap enough for every frame;
  // inactive ones too (includeInactive) walk every object of the scenes,
  // which is for set-up, not for a per-frame path.
  static std::vector<MovementJoystick*> All(bool includeInactive = false);

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 Direction() const { return value_; }
  bool IsPressed() const { return pressed_; }
  int64_t PointerId() const { return pointerId_; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  const UiCamera* PointerCamera() const { return pointerCamera_; }

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  // Centres the handle and zeroes the values.
  void Release();
  void ApplyOpacity();

 private:
  void UpdateFromPointer(const PointerEventData& e);
  Vec2 value_{0};
  bool pressed_ = false;
  int64_t pointerId_ = 0;
  Vec2 pointerPosition_{0};
  const UiCamera* pointerCamera_ = nullptr;
  float appliedOpacity_ = -1;
};

// A sprint area with an image. Held by its own finger, or entered by the
// movement stick's finger, it sets FirstPersonController::inRunField; it
// clears the flag when that ends. It writes the flag only on changes, so
// other code that drives sprinting is not overridden every frame.
class RunField : public UiBehaviour, public IPointerDownHandler, public IPointerUpHandler {
  WR_COMPONENT(RunField)
 public:
  Handle<Image> image;
  Handle<MovementJoystick> joystick;  // optional: its finger can slide in

  static void DescribeFields(FieldList<RunField>& f);

  bool Active() const { return active_; }
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void SetActive(bool on);
  int held_ = 0;
  bool active_ = false;
};

// A look pad: a finger dragged anywhere on its rectangle sets the axes
// "MX"/"MY" (per-frame displacement, y up) through the input layer under its
// own source; lifting the finger releases them to 0.
class TouchLookField : public UiBehaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IDragHandler {
  WR_COMPONENT(TouchLookField)
 public:
  float unitsPerPixel = 0.1f;  // same scale as the captured mouse

  static void DescribeFields(FieldList<TouchLookField>& f) { f.Add("unitsPerPixel", &TouchLookField::unitsPerPixel); }

  bool IsPressed() const { return pressed_; }
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void ReleaseAxes();
  int sourceId_ = 0;
  bool pressed_ = false;
  bool holdingAxes_ = false;
  int64_t pointerId_ = 0;
  Vec2 pending_{0};  // pixels dragged since the last update (from drag events)
};

}  // namespace wr

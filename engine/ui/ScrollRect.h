#pragma once
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace wr {

// Scrolls a content rectangle inside a viewport by dragging, with inertia,
// clamped so that the content never leaves a gap it could cover. Give the
// viewport a RectMask2D to clip what is outside it.
class ScrollRect : public UiBehaviour,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  WR_COMPONENT(ScrollRect)
 public:
  Event<Vec2> onValueChanged;  // normalized position

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* r) { content_ = r; }
  // The viewport is this object's own rectangle when unset.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* r) { viewport_ = r; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  void SetDecelerationRate(float r) { decelerationRate_ = r; }

  Vec2 ContentPosition() const;  // the content's anchored position
  void SetContentPosition(Vec2 p);
  // 0 = left/bottom edge shown, 1 = right/top edge shown, per axis.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 n);
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vec2(0); }
  bool Dragging() const { return dragging_; }

  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  static void DescribeFields(FieldList<ScrollRect>& f) {
    f.Add("content", &ScrollRect::content_)
        .Add("viewport", &ScrollRect::viewport_)
        .Add("horizontal", &ScrollRect::horizontal_)
        .Add("vertical", &ScrollRect::vertical_)
        .Add("inertia", &ScrollRect::inertia_)
        .Add("decelerationRate", &ScrollRect::decelerationRate_);
  }

 private:
  struct Bounds2 {
    Vec2 min, max;
  };
  Bounds2 ContentBoundsInViewport() const;
  // How far the content must move to close any gap it could cover.
  Vec2 ClampOffset(Vec2 delta) const;
  void MoveContent(Vec2 delta);
  Handle<RectTransform> content_;
  Handle<RectTransform> viewport_;
  bool horizontal_ = false;
  bool vertical_ = true;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;  // velocity kept after one second
  Vec2 velocity_{0};
  bool dragging_ = false;
  Vec2 lastLocal_{0};
  Vec2 dragVelocity_{0};
};

}  // namespace wr

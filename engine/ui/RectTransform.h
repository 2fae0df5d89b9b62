#pragma once
#include <array>

#include "engine/ui/UiBehaviour.h"

namespace wr {

struct UiCamera;

// A rectangle in the parent's rectangle (y up, canvas units):
//   anchor rect  = parent rect points at anchorMin and anchorMax (fractions)
//   size         = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot point  = anchor rect point at the pivot fraction + anchoredPosition
//   offsetMin    = lower-left corner relative to the anchorMin point
//   offsetMax    = upper-right corner relative to the anchorMax point
// The object's Transform local position (x, y) is kept at the pivot point in
// the parent's local space, so Transform matrices give world corners. z is
// left alone. A rectangle without a rectangle parent (a root canvas) never
// moves its Transform: the canvas places it.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const UiRect&) const = default;
};

class RectTransform : public UiBehaviour {
  WR_COMPONENT(RectTransform)
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  Vec2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2(1) - pivot_); }
  Vec3 LocalScale() const;

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);  // keeps the pivot point where it is
  void SetOffsetMin(Vec2 v);  // moves the lower-left corner only
  void SetOffsetMax(Vec2 v);  // moves the upper-right corner only
  void SetLocalScale(Vec3 s);
  // Sets sizeDelta so that the rect is `size` wide/high under the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // One-call setup used by screen builders.
  void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Anchors stretched over the whole parent with zero offsets.
  void Stretch();

  // The rectangle in local space: its lower-left corner relative to the pivot.
  UiRect Rect() const;
  float Width() const { return Rect().width; }
  float Height() const { return Rect().height; }
  Vec2 ParentSize() const;
  RectTransform* ParentRect() const;

  // Bottom-left, top-left, top-right, bottom-right, in world space.
  std::array<Vec3, 4> WorldCorners() const;
  std::array<Vec3, 4> LocalCorners() const;

  // Brings this rectangle's and its ancestors' Transforms in line with their
  // rect fields. Queries above call it, so they never read stale placement.
  void SyncChain() const;
  // Writes this rectangle's pivot point into its Transform (parent assumed synced).
  void SyncSelf() const;

  static void DescribeFields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin_)
        .Add("anchorMax", &RectTransform::anchorMax_)
        .Add("pivot", &RectTransform::pivot_)
        .Add("anchoredPosition", &RectTransform::anchoredPosition_)
        .Add("sizeDelta", &RectTransform::sizeDelta_);
  }

 private:
  void Changed();
  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100, 100};
};

// Screen points are pixels with the origin top-left, as touches report them.
// camera == nullptr for screen-overlay canvases; their screen height comes
// from the root canvas the rectangle sits in.
namespace rect_utility {
// Where the screen point falls on the rectangle's plane, in its local space
// (relative to the pivot, y up). False when the ray misses the plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const UiCamera* camera,
                                        Vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const UiCamera* camera);
// World point to screen pixels (origin top-left). z: depth for a camera, 0 otherwise.
Vec3 WorldToScreenPoint(const UiCamera* camera, const Vec3& world, float screenHeight);
}  // namespace rect_utility

}  // namespace wr

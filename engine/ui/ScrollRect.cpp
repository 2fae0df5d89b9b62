/*
 * Scrolls a content rectangle inside a viewport by changing its anchored position. Drag events
 * turn pointer movement into deltas, and after release Update() carries on with the remaining
 * velocity; both go through MoveContent(), which keeps the content within its edges.
 * SetNormalizedPosition() computes an in-range target itself. Each of these paths ends in
 * SetContentPosition(), which notifies listeners after the move.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/scene/Engine.h"

namespace wr {

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return rectTransform();
}

Vec2 ScrollRect::ContentPosition() const { return Content() ? Content()->AnchoredPosition() : Vec2(0); }

void ScrollRect::SetContentPosition(Vec2 p) {
  if (RectTransform* c = Content()) {
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(NormalizedPosition());
  }
}

ScrollRect::Bounds2 ScrollRect::ContentBoundsInViewport() const {
  // Starts inside out so that the first corner replaces both limits. Taking all four corners
  // yields an enclosing box even when the content is scaled or rotated against the viewport.
  Bounds2 b{Vec2(1e30f), Vec2(-1e30f)};
  RectTransform* c = Content();
  RectTransform* v = Viewport();
  if (!c || !v) return {Vec2(0), Vec2(0)};
  const Transform& vt = v->gameObject().transform();
  for (const Vec3& w : c->WorldCorners()) {
    Vec3 l = vt.InverseTransformPoint(w);
    b.min = glm::min(b.min, Vec2(l));
    b.max = glm::max(b.max, Vec2(l));
  }
  return b;
}

Vec2 ScrollRect::ClampOffset(Vec2 delta) const {
  RectTransform* v = Viewport();
  if (!v || !Content()) return Vec2(0);
  UiRect vr = v->Rect();
  Bounds2 b = ContentBoundsInViewport();
  // The bounds are tested as if delta were already applied, so the result is a correction to add
  // to it. With a viewport from 0 to 100 and content from -20 to 180, a delta of 50 puts the
  // minimum at 30; the correction is -30 and the real move 20.
  b.min += delta;
  b.max += delta;
  Vec2 offset(0);
  for (int i = 0; i < 2; ++i) {
    float vMin = vr.Min()[i], vMax = vr.Max()[i];
    if (b.max[i] - b.min[i] <= vMax - vMin) {
      // Smaller than the viewport: keep its top (vertical) or left edge there.
      offset[i] = i == 1 ? vMax - b.max[i] : vMin - b.min[i];
    } else if (b.min[i] > vMin) {
      offset[i] = vMin - b.min[i];
    } else if (b.max[i] < vMax) {
      offset[i] = vMax - b.max[i];
    }
  }
  return offset;
}

void ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* c = Content();
  if (!c) return;
  if (!horizontal_) delta.x = 0;
  if (!vertical_) delta.y = 0;
  // Content moves in its parent's units; the viewport is usually that parent.
  Vec2 corrected = delta + ClampOffset(delta);
  // Locked axes are cleared again because ClampOffset() can return a correction for an axis whose
  // delta was zero.
  if (!horizontal_) corrected.x = 0;
  if (!vertical_) corrected.y = 0;
  if (corrected == Vec2(0)) return;
  SetContentPosition(c->AnchoredPosition() + corrected);
}

Vec2 ScrollRect::NormalizedPosition() const {
  RectTransform* v = Viewport();
  if (!v || !Content()) return Vec2(0);
  UiRect vr = v->Rect();
  Bounds2 b = ContentBoundsInViewport();
  Vec2 n(0);
  for (int i = 0; i < 2; ++i) {
    float range = (b.max[i] - b.min[i]) - vr.Size()[i];
    if (range <= 0) {
      // Content that fits reports top or left, the same resting place ClampOffset() gives it.
      n[i] = i == 1 ? 1.0f : 0.0f;
      continue;
    }
    // Vertically, 1 is the top. With a viewport from 0 to 100 and content 300 high, range is 200;
    // a content minimum of -200 gives 1 and a minimum of 0 gives 0.
    n[i] = (vr.Min()[i] - b.min[i]) / range;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  RectTransform* v = Viewport();
  if (!v || !Content()) return;
  UiRect vr = v->Rect();
  Bounds2 b = ContentBoundsInViewport();
  Vec2 delta(0);
  for (int i = 0; i < 2; ++i) {
    float range = (b.max[i] - b.min[i]) - vr.Size()[i];
    if (range <= 0) continue;
    // Solves the NormalizedPosition() formula for the content's minimum: 0.25 of a range of 200
    // asks for 50 below the viewport's minimum.
    float wantMin = vr.Min()[i] - glm::clamp(n[i], 0.0f, 1.0f) * range;
    delta[i] = wantMin - b.min[i];
  }
  if (!horizontal_) delta.x = 0;
  if (!vertical_) delta.y = 0;
  if (delta != Vec2(0)) SetContentPosition(Content()->AnchoredPosition() + delta);
}

void ScrollRect::Update() {
  if (dragging_ || !inertia_ || velocity_ == Vec2(0)) return;
  Engine* engine = Engine::CurrentOrNull();
  float dt = engine ? engine->Time().unscaledDeltaTime : 0;
  if (dt <= 0) return;
  Vec2 before = ContentPosition();
  MoveContent(velocity_ * dt);
  // Raising the rate to dt makes the decay independent of frame rate: a rate of 0.25 leaves half
  // the speed after 0.5 seconds.
  velocity_ *= std::pow(decelerationRate_, dt);
  Vec2 moved = ContentPosition() - before;
  // Stopped by an edge, or too slow to see.
  if (glm::length(velocity_) < 1.0f || glm::length(moved) < 1e-4f) velocity_ = Vec2(0);
}

void ScrollRect::OnPointerDown(PointerEventData&) { velocity_ = Vec2(0); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = Viewport();
  if (!v) return;
  dragging_ = true;
  velocity_ = Vec2(0);
  dragVelocity_ = Vec2(0);
  // Measured in the viewport, which stays still while the content moves, so successive deltas are
  // not distorted by the scrolling itself.
  rect_utility::ScreenPointToLocalPointInRectangle(*v, e.position, e.camera, lastLocal_);
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = Viewport();
  if (!dragging_ || !v) return;
  Vec2 local;
  // On a miss lastLocal_ is kept, so the next hit covers the whole movement since the last good
  // point.
  if (!rect_utility::ScreenPointToLocalPointInRectangle(*v, e.position, e.camera, local)) return;
  Vec2 delta = local - lastLocal_;
  lastLocal_ = local;
  Vec2 before = ContentPosition();
  MoveContent(delta);
  Engine* engine = Engine::CurrentOrNull();
  float dt = engine ? engine->Time().unscaledDeltaTime : 0;
  if (dt > 0) {
    // Uses the distance really moved after clamping, so pulling against an edge builds up no
    // speed. Averaging evens out jumps: from rest, two samples of 100 give 50, then 75.
    Vec2 instant = (ContentPosition() - before) / dt;
    dragVelocity_ = glm::mix(dragVelocity_, instant, 0.5f);
  }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  velocity_ = inertia_ ? dragVelocity_ : Vec2(0);
}

}  // namespace wr

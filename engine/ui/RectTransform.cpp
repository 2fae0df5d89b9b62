/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a Transform
 * position, and converts points between the screen and a rectangle's local space. Rect() works
 * from the fields alone, asking each parent for its size in turn. Field setters end in Changed(),
 * which marks the content dirty and moves only this object's Transform. WorldCorners() and the
 * screen-to-local conversion therefore run SyncChain() first, so that ancestors are placed before
 * any matrix is read.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/render/CameraMath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCamera.h"

namespace wr {

RectTransform* UiBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

Vec3 RectTransform::LocalScale() const { return Owner()->transform().LocalScale(); }

void RectTransform::Changed() {
  // Layout groups, fitters and the rectangles under this one are looked at
  // by the UI system: when none of them reads this rectangle, only what is
  // drawn in and under it is re-batched.
  SetContentDirty();
  // Rectangles below are not repositioned here, even if their anchors depend on this size; their
  // Transforms catch up through SyncChain() or a layout pass.
  SyncSelf();
}

void RectTransform::SetAnchorMin(Vec2 v) {
  // An unchanged value returns early, so repeated sets do not mark the content dirty.
  if (v == anchorMin_) return;
  anchorMin_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  Changed();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}
void RectTransform::SetPivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  Changed();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  Changed();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  Changed();
}
void RectTransform::SetOffsetMin(Vec2 v) {
  // Size and position change together so that the opposite corner stays put. With pivot 0.5,
  // sizeDelta 100 and position 0, OffsetMin is -50; setting it to -30 gives offset 20, sizeDelta
  // 80 and position 10, and OffsetMax is still 50.
  Vec2 offset = v - OffsetMin();
  if (offset == Vec2(0)) return;
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vec2(1) - pivot_);
  Changed();
}
void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - OffsetMax();
  if (offset == Vec2(0)) return;
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Changed();
}
void RectTransform::SetLocalScale(Vec3 s) {
  if (s == LocalScale()) return;
  Owner()->transform().SetLocalScale(s);
  // Scale is no input to SyncSelf(), so the position needs no update, only the drawn content.
  SetContentDirty();
}
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vec2 sd = sizeDelta_;
  // The anchors already supply part of the size. With a parent 400 wide and anchors 0.25 and 0.75
  // they give 200, so a requested 300 stores a sizeDelta of 100.
  sd[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sd);
}
// Writes all five fields before one Changed() call, so no half-updated rectangle is synced. Unlike
// the single setters, it does not compare with the old values first.
void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  Changed();
}
void RectTransform::Stretch() { Set(Vec2(0), Vec2(1), pivot_, Vec2(0), Vec2(0)); }

RectTransform* RectTransform::ParentRect() const {
  // Looks at the direct parent only: an object without a RectTransform in between ends the chain,
  // and this rectangle then counts as a root.
  GameObject* p = Owner() ? Owner()->Parent() : nullptr;
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::ParentSize() const {
  RectTransform* p = ParentRect();
  return p ? p->Rect().Size() : Vec2(0);
}

UiRect RectTransform::Rect() const {
  // For a root ParentSize() is zero, so the size is sizeDelta alone. A stretched child of a 400
  // wide parent with sizeDelta -20 is 380 wide, and with pivot 0.5 its x is -190.
  Vec2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SyncSelf() const {
  RectTransform* parent = ParentRect();
  if (!parent) return;
  UiRect pr = parent->Rect();
  // Parent points are relative to the parent's pivot, which is also its Transform's origin. A
  // parent 200 wide with pivot 0.5 starts at -100; both anchors at 1 land on 100, and an anchored
  // position of -10 puts the pivot at 90.
  Vec2 aMin = pr.Min() + pr.Size() * anchorMin_;
  Vec2 aMax = pr.Min() + pr.Size() * anchorMax_;
  Vec2 pos = aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
  Transform& t = Owner()->transform();
  const Vec3& cur = t.LocalPosition();
  if (cur.x != pos.x || cur.y != pos.y) t.SetLocalPosition(Vec3(pos, cur.z));
}

void RectTransform::SyncChain() const {
  // Top-down so that each parent is placed before its child reads it.
  const RectTransform* chain[64];
  int n = 0;
  // The limit of 64 keeps the walk inside the array; ancestors beyond it are not synced.
  for (const RectTransform* r = this; r && n < 64; r = r->ParentRect()) chain[n++] = r;
  for (int i = n - 1; i >= 0; --i) chain[i]->SyncSelf();
}

std::array<Vec3, 4> RectTransform::LocalCorners() const {
  UiRect r = Rect();
  return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
          Vec3(r.x + r.width, r.y, 0)};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  SyncChain();
  auto c = LocalCorners();
  const Transform& t = Owner()->transform();
  for (auto& p : c) p = t.TransformPoint(p);
  return c;
}

// ---- screen conversions ----------------------------------------------------
namespace rect_utility {

static float OverlayScreenHeight(const RectTransform& rect) {
  Canvas* c = Canvas::FindFor(rect.gameObject());
  Canvas* root = c ? c->RootCanvas() : nullptr;
  return root ? root->ScreenSize().y : 0.0f;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const UiCamera* camera,
                                        Vec2& localPoint) {
  rect.SyncChain();
  const Transform& t = rect.gameObject().transform();
  Vec3 origin, dir;
  if (camera) {
    Ray ray = ScreenToRay(camera->View(), camera->Proj(), camera->viewportRect, camera->screenWidth,
                          camera->screenHeight, screenPoint);
    origin = ray.origin;
    dir = ray.direction;
  } else {
    // In an overlay, world units are screen pixels with y up, so y is flipped: on a screen 1080
    // high, a point at y 80 becomes 1000. The ray starts far in front and runs straight along z.
    origin = Vec3(screenPoint.x, OverlayScreenHeight(rect) - screenPoint.y, -1.0e5f);
    dir = Vec3(0, 0, 1);
  }
  Vec3 planePoint = t.Position();
  Vec3 normal = t.Rotation() * Vec3(0, 0, 1);
  float denom = glm::dot(normal, dir);
  // The ray runs almost parallel to the plane; returning here avoids dividing by nearly zero and
  // leaves localPoint unwritten.
  if (std::fabs(denom) < 1e-6f) return false;
  float dist = glm::dot(planePoint - origin, normal) / denom;
  // A plane behind the camera is no hit. Overlay rays skip this test, so their result does not
  // depend on the sign of the distance.
  if (camera && dist < 0) return false;
  Vec3 local = t.InverseTransformPoint(origin + dir * dist);
  localPoint = Vec2(local.x, local.y);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const UiCamera* camera) {
  Vec2 local;
  // The && matters: local is read only after the conversion has succeeded.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.Rect().Contains(local);
}

Vec3 WorldToScreenPoint(const UiCamera* camera, const Vec3& world, float screenHeight) {
  if (!camera) return Vec3(world.x, screenHeight - world.y, 0);
  return WorldToScreen(camera->View(), camera->Proj(), camera->viewportRect, camera->screenWidth,
                       camera->screenHeight, world);
}

}  // namespace rect_utility

Mat4 UiCamera::View() const { return ViewFromPose(position, rotation); }
Mat4 UiCamera::Proj() const {
  float w = ViewportPixelWidth(), h = ViewportPixelHeight();
  // A viewport without height falls back to an aspect of 1 instead of dividing by zero.
  return PerspectiveProjection(fovYDegrees, h > 0 ? w / h : 1.0f, nearPlane, farPlane);
}

}  // namespace wr

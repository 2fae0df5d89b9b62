/*
 * Fits a canvas to the screen or to a camera's view. ApplyScreen does the main work: it picks the
 * pixel area, turns it into a scale factor with ComputeScaleFactor, sizes the rect in canvas units
 * and places the transform so that one layout serves both render modes. The stored camera counts
 * only while the render mode asks for one. The setters mark the canvas dirty only on a real
 * change, and the other methods walk up the parents to find canvases.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace wr {

void Canvas::OnEnable() {
  UiBehaviour::OnEnable();
  // ApplyScreen returns early without a RectTransform, so one is added here.
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  if (UiSystem* s = UiSystem::Find()) s->RegisterCanvas(this);
}

void Canvas::SetWorldCamera(const UiCamera& camera) {
  const bool same = hasCamera_ && camera.position == camera_.position && camera.rotation == camera_.rotation &&
                    camera.fovYDegrees == camera_.fovYDegrees && camera.viewportRect == camera_.viewportRect &&
                    camera.screenWidth == camera_.screenWidth && camera.screenHeight == camera_.screenHeight &&
                    camera.nearPlane == camera_.nearPlane && camera.farPlane == camera_.farPlane;
  if (same) return;
  camera_ = camera;
  hasCamera_ = true;
  SetDirty();
}

void Canvas::ClearWorldCamera() {
  if (!hasCamera_) return;
  hasCamera_ = false;
  SetDirty();
}

bool Canvas::IsRootCanvas() const {
  // The search starts at the parent, because starting at the owner would find this canvas itself.
  GameObject* p = Owner()->Parent();
  return !p || !p->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // The walk goes on to the top, so the outermost canvas wins over nearer ones.
  for (GameObject* p = Owner()->Parent(); p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

Canvas* Canvas::FindFor(const GameObject& object) { return object.GetComponentInParent<Canvas>(true); }

float Canvas::ComputeScaleFactor(Vec2 screenPixels) const {
  if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor_ > 0 ? constantScaleFactor_ : 1.0f;
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screenPixels.x <= 0 || screenPixels.y <= 0)
    return 1.0f;
  // Blending in log space makes a screen twice as wide and half as high come
  // out at scale 1 with match 0.5, which a linear blend would not.
  float logW = std::log2(screenPixels.x / referenceResolution_.x);
  float logH = std::log2(screenPixels.y / referenceResolution_.y);
  float m = glm::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
  // With match 0.5, a 3840x1080 screen against 1920x1080 gives logs 1 and 0, hence 2^0.5, about
  // 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::ApplyScreen(Vec2 screenPixels) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiCamera* cam = WorldCamera();
  Vec2 pixels = cam ? Vec2(cam->ViewportPixelWidth(), cam->ViewportPixelHeight()) : screenPixels;
  screenSize_ = cam ? Vec2(static_cast<float>(cam->screenWidth), static_cast<float>(cam->screenHeight)) : screenPixels;
  scaleFactor_ = ComputeScaleFactor(pixels);
  // A 3840x2160 area at scale 2 is laid out as 1920x1080 canvas units.
  Vec2 size = pixels / scaleFactor_;
  if (rt->AnchorMin() != Vec2(0) || rt->AnchorMax() != Vec2(0) || rt->Pivot() != Vec2(0.5f) ||
      rt->SizeDelta() != size || rt->AnchoredPosition() != Vec2(0))
    rt->Set(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(0), size);

  Transform& t = gameObject().transform();
  Vec3 position, scale;
  Quat rotation{1, 0, 0, 0};
  if (cam) {
    float d = planeDistance_;
    // The view is 2 * d * tan(fov / 2) high at distance d. For d = 100, 60 degrees and 1080
    // pixels, one pixel is about 0.107 world units.
    float worldPerPixel = 2.0f * d * std::tan(glm::radians(cam->fovYDegrees) * 0.5f) / std::max(pixels.y, 1.0f);
    position = cam->position + cam->rotation * Vec3(0, 0, d);
    rotation = cam->rotation;
    scale = Vec3(scaleFactor_ * worldPerPixel);
  } else {
    position = Vec3(screenPixels * 0.5f, 0);
    scale = Vec3(scaleFactor_);
  }
  // Tolerances: world values come back through matrices with rounding noise,
  // and re-placing the canvas every frame would force a relayout every frame.
  if (glm::length(t.Position() - position) > 1e-4f * std::max(1.0f, glm::length(position))) t.SetPosition(position);
  // q and -q are the same rotation, so the absolute value of the dot product is compared.
  if (std::fabs(glm::dot(t.Rotation(), rotation)) < 1.0f - 1e-6f) t.SetRotation(rotation);
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
}

}  // namespace wr

/*
 * Converts between world, viewport and screen space for a camera component. The view matrix comes
 * from the object's pose and the projection from the current Screen size, both worked out anew on
 * each call, so results follow a moved camera or resized screen at once.
 */
#include "engine/render/components/Camera.h"

#include "engine/render/CameraMath.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"

namespace wr {

void Camera::DescribeFields(FieldList<Camera>& f) {
  f.Add("fieldOfView", &Camera::fieldOfView)
      .Add("nearClipPlane", &Camera::nearClipPlane)
      .Add("farClipPlane", &Camera::farClipPlane)
      .Add("backgroundColor", &Camera::backgroundColor)
      .Add("clearColor", &Camera::clearColor)
      .Add("depth", &Camera::depth)
      .Add("viewportRect", &Camera::viewportRect);
}

Camera* Camera::Main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  // The return leaves only the lambda, so once a tagged camera is found the remaining ones are
  // passed over.
  e->ForEachEnabled<Camera>([&](Camera* c) {
    if (tagged || !c->IsActiveAndEnabled()) return;
    if (c->gameObject().CompareTag("MainCamera")) tagged = c;
    if (!first) first = c;
  });
  return tagged ? tagged : first;
}

Mat4 Camera::ViewMatrix() const { return ViewFromPose(transform().Position(), transform().Rotation()); }

Mat4 Camera::ProjectionMatrix() const {
  const Screen& s = Screen::Get();
  float w = s.width * viewportRect.z, h = s.height * viewportRect.w;
  float aspect = h > 0 ? w / h : 16.0f / 9.0f;
  return PerspectiveProjection(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  return WorldToViewport(ViewMatrix(), ProjectionMatrix(), world);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Screen& s = Screen::Get();
  Vec3 v = WorldToViewportPoint(world);
  float x = (viewportRect.x + v.x * viewportRect.z) * s.width;
  float y = (viewportRect.y + v.y * viewportRect.w) * s.height;
  return {x, y, v.z};
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  return ViewportToRay(ViewMatrix(), ProjectionMatrix(), viewport);
}

Ray Camera::ScreenPointToRay(const Vec2& p) const {
  const Screen& s = Screen::Get();
  // Undoes the mapping in WorldToScreenPoint. On a 1920 pixel wide screen with viewportRect x =
  // 0.5 and z = 0.5, pixel 1440 gives (0.75 - 0.5) / 0.5 = 0.5, the middle of this camera's view.
  Vec2 vp((p.x / s.width - viewportRect.x) / viewportRect.z, (p.y / s.height - viewportRect.y) / viewportRect.w);
  return ViewportPointToRay(vp);
}

}  // namespace wr

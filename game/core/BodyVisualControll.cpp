/*
 * While Surveillance is on, sets the body's vertical scale to half the crouch height every frame;
 * SitInCarStatus stops this and applies a fixed scale until ExitOfCarStatus resumes it.
 */
#include "game/core/BodyVisualControll.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "packages/fpc/CrouchController.h"

namespace game {

void BodyVisualControll::Start() {
  thisTransform = &gameObject();
  scale = transform().LocalScale();
  int layer = wr::Engine::Current().GetLayers().NameToLayer("MeLayer");
  // An unknown layer name leaves the object on its current layer.
  if (layer >= 0) gameObject().SetLayer(layer);
}

void BodyVisualControll::Update() {
  wr::GameObject* body = thisTransform.Get();
  wr::CrouchController* crouch = sitController.Get();
  if (!Surveillance || !body || !crouch) return;
  wr::Vec3 s = body->transform().LocalScale();
  // A crouch height of 1.8 gives y = 0.9; x and z are kept.
  s.y = 0.5f * crouch->CurrentHeight();
  body->transform().SetLocalScale(s);
  scale = s;
}

void BodyVisualControll::SitInCarStatus() {
  Surveillance = false;
  // Covers a call that arrives before Start has set the handle.
  if (!thisTransform) thisTransform = &gameObject();
  thisTransform->transform().SetLocalScale(sitInCarScale);
  scale = sitInCarScale;
}

void BodyVisualControll::ExitOfCarStatus() { Surveillance = true; }

void BodyVisualControll::DescribeFields(wr::FieldList<BodyVisualControll>& f) {
  using T = BodyVisualControll;
  f.Add("thisTransform", &T::thisTransform)
      .Add("sitController", &T::sitController)
      .Add("scale", &T::scale)
      .Add("Surveillance", &T::Surveillance)
      .Add("sitInCarScale", &T::sitInCarScale);
}

}  // namespace game
